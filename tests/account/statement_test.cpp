// The "Cari Ekstre" tab and its two document windows through the real widgets against the
// real server, and the statement's figures as a table of cases.
#include <gtest/gtest.h>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include "account/CariEkstre.h"
#include "account/EkstreGrafigi.h"
#include "account/EkstreHesabi.h"
#include "account/Tayrinti_fatura.h"
#include "account/Tayrinti_tahsilat.h"
#include "app/TForm1.h"
#include "platform/NumberFormat.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "support/DialogWatcher.h"
#include "support/SignIn.h"
#include "support/TestServer.h"
#include "support/WhenShown.h"

using namespace kv;
using account::CariEkstre;
using platform::MemTable;

namespace {

using test::whenShown;

// A statement table as the server sends it: TURADI, BORC and ALACAK per row.
struct Hareket {
    // Compared as exact text, so HareketTuru and the tab's row lookup only match the names exactly
    // as written here.
    const char* tur;
    double borc;
    double alacak;
};
// Fills `t` in the order a MemTable build needs: beginBuild, the columns, endColumns, then one
// value per column for each row closed by endRow, and endBuild last. The columns are indexed 0, 1
// and 2 in the order they are added. The type name goes in as the raw bytes of the C string, with
// its length taken from strlen.
void build(MemTable& t, std::initializer_list<Hareket> rows) {
    t.beginBuild();
    t.addColumn(QStringLiteral("TURADI"), platform::FieldType::Text);
    t.addColumn(QStringLiteral("BORC"), platform::FieldType::Double);
    t.addColumn(QStringLiteral("ALACAK"), platform::FieldType::Double);
    t.endColumns();
    for (const Hareket& h : rows) {
        t.appendBytes(0, h.tur, std::strlen(h.tur));
        t.appendReal(1, h.borc);
        t.appendReal(2, h.alacak);
        t.endRow();
    }
    t.endBuild();
}

// For each case, EkstreHesapla copies the rows and adds a running BAKIYE (debits minus credits so
// far) and a letter D: "B" above zero, "A" below it and a space at zero. In "overpaid", 50 − 0 =
// 50 gives B, then 50 − 80.25 = −30.25 gives A.
TEST(StatementFigures, RunningBalanceAndLetterPerRow) {
    struct Case {
        const char* name;
        std::initializer_list<Hareket> rows;
        QList<double> bakiye;
        QStringList harf;
    } cases[] = {
        {"paid off",
         {{"Satış Faturası", 100, 0}, {"Tahsilat", 0, 30}, {"Tahsilat", 0, 70}},
         {100, 70, 0},
         {"B", "B", " "}},
        {"overpaid", {{"Satış Faturası", 50, 0}, {"Tahsilat", 0, 80.25}}, {50, -30.25}, {"B", "A"}},
        // Tenths that binary numbers cannot hold add up to an even balance.
        {"even in kuruş",
         {{"Devir", 0.1, 0}, {"Satış Faturası", 0.2, 0}, {"Tahsilat", 0, 0.3}},
         {0.1, 0.3, 0},
         {"B", "B", " "}},
        {"empty", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemTable in, out;
        build(in, c.rows);
        account::EkstreHesapla(in, out);
        // Both added columns must exist even for "empty", where no rows come out of zero rows in.
        const int b = out.columnIndex(u"BAKIYE"), d = out.columnIndex(u"D");
        ASSERT_GE(b, 0);
        ASSERT_GE(d, 0);
        ASSERT_EQ(out.rowCount(), c.bakiye.size());
        // TURADI stays the first column, and its text is checked row by row against the input.
        EXPECT_EQ(out.columnIndex(u"TURADI"), 0);
        for (int r = 0; r < out.rowCount(); ++r) {
            // Exact equality here means 0.1 + 0.2 − 0.3 must come out exactly 0. Plain double
            // addition does not give that, so the balance has to be kept exact to the kuruş.
            EXPECT_EQ(out.toDouble(r, b), c.bakiye[r]) << r;
            EXPECT_EQ(out.toText(r, d), c.harf[r]) << r;
            EXPECT_EQ(out.toText(r, 0), in.toText(r, 0));
        }
    }
}

// EkstreDipHesapla gives the footer difference borc − alacak with the same letter rule. The last
// case needs 0.3 against 0.1 + 0.2, which differ as doubles, to give exactly 0 and a space.
TEST(StatementFigures, FooterDifferenceAndDocumentKinds) {
    using account::HareketTurleri;
    const struct {
        double borc, alacak, fark;
        const char* harf;
    } dip[] = {
        {100, 30, 70, "B"}, {50, 80.25, -30.25, "A"}, {0, 0, 0, " "}, {0.3, 0.1 + 0.2, 0, " "}};
    for (const auto& c : dip) {
        const account::EkstreDipToplami t = account::EkstreDipHesapla(c.borc, c.alacak);
        EXPECT_EQ(t.fark, c.fark);
        EXPECT_EQ(t.harf, QString::fromLatin1(c.harf));
    }
    // Only exact names are recognised: a change of case or an extra word gives Yok. "Tediye"
    // counts as a collection, the return invoice counts as an invoice, and "Devir" opens nothing.
    const std::pair<const char*, HareketTurleri> turler[] = {
        {"Tahsilat", HareketTurleri::Tahsilat},
        {"Tediye", HareketTurleri::Tahsilat},
        {"Satış Faturası", HareketTurleri::Fatura},
        {"Satış İade Faturası", HareketTurleri::Fatura},
        {"tahsilat", HareketTurleri::Yok},
        {"Tahsilat Fişi", HareketTurleri::Yok},
        {"Virman", HareketTurleri::Yok},
        {"satış faturası", HareketTurleri::Yok},
        {"Devir", HareketTurleri::Yok},
    };
    for (const auto& [tur, beklenen] : turler)
        EXPECT_EQ(account::HareketTuru(QString::fromUtf8(tur)), beklenen) << tur;
}

// Each test builds a signed-in main window for one account and workstation, then brings the
// statement tab up through show. The watcher records the message boxes, so a test can assert that
// none or exactly one appeared.
class StatementTab : public test::ServerTest {
  protected:
    std::unique_ptr<app::TForm1> window(int carino, const char* workstation) {
        auto w = std::make_unique<app::TForm1>();
        w->bagc().setHostName(server.host());
        w->bagc().setPort(QString::number(server.port()));
        test::signIn(w->bagc(), workstation);
        w->sbilgi().setCARINO(carino);
        w->sbilgi().setMusteriTipi(0);
        w->KullaniciTipiUygula();
        w->resize(1344, 800);
        w->show();
        return w;
    }
    // Shows the tab and waits for its load.
    static void show(app::TForm1& w) {
        // The load starts when the tab becomes current. When it already is current, the pages are
        // switched away first so that selecting it again is a real change and starts a fresh load.
        if (w.sPageControl1->currentWidget() == w.sccariekstre)
            w.sPageControl1->setCurrentWidget(w.sstoklistesi);
        bool done = false;
        QObject::connect(w.cariEkstre, &CariEkstre::yuklendi, [&] { done = true; });
        w.sPageControl1->setCurrentWidget(w.sccariekstre);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    }
    // The table row of the account's first movement of that type.
    static int row(CariEkstre& e, const QString& tur) {
        // Returns the first row with exactly that type name, or −1 when the statement has none.
        const int c = e.EKSTRE.columnIndex(u"TURADI");
        for (int r = 0; r < e.EKSTRE.rowCount(); ++r) {
            if (e.EKSTRE.toText(r, c) == tur)
                return r;
        }
        return -1;
    }
    // Footers are read by field name through the grid model's column, not by EKSTRE's column
    // index.
    static QString footer(CariEkstre& e, const char* field) {
        platform::DataGrid* g = e.cxGridDBTableView4;
        return g->footerText(g->gridModel()->columnOf(QString::fromLatin1(field)));
    }
    // Footers and window totals are compared as formatted text, so expected amounts go through the
    // same format.
    static QString para(double v) { return platform::formatFloat(u"#,###,##0.00", v); }
    test::DialogWatcher watcher;
};

TEST_F(StatementTab, LoadsOnShowWithBalancesAndFooterThatFollowTheFilter) {
    auto w = window(1001, test::kDealerWorkstation);
    show(*w);
    CariEkstre& e = *w->cariEkstre;
    EXPECT_TRUE(e.cxGridDBTableView4->isEnabled());
    EXPECT_TRUE(watcher.seen().isEmpty());
    ASSERT_EQ(
        QString::number(e.EKSTRE.rowCount()),
        server.query(QStringLiteral("SELECT count(*) FROM cari_hareketler WHERE carino = 1001")));
    // The account card keeps both sides in kuruş as integers. Dividing by 100 gives the lira
    // amounts that the last running balance and the footers must equal exactly.
    const qint64 borcKr =
        server.query(QStringLiteral("SELECT tlborc_kr FROM cariler WHERE carino = 1001"))
            .toLongLong();
    const qint64 alacakKr =
        server.query(QStringLiteral("SELECT tlalacak_kr FROM cariler WHERE carino = 1001"))
            .toLongLong();
    const double borc = borcKr / 100.0, alacak = alacakKr / 100.0;
    const int last = e.EKSTRE.rowCount() - 1;
    EXPECT_EQ(e.EKSTRE.toDouble(last, e.EKSTRE.columnIndex(u"BAKIYE")),
              (borcKr - alacakKr) / 100.0);
    EXPECT_EQ(footer(e, "BORC"), para(borc));
    EXPECT_EQ(footer(e, "ALACAK"), para(alacak));
    EXPECT_EQ(footer(e, "BAKIYE"), para(borc - alacak));
    EXPECT_EQ(footer(e, "D"), borc > alacak ? "B" : "A");
    // The columns share the grid's whole width in the proportions of their design widths,
    // also when the grid is narrower than those widths together.
    {
        // Hidden columns are skipped. The visible ones must each be wider than 20 px and together
        // fill exactly the viewport width.
        platform::DataGrid* g = e.cxGridDBTableView4;
        int sum = 0;
        for (int c = 0; c < g->gridModel()->columns().size(); ++c) {
            if (g->isColumnHidden(c))
                continue;
            EXPECT_GT(g->columnWidth(c), 20) << c;
            sum += g->columnWidth(c);
        }
        EXPECT_EQ(sum, g->viewport()->width());
        EXPECT_LT(sum, 1410);
    }
    // The chart: a point for every movement, the last at the account's balance.
    QList<QPointF> points = e.grafik->noktalar();
    ASSERT_EQ(points.size(), e.EKSTRE.rowCount());
    EXPECT_EQ(points.last().y(), (borcKr - alacakKr) / 100.0);
    EXPECT_EQ(
        QDateTime::fromMSecsSinceEpoch(qint64(points.last().x())).date(),
        platform::dateTimeFromDays(e.EKSTRE.toDouble(last, e.EKSTRE.columnIndex(u"TARIH"))).date());

    // Only the collections: the footer's difference is theirs, the rows' balances stay.
    const QString before = e.EKSTRE.displayText(last, e.EKSTRE.columnIndex(u"BAKIYE"));
    platform::DataGrid* g = e.cxGridDBTableView4;
    // With only "Tahsilat" rows shown, the footer's debit is zero and its balance is minus the
    // credit with "A". The rows' running balances keep their unfiltered values, since BAKIYE's
    // display text does not change.
    ASSERT_TRUE(g->setColumnFilter(g->gridModel()->columnOf(QStringLiteral("TURADI")),
                                   {QStringLiteral("Tahsilat")}));
    // A pass of the event loop before reading the footer and the chart after the filter is set.
    QTest::qWait(0);
    EXPECT_EQ(footer(e, "BORC"), para(0));
    EXPECT_EQ(footer(e, "D"), "A");
    EXPECT_EQ(footer(e, "BAKIYE"), "-" + footer(e, "ALACAK"));
    EXPECT_EQ(e.EKSTRE.displayText(last, e.EKSTRE.columnIndex(u"BAKIYE")), before);
    // The chart follows the filter: only the collections' balances.
    points = e.grafik->noktalar();
    // The chart's point count is checked against the server's count of the account's 'tahsilat'
    // movements.
    EXPECT_EQ(points.size(),
              server
                  .query(QStringLiteral("SELECT count(*) FROM cari_hareketler WHERE carino = "
                                        "1001 AND tur = 'tahsilat'"))
                  .toInt());
    // The footer and the chart are read right after clearFilters, with no wait, and must be back
    // to the full figures.
    g->clearFilters();
    EXPECT_EQ(footer(e, "BAKIYE"), para(borc - alacak));
    EXPECT_EQ(e.grafik->noktalar().size(), e.EKSTRE.rowCount());
}

// Account 1003 ends overpaid, so both its last row and its footer show "A". After the server
// stops, showing the tab again must give exactly one connection message, keep the rows already
// loaded and leave the grid enabled.
TEST_F(StatementTab, AnOverpaidAccountEndsOwedAndAFailedLoadSaysSo) {
    auto w = window(1003, test::kRep2Workstation);
    show(*w);
    CariEkstre& e = *w->cariEkstre;
    const int last = e.EKSTRE.rowCount() - 1;
    ASSERT_GE(last, 0);
    EXPECT_LT(e.EKSTRE.toDouble(last, e.EKSTRE.columnIndex(u"BAKIYE")), 0);
    EXPECT_EQ(e.EKSTRE.toText(last, e.EKSTRE.columnIndex(u"D")), "A");
    EXPECT_EQ(footer(e, "D"), "A");

    // The server gone: the message, and the rows shown before stay.
    server.stop();
    show(*w);
    ASSERT_TRUE(watcher.waitFor(1));
    EXPECT_EQ(watcher.seen()[0].text,
              QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    EXPECT_EQ(e.EKSTRE.rowCount(), last + 1);
    EXPECT_TRUE(e.cxGridDBTableView4->isEnabled());
}

// The invoice window must show the row's document number, "Satış Faturası" as its kind and the
// row's BORC as its total. The footer of its first grid column must equal the number of invoice
// lines.
TEST_F(StatementTab, AnInvoiceOpensTheInvoiceWindowWithTheServersTotals) {
    auto w = window(1001, test::kDealerWorkstation);
    show(*w);
    CariEkstre& e = *w->cariEkstre;
    const int r = row(e, QStringLiteral("Satış Faturası"));
    ASSERT_GE(r, 0);
    ASSERT_TRUE(e.cxGridDBTableView4->setCurrentTableRow(r));
    const QString evrak = e.EKSTRE.toText(r, e.EKSTRE.columnIndex(u"EVRAK"));
    const double tutar = e.EKSTRE.toDouble(r, e.EKSTRE.columnIndex(u"BORC"));
    QStringList seen;
    int lines = 0;
    whenShown<account::Tayrinti_fatura>([&](account::Tayrinti_fatura* f) {
        seen << f->windowTitle() << f->_evrakno->text() << f->_evrakcinsi->text()
             << f->_saticiadi->text() << f->geneltoplaml->text() << f->cxGrid2->footerText(0);
        lines = f->fatura.rowCount();
        f->Kapat->click();
    });
    e.H1->trigger();
    // Read in the background, with the tab's grid off until the answer.
    EXPECT_FALSE(e.cxGridDBTableView4->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 6; }, 30000));
    ASSERT_EQ(seen.size(), 6);
    EXPECT_EQ(seen[0], QStringLiteral("Evrak Ayrıntısı"));
    EXPECT_EQ(seen[1], evrak);
    EXPECT_EQ(seen[2], QStringLiteral("Satış Faturası"));
    EXPECT_EQ(seen[3], QStringLiteral("Mehmet Yıldırım"));
    EXPECT_EQ(seen[4], para(tutar));
    EXPECT_EQ(seen[5], QString::number(lines));
    EXPECT_GT(lines, 0);
    // The round trip must raise no message box.
    EXPECT_TRUE(watcher.seen().isEmpty());
}

// The collection window's Tutar column is summed and compared with the row's ALACAK, rounded to
// kuruş through llround(×100), so the binary fractions of the addition do not fail the check.
TEST_F(StatementTab, ACollectionOpensTheCollectionWindowAndOtherTypesOpenNothing) {
    auto w = window(1001, test::kDealerWorkstation);
    show(*w);
    CariEkstre& e = *w->cariEkstre;
    const int r = row(e, QStringLiteral("Tahsilat"));
    ASSERT_GE(r, 0);
    ASSERT_TRUE(e.cxGridDBTableView4->setCurrentTableRow(r));
    const double tutar = e.EKSTRE.toDouble(r, e.EKSTRE.columnIndex(u"ALACAK"));
    double sum = -1;
    QString title, header;
    whenShown<account::Tayrinti_tahsilat>([&](account::Tayrinti_tahsilat* t) {
        title = t->windowTitle();
        header = t->cxGrid2->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
        sum = 0;
        for (int i = 0; i < t->TAH.rowCount(); ++i)
            sum += t->TAH.toDouble(i, t->TAH.columnIndex(u"Tutar"));
        t->Kapat->click();
    });
    e.H1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }, 30000));
    EXPECT_EQ(title, QStringLiteral("Evrak Ayrıntı"));
    EXPECT_EQ(header, QStringLiteral("Türü"));
    EXPECT_EQ(std::llround(sum * 100), std::llround(tutar * 100));

    // The opening balance has no document: nothing opens and the grid stays usable.
    ASSERT_TRUE(e.cxGridDBTableView4->setCurrentTableRow(row(e, QStringLiteral("Devir"))));
    // H1Click is called directly. On a "Devir" row no dialog may be left visible.
    e.H1Click();
    for (QWidget* t : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QDialog*>(t) && t->isVisible()) << t->objectName().toStdString();
}

// The tab is never shown here, so nothing is loaded, and the action on the empty grid must raise
// no message even after an event-loop pass.
TEST_F(StatementTab, HareketInceleOnAnEmptyGridDoesNothing) {
    auto w = window(1001, test::kDealerWorkstation);
    CariEkstre& e = *w->cariEkstre;
    ASSERT_EQ(e.EKSTRE.rowCount(), 0);
    e.H1->trigger();
    QTest::qWait(0);
    EXPECT_TRUE(watcher.seen().isEmpty());
}

// "Excel Kaydet" of the invoice window: a name chosen as .xlsx is written as .xls.
TEST_F(StatementTab, InvoiceExportWritesAnXlsFile) {
    auto w = window(1001, test::kDealerWorkstation);
    // The invoice window is filled straight from hesap().fatura, using the account's first return
    // movement, without going through the statement tab.
    account::Tayrinti_fatura f(w.get());
    const int id = server
                       .query(QStringLiteral("SELECT min(id) FROM cari_hareketler WHERE carino = "
                                             "1001 AND tur = 'iade'"))
                       .toInt();
    std::optional<kv::service::Sonuc<kv::service::HesapServisi::Fatura>> belge;
    w->hesap().fatura(nullptr, id, [&](auto s) { belge = std::move(s); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return belge.has_value(); }, 30000));
    // The reply must be successful and carry a total before Goster dereferences both its lines and
    // its total.
    ASSERT_TRUE(belge->tamam());
    ASSERT_TRUE(belge->deger->toplam);
    f.Goster(*belge->deger->satirlar, *belge->deger->toplam);
    f.EnIyile();
    f.show();
    QTest::qWait(0);
    EXPECT_EQ(f._evrakcinsi->text(), QStringLiteral("Satış İade Faturası"));
    QTemporaryDir dir;
    // The file dialog is given an .xlsx name and accepted. The file must then exist as .xls and
    // not under the name that was typed.
    whenShown<QFileDialog>([&](QFileDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(dir.filePath(QStringLiteral("fatura.xlsx")));
        QMetaObject::invokeMethod(d, "accept");
    });
    f.Button2->click();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("fatura.xls"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fatura.xlsx"))));
}

}  // namespace
