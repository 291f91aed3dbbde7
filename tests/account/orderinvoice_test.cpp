// An order's way from the dealer's basket to the account statement: sent through the basket
// tab, listed with its lines under "Önceki Siparişler", invoiced by the distributor
// (invoice-order) and then the last movement of "Cari Ekstre", whose invoice window shows the
// order's totals; real widgets against the real server.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "account/CariEkstre.h"
#include "account/OncekiSiparisler.h"
#include "account/Tayrinti_fatura.h"
#include "account/Tayrinti_siparis.h"
#include "app/TForm1.h"
#include "basket/Sepet.h"
#include "basket/TONAYSIP.h"
#include "basket/TeslimKargo.h"
#include "platform/NumberFormat.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "platform/widgets/RadioGroup.h"
#include "remote/TServerMethods1Client.h"
#include "support/DialogWatcher.h"
#include "support/SignIn.h"
#include "support/TableRows.h"
#include "support/TestServer.h"
#include "support/WhenShown.h"

using namespace kv;
using test::whenShown;

namespace {

constexpr int kAccount = 1001;

class OrderToInvoice : public test::ServerTest {
  protected:
    std::unique_ptr<app::TForm1> window() {
        auto w = std::make_unique<app::TForm1>();
        w->bagc().setHostName(server.host());
        w->bagc().setPort(QString::number(server.port()));
        test::signIn(w->bagc(), test::kDealerWorkstation);
        w->sbilgi().setCARINO(kAccount);
        w->sbilgi().setADI(QStringLiteral("DEMO"));
        w->sbilgi().setMusteriTipi(0);
        w->KullaniciTipiUygula();
        w->resize(1344, 800);
        w->show();
        return w;
    }
    // A basket line put in by the account's representative, with its price and discount.
    void addLine(int n, double miktar, double fiyat, double indirim) {
        remote::ServerConnection c;
        c.setHostName(server.host());
        c.setPort(QString::number(server.port()));
        test::signIn(c, test::kRep1Workstation);
        remote::TServerMethods1Client p(&c);
        const int stokno =
            server
                .query(
                    QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 1 OFFSET %1")
                        .arg(n))
                .toInt();
        auto kayit = std::make_unique<remote::TSonucBilgisi>();
        kayit->setCARINO(kAccount);
        ASSERT_EQ(p.SepetEkle(std::move(kayit), kAccount, stokno, QString(), QString(), miktar, 20,
                              fiyat, indirim, 0, 0),
                  1);
    }
    // Shows the tab (away and back, so that it loads afresh) and waits for its `loaded` signal.
    template <class Tab, class Signal>
    static void show(app::TForm1& w, QWidget* page, Tab* tab, Signal loaded) {
        w.sPageControl1->setCurrentWidget(w.sstoklistesi);
        bool done = false;
        auto c = QObject::connect(tab, loaded, [&] { done = true; });
        w.sPageControl1->setCurrentWidget(page);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
        QObject::disconnect(c);
    }
    // The totals a window shows: gross, discount, net, VAT and the total with VAT.
    template <class T>
    static QStringList totals(const T& t) {
        return {t.aratoplaml->text(), t.indiriml->text(), t.nettutarl->text(), t.vergil->text(),
                t.geneltoplaml->text()};
    }
    test::DialogWatcher watcher;
};

TEST_F(OrderToInvoice, ASentOrderIsListedThenInvoicedOntoTheStatement) {
    addLine(0, 3, 12.35, 12.5);
    addLine(1, 2.5, 7.99, 0);
    auto w = window();

    // The dealer sends the basket.
    w->sPageControl1->setCurrentWidget(w->ssepet);
    basket::Sepet& s = *w->sepet;
    // The basket and its lists come in one background load.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.teslimKargo->boxkargo->count() > 2; }, 30000));
    ASSERT_EQ(s.sepet.rowCount(), 2);
    const QStringList sepetToplam = totals(s);
    const QString sepetSatir =
        test::tableRows(s.sepet, {"STOKNO", "MIKTAR", "BIRIMFIYAT", "NETTUTAR"});
    s.teslimKargo->boxkargo->findChildren<QAbstractButton*>().at(2)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.teslimKargo->kargocombo->count() > 3; }, 30000));
    s.teslimKargo->kargocombo->setCurrentIndex(3);
    whenShown<basket::TONAYSIP>([](basket::TONAYSIP* d) { d->evet->click(); });
    s.Button1->click();
    ASSERT_TRUE(watcher.waitFor(1));
    ASSERT_EQ(watcher.seen().last().text, QStringLiteral("Siparişiniz Gönderildi !"));
    const int idno = server.query(QStringLiteral("SELECT max(sirano) FROM siparisler")).toInt();
    ASSERT_GT(idno, 0);

    // "Önceki Siparişler" lists it; its detail has the basket's lines and totals.
    account::OncekiSiparisler& o = *w->oncekiSiparisler;
    show(*w, w->sonceki, &o, &account::OncekiSiparisler::yuklendi);
    ASSERT_EQ(o.ONCEKILER.rowCount(), 1);
    EXPECT_EQ(o.ONCEKILER.toInt(0, o.ONCEKILER.columnIndex(u"IDNO")), idno);
    EXPECT_EQ(o.ONCEKILER.toText(0, o.ONCEKILER.columnIndex(u"DURUM")), QStringLiteral("Alındı"));
    ASSERT_TRUE(o.cxGridDBTableView2->setCurrentTableRow(0));
    QString siparisSatir;
    QStringList siparisToplam;
    auto c = QObject::connect(&o, &account::OncekiSiparisler::ayrintiAcildi, [&](QDialog* d) {
        QTimer::singleShot(0, d, [d, &siparisSatir, &siparisToplam] {
            auto* a = static_cast<account::Tayrinti_siparis*>(d);
            siparisSatir =
                test::tableRows(a->sepet, {"STOKNO", "MIKTAR", "BIRIMFIYAT", "NETTUTAR"});
            siparisToplam = totals(*a);
            d->close();
        });
    });
    o.S1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !siparisToplam.isEmpty(); }, 30000));
    QObject::disconnect(c);
    EXPECT_EQ(siparisSatir, sepetSatir);
    EXPECT_EQ(siparisToplam, sepetToplam);

    // The statement before the invoice: its last balance.
    account::CariEkstre& e = *w->cariEkstre;
    show(*w, w->sccariekstre, &e, &account::CariEkstre::yuklendi);
    const int before = e.EKSTRE.rowCount();
    ASSERT_GT(before, 0);
    const double onceki = e.EKSTRE.toDouble(before - 1, e.EKSTRE.columnIndex(u"BAKIYE"));

    int code = -1;
    const QString evrak = server
                              .admin({QStringLiteral("invoice-order"), QStringLiteral("--order"),
                                      QString::number(idno)},
                                     &code)
                              .trimmed();
    ASSERT_EQ(code, 0);

    // After it, the invoice is the last movement, its debit the order's total with VAT and the
    // running balance grown by it, ending at the account card's balance.
    show(*w, w->sccariekstre, &e, &account::CariEkstre::yuklendi);
    ASSERT_EQ(e.EKSTRE.rowCount(), before + 1);
    const int last = before;
    const auto cell = [&](const char16_t* name) {
        return e.EKSTRE.toDouble(last, e.EKSTRE.columnIndex(QStringView(name)));
    };
    EXPECT_EQ(e.EKSTRE.toText(last, e.EKSTRE.columnIndex(u"EVRAK")), evrak);
    EXPECT_EQ(e.EKSTRE.toText(last, e.EKSTRE.columnIndex(u"TURADI")),
              QStringLiteral("Satış Faturası"));
    const double borc = cell(u"BORC");
    EXPECT_EQ(platform::formatFloat(u"#,###,##0.00", borc), sepetToplam.last());
    EXPECT_EQ(std::llround(cell(u"BAKIYE") * 100), std::llround((onceki + borc) * 100));
    EXPECT_EQ(std::llround(cell(u"BAKIYE") * 100),
              server
                  .query(QStringLiteral("SELECT tlborc_kr - tlalacak_kr "
                                        "FROM cariler WHERE carino = %1")
                             .arg(kAccount))
                  .toLongLong());

    // Opening it shows "Evrak Ayrıntısı" with the order's lines and totals.
    ASSERT_TRUE(e.cxGridDBTableView4->setCurrentTableRow(last));
    QString title, evrakno;
    QStringList faturaToplam;
    int lines = 0;
    whenShown<account::Tayrinti_fatura>([&](account::Tayrinti_fatura* f) {
        title = f->windowTitle();
        evrakno = f->_evrakno->text();
        faturaToplam = totals(*f);
        lines = f->fatura.rowCount();
        f->Kapat->click();
    });
    e.H1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }, 30000));
    EXPECT_EQ(title, QStringLiteral("Evrak Ayrıntısı"));
    EXPECT_EQ(evrakno, evrak);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(faturaToplam, sepetToplam);
    EXPECT_EQ(watcher.seen().size(), 1);
}

}  // namespace
