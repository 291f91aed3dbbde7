/*
 * Drives the main window's stock-list tab, its search box and the ready-made new-items and
 * campaign tabs against a test server, and checks what each customer kind sees. The fixture builds
 * a signed-in window with a chosen kind and width. `search` types text, presses Enter and waits
 * for the list's `aramaBitti` signal when a search has started. Tests then read the tab captions,
 * the grid's hidden columns and row height, and the dialogs the watcher caught. `HoldingRelay`
 * sits between the window and the server and holds chosen replies, so a test can act while a load
 * is still out.
 */
#include <gtest/gtest.h>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/TForm1.h"
#include "catalogue/HazirStokListesi.h"
#include "catalogue/StokListesi.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "remote/TableJson.h"
#include "support/DialogWatcher.h"
#include "support/GridReading.h"
#include "support/HoldingRelay.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv;
using catalogue::StokListesi;

namespace {

class StockList : public test::ServerTest {
  protected:
    // `kind` is used twice: it picks the workstation used to sign in and is also set as the
    // session's customer type. `KullaniciTipiUygula` runs after both are set. The window is
    // resized before `show`, so the first layout already uses the requested width.
    std::unique_ptr<app::TForm1> window(int kind = 0, int width = 1344) {
        auto w = std::make_unique<app::TForm1>();
        w->bagc().setHostName(server.host());
        w->bagc().setPort(QString::number(server.port()));
        test::signIn(w->bagc(), test::dealerAccountWorkstation(kind));
        w->sbilgi().setCARINO(test::kDealerAccount);
        w->sbilgi().setMusteriTipi(kind);
        w->KullaniciTipiUygula();
        w->resize(width, 700);
        w->show();
        return w;
    }
    // Types the text into the search box and presses Enter; waits for the search to end.
    void search(app::TForm1& w, const QString& text) {
        w.araedit->clear();
        QTest::keyClicks(w.araedit, text);
        bool done = false;
        // The slot is connected before Enter is pressed, so a search that ends while the key press
        // is being handled is still caught.
        QObject::connect(w.stokListesi, &StokListesi::aramaBitti, [&] { done = true; });
        QTest::keyClick(w.araedit, Qt::Key_Return);
        // The field is disabled while a search runs (AResizeDuringASearch checks this). If it is
        // still enabled right after Enter, no search started and no `aramaBitti` will come.
        if (w.araedit->isEnabled())
            return;  // refused before any call
        // `qWaitFor` keeps processing events, so the server's reply can arrive on this thread
        // while the test waits, for up to 30 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    }
    // Tab 0 shows "N=Stok Listesi" after a search with rows and the bare title otherwise, so tests
    // compare this text directly.
    static QString caption(app::TForm1& w) { return w.sPageControl1->tabText(0); }
    // Columns are looked up by field name through the grid model, so the tests do not depend on
    // column positions.
    static bool shown(app::TForm1& w, const char* field) {
        auto* g = w.stokListesi->cxGrid1DBTableView1;
        return !g->isColumnHidden(g->gridModel()->columnOf(QString::fromUtf8(field)));
    }

    // Catches message boxes instead of letting them block. Tests compare `seen()` counts, texts
    // and titles.
    test::DialogWatcher watcher;
};

}  // namespace

// The edit's key filter converts text as it is inserted: both the dotted and dotless i become I,
// other Turkish letters lose their marks and everything is upper-cased. `donustur` applies the
// same mapping to a string directly.
TEST_F(StockList, KeyFilterShowsTurkishLettersAsLatinCapitals) {
    auto w = window();
    QLineEdit* e = w->araedit;
    e->insert(QStringLiteral("şişe ğüöç ıİ"));
    EXPECT_EQ(e->text(), QStringLiteral("SISE GUOC II"));
    EXPECT_EQ(catalogue::AramaTusFiltresi::donustur(QStringLiteral("Fren balatası ön")),
              QStringLiteral("FREN BALATASI ON"));
}

// " fr " has only two letters, so a warning and no search. " fre" has three letters after the
// blank, so it is searched, and the blank stays in the field as typed.
TEST_F(StockList, FewerThanThreeLettersAreRefusedThreeAfterABlankAreSearched) {
    auto w = window();
    search(*w, QStringLiteral(" fr "));
    ASSERT_EQ(watcher.seen().size(), 1);
    EXPECT_EQ(watcher.seen()[0].text, QStringLiteral("Lütfen en az 3 harf giriniz !"));
    EXPECT_EQ(watcher.seen()[0].title, QStringLiteral("Uyarı"));
    EXPECT_EQ(caption(*w), QStringLiteral("Stok Listesi"));

    search(*w, QStringLiteral(" fre"));
    // The count is still 1 because the first search's warning stays recorded.
    EXPECT_EQ(watcher.seen().size(), 1) << "no warning";
    EXPECT_EQ(w->araedit->text(), QStringLiteral(" FRE")) << "the text is sent as shown";
    const int rows = w->stokListesi->stok.rowCount();
    EXPECT_GT(rows, 0);
    // For example, 42 rows give "42=Stok Listesi". `parseCountCaption` splits that back into the
    // bare title.
    EXPECT_EQ(caption(*w), QStringLiteral("%1=Stok Listesi").arg(rows));
    EXPECT_EQ(w->stokListesi->cxGrid1DBTableView1->model()->rowCount(), rows);
    EXPECT_EQ(platform::parseCountCaption(caption(*w)).baslik, QStringLiteral("Stok Listesi"));
    EXPECT_TRUE(w->araedit->isEnabled());
    EXPECT_FALSE(w->gifstokara->isVisible());

    // Clearing empties the field, restores the bare caption and closes the table.
    w->temizlebuton->click();
    EXPECT_EQ(caption(*w), QStringLiteral("Stok Listesi"));
    EXPECT_TRUE(w->araedit->text().isEmpty());
    EXPECT_FALSE(w->stokListesi->stok.isActive());
}

// The layout switches between widths 1152 and 1153. At 1152 the five price columns hide, a
// combined "Fiyat Bilgisi" column shows and rows are 100 high. At 1153 this is reversed and rows
// are 60 high. Each case builds a fresh window.
TEST_F(StockList, NarrowAt1152WideAt1153) {
    struct Case {
        int width;
        bool wide;
        int rowHeight;
    } cases[] = {{1152, false, 100}, {1153, true, 60}};
    for (const Case& c : cases) {
        auto w = window(0, c.width);
        search(*w, QStringLiteral("FREN"));
        ASSERT_EQ(w->width(), c.width);
        for (const char* f : {"KDVDAHIL", "NETFIYAT", "INDIRIM", "KAMPFIYAT", "LISTEFIYAT1"}) {
            EXPECT_EQ(shown(*w, f), c.wide) << c.width << " " << f;
        }
        EXPECT_EQ(shown(*w, "Fiyat Bilgisi"), !c.wide) << c.width;
        EXPECT_EQ(w->stokListesi->cxGrid1DBTableView1->verticalHeader()->defaultSectionSize(),
                  c.rowHeight);
    }
}

// A search without a result says so in the grid; before a search, after one with rows and
// after "Temizle" the grid says nothing.
TEST_F(StockList, ASearchWithoutAResultSaysSo) {
    auto w = window();
    platform::DataGrid& g = *w->stokListesi->cxGrid1DBTableView1;
    // Before any search the grid paints nothing in its empty area.
    EXPECT_FALSE(test::drawsInItsEmptyArea(g));
    // A term that matches no stock leaves the table open with zero rows, which is the state that
    // brings up the empty-area text.
    search(*w, QStringLiteral("QXZQXZQXZ"));
    ASSERT_TRUE(w->stokListesi->stok.isActive());
    ASSERT_EQ(w->stokListesi->stok.rowCount(), 0);
    EXPECT_TRUE(test::drawsInItsEmptyArea(g));
    EXPECT_EQ(g.emptyText(), QStringLiteral("Aramanıza uyan ürün bulunamadı"));
    search(*w, QStringLiteral("FREN"));
    ASSERT_GT(w->stokListesi->stok.rowCount(), 0);
    // Once rows are found, the empty-area text is reset to an empty string.
    EXPECT_EQ(g.emptyText(), QString());
    w->stokListesi->Temizle();
    EXPECT_FALSE(test::drawsInItsEmptyArea(g));
    EXPECT_TRUE(watcher.seen().isEmpty());
}

// `fiyatBilgisi` builds one line per price, each ending in a newline, formatted with dot
// thousands, comma decimals and two places. The campaign line appears only when KAMPFIYAT is
// nonzero (row 1, 85). The discount line appears only when INDIRIM is nonzero (row 2, 12.5).
// Example: 1234.5 becomes "1.234,50".
TEST_F(StockList, PriceSummaryLines) {
    std::string json =
        R"({"columns":[{"name":"LISTEFIYAT1","type":"double"},{"name":"KAMPFIYAT","type":"double"},
      {"name":"INDIRIM","type":"double"},{"name":"NETFIYAT","type":"double"},{"name":"KDVDAHIL","type":"double"}],
      "rows":[[1200,0,0,1200,1440],[100,85,0,85,102],[1234.5,0,12.5,1080.19,1296.23]]})";
    platform::MemTable t;
    // Fills `t` from the columns/rows JSON, so `fiyatBilgisi` can be tested without a server.
    remote::decodeTable(json, t);
    EXPECT_EQ(
        StokListesi::fiyatBilgisi(t, 0),
        QStringLiteral("Liste Fiyatı: 1.200,00\nNetFiyat: 1.200,00\nKDV li Fiyat: 1.440,00\n"));
    EXPECT_EQ(StokListesi::fiyatBilgisi(t, 1),
              QStringLiteral("Liste Fiyatı: 100,00\nKampanyalı Fiyat: 85,00\nNetFiyat: 85,00\nKDV "
                             "li Fiyat: 102,00\n"));
    EXPECT_EQ(StokListesi::fiyatBilgisi(t, 2),
              QStringLiteral("Liste Fiyatı: 1.234,50\nİskonto %: 12,50\nNetFiyat: 1.080,19\nKDV li "
                             "Fiyat: 1.296,23\n"));
}

TEST_F(StockList, FailedSearchShowsTheErrorAndEmptiesTheList) {
    auto w = window();
    search(*w, QStringLiteral("FREN"));
    ASSERT_TRUE(w->stokListesi->stok.isActive());
    // With the server gone, the second search fails to connect. The test expects one box, a closed
    // table, the bare caption and the field enabled again.
    server.stop();
    search(*w, QStringLiteral("FREN"));
    ASSERT_EQ(watcher.seen().size(), 1);
    EXPECT_EQ(watcher.seen()[0].text,
              QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    EXPECT_FALSE(w->stokListesi->stok.isActive());
    EXPECT_EQ(caption(*w), QStringLiteral("Stok Listesi"));
    EXPECT_TRUE(w->araedit->isEnabled());
}

TEST_F(StockList, AResizeDuringASearchWaitsForItsEnd) {
    auto w = window(0, 1344);
    // The port is switched after the window is built, so only the search goes through the relay
    // and waits there until `release`.
    test::HoldingRelay relay(server.port());
    w->bagc().setPort(QString::number(relay.serverPort()));
    bool done = false;
    QObject::connect(w->stokListesi, &StokListesi::aramaBitti, [&] { done = true; });
    w->araedit->setText(QStringLiteral("FREN"));
    QTest::keyClick(w->araedit, Qt::Key_Return);
    ASSERT_FALSE(w->araedit->isEnabled()) << "searching";
    w->resize(1100, 700);
    // Gives any resize handling time to run, so the wide layout seen next shows the switch was
    // deferred rather than not yet processed.
    QTest::qWait(200);
    ASSERT_FALSE(done);
    EXPECT_EQ(w->width(), 1100);
    EXPECT_TRUE(shown(*w, "KDVDAHIL")) << "still the wide layout while searching";
    EXPECT_EQ(w->stokListesi->cxGrid1DBTableView1->verticalHeader()->defaultSectionSize(), 60);
    relay.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    EXPECT_GT(w->stokListesi->stok.rowCount(), 0);
    EXPECT_FALSE(shown(*w, "KDVDAHIL")) << "the narrow layout once the search has ended";
    EXPECT_TRUE(shown(*w, "Fiyat Bilgisi"));
    EXPECT_EQ(w->stokListesi->cxGrid1DBTableView1->verticalHeader()->defaultSectionSize(), 100);
}

// Kind 1 shows the quantity columns and K. Kind 0 hides the quantity columns. Kind 4 hides K and
// also clears the `chooser` flag for K and KAMPFIYAT.
TEST_F(StockList, UserKindsShowQuantityOrHideCampaignColumns) {
    auto rep = window(1, 1344);
    search(*rep, QStringLiteral("FREN"));  // a refill keeps the columns as they were
    for (const char* f : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"})
        EXPECT_TRUE(shown(*rep, f)) << f;
    EXPECT_TRUE(shown(*rep, "K"));
    auto dealer = window(0, 1344);
    for (const char* f : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"})
        EXPECT_FALSE(shown(*dealer, f)) << f;
    auto noCampaign = window(4, 1344);
    EXPECT_FALSE(shown(*noCampaign, "K"));
    auto* m = noCampaign->stokListesi->cxGrid1DBTableView1->gridModel();
    // Being hidden is not enough here: the `chooser` flag is also expected to be off for both
    // columns.
    EXPECT_FALSE(m->columns()[m->columnOf(QStringLiteral("K"))].chooser);
    EXPECT_FALSE(m->columns()[m->columnOf(QStringLiteral("KAMPFIYAT"))].chooser);
}

// Every time `syeniler` becomes current, a new load starts and `yuklendi` fires again: switching
// away and back gives the second load. The row count must match the server's count of rows with
// yeni = 1. The caption becomes "N=Yeni Stoklar", and afterwards the grid is enabled and the wait
// image hidden.
TEST_F(StockList, NewAndCampaignTabsLoadEveryTimeTheyAreShown) {
    auto w = window();
    int loads = 0;
    QObject::connect(w->yeniStoklar, &catalogue::HazirStokListesi::yuklendi, [&] { ++loads; });
    w->sPageControl1->setCurrentWidget(w->syeniler);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads == 1; }, 30000));
    w->sPageControl1->setCurrentWidget(w->sstoklistesi);
    w->sPageControl1->setCurrentWidget(w->syeniler);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads == 2; }, 30000));
    const int rows = w->yeniStoklar->tablo.rowCount();
    EXPECT_EQ(QString::number(rows),
              server.query(QStringLiteral("SELECT count(*) FROM stoklar WHERE yeni = 1")));
    EXPECT_EQ(w->sPageControl1->tabText(w->sPageControl1->indexOf(w->syeniler)),
              QStringLiteral("%1=Yeni Stoklar").arg(rows));
    EXPECT_TRUE(w->yeniStoklar->grid->isEnabled());
    EXPECT_FALSE(w->gifyeniler->isVisible());

    bool campaignLoaded = false;
    QObject::connect(w->kampanyaliStoklar, &catalogue::HazirStokListesi::yuklendi,
                     [&] { campaignLoaded = true; });
    w->sPageControl1->setCurrentWidget(w->skampanyali);
    ASSERT_TRUE(QTest::qWaitFor([&] { return campaignLoaded; }, 30000));
    EXPECT_EQ(w->sPageControl1->tabText(w->sPageControl1->indexOf(w->skampanyali)),
              QStringLiteral("%1=Kampanyalı").arg(w->kampanyaliStoklar->tablo.rowCount()));
    EXPECT_EQ(platform::parseCountCaption(
                  w->sPageControl1->tabText(w->sPageControl1->indexOf(w->skampanyali)))
                  .baslik,
              QStringLiteral("Kampanyalı"));
}

// These checks need no search, because window setup for kind 4 already hides the campaign tab and
// the campaign columns of the new-items grid.
TEST_F(StockList, KindFourSeesNoCampaignTabNorCampaignColumnsOfNewItems) {
    auto w = window(4);
    EXPECT_FALSE(w->sPageControl1->isTabVisible(w->sPageControl1->indexOf(w->skampanyali)));
    auto* g = w->yeniStoklar->grid;
    for (const char* f : {"K", "KAMPFIYAT"}) {
        const int c = g->gridModel()->columnOf(QString::fromLatin1(f));
        EXPECT_TRUE(g->isColumnHidden(c)) << f;
        EXPECT_FALSE(g->gridModel()->columns()[c].chooser) << f;
    }
}

TEST_F(StockList, ShowingANewItemsTabAgainWhileItLoadsShowsOnlyTheLatestLoad) {
    auto w = window();
    // Only YenilerVer calls are held, so the other calls the window makes pass straight through.
    test::HoldingRelay relay(server.port(), {QStringLiteral("YenilerVer")});
    w->bagc().setPort(QString::number(relay.serverPort()));
    int loads = 0;
    QObject::connect(w->yeniStoklar, &catalogue::HazirStokListesi::yuklendi, [&] { ++loads; });
    // The first load's call reaches the relay before the second starts, so the relay's order
    // of calls is the order of the loads.
    w->sPageControl1->setCurrentWidget(w->syeniler);
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.callsSeen() == 1; }, 30000));
    w->sPageControl1->setCurrentWidget(w->sstoklistesi);
    w->sPageControl1->setCurrentWidget(w->syeniler);
    // Two held calls means both loads are out at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.heldCount() == 2; }, 30000));

    // The first load's answer arrives while the second is still out: nothing changes.
    relay.release(1);
    QTest::qWait(300);
    // An overtaken load must not count as a load, enable the grid, hide the wait image or fill the
    // grid.
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(w->yeniStoklar->grid->isEnabled());
    EXPECT_TRUE(w->gifyeniler->isVisible());
    EXPECT_EQ(w->yeniStoklar->grid->model()->rowCount(), 0) << "still bound off its table";

    relay.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads == 1; }, 30000));
    // The extra wait would catch a late second `yuklendi`, for example one from the overtaken
    // load.
    QTest::qWait(100);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(w->yeniStoklar->grid->isEnabled());
    EXPECT_FALSE(w->gifyeniler->isVisible());
    const int rows = w->yeniStoklar->tablo.rowCount();
    EXPECT_EQ(QString::number(rows),
              server.query(QStringLiteral("SELECT count(*) FROM stoklar WHERE yeni = 1")));
    EXPECT_EQ(w->yeniStoklar->grid->model()->rowCount(), rows);
    EXPECT_TRUE(watcher.seen().isEmpty());
}

TEST_F(StockList, NewItemsGridLaysOutAgainOnResizeAndMarksOnlyCampaignItems) {
    auto w = window(0, 1344);
    int loads = 0;
    QObject::connect(w->yeniStoklar, &catalogue::HazirStokListesi::yuklendi, [&] { ++loads; });
    w->sPageControl1->setCurrentWidget(w->syeniler);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads == 1; }, 30000));
    auto* g = w->yeniStoklar->grid;
    // Sums the widths of the visible columns only, so the total can be compared with the viewport.
    const auto shownWidth = [g] {
        int sum = 0;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            sum += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
        return sum;
    };
    const int before = shownWidth();
    w->resize(1100, 700);
    QTest::qWait(50);
    const int after = shownWidth();
    EXPECT_LT(after, before) << "the columns share the narrower width";
    // The total must lie within 40 px of the viewport width minus 30. For example, a 1000 px
    // viewport allows 930 to 1010.
    EXPECT_NEAR(after, g->viewport()->width() - 30, 40);

    // "Kampanyalı" shows a mark for 1 and nothing for 0.
    const int k = g->gridModel()->columnOf(QStringLiteral("K"));
    // K is read from the underlying table. `tableRow` maps each grid row to its table row, so a
    // sorted grid still lines up.
    const int kField = w->yeniStoklar->tablo.columnIndex(u"K");
    ASSERT_GE(kField, 0);
    int seen[2] = {0, 0};
    for (int r = 0; r < g->model()->rowCount(); ++r) {
        const QModelIndex i = g->model()->index(r, k);
        const qint64 v = w->yeniStoklar->tablo.toInt(g->gridModel()->tableRow(r), kField);
        // The value is used as an index into `seen`, so this check also keeps the index within
        // bounds.
        ASSERT_TRUE(v == 0 || v == 1);
        ++seen[v];
        // The icon must be null exactly when the value is 0.
        ASSERT_EQ(qvariant_cast<QIcon>(i.data(Qt::DecorationRole)).isNull(), v == 0) << r;
    }
    // Both values must occur, so both the marked and unmarked branches are exercised.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}
