// "Bakiye Siparişler": the open balances in the tab "Bakiyeler" and as a modal window, the
// three changes sent to the real server through the real dialogs, and the user kinds'
// columns and menu.
#include <gtest/gtest.h>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "account/OncekiSiparisler.h"
#include "account/Tbakiyesiparisler.h"
#include "app/TForm1.h"
#include "catalogue/StokListesi.h"
#include "common/Tbakiyedegistir.h"
#include "common/Tfiyatdegistir.h"
#include "platform/NumberFormat.h"
#include "platform/widgets/AmountEdit.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "remote/TServerMethods1Client.h"
#include "support/DialogWatcher.h"
#include "support/SignIn.h"
#include "support/TestServer.h"
#include "support/WhenShown.h"

using namespace kv;
using account::Tbakiyesiparisler;
using test::whenShown;
using Yer = Tbakiyesiparisler::Yer;

namespace {

constexpr int kDealer = 1001;  // DEMO's account, served by TEMSILCI1
constexpr int kRep2Account = 1003;

class Balances : public test::ServerTest {
  protected:
    void SetUp() override {
        test::ServerTest::SetUp();
        for (const QString& s :
             server.query(QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 2"))
                 .split(QLatin1Char('\n')))
            item.push_back(s.toInt());
        // The dealer: an older order partly delivered, a newer one open.
        order(test::kRep1Workstation, kDealer, {{item[0], 3}, {item[1], 2}});
        order(test::kRep1Workstation, kDealer, {{item[0], 5}});
        deliver(line(kDealer, item[1], 0), "2");
        deliver(line(kDealer, item[0], 0), "1");
        server.exec(
            QStringLiteral("UPDATE siparisler SET alan_notu = 'Yarın sevk' WHERE sirano "
                           "= (SELECT max(sirano) FROM siparisler)"));
    }
    void order(const char* ws, int carino, std::initializer_list<std::pair<int, double>> lines) {
        remote::ServerConnection c;
        connect(c, ws);
        remote::TServerMethods1Client p(&c);
        for (const auto& [stokno, miktar] : lines) {
            ASSERT_EQ(p.SepetEkle(login(carino), carino, stokno, QString(), QString(), miktar, 20,
                                  10, 0, 0, 0),
                      1);
        }
        ASSERT_TRUE(p.SiparisKaydet(login(carino), carino, 2, 3, QString(), 0, 301));
    }
    static std::unique_ptr<remote::TSonucBilgisi> login(int carino) {
        auto b = std::make_unique<remote::TSonucBilgisi>();
        b->setCARINO(carino);
        return b;
    }
    void connect(remote::ServerConnection& c, const char* ws) const {
        c.setHostName(server.host());
        c.setPort(QString::number(server.port()));
        test::signIn(c, ws);
    }
    // The account's order line of an item in its order `n` (0 the oldest).
    QString line(int carino, int stokno, int n) const {
        return server.query(
            QStringLiteral("SELECT l.sirano FROM siparis_satirlari l WHERE l.stokno = %2 AND "
                           "l.siparisno = (SELECT sirano FROM siparisler WHERE carino = %1 ORDER "
                           "BY sirano LIMIT 1 OFFSET %3)")
                .arg(carino)
                .arg(stokno)
                .arg(n));
    }
    void deliver(const QString& satir, const char* miktar) const {
        server.admin({QStringLiteral("record-delivery"), QStringLiteral("--line"), satir,
                      QString::fromLatin1(miktar)});
    }
    // Loads the window and waits for the list and the first line's order information.
    static void load(Tbakiyesiparisler& w) {
        w.BakiyeAlalim();
        EXPECT_TRUE(w.Bekliyor());
        EXPECT_FALSE(w.cxGridDBTableView1->isEnabled());
        settle(w);
    }
    static void settle(Tbakiyesiparisler& w) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !w.Bekliyor() && !w.etiketler._sipdurun->text().isEmpty(); }, 30000));
        EXPECT_TRUE(w.cxGridDBTableView1->isEnabled());
    }
    // A change has been sent: its three entries stay off until the answer has been shown.
    static void answered(Tbakiyesiparisler& w) {
        EXPECT_FALSE(w.B1->isEnabled());
        EXPECT_FALSE(w.B2->isEnabled());
        EXPECT_FALSE(w.F1->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.B1->isEnabled(); }, 30000));
        EXPECT_TRUE(w.B2->isEnabled());
        EXPECT_EQ(w.F1->isEnabled(), w.F1->isVisible());  // a hidden entry is never enabled
        EXPECT_FALSE(w.Bekliyor());
    }
    // STOK_STOKNO, MIKTAR, TESLIMEDILEN and KALAN of every row of the window.
    static QStringList lines(const Tbakiyesiparisler& w) {
        QStringList out;
        const platform::MemTable& t = w.bakiyesepet;
        for (int r = 0; r < t.rowCount(); ++r) {
            QStringList cells;
            for (const char* f : {"STOK_STOKNO", "MIKTAR", "TESLIMEDILEN", "KALAN"})
                cells << t.toText(r, t.columnIndex(QString::fromLatin1(f)));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList shown(const platform::DataGrid& g) {
        QStringList out;
        for (int c = 0; c < g.gridModel()->columns().size(); ++c) {
            if (!g.isColumnHidden(c))
                out << g.gridModel()->columns().at(c).field;
        }
        return out;
    }
    static QStringList offered(const platform::DataGrid& g) {
        QStringList out;
        for (int c : g.chooserColumns())
            out << g.gridModel()->columns().at(c).field;
        return out;
    }
    // The balance changes the server recorded: kind, balance and price before and after.
    QString changes() const {
        return server.query(QStringLiteral(
            "SELECT tur || ':' || eski_bakiye || '>' || yeni_bakiye || ':' || eski_fiyat_kr || "
            "'>' || yeni_fiyat_kr || ':' || yeni_indirim_onbinde FROM bakiye_degisiklikleri "
            "ORDER BY id"));
    }

    std::vector<int> item;
};

}  // namespace

// The tab: the account's open lines, newest order first, with their footer, totals and the
// focused line's order information; leaving the tab frees the window, coming back builds a
// new one that loads what the server holds then, a change by another user included.
TEST_F(Balances, TheTabLoadsOnEveryShowAndShowsAnotherUsersChange) {
    auto w = std::make_unique<app::TForm1>();
    connect(w->bagc(), test::kDealerWorkstation);
    w->sbilgi().setCARINO(kDealer);
    w->sbilgi().setMusteriTipi(0);
    w->KullaniciTipiUygula();
    w->resize(1344, 800);
    w->show();
    w->sPageControl1->setCurrentWidget(w->sTabbakiyeler);
    QPointer<Tbakiyesiparisler> b = w->benimbakiyesiparisler;
    ASSERT_TRUE(b);
    settle(*b);
    EXPECT_EQ(b->parentWidget(), w->sTabbakiyeler);
    EXPECT_FALSE(b->Button1->isVisible());
    EXPECT_TRUE(b->Button2->isVisible());
    const QString i0 = QString::number(item[0]);
    EXPECT_EQ(lines(*b), QStringList({i0 + "|5|0|5", i0 + "|3|1|2"}));
    const platform::DataGrid& g = *b->cxGridDBTableView1;
    EXPECT_EQ(g.footerText(g.gridModel()->columnOf(QStringLiteral("KALAN"))),
              QStringLiteral("7,00"));
    EXPECT_EQ(g.footerText(g.gridModel()->columnOf(QStringLiteral("VERILISTARIHI"))),
              QStringLiteral("2"));
    // Totals of what is still open of the two lines (5 + 2 of 8 ordered, at 10 TL: 70,00 with
    // 20 % VAT 14,00), titled so, and the newer order's footer.
    EXPECT_EQ(b->tutar.aratoplaml->text(), QStringLiteral("70,00"));
    EXPECT_EQ(b->tutar.vergil->text(), QStringLiteral("14,00"));
    EXPECT_EQ(b->tutar.geneltoplaml->text(), QStringLiteral("84,00"));
    EXPECT_EQ(b->findChild<QGroupBox*>(QStringLiteral("tutargrubu"))->title(),
              QStringLiteral("Kalan Tutar"));
    EXPECT_EQ(b->etiketler._sipdurun->text(), QStringLiteral("Alındı"));
    EXPECT_EQ(b->etiketler._bizim->toPlainText(), QStringLiteral("Yarın sevk"));
    // The older order's line shows that order's information.
    ASSERT_TRUE(b->cxGridDBTableView1->setCurrentTableRow(1));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return b->etiketler._sipdurun->text() == QStringLiteral("Kısmen Teslim Edildi"); },
        30000))
        << b->etiketler._sipdurun->text().toStdString();
    EXPECT_EQ(b->etiketler._bizim->toPlainText(), QString());

    // TEMSILCI1 sets the newer line's balance to 4 meanwhile.
    remote::ServerConnection rep;
    connect(rep, test::kRep1Workstation);
    remote::TServerMethods1Client p(&rep);
    const int satir = line(kDealer, item[0], 1).toInt();
    const QString barkod =
        server.query(QStringLiteral("SELECT barkod FROM stoklar WHERE stokno = %1").arg(item[0]));
    ASSERT_EQ(p.BakiyeDegistir(login(kDealer), item[0], satir, satir, 4, 4, barkod), 1);
    EXPECT_EQ(lines(*b), QStringList({i0 + "|5|0|5", i0 + "|3|1|2"}));  // not yet loaded

    w->sPageControl1->setCurrentWidget(w->sstoklistesi);
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.isNull(); }));
    w->sPageControl1->setCurrentWidget(w->sTabbakiyeler);
    ASSERT_TRUE(w->benimbakiyesiparisler);
    settle(*w->benimbakiyesiparisler);
    EXPECT_EQ(lines(*w->benimbakiyesiparisler), QStringList({i0 + "|5|0|4", i0 + "|3|1|2"}));
}

// Each change through the popup menu, its confirmation and its dialog, as the server
// recorded it; a "Hayır" or a "Vazgeç" sends nothing.
TEST_F(Balances, EachChangeSendsWhatTheLineAndTheDialogHold) {
    order(test::kRep2Workstation, kRep2Account, {{item[0], 10}});
    remote::ServerConnection c;
    connect(c, test::kRep2Workstation);
    remote::TSonucBilgisi bilgi;
    bilgi.setCARINO(kRep2Account);
    bilgi.setMusteriTipi(2);
    const service::HesapServisi hesap(c, bilgi);
    Tbakiyesiparisler w(hesap, Yer::AnaPencere);
    w.show();
    load(w);
    ASSERT_EQ(lines(w).size(), 1);
    test::DialogWatcher boxes{QStringLiteral("Hayır")};

    // Refused at the confirmation, then cancelled in the dialogs: nothing recorded.
    w.B1->trigger();
    w.B2->trigger();
    boxes.setPress(QStringLiteral("Evet"));
    whenShown<common::Tbakiyedegistir>([](common::Tbakiyedegistir* d) { d->vazgec->click(); });
    w.B2->trigger();
    whenShown<common::Tfiyatdegistir>([](common::Tfiyatdegistir* d) { d->vazgec->click(); });
    w.F1->trigger();
    EXPECT_EQ(changes(), QString());
    EXPECT_EQ(boxes.texts(),
              QStringList({QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"),
                           QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"),
                           QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?")}));

    // A new balance of 5: the dialog shows the line, the server gets 5.
    QStringList dialog;
    whenShown<common::Tbakiyedegistir>([&dialog](common::Tbakiyedegistir* d) {
        dialog << d->alinansiparis->text() << d->teslimedilen->text() << d->eskibakiye->text()
               << QString::number(d->elimizde->isVisible());
        d->adet->setValue(5);
        d->degistir->click();
    });
    w.B2->trigger();
    answered(w);
    EXPECT_EQ(dialog, QStringList({"10", "0", "10", "1"}));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Bakiye Değiştirildi !"));
    EXPECT_EQ(lines(w), QStringList({QString::number(item[0]) + "|10|0|5"}));

    // A price of 8 with 12,5 % off: the dialog starts from the line's price and discount.
    QStringList fiyat;
    whenShown<common::Tfiyatdegistir>([&fiyat](common::Tfiyatdegistir* d) {
        fiyat << d->_fiyat->text() << d->_iskonto->text();
        d->_fiyat->setValue(8);
        d->_iskonto->setValue(12.5);
        d->degistir->click();
    });
    w.F1->trigger();
    answered(w);
    ASSERT_EQ(fiyat.size(), 2);
    EXPECT_EQ(fiyat, QStringList({QStringLiteral("10,00 TL"), QStringLiteral("0,00 TL")}));
    EXPECT_EQ(boxes.seen().last().title, QStringLiteral("Bilgi"));
    EXPECT_EQ(boxes.seen().last().text, QStringLiteral("Fiyat Değiştirildi !"));
    const platform::MemTable& t = w.bakiyesepet;
    EXPECT_EQ(t.toDouble(0, t.columnIndex(u"BIRIMFIYAT")), 8);
    EXPECT_EQ(t.toDouble(0, t.columnIndex(u"ILKFIYAT")), 10);

    // The delete sends the ordered and the open quantity; the line is gone.
    w.B1->trigger();
    answered(w);
    EXPECT_EQ(lines(w), QStringList());
    EXPECT_EQ(changes(), QStringLiteral("miktar:10.0>5.0:1000>1000:0\nfiyat:5.0>5.0:1000>800:1250\n"
                                        "sil:5.0>0.0:800>800:1250"));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"));
}

// A balance that changed on the server after the window loaded it: the delete is refused with
// the server's reason, no success is claimed, and the list shows the balance as it is now.
TEST_F(Balances, ARefusedChangeSaysWhyAndReloads) {
    remote::ServerConnection c;
    connect(c, test::kDealerWorkstation);
    remote::TSonucBilgisi bilgi;
    bilgi.setCARINO(kDealer);
    const service::HesapServisi hesap(c, bilgi);
    Tbakiyesiparisler w(hesap, Yer::AnaPencere);
    w.show();
    load(w);
    deliver(line(kDealer, item[0], 1), "2");
    test::DialogWatcher boxes{QStringLiteral("Evet")};
    whenShown<common::Tbakiyedegistir>([](common::Tbakiyedegistir* d) {
        d->adet->setValue(1);
        d->degistir->click();
    });
    w.B1->trigger();
    answered(w);
    ASSERT_TRUE(boxes.waitFor(2));
    EXPECT_TRUE(boxes.texts().at(1).startsWith(
        QStringLiteral("Satırın bakiyesi bu arada değişti (şimdi 3,00)")))
        << boxes.texts().at(1).toStdString();
    const QString i0 = QString::number(item[0]);
    EXPECT_EQ(lines(w), QStringList({i0 + "|5|2|3", i0 + "|3|1|2"}));
    EXPECT_EQ(changes(), QString());
    EXPECT_FALSE(boxes.texts().contains(QStringLiteral("Bakiye Değiştirildi !")));
}

// Who sees what: "Fiyat Değiştir" and "İlk Fiyat" for kind 2; "Eldeki" for representatives
// (and their order figures in the tab and at the desk); no "Durum" for kind 3 but at the
// desk; and the dealer's quantity dialog without "Elimizde:".
TEST_F(Balances, UserKindsAndPlacesShapeColumnsAndMenu) {
    remote::ServerConnection c;
    const struct {
        int kind;
        Yer yer;
        bool f1, ilkFiyat, eldeki, siparisler, durum;
    } cases[] = {
        {0, Yer::Sekme, false, false, false, false, true},
        {0, Yer::AnaPencere, false, false, false, false, true},
        {1, Yer::Sekme, false, false, true, true, true},
        {1, Yer::AnaPencere, false, false, true, false, true},
        {2, Yer::AnaPencere, true, true, true, false, true},
        {2, Yer::Masa, true, true, true, true, true},
        {3, Yer::Sekme, false, false, false, false, false},
        {3, Yer::AnaPencere, false, false, false, false, false},
        {3, Yer::Masa, false, false, true, true, true},
        {4, Yer::Sekme, false, false, false, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.kind << " " << int(k.yer));
        remote::TSonucBilgisi bilgi;
        bilgi.setMusteriTipi(k.kind);
        const service::HesapServisi hesap(c, bilgi);
        Tbakiyesiparisler w(hesap, k.yer);
        const platform::DataGrid& g = *w.cxGridDBTableView1;
        EXPECT_EQ(w.F1->isVisible(), k.f1);
        for (const auto& [alan, acik] : {std::pair{"ILKFIYAT", k.ilkFiyat},
                                         {"ELDEKI", k.eldeki},
                                         {"ALINANSIPARIS", k.siparisler},
                                         {"VERILENSIPARIS", k.siparisler},
                                         {"DURUM", k.durum}}) {
            EXPECT_EQ(shown(g).contains(QLatin1String(alan)), acik) << alan;
            EXPECT_EQ(offered(g).contains(QLatin1String(alan)), acik) << alan;
        }
    }

    // The dealer's quantity dialog hides what is on hand.
    connect(c, test::kDealerWorkstation);
    remote::TSonucBilgisi bayi;
    bayi.setCARINO(kDealer);
    bayi.setMusteriTipi(0);
    const service::HesapServisi hesap(c, bayi);
    Tbakiyesiparisler w(hesap, Yer::AnaPencere);
    w.show();
    load(w);
    test::DialogWatcher boxes{QStringLiteral("Evet")};
    bool elimizde = true;
    whenShown<common::Tbakiyedegistir>([&](common::Tbakiyedegistir* d) {
        elimizde = d->elimizde->isVisible() || d->elimizdeBaslik->isVisible();
        d->vazgec->click();
    });
    w.B2->trigger();
    EXPECT_FALSE(elimizde);
}

// "Sipariş Bakiyeleriniz" of the stock list and of the previous orders opens the window
// modally for the signed-in account.
TEST_F(Balances, TheMenusOpenTheModalWindow) {
    auto w = std::make_unique<app::TForm1>();
    connect(w->bagc(), test::kDealerWorkstation);
    w->sbilgi().setCARINO(kDealer);
    w->KullaniciTipiUygula();
    w->resize(1344, 800);
    w->show();
    for (QAction* a : {w->stokListesi->B1, w->oncekiSiparisler->SipariBakiyeleriniz1}) {
        ASSERT_TRUE(a->isEnabled());
        QStringList seen;
        whenShown<Tbakiyesiparisler>([&seen](Tbakiyesiparisler* b) {
            settle(*b);
            seen << b->windowTitle() << QString::number(b->isModal()) << lines(*b);
            b->Button1->click();
        });
        a->trigger();
        ASSERT_EQ(seen.size(), 4);
        EXPECT_EQ(seen.at(0), QStringLiteral("Bakiye Siparişler"));
        EXPECT_EQ(seen.at(1), QStringLiteral("1"));
    }
}
