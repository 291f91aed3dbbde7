/*
 * Builds one of two read-only stock grids over an in-memory table and reloads it through the
 * catalogue service in the background. Which columns it has depends on the list's kind. Yukle
 * numbers each load, disables the grid and detaches its model. Only the continuation of the latest
 * load swaps in the fetched rows, reattaches the model, renames the tab with the row count and
 * sizes the columns; an older continuation returns without touching anything. KolonBoyutla runs
 * after each load, and on resize only while the grid is enabled. KullaniciTipiUygula shows or
 * hides columns that kolonlariKur set up.
 */
#include "catalogue/HazirStokListesi.h"

#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "common/CagriKaliplari.h"
#include "common/Kolonlar.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"
#include "platform/BackgroundCall.h"

namespace kv::catalogue {

using common::durumResimleri;
using common::evetHayirResimleri;
using common::evetResmi;
using common::kolon;
using common::resimVarResimleri;

HazirStokListesi::HazirStokListesi(Tur tur, Baglam baglam, QWidget* parent)
    : QWidget(parent), tur_(tur), b_(std::move(baglam)) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    grid = new platform::DataGrid(&tablo, this);
    grid->setObjectName(tur == Tur::Yeniler ? QStringLiteral("cxGridDBTableView5")
                                            : QStringLiteral("cxGridDBTableViewkampanyali"));
    grid->setHeaderHeight(tur == Tur::Yeniler ? 55 : 40);
    grid->setDataRowHeight(55);
    v->addWidget(grid);
    kolonlariKur();
    // The row index the signal carries is ignored: the focused table row is used, and nothing is
    // emitted when no row has focus.
    connect(grid, &platform::DataGrid::rowDoubleClicked, this, [this](int) {
        if (const int r = odakSatiri(); r >= 0)
            emit acIstendi(r);
    });
}

int HazirStokListesi::odakSatiri() const {
    return grid->currentTableRow();
}

void HazirStokListesi::KolonBoyutla() {
    // The campaign list fits its columns to their content on a screen of 1152 pixels or
    // less; otherwise both lists share the width by weight.
    const int ekran = b_.ekranGenisligi ? b_.ekranGenisligi()
                                        : (screen() ? screen()->geometry().width() : width());
    if (tur_ == Tur::Kampanyali && ekran <= 1152)
        grid->bestFit();
    else
        grid->fitColumnsByWeight(grid->viewport()->width() - 30);
}

void HazirStokListesi::kolonlariKur() {
    // Columns are listed in display order: a shared head, then RESIM before BARKOD for new stock
    // but after STOK_STOKNO for campaign stock, then a common middle, and finally price columns
    // that differ by kind.
    QList<platform::GridColumn> ortak = {
        kolon("OEM1", "Oem1", false, false, 2),
        kolon("OEM2", "Oem2", false, false, 2),
        kolon("OEM3", "Oem3", false, false, 2),
        kolon("ADI", "Açıklama", true, true, 3),
    };
    if (tur_ == Tur::Yeniler) {
        ortak << kolon("RESIM", "Resim", true, true, 1, resimVarResimleri())
              << kolon("BARKOD", "Barkod", false, true, 2);
    } else {
        ortak << kolon("BARKOD", "Barkod", false, true, 2);
    }
    ortak << kolon("OEM4", "Oem4", false, false, 2) << kolon("STOK_STOKNO", "", false, false, 1);
    if (tur_ == Tur::Kampanyali)
        ortak << kolon("RESIM", "Resim", true, true, 1, resimVarResimleri());
    ortak << kolon("FINISHKOD", "Finish Kod", true, true, 2)
          << kolon("URETICIKODU", "Üretici Kod", false, true, 2)
          << kolon("BARKOD_BARKODNO", "", false, false, 1)
          << kolon("DIGERADI", "Diğer Adı", false, true, 3) << kolon("DPKOD", "", false, false, 2)
          << kolon("OEMNO", "Oem No", false, true, 2) << kolon("BIRIM", "Birim", true, true, 1)
          << kolon("MARKA", "Marka", true, true, 2) << kolon("MODEL", "Model", true, true, 2)
          << kolon("ANAGRUP", "Ana Grup", false, true, 2)
          << kolon("OZELKOD", "Özel Kod", false, true, 2) << kolon("KALAN", "", false, false, 1)
          << kolon("PKOD", "", false, false, 1) << kolon("KDV", "", false, true, 1)
          << kolon("ALINANSIPARIS", "", false, false, 1)
          << kolon("VERILENSIPARIS", "", false, false, 1);
    if (tur_ == Tur::Yeniler) {
        // New stock shows FIYAT as "Liste Fiyatı2" and marks K with a single yes image. Campaign
        // stock shows ESKIFIYAT as the list price and FIYAT as the campaign price, with yes/no
        // images for both Y and K.
        ortak << kolon("FIYAT", "Liste Fiyatı2", false, true, 2)
              << kolon("K", "Kampanyalı", true, true, 1, evetResmi())
              << kolon("LISTEFIYAT1", "Liste Fiyatı", true, true, 2)
              << kolon("KAMPFIYAT", "Kampanyalı Fiyatı", true, true, 2)
              << kolon("INDIRIM", "İndirim Oran", true, true, 1)
              << kolon("NETFIYAT", "Net Fiyatı", true, true, 2)
              << kolon("KDVDAHIL", "KDV Dahil Fiyat", true, true, 3);
    } else {
        ortak << kolon("ESKIFIYAT", "Liste Fiyatı", true, true, 2)
              << kolon("FIYAT", "Kampanyalı Fiyatı", true, true, 2)
              << kolon("Y", "Yeni", true, true, 1, evetHayirResimleri())
              << kolon("K", "Kampanyalı", true, true, 1, evetHayirResimleri())
              << kolon("INDIRIM", "İndirim Oran", true, true, 1)
              << kolon("NETFIYAT", "Net Fiyatı", true, true, 2)
              << kolon("KDVDAHIL", "KDV Dahil Fiyat", true, true, 2)
              << kolon("DURUM", "Durum", true, true, 1, durumResimleri());
    }
    grid->setColumns(std::move(ortak));
}

void HazirStokListesi::KullaniciTipiUygula(int tip) {
    const auto c = [this](const char* f) {
        return grid->gridModel()->columnOf(QString::fromLatin1(f));
    };
    // Kinds 1 and 2 get the remaining-stock and order quantity columns shown and offered. Kind 4
    // loses the campaign columns, but only on the new-stock list, which is the only one with
    // KAMPFIYAT. Other kinds change nothing.
    if (tip == 1 || tip == 2) {
        for (const char* f : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
            grid->setColumnShown(c(f), true);
            grid->setColumnOffered(c(f), true);
        }
    }
    if (tip == 4 && tur_ == Tur::Yeniler) {
        for (const char* f : {"K", "KAMPFIYAT"}) {
            grid->setColumnShown(c(f), false);
            grid->setColumnOffered(c(f), false);
        }
    }
}

void HazirStokListesi::Yukle() {
    // The grid is disabled and bound off its table until the latest load has ended.
    const int no = ++yuklemeSayisi_;
    common::BekleResmi(b_.bekleResmi, true);
    grid->setEnabled(false);
    grid->gridModel()->detach();
    auto devam = [this, no](service::Sonuc<service::KatalogServisi::Tablo> s) {
        if (no != yuklemeSayisi_)
            return;  // overtaken: the latest load finishes the tab
        if (s.tamam()) {
            // The fetched rows replace the table's by swap. On failure the table keeps its
            // previous rows, and the grid shows them again once reattached.
            tablo.swapContents(**s.deger);
            common::ParaBicimi(tablo);
        }
        grid->gridModel()->attach();
        grid->setEnabled(true);
        common::BekleResmi(b_.bekleResmi, false);
        if (s.tamam()) {
            // The tab is found through the parent widget, or through the list itself when it has
            // none. With 250 rows the new-stock tab reads "250=Yeni Stoklar"; a failed load leaves
            // the caption as it was.
            const int i = b_.sekmeler->indexOf(parentWidget() ? parentWidget() : this);
            const QString baslik = tur_ == Tur::Yeniler ? QStringLiteral("=Yeni Stoklar")
                                                        : QStringLiteral("=Kampanyalı");
            if (i >= 0)
                b_.sekmeler->setTabText(i, QString::number(tablo.rowCount()) + baslik);
        }
        // Sizing happens here because resizeEvent skips it while the grid was disabled.
        KolonBoyutla();
        emit yuklendi();
        if (s.tamam())
            return;
        // No connection, or a call that broke off: the connection message; any other failure
        // reaches the error report with the server's words.
        using Tur = service::ServisHatasi::Tur;
        if (s.hata->tur == Tur::Baglanamadi || s.hata->tur == Tur::Kesildi)
            common::MesajKutusu(s.hata->gosterilecekMesaj(), common::MesajTuru::Hata,
                                QMessageBox::Ok, 2);
        else
            platform::reportError(s.hata->mesaj);
    };
    if (tur_ == Tur::Yeniler)
        b_.katalog->yeniler(this, std::move(devam));
    else
        b_.katalog->kampanyalilar(this, std::move(devam));
}

void HazirStokListesi::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // While a load runs the grid is disabled and the resize is left to the load's end.
    if (grid->isEnabled())
        KolonBoyutla();
}

}  // namespace kv::catalogue
