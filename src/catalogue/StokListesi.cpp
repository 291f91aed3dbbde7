/*
 * Runs the stock search tab. The search box gets a validator that rewrites every edit in Latin
 * upper case. AramaBaslat starts a catalogue search in the background, and its continuation swaps
 * the result into the in-memory table. The grid's double click and context menu turn the focused
 * row into open, balance and order requests. While a search runs, araniyor_ is set and the search
 * box is disabled, so StokGridDuzenle, resizeEvent, Temizle and a second AramaBaslat all do
 * nothing. StokGridDuzenle switches between a wide layout with separate price columns and a narrow
 * one where a single drawn price summary replaces them.
 */
#include "catalogue/StokListesi.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMovie>
#include <QPainter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "common/Kolonlar.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"
#include "platform/BackgroundCall.h"
#include "platform/NumberFormat.h"
#include "platform/TurkishFold.h"
#include "service/Kayitlar.h"

namespace kv::catalogue {

using common::durumResimleri;
using common::evetHayirResimleri;
using common::kolon;
using common::resimVarResimleri;

namespace {

const QString kBaslik = QStringLiteral("Stok Listesi");
// Only main-window widths above this count as wide; 1152 itself gives the narrow layout.
constexpr int kGenislikSiniri = 1152;

}  // namespace

QString AramaTusFiltresi::donustur(const QString& s) {
    return platform::foldTurkishToLatinUpper(s);
}

// The text is rewritten in place and always accepted, so the validator never blocks a keystroke;
// it only changes what was typed.
QValidator::State AramaTusFiltresi::validate(QString& input, int&) const {
    input = donustur(input);
    return Acceptable;
}

StokListesi::StokListesi(StokListesiBaglami baglam, QWidget* parent)
    : QWidget(parent), b_(std::move(baglam)) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    cxGrid1DBTableView1 = new platform::DataGrid(&stok, this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setHeaderHeight(40);
    // Only after a search: the list is not loaded before one, nor after "Temizle".
    cxGrid1DBTableView1->setEmptyTexts(QStringLiteral("Aramanıza uyan ürün bulunamadı"));
    v->addWidget(cxGrid1DBTableView1);
    kolonlariKur();
    b_.araedit->setValidator(new AramaTusFiltresi(b_.araedit));
    // The box cannot hold more characters than the catalogue service's search limit.
    b_.araedit->setMaxLength(service::KatalogServisi::kAramaSiniri);

    popstok = new QMenu(this);
    popstok->setObjectName(QStringLiteral("popstok"));
    S1 = popstok->addAction(QStringLiteral("Sepete Ekle"));
    popstok->addSeparator();
    B1 = popstok->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    popstok->addSeparator();
    s3 = popstok->addAction(QStringLiteral("Siparişleri Göster"));
    // "Sepete Ekle" and a double click both open the focused row, and do nothing when no row has
    // focus.
    connect(S1, &QAction::triggered, this, [this] {
        if (const int r = odakSatiri(); r >= 0)
            emit acIstendi(r);
    });
    connect(B1, &QAction::triggered, this, &StokListesi::bakiyelerIstendi);
    // The stock number is read from the focused table row through StockItem::oku before the signal
    // goes out.
    connect(s3, &QAction::triggered, this, [this] {
        if (const int r = odakSatiri(); r >= 0)
            emit siparisleriGosterIstendi(service::StockItem::oku(stok, r).stokno);
    });
    cxGrid1DBTableView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1DBTableView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popstok->popup(cxGrid1DBTableView1->mapToGlobal(p)); });
    connect(cxGrid1DBTableView1, &platform::DataGrid::rowDoubleClicked, this, [this](int) {
        if (const int r = odakSatiri(); r >= 0)
            emit acIstendi(r);
    });
    // This first layout uses the widths at construction time; resizeEvent lays the grid out again
    // once the real size is known.
    StokGridDuzenle();
}

int StokListesi::odakSatiri() const {
    return cxGrid1DBTableView1->currentTableRow();
}

void StokListesi::kolonlariKur() {
    QList<platform::GridColumn> cols = {
        kolon("DURUM", "Durum", true, true, 1, durumResimleri()),
        kolon("OEM1", "Oem1", false, false, 2),
        kolon("OEM2", "Oem2", false, false, 2),
        kolon("OEM3", "Oem3", false, false, 2),
        kolon("BARKOD", "Barkod", true, true, 2),
        kolon("ADI", "Açıklama", true, true, 3),
        kolon("OEM4", "Oem4", false, true, 2),
        kolon("STOK_STOKNO", "", false, false, 1),
        kolon("FINISHKOD", "Finish Kod", true, true, 2),
        kolon("URETICIKODU", "Üretici Kod", false, true, 2),
        kolon("RESIM", "Resim", true, true, 1, resimVarResimleri()),
        kolon("BARKOD_BARKODNO", "", false, false, 1),
        kolon("DIGERADI", "Diğer Adı", false, true, 3),
        kolon("DPKOD", "", false, false, 2),
        kolon("OEMNO", "Oem No", false, true, 2),
        kolon("BIRIM", "Birim", false, true, 1),
        kolon("MARKA", "Marka", true, true, 2),
        kolon("MODEL", "Model", false, true, 2),
        kolon("ANAGRUP", "Ana Grup", false, true, 2),
        kolon("OZELKOD", "Özel Kod", false, true, 2),
        kolon("KALAN", "", false, false, 1),
        kolon("PKOD", "", false, false, 1),
        kolon("KDV", "", false, true, 1),
        kolon("ALINANSIPARIS", "", false, false, 1),
        kolon("VERILENSIPARIS", "", false, false, 1),
        kolon("LISTEFIYAT1", "Liste Fiyatı", true, true, 2),
        kolon("KAMPFIYAT", "Kampanyalı Fiyat", true, true, 2),
        kolon("FIYAT", "Liste Fiyatı", false, true, 2),
        kolon("Y", "Yeni", true, true, 1, evetHayirResimleri()),
        kolon("K", "Kampanyalı", true, true, 1, evetHayirResimleri()),
        kolon("INDIRIM", "İndirim Oran", true, true, 1),
        kolon("NETFIYAT", "Net Fiyatı", true, true, 2),
        kolon("KDVDAHIL", "KDV Dahil Fiyat", true, true, 3),
        kolon("", "Fiyat Bilgisi", false, true, 2),
    };
    cxGrid1DBTableView1->setColumns(std::move(cols));
    // The last column has no field; each of its cells is drawn by fiyatBilgisiCiz from the row's
    // price fields.
    cxGrid1DBTableView1->setCellPainter(
        cxGrid1DBTableView1->gridModel()->columnOf(QStringLiteral("Fiyat Bilgisi")),
        [this](QPainter* p, const QStyleOptionViewItem& o, int row) {
            fiyatBilgisiCiz(p, o, row);
        });
}

void StokListesi::KullaniciTipiUygula(int tip) {
    platform::DataGrid* g = cxGrid1DBTableView1;
    const auto c = [g](const char* f) { return g->gridModel()->columnOf(QString::fromLatin1(f)); };
    if (tip == 1 || tip == 2) {
        for (const char* f : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
            g->setColumnShown(c(f), true);
            g->setColumnOffered(c(f), true);
        }
    }
    // Every kind ends with the layout applied again, because column visibility and widths depend
    // on the wide or narrow mode.
    if (tip == 4) {
        for (const char* f : {"KAMPFIYAT", "K"}) {
            g->setColumnShown(c(f), false);
            g->setColumnOffered(c(f), false);
        }
    }
    StokGridDuzenle();
}

// Builds one line per price. List, net and VAT-inclusive prices always appear; the campaign price
// and discount appear only when above zero. For example, list 100, no campaign, discount 10, net
// 90 and VAT-inclusive 108 give four lines, without the campaign line.
QString StokListesi::fiyatBilgisi(const platform::MemTable& t, int row) {
    using K = service::StockItem::Kolon;
    const auto deger = [&](QStringView f) { return common::AlanSayi(t, row, f); };
    const auto para = [](double v) { return platform::formatFloat(u"#,###,##0.00", v); };
    QString s = QStringLiteral("Liste Fiyatı: ") + para(deger(K::ListeFiyati)) + QLatin1Char('\n');
    if (deger(K::KampanyaFiyati) > 0)
        s += QStringLiteral("Kampanyalı Fiyat: ") + para(deger(K::KampanyaFiyati)) +
             QLatin1Char('\n');
    if (deger(K::Indirim) > 0)
        s += QStringLiteral("İskonto %: ") + para(deger(K::Indirim)) + QLatin1Char('\n');
    s += QStringLiteral("NetFiyat: ") + para(deger(K::NetFiyat)) + QLatin1Char('\n');
    s += QStringLiteral("KDV li Fiyat: ") + para(deger(K::KdvDahil)) + QLatin1Char('\n');
    return s;
}

void StokListesi::fiyatBilgisiCiz(QPainter* p, const QStyleOptionViewItem& o, int row) {
    const bool secili = o.state & QStyle::State_Selected;
    const QPalette& pal = o.palette;
    // A selected cell takes the highlight colours. Otherwise odd rows get the alternate base, so
    // the drawn cell matches the grid's striping.
    p->fillRect(o.rect, secili ? pal.highlight() : (row % 2 ? pal.alternateBase() : pal.base()));
    p->setPen(secili ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    // The text sits 10 pixels inside each side, right-aligned and wrapped. Trimming drops the
    // final newline so the block is centred without an empty last line.
    p->drawText(o.rect.adjusted(10, 0, -10, 0),
                Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap,
                fiyatBilgisi(stok, row).trimmed());
}

void StokListesi::baslikYaz(const QString& baslik) {
    // The tab is found through the parent widget, or through the list itself when it has none; if
    // neither is a page of the tab widget, the caption is left alone.
    const int i = b_.sekmeler->indexOf(parentWidget() ? parentWidget() : this);
    if (i >= 0)
        b_.sekmeler->setTabText(i, baslik);
}

void StokListesi::StokGridDuzenle() {
    // Skipped during a search; the search's continuation calls this once the new rows are in.
    if (araniyor_)
        return;
    platform::DataGrid* g = cxGrid1DBTableView1;
    // Without a width function the layout is always the narrow one.
    const bool genis = b_.pencereGenisligi && b_.pencereGenisligi() > kGenislikSiniri;
    const auto c = [g](const char* f) { return g->gridModel()->columnOf(QString::fromUtf8(f)); };
    // Repaints are held off while many columns change, then released at the end.
    g->setUpdatesEnabled(false);
    for (const char* f : {"KDVDAHIL", "NETFIYAT", "INDIRIM", "KAMPFIYAT", "LISTEFIYAT1"}) {
        g->setColumnShown(c(f), genis);
    }
    g->setColumnShown(c("Fiyat Bilgisi"), !genis);
    g->setDataRowHeight(genis ? 60 : 100);
    const int kaydirma = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The room for columns is the grid width less the vertical scroll bar and a 10-pixel margin.
    const int oda = g->width() - kaydirma - 10;
    if (genis) {
        g->fitColumnsByWeight(oda);
    } else {
        // The price summary has its own width; the other columns share what it leaves, so
        // it stays in view beside them.
        const int fiyat = 150 - kaydirma;
        // The summary is hidden during the fit so it takes no share. For example, a 1000-pixel
        // grid with a 17-pixel scroll bar gives a room of 973 and a summary of 133, leaving 840
        // for the rest. The OEM and OZELKOD widths are then fixed, overriding their shares.
        g->setColumnHidden(c("Fiyat Bilgisi"), true);
        g->fitColumnsByWeight(oda - fiyat);
        g->setColumnHidden(c("Fiyat Bilgisi"), false);
        g->setColumnWidth(c("OEM1"), 80);
        g->setColumnWidth(c("OEM2"), 70);
        g->setColumnWidth(c("OEM3"), 70);
        g->setColumnWidth(c("OZELKOD"), 60);
        g->setColumnWidth(c("Fiyat Bilgisi"), fiyat);
    }
    g->setUpdatesEnabled(true);
}

void StokListesi::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // No layout runs while a search has the box disabled; the search's end does it.
    if (b_.araedit->isEnabled())
        StokGridDuzenle();
}

void StokListesi::AramaBaslat() {
    // A disabled box means a search is running, so a second request is dropped.
    if (!b_.araedit->isEnabled())
        return;
    QWidget* sayfa = parentWidget() ? parentWidget() : this;
    // The search always brings its own tab to the front, even when it is refused below.
    if (b_.sekmeler->currentWidget() != sayfa)
        b_.sekmeler->setCurrentWidget(sayfa);
    // A trimmed text shorter than three characters stops here with a warning, before anything is
    // emptied, so the previous result stays.
    if (b_.araedit->text().trimmed().size() < 3) {
        common::MesajKutusu(QStringLiteral("Lütfen en az 3 harf giriniz !"),
                            common::MesajTuru::Uyari, QMessageBox::Ok, 2);
        return;
    }
    araniyor_ = true;
    b_.araedit->setEnabled(false);
    b_.gifstokara->show();
    if (QMovie* m = b_.gifstokara->movie())
        m->start();
    // The previous result goes at once: its rows never stand under the new text.
    listeyiBosalt();
    baslikYaz(kBaslik);
    // The model stays detached until the continuation has swapped the rows in. Filters are cleared
    // so the new result is not narrowed by the old ones.
    cxGrid1DBTableView1->gridModel()->detach();
    cxGrid1DBTableView1->clearFilters();

    b_.katalog->ara(
        this, b_.araedit->text(), [this](service::Sonuc<service::KatalogServisi::Tablo> sonuc) {
            // Every answer, good or failed, enables the box again, reattaches the grid, stops the
            // animation and ends with aramaBitti.
            araniyor_ = false;
            b_.araedit->setEnabled(true);
            if (sonuc.tamam()) {
                // On failure the table stays as emptied above, so the grid shows no rows.
                stok.swapContents(**sonuc.deger);
                common::ParaBicimi(stok);
            }
            cxGrid1DBTableView1->gridModel()->attach();
            b_.araedit->selectAll();
            b_.araedit->setFocus();
            if (QMovie* m = b_.gifstokara->movie())
                m->stop();
            b_.gifstokara->hide();
            if (sonuc.hata) {
                // The connection message, or the server's own words for a search it refused.
                common::MesajKutusu(sonuc.hata->gosterilecekMesaj(), common::MesajTuru::Hata,
                                    QMessageBox::Ok, 2);
                baslikYaz(kBaslik);
            } else {
                // For example, 42 rows give "42=Stok Listesi".
                baslikYaz(QString::number(stok.rowCount()) + QLatin1Char('=') + kBaslik);
            }
            StokGridDuzenle();
            emit aramaBitti();
        });
}

void StokListesi::listeyiBosalt() {
    // An inactive table has nothing to clear, and the model is left untouched.
    if (!stok.isActive())
        return;
    cxGrid1DBTableView1->gridModel()->detach();
    stok.clear();
    cxGrid1DBTableView1->gridModel()->attach();
}

void StokListesi::Bosalt() {
    listeyiBosalt();
    baslikYaz(QStringLiteral("0=") + kBaslik);
    b_.sekmeler->setCurrentWidget(parentWidget() ? parentWidget() : this);
    b_.araedit->selectAll();
    b_.araedit->setFocus();
}

void StokListesi::Temizle() {
    if (!b_.araedit->isEnabled())
        return;
    // The caption loses its count only when there was a list to empty.
    if (stok.isActive()) {
        listeyiBosalt();
        baslikYaz(kBaslik);
    }
    QWidget* sayfa = parentWidget() ? parentWidget() : this;
    b_.sekmeler->setCurrentWidget(sayfa);
    cxGrid1DBTableView1->clearFilters();
    b_.araedit->clear();
    b_.araedit->selectAll();
    b_.araedit->setFocus();
}

}  // namespace kv::catalogue
