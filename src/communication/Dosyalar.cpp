/*
 * The documents tab: a DataGrid over dosyatable with hidden SIRANO and DOSYAYOL columns, the
 * description, and a painted download-button column. tabdosyalarShow fetches the list through
 * arkaPlandaYukle. Its finishing step puts the row count into the tab's caption, refits the column
 * widths and emits yuklendi. A click in the button column asks for confirmation, then runs the
 * download modally in Tbelgeindir on a cloned connection.
 */
#include "communication/Dosyalar.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/CagriKaliplari.h"
#include "common/Kolonlar.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"
#include "communication/Tbelgeindir.h"
#include "remote/TServerMethods1Client.h"

namespace kv::communication {

namespace {

// Pixel widths used as grid weights and, when the viewport is wide enough, as the fixed widths of
// the description and button columns.
constexpr int kAciklamaGenisligi = 679;
constexpr int kButonGenisligi = 113;

}  // namespace

Dosyalar::Dosyalar(Baglam baglam, QWidget* parent) : QWidget(parent), b_(baglam) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    cxgriddosyalar = new platform::DataGrid(&dosyatable, this);
    cxgriddosyalar->setObjectName(QStringLiteral("cxgriddosyalar"));
    auto sirano = common::kolon("SIRANO", "", false, false, 1);
    auto aciklama = common::kolon("ACIKLAMA", "Dosya Açıklama", true, true, kAciklamaGenisligi);
    platform::GridColumn buton;
    buton.caption = QStringLiteral("İndir");
    buton.weight = kButonGenisligi;
    buton.chooser = true;
    auto yol = common::kolon("DOSYAYOL", "", false, false, 1);
    cxgriddosyalar->setColumns({sirano, aciklama, buton, yol});
    // This index is the button column's position in the setColumns list above; reordering the
    // columns means changing it.
    butonKolonu = 2;
    cxgriddosyalar->setDataRowHeight(45);
    cxgriddosyalar->setHeaderHeight(40);
    cxgriddosyalar->setFilterButtonsEnabled(false);
    // One download button with a picture on every row, always drawn.
    const QIcon indir(QStringLiteral(":/communication/indir.svg"));
    cxgriddosyalar->setCellPainter(
        butonKolonu, [indir](QPainter* p, const QStyleOptionViewItem& o, int) {
            p->fillRect(o.rect, o.palette.base());
            // The drawn button is the cell less 4 pixels on each side, capped at 90×32, with a
            // 24×24 icon centred on it.
            QRect r(0, 0, qMin(o.rect.width() - 8, 90), qMin(o.rect.height() - 8, 32));
            r.moveCenter(o.rect.center());
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QColor(0xb0, 0xb8, 0xc4));
            p->setBrush(QColor(0xf4, 0xf6, 0xf8));
            p->drawRoundedRect(r, 4, 4);
            QRect ic(0, 0, 24, 24);
            ic.moveCenter(r.center());
            indir.paint(p, ic);
        });
    l->addWidget(cxgriddosyalar);
    // Any click in the button column starts the download, and the handler reads the grid's current
    // row, not the clicked index.
    connect(cxgriddosyalar, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == butonKolonu)
            cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick();
    });
}

void Dosyalar::genislikler() {
    const int yer = cxgriddosyalar->viewport()->width();
    // Both columns at full width need 792 pixels: an 800-pixel viewport keeps 679 and 113, while a
    // 700-pixel one shares the space out by the columns' weights.
    if (yer >= kAciklamaGenisligi + kButonGenisligi) {
        cxgriddosyalar->setColumnWidth(1, kAciklamaGenisligi);
        cxgriddosyalar->setColumnWidth(butonKolonu, kButonGenisligi);
    } else {
        cxgriddosyalar->fitColumnsInProportion(yer);
    }
}

void Dosyalar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    genislikler();
}

void Dosyalar::tabdosyalarShow() {
    common::ArkaPlanYukleme y;
    y.pencere = this;
    y.bekleResmi = b_.bekleResmi;
    y.grid = cxgriddosyalar;
    y.model = cxgriddosyalar->gridModel();
    y.korumali = false;  // an error of the call itself goes to the error report
    y.tablo = &dosyatable;
    y.yuklemeNo = &yuklemeSayisi_;
    common::arkaPlandaYukle(
        y, *b_.bagc,
        [](remote::ServerConnection& klon, platform::MemTable& sonuc) {
            remote::TServerMethods1Client proxy(&klon);
            sonuc.copyFrom(proxy.DosyaListesi());
            common::ParaBicimi(sonuc);
        },
        [this](bool alindi) {
            if (alindi && b_.sekmeler) {
                // The grid may sit inside a wrapper page, so the tab is looked up by the parent
                // first.
                const int i = b_.sekmeler->indexOf(parentWidget() ? parentWidget() : this);
                if (i >= 0)
                    b_.sekmeler->setTabText(
                        i, QString::number(dosyatable.rowCount()) + QStringLiteral("=Dosyalar"));
            }
            // Widths are refitted and yuklendi is emitted even when nothing was received.
            genislikler();
            emit yuklendi();
        });
}

void Dosyalar::cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick() {
    const int r = cxgriddosyalar->currentTableRow();
    if (r < 0)
        return;
    const int no = dosyatable.columnIndex(u"SIRANO");
    const int ac = dosyatable.columnIndex(u"ACIKLAMA");
    if (no < 0 || ac < 0)
        return;
    const int sirano = int(dosyatable.toInt(r, no));
    const QString aciklama = dosyatable.toText(r, ac);
    if (common::MesajKutusu(
            QStringLiteral("Belge: ") + aciklama + QStringLiteral("\r\nİndirmek İstiyor musunuz ?"),
            common::MesajTuru::Soru, QMessageBox::Yes | QMessageBox::No,
            0) != common::MesajDugmesi::Evet) {
        return;
    }
    Tbelgeindir* w =
        Tbelgeindir::Yeni(b_.anaPencere ? b_.anaPencere : window(), *b_.sbilgi, aciklama, sirano);
    // The download window gets a connection of its own, cloned from the tab's.
    w->bag = b_.bagc->clone();
    w->exec();
    delete w;
}

}  // namespace kv::communication
