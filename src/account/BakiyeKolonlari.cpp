/*
 * Builds the column set of the order-balance grid and adjusts it for the signed-in user's kind.
 * bakiyeKolonlari returns a new list on each call, giving each column its field, caption, default
 * visibility, chooser offering and width weight. bakiyeKolonlariniUygula is then applied to a grid
 * that already holds these columns, and it changes only ELDEKI and DURUM, finding them by field
 * name.
 */
#include "account/BakiyeKolonlari.h"

#include "common/Kolonlar.h"

namespace kv::account {

using common::kolon;

// Weight 0 appears only on columns that are neither shown nor offered. ELDEKI is hidden and not
// offered by default, and the kind-based step turns it on. DURUM is the one column built with a
// sixth argument, the pictures from common::durumResimleri.
QList<platform::GridColumn> bakiyeKolonlari() {
    // Shown, then offered in the chooser, then the weight. A column without a caption of
    // its own is headed by its field name.
    return {
        kolon("VERILISTARIHI", "Sipariş Tarihi", true, true, 1),
        kolon("SIRANO", "SIRANO", false, false, 0),
        kolon("SIPARISNO", "Sipariş No", false, false, 0),
        kolon("TARIH", "Tarih", false, true, 1),
        kolon("AKTAR", "AKTAR", false, false, 0),
        kolon("STOKNO", "STOKNO", false, false, 0),
        kolon("BARKOD", "Barkod", true, true, 2),
        kolon("FINISHKOD", "FinishKod", true, true, 2),
        kolon("OEMNO", "OEMNo", true, true, 2),
        kolon("STOKADI", "Stok Açıklama", true, true, 3),
        kolon("MIKTAR", "Miktar", true, true, 1),
        kolon("BIRIMFIYAT", "Birim Fiyat", true, true, 1),
        kolon("ILKFIYAT", "İlk Fiyat", false, false, 1),
        kolon("TUTAR", "Tutar", true, true, 1),
        kolon("INDIRIMORANI1", "İn.Oranı%", true, true, 1),
        kolon("INDIRIMORANI2", "INDIRIMORANI2", false, false, 1),
        kolon("INDIRIMORANI3", "INDIRIMORANI3", false, false, 1),
        kolon("INDIRIMTUTAR", "İndirim Tutar", false, false, 1),
        kolon("NETBIRIMFIYAT", "Net Fiyat", true, true, 1),
        kolon("KDV", "KDV", true, true, 1),
        kolon("VERGITUTARI", "Vergi Tutarı", true, true, 1),
        kolon("NETTUTAR", "Net Tutar", true, true, 1),
        kolon("KUR", "Kur", false, true, 1),
        kolon("KURTL", "KURTL", false, false, 1),
        kolon("VERENIDNO", "VERENIDNO", false, false, 1),
        kolon("TESLIMID", "TESLIMID", false, false, 1),
        kolon("KARGOID", "KARGOID", false, false, 1),
        kolon("IDNO", "IDNO", false, false, 1),
        kolon("VERENSIRANO", "VERENSIRANO", false, false, 1),
        kolon("SAAT", "Saat", false, true, 1),
        kolon("ACIKLAMA", "Açıklama", false, true, 1),
        kolon("VEREN", "Veren", true, true, 1),
        kolon("CARIKOD", "Cari Kod", false, false, 1),
        kolon("CARIADI", "Cari Adı", false, false, 1),
        kolon("OEM1", "OEM1", false, true, 1),
        kolon("OEM3", "OEM3", false, true, 1),
        kolon("OEM2", "OEM2", false, true, 1),
        kolon("OEM4", "OEM4", false, true, 1),
        kolon("DIGERADI", "DIGERADI", false, true, 1),
        kolon("DPKOD", "DPKOD", false, true, 1),
        kolon("PKOD", "PKOD", false, true, 1),
        kolon("STOK_STOKNO", "STOK_STOKNO", false, false, 1),
        kolon("URETICIKODU", "URETICIKODU", false, false, 1),
        kolon("MARKA", "Marka", false, true, 1),
        kolon("MODEL", "Model", false, true, 1),
        kolon("ANAGRUP", "Ana Grup", false, true, 1),
        kolon("OZELKOD", "Özel Kod", false, true, 1),
        kolon("TESLIM", "TESLIM", false, false, 0),
        kolon("KARGO", "KARGO", false, false, 0),
        kolon("TESLIMEDILEN", "Teslim Edilen", true, true, 1),
        kolon("KALAN", "Kalan Bakiye", true, true, 1),
        kolon("IDNO", "IDNO", false, false, 0),
        kolon("STOKHAR_NO", "STOKHAR_NO", false, false, 0),
        kolon("ELDEKI", "Eldeki", false, false, 1),
        kolon("DURUM", "Durum", true, true, 1, common::durumResimleri()),
        kolon("ALINANSIPARIS", "ALINANSIPARIS", false, false, 1),
        kolon("VERILENSIPARIS", "VERILENSIPARIS", false, false, 1),
    };
}

// The columns are looked up through the grid model, so this must run after the grid holds these
// columns. It only switches the named columns for kinds 1, 2 and 3 and never switches them back.
// Any other kind keeps the defaults, and a grid moved from kind 1 to kind 3 keeps ELDEKI shown.
void bakiyeKolonlariniUygula(platform::DataGrid& grid, int musteriTipi) {
    // Latin-1 conversion covers the plain ASCII field names passed here.
    const auto c = [&grid](const char* f) {
        return grid.gridModel()->columnOf(QString::fromLatin1(f));
    };
    // Shown and offered change together, so the column and its chooser entry stay in step.
    if (musteriTipi == 1 || musteriTipi == 2) {
        grid.setColumnShown(c("ELDEKI"), true);
        grid.setColumnOffered(c("ELDEKI"), true);
    }
    // Kind 3 loses DURUM both from view and from the chooser, so the user cannot bring it back.
    if (musteriTipi == 3) {
        grid.setColumnShown(c("DURUM"), false);
        grid.setColumnOffered(c("DURUM"), false);
    }
}

}  // namespace kv::account
