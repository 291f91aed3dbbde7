// The main window on a 1024 x 768 screen, through the real widgets against the real server
// with the demo order history: in every list a dealer and a representative read, the captions,
// amounts and dates read whole and every column is in view or reached by scrolling sideways;
// the basket's amounts are in view beside a note box that holds a line of text, and the open
// balances show more than a handful of rows.
#include <gtest/gtest.h>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "account/CariEkstre.h"
#include "account/OncekiSiparisler.h"
#include "account/Tayrinti_siparis.h"
#include "account/Tbakiyesiparisler.h"
#include "app/TForm1.h"
#include "basket/Sepet.h"
#include "catalogue/StokListesi.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "remote/TServerMethods1Client.h"
#include "support/DialogWatcher.h"
#include "support/GridReading.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv;

namespace {

class NarrowScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        server.start();
        env.pointAt(server);
    }
    std::unique_ptr<app::TForm1> window(int kind) {
        auto w = std::make_unique<app::TForm1>();
        w->bagc().setHostName(server.host());
        w->bagc().setPort(QString::number(server.port()));
        test::signIn(w->bagc(), test::dealerAccountWorkstation(kind));
        w->sbilgi().setCARINO(test::kDealerAccount);
        w->sbilgi().setMusteriTipi(kind);
        w->sbilgi().setADI(QStringLiteral("DEMO"));
        w->KullaniciTipiUygula();
        w->resize(1024, 768);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // Waits until the grid reads whole (its layout may follow a resize a turn of the event
    // loop later) and says what does not.
    static void expectReadable(platform::DataGrid& g, const char* which) {
        SCOPED_TRACE(which);
        EXPECT_TRUE(QTest::qWaitFor([&] { return test::unreadableColumns(g).isEmpty(); }))
            << test::unreadableColumns(g).join(QLatin1Char('\n')).toStdString();
    }
    // Whether the column ends within the grid's view without scrolling.
    static bool inView(const platform::DataGrid& g, const char* field) {
        const int c = g.gridModel()->columnOf(QString::fromLatin1(field));
        return c >= 0 && !g.isColumnHidden(c) &&
               g.columnViewportPosition(c) + g.columnWidth(c) <= g.viewport()->width();
    }
    void addLine(int n, double miktar) {
        remote::ServerConnection c;
        c.setHostName(server.host());
        c.setPort(QString::number(server.port()));
        test::signIn(c, test::kDealerWorkstation);  // the item's price for the account
        remote::TServerMethods1Client p(&c);
        const int stokno =
            server
                .query(QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 1 "
                                      "OFFSET %1")
                           .arg(n))
                .toInt();
        auto kayit = std::make_unique<remote::TSonucBilgisi>();
        kayit->setCARINO(test::kDealerAccount);
        ASSERT_EQ(p.SepetEkle(std::move(kayit), test::kDealerAccount, stokno, QString(), QString(),
                              miktar, 20, 0, 0, 0, 0),
                  1);
    }

    test::TestServer server{2000, true};
    test::TestEnvironment env;
    test::DialogWatcher watcher;
};

}  // namespace

// Previous orders, an order's detail and the statement: captions, amounts and dates whole.
TEST_F(NarrowScreen, OrdersDetailAndStatementReadWhole) {
    auto w = window(0);
    bool loaded = false;
    QObject::connect(w->oncekiSiparisler, &account::OncekiSiparisler::yuklendi,
                     [&] { loaded = true; });
    w->sPageControl1->setCurrentWidget(w->sonceki);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 30000));
    account::OncekiSiparisler& o = *w->oncekiSiparisler;
    ASSERT_GT(o.ONCEKILER.rowCount(), 0);
    expectReadable(*o.cxGridDBTableView2, "previous orders");

    bool seen = false;
    QObject::connect(&o, &account::OncekiSiparisler::ayrintiAcildi, [&](QDialog* d) {
        QTimer::singleShot(0, d, [d, &seen] {
            auto* ayrinti = static_cast<account::Tayrinti_siparis*>(d);
            EXPECT_GT(ayrinti->sepet.rowCount(), 0);
            expectReadable(*ayrinti->cxGridDBTableView1, "order detail");
            seen = true;
            d->close();
        });
    });
    ASSERT_TRUE(o.cxGridDBTableView2->setCurrentTableRow(0));
    o.S1->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen; }, 30000));

    loaded = false;
    QObject::connect(w->cariEkstre, &account::CariEkstre::yuklendi, [&] { loaded = true; });
    w->sPageControl1->setCurrentWidget(w->sccariekstre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 30000));
    ASSERT_GT(w->cariEkstre->EKSTRE.rowCount(), 0);
    expectReadable(*w->cariEkstre->cxGridDBTableView4, "statement");
    EXPECT_TRUE(watcher.seen().isEmpty());
}

// The basket: every column up to the net amount in view, the note box wide enough for a few
// words; the open balances: whole, and more rows in view than the four of a crowded tab.
TEST_F(NarrowScreen, BasketAndBalancesLeaveTheGridsTheRoom) {
    addLine(0, 2);
    addLine(1, 125);
    auto w = window(0);
    w->sPageControl1->setCurrentWidget(w->ssepet);
    basket::Sepet& s = *w->sepet;
    // Loaded in the background.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.cxGrid3DBTableView1->isEnabled(); }, 30000));
    ASSERT_EQ(s.sepet.rowCount(), 2);
    expectReadable(*s.cxGrid3DBTableView1, "basket");
    EXPECT_TRUE(QTest::qWaitFor([&] { return inView(*s.cxGrid3DBTableView1, "NETTUTAR"); }));
    EXPECT_GE(s.aciklamagir->width(), 150);
    EXPECT_EQ(w->width(), 1024) << "the panel fits the screen";

    w->sPageControl1->setCurrentWidget(w->sTabbakiyeler);
    ASSERT_TRUE(w->benimbakiyesiparisler);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->benimbakiyesiparisler->Bekliyor(); }, 30000));
    platform::DataGrid& g = *w->benimbakiyesiparisler->cxGridDBTableView1;
    ASSERT_GT(w->benimbakiyesiparisler->bakiyesepet.rowCount(), 6);
    expectReadable(g, "balances");
    const int rows = g.viewport()->height() / g.verticalHeader()->defaultSectionSize();
    EXPECT_GE(rows, 5) << "rows in view";
    EXPECT_TRUE(watcher.seen().isEmpty());
}

// A representative's stock list: the quantity columns without captions read whole, and the
// price summary stays in view beside them.
TEST_F(NarrowScreen, TheRepresentativesStockListKeepsThePriceSummaryInView) {
    auto w = window(1);
    bool done = false;
    QObject::connect(w->stokListesi, &catalogue::StokListesi::aramaBitti, [&] { done = true; });
    w->araedit->setText(QStringLiteral("FREN"));
    QTest::keyClick(w->araedit, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    platform::DataGrid& g = *w->stokListesi->cxGrid1DBTableView1;
    ASSERT_GT(w->stokListesi->stok.rowCount(), 0);
    for (const char* f : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
        const int c = g.gridModel()->columnOf(QString::fromLatin1(f));
        EXPECT_FALSE(g.isColumnHidden(c)) << f;
        EXPECT_TRUE(g.gridModel()->columns()[c].caption.isEmpty()) << f;
    }
    expectReadable(g, "stock list");
    const int fiyat = g.gridModel()->columnOf(QStringLiteral("Fiyat Bilgisi"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return g.columnViewportPosition(fiyat) + g.columnWidth(fiyat) <= g.viewport()->width();
    }));
    EXPECT_TRUE(watcher.seen().isEmpty());
}
