// The previous orders tab and the order detail window through the real widgets against the
// real server with the demo order history.
#include <freexl.h>
#include <gtest/gtest.h>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "account/OncekiSiparisler.h"
#include "account/Tayrinti_siparis.h"
#include "app/TForm1.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "support/GridReading.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv;
using account::OncekiSiparisler;
using account::Tayrinti_siparis;

namespace {

class PreviousOrders : public ::testing::Test {
  protected:
    void SetUp() override {
        server.start();
        env.pointAt(server);
    }
    // The main window signed in as the workstation's user for account 1001, the tab loaded.
    std::unique_ptr<app::TForm1> window(const char* workstation, int kind) {
        auto w = std::make_unique<app::TForm1>();
        w->bagc().setHostName(server.host());
        w->bagc().setPort(QString::number(server.port()));
        test::signIn(w->bagc(), workstation);
        w->sbilgi().setCARINO(1001);
        w->sbilgi().setMusteriTipi(kind);
        w->KullaniciTipiUygula();
        w->resize(1344, 800);
        w->show();
        bool done = false;
        QObject::connect(w->oncekiSiparisler, &OncekiSiparisler::yuklendi, [&] { done = true; });
        w->sPageControl1->setCurrentWidget(w->sonceki);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
        return w;
    }
    // Opens the detail of the order's row (the first row for 0); `f` looks at the window,
    // which is then closed.
    void openOrder(OncekiSiparisler& o, const std::function<void(Tayrinti_siparis&)>& f,
                   int idno = 0) {
        auto* g = o.cxGridDBTableView2;
        int row = 0;
        for (int r = 0; idno && r < o.ONCEKILER.rowCount(); ++r) {
            if (o.ONCEKILER.toInt(r, o.ONCEKILER.columnIndex(u"IDNO")) == idno)
                row = r;
        }
        ASSERT_TRUE(g->setCurrentTableRow(row));
        bool seen = false;
        auto c = QObject::connect(&o, &OncekiSiparisler::ayrintiAcildi, [&](QDialog* d) {
            QTimer::singleShot(0, d, [d, &f, &seen] {
                seen = true;
                f(*static_cast<Tayrinti_siparis*>(d));
                d->close();
            });
        });
        o.S1->trigger();
        // Read in the background: the tab's grid is off until the answer.
        EXPECT_FALSE(o.cxGridDBTableView2->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen; }, 30000));
        QObject::disconnect(c);
        EXPECT_TRUE(o.cxGridDBTableView2->isEnabled());
    }
    QString sql(const QString& q) const { return server.query(q); }

    test::TestServer server{2000, true};
    test::TestEnvironment env;
};

TEST_F(PreviousOrders, TheTabListsTheAccountsOrdersAndTheSellerNoteOnlyForRepresentatives) {
    struct Case {
        const char* workstation;
        int kind;
        bool sees;
    };
    for (const Case c :
         {Case{test::kDealerWorkstation, 0, false}, Case{test::kRep1Workstation, 1, true}}) {
        SCOPED_TRACE(c.kind);
        auto w = window(c.workstation, c.kind);
        OncekiSiparisler& o = *w->oncekiSiparisler;
        EXPECT_EQ(QString::number(o.ONCEKILER.rowCount()),
                  sql(QStringLiteral("SELECT count(*) FROM siparisler WHERE carino = 1001")));
        auto* g = o.cxGridDBTableView2;
        const int not_ = g->gridModel()->columnOf(QStringLiteral("SATICINOTU"));
        EXPECT_EQ(!g->isColumnHidden(not_), c.sees);
        EXPECT_EQ(g->chooserColumns().contains(not_), c.sees);
        if (c.sees)
            EXPECT_EQ(g->columnWidth(not_), 200);
        EXPECT_EQ(g->columnWidth(g->gridModel()->columnOf(QStringLiteral("ALANNOTU"))), 200);
        // The main window wires the open balances and the order movements.
        EXPECT_TRUE(o.SipariBakiyeleriniz1->isEnabled());
        EXPECT_TRUE(o.T1->isEnabled());

        // The newest order's detail: its lines, its status and the seller note block only for
        // the representative.
        const QString newest = sql(QStringLiteral(
            "SELECT max(sirano) FROM siparisler WHERE carino = 1001 AND satici_notu <> ''"));
        ASSERT_FALSE(newest.isEmpty());
        openOrder(
            o,
            [&](Tayrinti_siparis& d) {
                EXPECT_EQ(QString::number(d.sepet.rowCount()),
                          sql(QStringLiteral("SELECT count(*) FROM siparis_satirlari WHERE "
                                             "siparisno = ") +
                              newest));
                EXPECT_EQ(d.windowTitle(), QStringLiteral("Sipariş Ayrıntısı"));
                EXPECT_EQ(
                    d.etiketler._sipdurun->text(),
                    sql(QStringLiteral("SELECT durum FROM siparisler WHERE sirano = ") + newest));
                const QString note = sql(
                    QStringLiteral("SELECT satici_notu FROM siparisler WHERE sirano = ") + newest);
                EXPECT_EQ(d.etiketler._bizim->toPlainText().contains(
                              QStringLiteral("Satıcı Notu:\n") + note),
                          c.sees);
                // Widths by weight over 21 units of the visible columns, none narrower than
                // it reads: on a wide window only the order's date and time keep a wider
                // column than their unit, and the other 20 units share the rest.
                platform::DataGrid& g = *d.cxGridDBTableView1;
                EXPECT_TRUE(QTest::qWaitFor([&g] { return test::unreadableColumns(g).isEmpty(); }));
                d.resize(2000, d.height());
                EXPECT_TRUE(QTest::qWaitFor([&g] { return g.width() > 1900; }));
                const auto width = [&g](const char* f) {
                    return g.columnWidth(g.gridModel()->columnOf(QString::fromLatin1(f)));
                };
                const int unit = (g.width() - 30 - width("VERILISTARIHI")) / 20;
                EXPECT_GT(width("VERILISTARIHI"), unit);
                EXPECT_EQ(width("STOKADI"), 3 * unit);
                EXPECT_EQ(width("BARKOD"), 2 * unit);
                EXPECT_EQ(width("MIKTAR"), unit);
            },
            newest.toInt());
    }
}

TEST_F(PreviousOrders, NothingOpensWithoutAFocusedRow) {
    auto w = window(test::kDealerWorkstation, 0);
    OncekiSiparisler& o = *w->oncekiSiparisler;
    o.cxGridDBTableView2->setCurrentIndex(QModelIndex());
    bool opened = false;
    QObject::connect(&o, &OncekiSiparisler::ayrintiAcildi, [&](QDialog*) { opened = true; });
    o.S1Click();
    EXPECT_FALSE(opened);
}

// Totals of the detail window: the sums of the lines' figures as the server sends them
// (each line's VAT already rounded by the line rule).
TEST(OrderDetailTotals, TotalsAreTheSumsOfTheLinesFigures) {
    struct Satir {
        double tutar, indirim, vergi;
    };
    struct Case {
        std::vector<Satir> satirlar;
        const char* beklenen;  // Toplam, İndirim, Ara Toplam, Vergi, Genel Toplam
    };
    const Case cases[] = {
        {{{100, 10, 16.20}}, "100,00 10,00 90,00 16,20 106,20"},
        {{{100, 10, 18}, {50, 0, 10}}, "150,00 10,00 140,00 28,00 168,00"},
        {{{6, 0, 1.08}}, "6,00 0,00 6,00 1,08 07,08"},
        {{{10, 20, -1.80}}, "10,00 20,00 -10,00 -1,80 -11,80"},
        // three lines of 12,34 at 20 %: 2,47 VAT each, 7,41 in all
        {{{12.34, 0, 2.47}, {12.34, 0, 2.47}, {12.34, 0, 2.47}}, "37,02 0,00 37,02 7,41 44,43"},
    };
    for (const Case& c : cases) {
        Tayrinti_siparis d;
        // Every column an order line reads; the figures in the three summed, 0 elsewhere.
        using K = kv::service::OrderLine::Kolon;
        d.sepet.beginBuild();
        for (QStringView f : kv::service::OrderLine::kColumns)
            d.sepet.addColumn(f.toString(), platform::FieldType::Double);
        d.sepet.endColumns();
        const int tutar = d.sepet.columnIndex(K::Tutar);
        const int indirim = d.sepet.columnIndex(K::IndirimTutar);
        const int vergi = d.sepet.columnIndex(K::VergiTutari);
        for (const Satir& s : c.satirlar) {
            for (int col = 0; col < d.sepet.columnCount(); ++col) {
                d.sepet.appendReal(col, col == tutar     ? s.tutar
                                        : col == indirim ? s.indirim
                                        : col == vergi   ? s.vergi
                                                         : 0.0);
            }
            d.sepet.endRow();
        }
        d.sepet.endBuild();
        d.SepetHesapla();
        EXPECT_EQ(QStringList({d.aratoplaml->text(), d.indiriml->text(), d.nettutarl->text(),
                               d.vergil->text(), d.geneltoplaml->text()})
                      .join(QLatin1Char(' ')),
                  QString::fromLatin1(c.beklenen));
    }
}

// "Excel Kaydet": a name chosen as .xlsx is written as .xls with a row per line.
TEST_F(PreviousOrders, ExcelExportWritesXls) {
    auto w = window(test::kDealerWorkstation, 0);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/siparis-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("siparis.xls"));
    int lines = 0;
    openOrder(*w->oncekiSiparisler, [&](Tayrinti_siparis& d) {
        lines = d.sepet.rowCount();
        QTimer::singleShot(0, [&dir] {
            for (QWidget* t : QApplication::topLevelWidgets()) {
                if (auto* f = qobject_cast<QFileDialog*>(t); f && f->isVisible()) {
                    f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                        ->setText(dir.filePath(QStringLiteral("siparis.xlsx")));
                    QMetaObject::invokeMethod(f, "accept");
                }
            }
        });
        d.Button2->click();
    });
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("siparis.xlsx"))));
    const void* h = nullptr;
    ASSERT_EQ(freexl_open(QFile::encodeName(path).constData(), &h), FREEXL_OK);
    ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
    unsigned rows = 0;
    unsigned short cols = 0;
    ASSERT_EQ(freexl_worksheet_dimensions(h, &rows, &cols), FREEXL_OK);
    EXPECT_EQ(int(rows), lines + 1);
    freexl_close(h);
}

}  // namespace
