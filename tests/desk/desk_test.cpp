// The customer selection desk with the real widgets against the real server: counters, search
// and state lists, the customer card, choosing a customer, and switching customers from the
// main window, after which every per-account view shows the new account and nothing of the old.
#include <gtest/gtest.h>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "account/CariEkstre.h"
#include "account/OncekiSiparisler.h"
#include "account/Tbakiyesiparisler.h"
#include "app/MasaAcici.h"
#include "app/TForm1.h"
#include "basket/Sepet.h"
#include "catalogue/StokListesi.h"
#include "desk/RaporAl.h"
#include "desk/Tseccari.h"
#include "desk/Ttarihsec.h"
#include "platform/NumberFormat.h"
#include "platform/ProgramExit.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "platform/widgets/UpperCaseEdit.h"
#include "remote/TServerMethods1Client.h"
#include "remote/TableJson.h"
#include "service/MasaServisi.h"
#include "support/DialogWatcher.h"
#include "support/GridReading.h"
#include "support/SignIn.h"
#include "support/TestServer.h"
#include "support/WhenShown.h"

using namespace kv;
using desk::Tseccari;
using test::whenShown;

namespace {

constexpr int kOzturk = 1001;  // TEMSILCI1's customers
constexpr int kSahin = 1002;

class Desk : public test::ServerTest {
  protected:
    void SetUp() override {
        test::ServerTest::SetUp();
        item = server.query(QStringLiteral("SELECT min(stokno) FROM stoklar")).toInt();
        rep.setHostName(server.host());
        rep.setPort(QString::number(server.port()));
        test::signIn(rep, test::kRep1Workstation);
    }
    static std::unique_ptr<remote::TSonucBilgisi> login(int carino) {
        auto b = std::make_unique<remote::TSonucBilgisi>();
        b->setCARINO(carino);
        return b;
    }
    // A basket line of `miktar` for the account, and an order of it when `gonder`.
    void basket(int carino, double miktar, bool gonder) {
        remote::TServerMethods1Client p(&rep);
        ASSERT_EQ(
            p.SepetEkle(login(carino), carino, item, QString(), QString(), miktar, 20, 10, 0, 0, 0),
            1);
        if (gonder)
            ASSERT_TRUE(p.SiparisKaydet(login(carino), carino, 2, 3, QString(), 0, 301));
    }
    // TEMSILCI1's login record working for `carino`.
    static remote::TSonucBilgisi repRecord(int carino) {
        remote::TSonucBilgisi b;
        b.setCARINO(carino);
        b.setMusteriTipi(1);
        b.setADI(QStringLiteral("TEMSILCI1"));
        b.setSaticiAdi(QStringLiteral("Mehmet Yıldırım"));
        return b;
    }
    // Waits for every answer the desk awaits (lists, counters, reports).
    static bool settled(const Tseccari* m) {
        return QTest::qWaitFor([m] { return !m->Bekliyor(); }, 30000);
    }
    static QStringList column(const platform::MemTable& t, const char* f) {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.toText(r, t.columnIndex(QString::fromLatin1(f)));
        return out;
    }

    remote::ServerConnection rep;
    int item = 0;
    test::DialogWatcher watcher;
};

}  // namespace

TEST_F(Desk, CountersSearchStatesCardAndChoice) {
    basket(kOzturk, 2, true);
    basket(kSahin, 1, true);
    basket(kSahin, 3, false);  // ŞAHİN's basket stays filled
    const QString last = server.query(QStringLiteral("SELECT max(sirano) FROM siparisler"));
    server.admin({QStringLiteral("set-order-status"), QStringLiteral("--order"), last,
                  QStringLiteral("Onaylandı")});

    remote::TSonucBilgisi bilgim = repRecord(kOzturk);
    QStringList counters, searched, states, card, balances;
    bool cardHiddenOnNoMatch = false;
    // While a list loads: the search box, the list buttons and the grid off, the wait image
    // shown; all back with the answer.
    QList<bool> whileLoading, afterLoading;
    const auto controls = [](Tseccari* m) {
        return QList<bool>{m->NEdit1->isEnabled(),       m->sBitBtn2->isEnabled(),
                           m->onaylanditus->isEnabled(), m->cxGrid1DBTableView1->isEnabled(),
                           m->bekleResmi->isVisible(),   m->Bekliyor()};
    };
    whenShown<Tseccari>([&](Tseccari* m) {
        ASSERT_TRUE(settled(m));
        for (QToolButton* b : {m->sepettus, m->alinditus, m->onaylanditus, m->goruldutus,
                               m->parcalihazirlandi, m->hazirlanditus, m->sevktus})
            counters << b->text();
        // Typed in lower case, sent in upper case.
        m->NEdit1->setFocus();
        QTest::keyClicks(m->NEdit1, QStringLiteral("sahin oto"));
        QTest::keyClick(m->NEdit1, Qt::Key_Return);
        whileLoading = controls(m);
        ASSERT_TRUE(settled(m));
        afterLoading = controls(m);
        searched << m->NEdit1->text() << column(m->CARILER, "CARINO");
        card << QString::number(m->GroupBox1->isVisible()) << m->carikod->text()
             << m->cariadi->text() << m->bakiye->text();
        m->NEdit1->setText(QStringLiteral("YOKBOYLEBIRCARI"));
        m->Ara();
        ASSERT_TRUE(settled(m));
        cardHiddenOnNoMatch = m->CARILER.rowCount() == 0 && !m->GroupBox1->isVisible();
        m->onaylanditus->click();
        ASSERT_TRUE(settled(m));
        states << column(m->CARILER, "CARINO");
        m->sepettus->click();
        ASSERT_TRUE(settled(m));
        states << column(m->CARILER, "CARINO");
        m->sBitBtn2->click();
        ASSERT_TRUE(settled(m));
        // Every customer of TEMSILCI1: ŞAHİN's open balances, then choose ŞAHİN.
        const int c = m->CARILER.columnIndex(u"CARINO");
        for (int r = 0; r < m->CARILER.rowCount(); ++r) {
            if (m->CARILER.toInt(r, c) == kSahin)
                m->cxGrid1DBTableView1->setCurrentTableRow(r);
        }
        whenShown<account::Tbakiyesiparisler>([&balances](account::Tbakiyesiparisler* b) {
            EXPECT_TRUE(QTest::qWaitFor([b] { return !b->Bekliyor(); }, 30000));
            const platform::DataGrid& g = *b->cxGridDBTableView1;
            const int eldeki = g.gridModel()->columnOf(QStringLiteral("ELDEKI"));
            balances << QString::number(b->isMaximized())
                     << QString::number(!g.isColumnHidden(eldeki))
                     << column(b->bakiyesepet, "MIKTAR");
            b->Button1->click();
        });
        m->B1->trigger();
        m->Button1->click();
    });
    // Opened as the main window opens it, with the customer's balances wired.
    ASSERT_TRUE(app::MasaAc(nullptr, rep, bilgim));
    EXPECT_EQ(counters, QStringList({"1", "1", "1", "0", "0", "0", "0"}));
    EXPECT_EQ(whileLoading, QList<bool>({false, false, false, false, true, true}));
    EXPECT_EQ(afterLoading, QList<bool>({true, true, true, true, false, false}));
    EXPECT_EQ(searched, QStringList({QStringLiteral("SAHIN OTO"), QString::number(kSahin)}));
    // The balance as the statement ends it, with its letter.
    const double bakiye = server
                              .query(QStringLiteral("SELECT sum(borc_kr - alacak_kr) FROM "
                                                    "cari_hareketler WHERE carino = 1002"))
                              .toDouble() /
                          100;
    EXPECT_EQ(card, QStringList({"1", "120.06.014", "ŞAHİN OTOMOTİV TİC. A.Ş.",
                                 platform::formatFloat(u"#,###,##0.00", std::abs(bakiye)) +
                                     (bakiye > 0   ? " B"
                                      : bakiye < 0 ? " A"
                                                   : "  ")}));
    EXPECT_TRUE(cardHiddenOnNoMatch);
    // ŞAHİN's one open line (its basket is no order), in the desk's maximized form with what
    // is on hand shown; the login record still named ÖZTÜRK then.
    EXPECT_EQ(balances, QStringList({"1", "1", "1"}));
    EXPECT_EQ(states, QStringList({QString::number(kSahin), QString::number(kSahin)}));
    // Only the account fields changed.
    EXPECT_EQ(bilgim.CARINO(), kSahin);
    EXPECT_EQ(bilgim.carikod(), QStringLiteral("120.06.014"));
    EXPECT_EQ(bilgim.CariAdi(), QStringLiteral("ŞAHİN OTOMOTİV TİC. A.Ş."));
    EXPECT_EQ(bilgim.SaticiAdi(), QStringLiteral("Mehmet Yıldırım"));
    EXPECT_EQ(bilgim.MusteriTipi(), 1);
    EXPECT_TRUE(watcher.seen().isEmpty());
}

// "Vazgeç" ends the program; a row without an account cannot be chosen; no focused row opens
// no report window.
TEST_F(Desk, VazgecEndsTheProgramAndNothingIsChosenWithoutARow) {
    remote::TSonucBilgisi bilgim = repRecord(kOzturk);
    const service::MasaServisi servis(rep, bilgim);
    Tseccari masa(servis, bilgim);
    int ended = -1;
    const auto old = platform::setEndProgramHandler([&](int code) { ended = code; });
    bool dateWindow = false;
    QObject::connect(&masa, &Tseccari::tarihPenceresiAcildi, [&](QDialog* d) {
        dateWindow = true;
        QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
    });
    whenShown<Tseccari>([&](Tseccari* m) {
        m->Button1->click();  // nothing listed: nothing chosen
        m->C1->trigger();
        m->CariAlSatTablosuSatcl1->trigger();
        // A row without an account (CARINO 0 and an empty one) can be neither chosen nor
        // reported on. Every other column a customer has is there, empty.
        QStringList kolonlar, bos;
        for (QStringView k : service::Customer::kColumns) {
            if (k == service::Customer::Kolon::CariNo)
                continue;
            kolonlar << QStringLiteral(R"({"name":"%1","type":"text"})").arg(k.toString());
            if (k != service::Customer::Kolon::CariKod && k != service::Customer::Kolon::CariAdi &&
                k != service::Customer::Kolon::Saticisi)
                bos << QStringLiteral(R"("")");
        }
        platform::MemTable t;
        std::string json = QStringLiteral(R"({"columns":[{"name":"CARINO","type":"int32"},%1],
            "rows":[[0,"X","Hesapsız","Mehmet",%2],[null,"Y","Boş","Mehmet",%2]]})")
                               .arg(kolonlar.join(QLatin1Char(',')), bos.join(QLatin1Char(',')))
                               .toStdString();
        remote::decodeTable(json, t);
        m->cxGrid1DBTableView1->gridModel()->detach();
        m->CARILER.copyFrom(t);
        m->cxGrid1DBTableView1->gridModel()->attach();
        for (int r : {0, 1}) {
            m->cxGrid1DBTableView1->setCurrentTableRow(r);
            m->C1->trigger();
            m->CariAlSatTablosuSatcl1->trigger();
            m->Button1->click();
        }
        m->Button2->click();
        m->reject();
    });
    EXPECT_FALSE(masa.Ac());
    platform::setEndProgramHandler(old);
    EXPECT_EQ(masa.CARILER.rowCount(), 2);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(dateWindow);
    EXPECT_EQ(bilgim.CARINO(), kOzturk);
}

// Switching customers through "Başka Cari Seç": header, basket, stock list, balances,
// statement and previous orders all show the chosen account, and nothing of the one before.
TEST_F(Desk, SwitchingCustomersChangesEveryPerAccountView) {
    basket(kOzturk, 2, true);
    basket(kOzturk, 5, false);
    basket(kSahin, 3, true);
    basket(kSahin, 7, false);
    auto w = std::make_unique<app::TForm1>();
    w->bagc().setHostName(server.host());
    w->bagc().setPort(QString::number(server.port()));
    test::signIn(w->bagc(), test::kRep1Workstation);
    w->sbilgi() = repRecord(kOzturk);
    w->KullaniciTipiUygula();
    w->resize(1344, 800);
    w->show();
    ASSERT_TRUE(w->musteritus->isVisible());

    const auto choose = [&](int carino) {
        whenShown<Tseccari>([carino](Tseccari* m) {
            m->sBitBtn2->click();
            ASSERT_TRUE(settled(m));
            const int c = m->CARILER.columnIndex(u"CARINO");
            for (int r = 0; r < m->CARILER.rowCount(); ++r) {
                if (m->CARILER.toInt(r, c) == carino)
                    m->cxGrid1DBTableView1->setCurrentTableRow(r);
            }
            m->Button1->click();
        });
        w->musteritus->click();
    };
    struct Views {
        QString header, stockTab, basket, balances, statement, orders;
        bool stockTabCurrent = false;
    };
    const auto views = [&] {
        Views v;
        v.header = w->cariadilbl->text();
        v.stockTab = w->sPageControl1->tabText(w->sPageControl1->indexOf(w->sstoklistesi));
        v.stockTabCurrent = w->sPageControl1->currentWidget() == w->sstoklistesi;
        // The basket of the chosen account is read in the background.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return w->sepet->cxGrid3DBTableView1->isEnabled(); }, 30000));
        v.basket = column(w->sepet->sepet, "MIKTAR").join(QLatin1Char(','));
        w->sPageControl1->setCurrentWidget(w->sTabbakiyeler);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->benimbakiyesiparisler->Bekliyor(); }, 30000));
        v.balances = column(w->benimbakiyesiparisler->bakiyesepet, "MIKTAR").join(QLatin1Char(','));
        bool loaded = false;
        auto c =
            QObject::connect(w->cariEkstre, &account::CariEkstre::yuklendi, [&] { loaded = true; });
        w->sPageControl1->setCurrentWidget(w->sccariekstre);
        EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 30000));
        QObject::disconnect(c);
        QStringList accounts = column(w->cariEkstre->EKSTRE, "CARINO");
        accounts.removeDuplicates();
        v.statement = accounts.join(QLatin1Char(','));
        loaded = false;
        c = QObject::connect(w->oncekiSiparisler, &account::OncekiSiparisler::yuklendi,
                             [&] { loaded = true; });
        w->sPageControl1->setCurrentWidget(w->sonceki);
        EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 30000));
        QObject::disconnect(c);
        QStringList own = column(w->oncekiSiparisler->ONCEKILER, "CARINO");
        own.removeDuplicates();
        v.orders = own.join(QLatin1Char(','));
        return v;
    };

    choose(kSahin);
    Views v = views();
    EXPECT_EQ(v.header, QStringLiteral("ŞAHİN OTOMOTİV TİC. A.Ş."));
    EXPECT_EQ(v.stockTab, QStringLiteral("0=Stok Listesi"));
    EXPECT_TRUE(v.stockTabCurrent);
    EXPECT_EQ(v.basket, QStringLiteral("7"));
    EXPECT_EQ(v.balances, QStringLiteral("3"));
    EXPECT_EQ(v.statement, QString::number(kSahin));
    EXPECT_EQ(v.orders, QString::number(kSahin));

    choose(kOzturk);
    v = views();
    EXPECT_EQ(v.header,
              server.query(QStringLiteral("SELECT cariadi FROM cariler WHERE carino = 1001")));
    EXPECT_EQ(v.basket, QStringLiteral("5"));
    EXPECT_EQ(v.balances, QStringLiteral("2"));
    EXPECT_EQ(v.statement, QString::number(kOzturk));
    EXPECT_EQ(v.orders, QString::number(kOzturk));
    // The tab counts follow the customer too: as many open balances as the tab listed.
    const auto balancesCaption = [&] {
        return w->sPageControl1->tabText(w->sPageControl1->indexOf(w->sTabbakiyeler));
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return balancesCaption() == QString::number(v.balances.split(QLatin1Char(',')).size()) +
                                            QStringLiteral("=Bakiyeler");
        },
        30000))
        << balancesCaption().toStdString();
    EXPECT_TRUE(watcher.seen().isEmpty());
}

// The reports: each saved as rapor<N>.pdf in the documents folder and opened; the one without a
// focused row asks for every customer (account 0) in the representative's own name; two
// requests with the same report number plus account number share one file, the second
// replacing the first; when the server cannot be reached the old file is gone, no viewer
// opens and one message says why.
TEST_F(Desk, ReportsAreSavedReplacedAndOpened) {
    QStringList opened;
    const auto old = desk::setRaporAcici([&](const QString& f) {
        opened << f;
        return true;
    });
    remote::TSonucBilgisi bilgim = repRecord(kOzturk);
    bilgim.setSirano(server
                         .query(QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = "
                                               "'TEMSILCI1'"))
                         .toInt());
    const service::MasaServisi servis(rep, bilgim);
    Tseccari masa(servis, bilgim);
    QObject::connect(&masa, &Tseccari::tarihPenceresiAcildi, [](QDialog* d) {
        auto* t = static_cast<desk::Ttarihsec*>(d);
        t->DateTimePicker1->setDate(QDate(2025, 1, 1));
        t->DateTimePicker2->setDate(QDate(2025, 12, 31));
        QMetaObject::invokeMethod(t->Button1, &QPushButton::click, Qt::QueuedConnection);
    });
    const QDir belgeler(env.documentsDir());
    const auto pdf = [&](const char* ad) {
        QFile f(belgeler.filePath(QString::fromLatin1(ad)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QByteArray ozet, tablo;
    bool deadServerLeftNoFile = false;
    // While a report is fetched its entries are off and the wait image shows; with the answer
    // they are back.
    QList<bool> whileFetching, afterFetching;
    const auto entries = [](Tseccari* m) {
        return QList<bool>{m->C1->isEnabled(), m->CariAlSatTablosuSatcl1->isEnabled(),
                           m->CariTopluAlacakVadeleri1->isEnabled(), m->bekleResmi->isVisible()};
    };
    whenShown<Tseccari>([&](Tseccari* m) {
        ASSERT_TRUE(settled(m));
        m->CariTopluAlacakVadeleri1->trigger();  // nothing listed yet: every customer
        whileFetching = entries(m);
        ASSERT_TRUE(settled(m));
        afterFetching = entries(m);
        m->sBitBtn2->click();
        ASSERT_TRUE(settled(m));
        const int c = m->CARILER.columnIndex(u"CARINO");
        for (int r = 0; r < m->CARILER.rowCount(); ++r) {
            if (m->CARILER.toInt(r, c) == kSahin)
                m->cxGrid1DBTableView1->setCurrentTableRow(r);
        }
        m->C1->trigger();  // 6 + 1002
        ASSERT_TRUE(settled(m));
        ozet = pdf("rapor1008.pdf");
        m->CariAlSatTablosuSatcl1->trigger();  // 7 + the login record's 1001
        ASSERT_TRUE(settled(m));
        tablo = pdf("rapor1008.pdf");
        server.kill();
        m->C1->trigger();
        deadServerLeftNoFile = !belgeler.exists(QStringLiteral("rapor1008.pdf"));
        ASSERT_TRUE(settled(m));
        deadServerLeftNoFile =
            deadServerLeftNoFile && !belgeler.exists(QStringLiteral("rapor1008.pdf"));
        m->reject();
    });
    masa.Ac();
    desk::setRaporAcici(old);
    EXPECT_TRUE(pdf("rapor6.pdf").startsWith("%PDF"));
    EXPECT_TRUE(ozet.startsWith("%PDF"));
    EXPECT_TRUE(tablo.startsWith("%PDF"));
    EXPECT_NE(ozet, tablo);
    EXPECT_EQ(opened, QStringList({belgeler.filePath(QStringLiteral("rapor6.pdf")),
                                   belgeler.filePath(QStringLiteral("rapor1008.pdf")),
                                   belgeler.filePath(QStringLiteral("rapor1008.pdf"))}));
    EXPECT_TRUE(deadServerLeftNoFile);
    EXPECT_EQ(whileFetching, QList<bool>({false, false, false, true}));
    EXPECT_EQ(afterFetching, QList<bool>({true, true, true, false}));
    ASSERT_EQ(watcher.seen().size(), 1);
    EXPECT_EQ(watcher.seen().first().text,
              QStringLiteral("Rapor alınamadı: Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
}

// Before a search the empty list says how to find a customer; a search without a match says
// that; a list with rows says nothing.
TEST_F(Desk, TheEmptyListSaysWhy) {
    remote::TSonucBilgisi bilgim = repRecord(kOzturk);
    const service::MasaServisi servis(rep, bilgim);
    Tseccari masa(servis, bilgim);
    struct Seen {
        bool drawn;
        QString text;
    };
    std::vector<Seen> seen;
    whenShown<Tseccari>([&](Tseccari* m) {
        platform::DataGrid& g = *m->cxGrid1DBTableView1;
        const auto look = [&] { seen.push_back({test::drawsInItsEmptyArea(g), g.emptyText()}); };
        look();
        m->NEdit1->setText(QStringLiteral("YOKBOYLEBIRCARI"));
        m->Ara();
        ASSERT_TRUE(settled(m));
        look();
        m->sBitBtn2->click();
        ASSERT_TRUE(settled(m));
        EXPECT_GT(m->CARILER.rowCount(), 0);
        look();
        m->reject();
    });
    masa.Ac();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].drawn);
    EXPECT_EQ(seen[0].text, QStringLiteral("Cari aramak için yukarıya yazınız"));
    EXPECT_TRUE(seen[1].drawn);
    EXPECT_EQ(seen[1].text, QStringLiteral("Aramanıza uyan cari bulunamadı"));
    EXPECT_EQ(seen[2].text, QString());
}

// The date window names its two dates "Tarih 1:" and "Tarih 2:"; a one-date report shows only
// the first.
TEST_F(Desk, TheDateWindowNamesBothDates) {
    remote::TSonucBilgisi bilgim = repRecord(kOzturk);
    const service::MasaServisi servis(rep, bilgim);
    Tseccari masa(servis, bilgim);
    QStringList labels;
    QObject::connect(&masa, &Tseccari::tarihPenceresiAcildi, [&](QDialog* d) {
        QTimer::singleShot(0, d, [d, &labels] {
            auto* t = static_cast<desk::Ttarihsec*>(d);
            labels << t->Label1->text() + (t->Label1->isVisible() ? "" : " (gizli)")
                   << t->Label2->text() + (t->Label2->isVisible() ? "" : " (gizli)");
            d->reject();
        });
    });
    whenShown<Tseccari>([&](Tseccari* m) {
        m->sBitBtn2->click();
        ASSERT_TRUE(settled(m));
        ASSERT_GT(m->CARILER.rowCount(), 0);
        m->CariAlSatTablosuSatcl1->trigger();
        m->C1->trigger();
        m->reject();
    });
    masa.Ac();
    EXPECT_EQ(labels, QStringList({"Tarih 1:", "Tarih 2:", "Tarih 1:", "Tarih 2: (gizli)"}));
}

// A report saved where no viewer starts: a message names the file, which is there.
TEST_F(Desk, AReportWithoutAViewerSaysWhereItIs) {
    const auto old = desk::setRaporAcici([](const QString&) { return false; });
    remote::TSonucBilgisi bilgim = repRecord(kOzturk);
    const service::MasaServisi servis(rep, bilgim);
    Tseccari masa(servis, bilgim);
    QObject::connect(&masa, &Tseccari::tarihPenceresiAcildi, [](QDialog* d) {
        auto* t = static_cast<desk::Ttarihsec*>(d);
        QMetaObject::invokeMethod(t->Button1, &QPushButton::click, Qt::QueuedConnection);
    });
    whenShown<Tseccari>([&](Tseccari* m) {
        m->CariTopluAlacakVadeleri1->trigger();
        ASSERT_TRUE(settled(m));
        m->reject();
    });
    masa.Ac();
    desk::setRaporAcici(old);
    const QString path = QDir(env.documentsDir()).filePath(QStringLiteral("rapor6.pdf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    ASSERT_EQ(watcher.seen().size(), 1);
    EXPECT_EQ(watcher.seen().first().text, desk::GoruntuleyiciYokMesaji(path));
    EXPECT_TRUE(watcher.seen().first().text.contains(QDir::toNativeSeparators(path)));
}

// What is saved of a report: only a whole document of the announced size, else nothing and a
// message; and the representative text of the receivables report by user kind.
TEST(DeskReport, SavedOnlyWholeAndTheReceivablesName) {
    QTemporaryDir dir;
    const QString dosya = dir.filePath(QStringLiteral("rapor6.pdf"));
    const QByteArray kb(1024, 'x');
    const struct {
        QByteArray belge;
        qint64 boyut;
        bool kaydedildi;
    } cases[] = {
        {kb, 1024, true},         {kb + kb, 2048, true},
        {kb, 1023, false},        {kb.left(1000), 1024, false},
        {QByteArray(), 0, false}, {kb, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boyut);
        QFile::remove(dosya);
        const QString hata = desk::RaporKaydet(dosya, c.belge, c.boyut);
        EXPECT_EQ(hata.isEmpty(), c.kaydedildi) << hata.toStdString();
        EXPECT_EQ(QFile::exists(dosya), c.kaydedildi);
        if (c.kaydedildi) {
            QFile f(dosya);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.belge);
        }
    }
    for (const auto& [tip, ad] : {std::pair{1, "TEMSILCI1"}, {2, "."}, {0, "."}, {3, "."}}) {
        remote::TSonucBilgisi b;
        b.setMusteriTipi(tip);
        b.setADI(QStringLiteral("TEMSILCI1"));
        EXPECT_EQ(desk::TopluSaticiAdi(b), QString::fromLatin1(ad)) << tip;
    }
}

// A search the server refuses shows the server's own words; the list keeps what it showed and
// its controls are back.
TEST_F(Desk, ARefusedSearchShowsTheServersWords) {
    remote::TSonucBilgisi bilgim = repRecord(kOzturk);
    const service::MasaServisi servis(rep, bilgim);
    Tseccari masa(servis, bilgim);
    QStringList before, after;
    bool back = false;
    whenShown<Tseccari>([&](Tseccari* m) {
        ASSERT_TRUE(settled(m));
        m->sBitBtn2->click();
        ASSERT_TRUE(settled(m));
        before = column(m->CARILER, "CARINO");
        m->NEdit1->setText(QString(101, QLatin1Char('A')));
        m->Ara();
        ASSERT_TRUE(settled(m));
        after = column(m->CARILER, "CARINO");
        back = m->NEdit1->isEnabled() && m->sBitBtn2->isEnabled() &&
               m->cxGrid1DBTableView1->isEnabled() && !m->bekleResmi->isVisible();
        m->reject();
    });
    masa.Ac();
    // Every customer of TEMSILCI1, ÖZTÜRK and ŞAHİN among them.
    EXPECT_EQ(QString::number(before.size()),
              server.query(QStringLiteral(
                  "SELECT count(*) FROM cariler WHERE saticino = 1 OR carino = 1001")));
    EXPECT_TRUE(before.contains(QString::number(kOzturk)));
    EXPECT_TRUE(before.contains(QString::number(kSahin)));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(back);
    ASSERT_EQ(watcher.seen().size(), 1);
    EXPECT_EQ(watcher.seen().first().text,
              QStringLiteral("Arama metni en çok 100 karakter olabilir, 101 karakter geldi"));
}
