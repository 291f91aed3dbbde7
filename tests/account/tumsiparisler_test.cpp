// "Sipariş Hareketleri": the account's order lines opened from the main window for every
// item and from the stock list for one, the user kinds' columns and the Excel export, with
// the real widgets against the real server.
#include <freexl.h>
#include <gtest/gtest.h>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "account/OncekiSiparisler.h"
#include "account/Ttumsiparisler.h"
#include "app/TForm1.h"
#include "catalogue/StokListesi.h"
#include "platform/NumberFormat.h"
#include "remote/TServerMethods1Client.h"
#include "support/DialogWatcher.h"
#include "support/GridReading.h"
#include "support/SignIn.h"
#include "support/TestServer.h"
#include "support/WhenShown.h"

using namespace kv;
using account::Ttumsiparisler;
using test::whenShown;

namespace {

constexpr int kDealer = 1001;
constexpr int kOther = 1002;

// What the window showed, read while it was open.
struct Seen {
    int stokno = -1;
    QString title;
    QStringList shown;       // fields of the visible columns, in grid order
    QStringList offered;     // fields the column chooser offers
    QStringList lines;       // IDNO, STOK_STOKNO, MIKTAR, TESLIMEDILEN, KALAN of every row
    QStringList footer;      // the footer of "Sipariş Tarihi", "Miktar" and "Kalan Bakiye"
    int narrowest = -1;      // the narrowest shown column's width
    int widths = 0;          // the shown columns' widths together
    int viewport = 0;        // the grid's viewport width
    QStringList unreadable;  // what does not read whole (support/GridReading.h)
};

class AllOrders : public test::ServerTest {
  protected:
    void SetUp() override {
        test::ServerTest::SetUp();
        for (const QString& s :
             server.query(QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 2"))
                 .split(QLatin1Char('\n')))
            item.push_back(s.toInt());
        // Two orders of the dealer, one partly delivered, and one of another account.
        order(kDealer, {{item[0], 3}, {item[1], 2}});
        order(kOther, {{item[0], 7}});
        order(kDealer, {{item[0], 5}});
        const QString line = server.query(
            QStringLiteral("SELECT min(l.sirano) FROM siparis_satirlari l JOIN siparisler o ON "
                           "o.sirano = l.siparisno WHERE o.carino = 1001"));
        server.admin({QStringLiteral("record-delivery"), QStringLiteral("--line"), line,
                      QStringLiteral("2")});
    }
    // Placed by representative 1, who serves both accounts.
    void order(int carino, std::initializer_list<std::pair<int, double>> lines) {
        remote::ServerConnection c;
        c.setHostName(server.host());
        c.setPort(QString::number(server.port()));
        test::signIn(c, test::kRep1Workstation);
        remote::TServerMethods1Client p(&c);
        const auto login = [carino] {
            auto b = std::make_unique<remote::TSonucBilgisi>();
            b->setCARINO(carino);
            return b;
        };
        for (const auto& [stokno, miktar] : lines) {
            ASSERT_EQ(
                p.SepetEkle(login(), carino, stokno, QString(), QString(), miktar, 20, 10, 0, 0, 0),
                1);
        }
        ASSERT_TRUE(p.SiparisKaydet(login(), carino, 2, 3, QString(), 0, 301));
    }
    std::unique_ptr<app::TForm1> window(int kind = 0, const char* ws = test::kDealerWorkstation) {
        auto w = std::make_unique<app::TForm1>();
        w->bagc().setHostName(server.host());
        w->bagc().setPort(QString::number(server.port()));
        test::signIn(w->bagc(), ws);
        w->sbilgi().setCARINO(kDealer);
        w->sbilgi().setMusteriTipi(kind);
        w->KullaniciTipiUygula();
        w->resize(1344, 800);
        w->show();
        return w;
    }
    // Reads the window once it is shown, runs `also` in it, then presses "Kapat".
    static void readAndClose(Seen& seen, std::function<void(Ttumsiparisler*)> also = {}) {
        whenShown<Ttumsiparisler>([&seen, also](Ttumsiparisler* p) {
            const platform::DataGrid* g = p->cxGridDBTableView1;
            seen.stokno = p->stokno();
            seen.title = p->windowTitle();
            for (int c = 0; c < g->gridModel()->columns().size(); ++c) {
                if (g->isColumnHidden(c))
                    continue;
                seen.shown << g->gridModel()->columns().at(c).field;
                const int w = g->columnWidth(c);
                seen.narrowest = seen.narrowest < 0 ? w : std::min(seen.narrowest, w);
                seen.widths += w;
            }
            seen.viewport = g->viewport()->width();
            QTest::qWaitFor([g] { return test::unreadableColumns(*g).isEmpty(); });
            seen.unreadable = test::unreadableColumns(*g);
            for (int c : g->chooserColumns())
                seen.offered << g->gridModel()->columns().at(c).field;
            const platform::MemTable& t = p->bakiyesepet;
            for (int r = 0; r < t.rowCount(); ++r) {
                QStringList cells;
                for (const char* f : {"IDNO", "STOK_STOKNO", "MIKTAR", "TESLIMEDILEN", "KALAN"})
                    cells << t.toText(r, t.columnIndex(QString::fromLatin1(f)));
                seen.lines << cells.join(QLatin1Char('|'));
            }
            for (const char* f : {"VERILISTARIHI", "MIKTAR", "KALAN"})
                seen.footer << g->footerText(g->gridModel()->columnOf(QString::fromLatin1(f)));
            if (also)
                also(p);
            p->Button1->click();
        });
    }
    QString orderNo(int n) const {
        return server.query(
            QStringLiteral("SELECT sirano FROM siparisler WHERE carino = 1001 ORDER BY sirano "
                           "LIMIT 1 OFFSET %1")
                .arg(n));
    }
    static QString money(double v) { return platform::formatFloat(u"#,###,##0.00", v); }

    std::vector<int> item;
    test::DialogWatcher watcher{QStringLiteral("Evet")};
};

}  // namespace

// "Tüm Siparişler": every line of the account, delivered or not, the newest order first;
// the other account's order is not there.
TEST_F(AllOrders, EveryLineOfTheAccountWithTheBalancesColumns) {
    auto w = window();
    Seen seen;
    readAndClose(seen);
    w->oncekiSiparisler->T1->trigger();  // "Tüm Siparişler" of the previous orders' menu
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.title.isEmpty(); }, 30000));
    EXPECT_EQ(seen.stokno, 0);
    EXPECT_EQ(seen.title, QStringLiteral("Sipariş Hareketleri"));
    const QString a = orderNo(0), b = orderNo(1);
    const QString i0 = QString::number(item[0]), i1 = QString::number(item[1]);
    EXPECT_EQ(seen.lines, QStringList({b + "|" + i0 + "|5|0|5", a + "|" + i0 + "|3|2|1",
                                       a + "|" + i1 + "|2|0|2"}));
    EXPECT_EQ(seen.footer, QStringList({QStringLiteral("3"), money(10), money(8)}));
    // The columns share the shown window's width by weight, none narrower than its caption,
    // amounts and dates read: they fill the view, and what does not fit is reached sideways.
    EXPECT_GT(seen.narrowest, 30);
    EXPECT_GT(seen.widths, seen.viewport - 40);
    EXPECT_EQ(seen.unreadable, QStringList());
    EXPECT_EQ(seen.shown,
              QStringList({"VERILISTARIHI", "BARKOD", "FINISHKOD", "OEMNO", "STOKADI", "MIKTAR",
                           "BIRIMFIYAT", "TUTAR", "INDIRIMORANI1", "NETBIRIMFIYAT", "KDV",
                           "VERGITUTARI", "NETTUTAR", "VEREN", "TESLIMEDILEN", "KALAN", "DURUM"}));
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
}

// "Siparişleri Göster" of the stock list: the focused item's lines only; on an empty list
// nothing opens.
TEST_F(AllOrders, TheStockListsEntryShowsTheFocusedItemsLines) {
    auto w = window();
    int asked = 0;
    QObject::connect(w->stokListesi, &catalogue::StokListesi::siparisleriGosterIstendi,
                     [&](int) { ++asked; });
    w->stokListesi->s3->trigger();
    EXPECT_EQ(asked, 0);
    for (QWidget* t : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<Ttumsiparisler*>(t), nullptr);

    bool done = false;
    QObject::connect(w->stokListesi, &catalogue::StokListesi::aramaBitti, [&] { done = true; });
    w->araedit->setText(
        server.query(QStringLiteral("SELECT barkod FROM stoklar WHERE stokno = %1").arg(item[0])));
    w->stokListesi->AramaBaslat();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    auto* g = w->stokListesi->cxGrid1DBTableView1;
    const platform::MemTable& stok = w->stokListesi->stok;
    int row = -1;
    for (int r = 0; r < stok.rowCount() && row < 0; ++r) {
        if (stok.toInt(r, stok.columnIndex(u"STOK_STOKNO")) == item[0])
            row = r;
    }
    ASSERT_GE(row, 0);
    ASSERT_TRUE(g->setCurrentTableRow(row));

    Seen seen;
    readAndClose(seen);
    w->stokListesi->s3->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.title.isEmpty(); }, 30000));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(seen.stokno, item[0]);
    const QString i0 = QString::number(item[0]);
    EXPECT_EQ(seen.lines,
              QStringList({orderNo(1) + "|" + i0 + "|5|0|5", orderNo(0) + "|" + i0 + "|3|2|1"}));
    EXPECT_EQ(seen.footer, QStringList({QStringLiteral("2"), money(8), money(6)}));
}

// Representatives see and may choose "Eldeki"; kind 3 neither sees nor may choose "Durum".
TEST_F(AllOrders, UserKindsShapeTheColumns) {
    const struct {
        int kind;
        const char* ws;
        bool eldeki, durum;
    } cases[] = {{0, test::kDealerWorkstation, false, true},
                 {1, test::kRep1Workstation, true, true},
                 {3, test::kDealerWorkstation, false, false},
                 {4, test::kDealerWorkstation, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto w = window(c.kind, c.ws);
        Seen seen;
        readAndClose(seen);
        w->TumSiparislerAc();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.title.isEmpty(); }, 30000));
        EXPECT_EQ(seen.lines.size(), 3);
        EXPECT_EQ(seen.shown.contains(QStringLiteral("ELDEKI")), c.eldeki);
        EXPECT_EQ(seen.offered.contains(QStringLiteral("ELDEKI")), c.eldeki);
        EXPECT_EQ(seen.shown.contains(QStringLiteral("DURUM")), c.durum);
        EXPECT_EQ(seen.offered.contains(QStringLiteral("DURUM")), c.durum);
    }
}

// "Excel Kaydet": a name chosen as .xlsx is written as .xls with the shown columns' captions
// and every line.
TEST_F(AllOrders, ExcelExportReadsBack) {
    auto w = window();
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/hareket-XXXXXX"));
    QStringList captions;
    Seen seen;
    readAndClose(seen, [&](Ttumsiparisler* p) {
        const platform::DataGrid* g = p->cxGridDBTableView1;
        for (int v = 0; v < g->horizontalHeader()->count(); ++v) {
            const int c = g->horizontalHeader()->logicalIndex(v);
            if (!g->isColumnHidden(c))
                captions << g->gridModel()->columns().at(c).caption;
        }
        whenShown<QFileDialog>([&](QFileDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(dir.filePath(QStringLiteral("hareketler.xlsx")));
            QMetaObject::invokeMethod(d, "accept");
        });
        p->Button2->click();
    });
    w->TumSiparislerAc();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.title.isEmpty(); }, 30000));
    ASSERT_EQ(seen.lines.size(), 3);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("hareketler.xlsx"))));

    const void* h = nullptr;
    ASSERT_EQ(
        freexl_open(QFile::encodeName(dir.filePath(QStringLiteral("hareketler.xls"))).constData(),
                    &h),
        FREEXL_OK);
    ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
    unsigned rows = 0;
    unsigned short cols = 0;
    ASSERT_EQ(freexl_worksheet_dimensions(h, &rows, &cols), FREEXL_OK);
    EXPECT_EQ(rows, 4u);
    ASSERT_EQ(cols, captions.size());
    QStringList header;
    for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue v;
        ASSERT_EQ(freexl_get_cell_value(h, 0, c, &v), FREEXL_OK);
        header << QString::fromUtf8(v.value.text_value);
    }
    EXPECT_EQ(header, captions);
    // Ordered, delivered and open quantities of every line, as the window held them.
    const int miktar = int(captions.indexOf(QStringLiteral("Miktar")));
    const int teslim = int(captions.indexOf(QStringLiteral("Teslim Edilen")));
    const int kalan = int(captions.indexOf(QStringLiteral("Kalan Bakiye")));
    QStringList lines;
    for (unsigned r = 1; r < rows; ++r) {
        QStringList cells;
        for (int c : {miktar, teslim, kalan}) {
            FreeXL_CellValue v;
            ASSERT_EQ(freexl_get_cell_value(h, r, (unsigned short)c, &v), FREEXL_OK);
            cells << QString::number(v.type == FREEXL_CELL_INT ? double(v.value.int_value)
                                                               : v.value.double_value);
        }
        lines << cells.join(QLatin1Char('|'));
    }
    freexl_close(h);
    QStringList expected;
    for (const QString& l : seen.lines)
        expected << l.section(QLatin1Char('|'), 2);
    EXPECT_EQ(lines, expected);
}

// Without the server the window is not shown; the connection message says why.
TEST_F(AllOrders, WithoutTheServerTheWindowStaysClosedWithTheConnectionMessage) {
    auto w = window();
    server.stop();
    int shown = 0;
    whenShown<Ttumsiparisler>([&](Ttumsiparisler* p) {
        ++shown;
        p->Button1->click();
    });
    w->TumSiparislerAc();
    ASSERT_TRUE(watcher.waitFor(1));
    EXPECT_EQ(watcher.texts(),
              QStringList{QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")});
    EXPECT_EQ(shown, 0);
}
