/*
 * Holds the fixed column lists of the tables the server answers with, and maps each column's type
 * name to the way its cells are held. Each list is a function-local static, built on its first
 * call and returned by reference, so all callers share one vector that lasts until the program
 * ends. A storage fills a row's cells in its list's order, and a TableSink receives the same list
 * in begin(). cellKind turns a column's type string into Text, Integer or Real, which tells a
 * storage or sink which Cell member carries the value.
 */
#include "storage/Tables.h"

#include <cstring>

namespace kv::server {

// Compares the type string exactly, case included, so "INT32" does not match and falls through to
// Real. Every type the first two tests do not name also ends up Real, including double, currency,
// datetime and blob. The type must point to a terminated string.
CellKind cellKind(const TableColumn& column) {
    // strcmp returns 0 on a match, hence the negation; the names tested are distinct, so the order
    // of the tests does not change the result.
    if (!std::strcmp(column.type, "text"))
        return CellKind::Text;
    if (!std::strcmp(column.type, "int32") || !std::strcmp(column.type, "int64") ||
        !std::strcmp(column.type, "bool")) {
        // bool is held as a whole number, so true and false travel in Cell::integer rather than as
        // a kind of their own.
        return CellKind::Integer;
    }
    // Worked case: {"KDV", "double"} and {"TARIH", "datetime"} both reach this line, so a date
    // arrives in Cell::real and not as text.
    return CellKind::Real;
}

// The order of the entries is the order a storage fills each row's cells in, so moving an entry
// changes which value lands under which name. The names and types are string literals, which
// outlive the static vector.
const std::vector<TableColumn>& stockItemColumns() {
    // Built once, on the first call; C++ makes that first initialization thread-safe, and every
    // later call returns the same vector.
    static const std::vector<TableColumn> columns = {
        {"STOK_STOKNO", "int32"},
        {"BARKOD", "text"},
        {"ADI", "text"},
        {"OEM1", "text"},
        {"OEM2", "text"},
        {"OEM3", "text"},
        {"OEM4", "text"},
        {"OEMNO", "text"},
        {"URETICIKODU", "text"},
        {"FINISHKOD", "text"},
        {"DIGERADI", "text"},
        {"DPKOD", "text"},
        {"PKOD", "text"},
        {"BIRIM", "text"},
        {"MARKA", "text"},
        {"MODEL", "text"},
        {"ANAGRUP", "text"},
        {"OZELKOD", "text"},
        {"KDV", "double"},
        {"FIYAT", "double"},
        {"INDIRIM", "double"},
        {"NETFIYAT", "double"},
        {"KDVDAHIL", "double"},
        {"LISTEFIYAT1", "double"},
        {"KAMPFIYAT", "double"},
        {"K", "int32"},
        {"Y", "int32"},
        {"DURUM", "int32"},
        {"RESIM", "int32"},
        {"KALAN", "double"},
        {"ALINANSIPARIS", "double"},
        {"VERILENSIPARIS", "double"},
        {"BARKOD_BARKODNO", "int32"},
    };
    // Returned by reference: callers share this one vector, which stays valid for the whole run.
    return columns;
}

// The campaign list is the stock list with two columns appended. Its first 33 entries therefore
// match stockItemColumns position for position, and ESKIFIYAT and MALIYET sit at positions 33 and
// 34.
const std::vector<TableColumn>& campaignItemColumns() {
    // FIYAT is the campaign price here, ESKIFIYAT the list price before the campaign and
    // MALIYET the cost price text.
    static const std::vector<TableColumn> columns = [] {
        // Copies the stock list, which also builds that static if this is the first use of either
        // function.
        std::vector<TableColumn> c = stockItemColumns();
        c.push_back({"ESKIFIYAT", "double"});
        // MALIYET is typed text, so cellKind returns Text for it and its cells carry the text
        // member, unlike the Real price columns before it.
        c.push_back({"MALIYET", "text"});
        return c;
    }();
    return columns;
}

// The dates TARIH and VERILISTARIHI are datetime and so arrive as Real cells, while SAAT is a
// separate text column. STOKNO and STOK_STOKNO are two distinct int32 columns, and both are kept
// in the row.
const std::vector<TableColumn>& basketLineColumns() {
    static const std::vector<TableColumn> columns = {
        {"SIRANO", "int32"},
        {"SIPARISNO", "int32"},
        {"IDNO", "int32"},
        {"CARINO", "int32"},
        {"CARIKOD", "text"},
        {"CARIADI", "text"},
        {"TARIH", "datetime"},
        {"SAAT", "text"},
        {"VERILISTARIHI", "datetime"},
        {"AKTAR", "int32"},
        {"SEC", "int32"},
        {"STOKNO", "int32"},
        {"STOK_STOKNO", "int32"},
        {"BARKOD", "text"},
        {"STOKADI", "text"},
        {"FINISHKOD", "text"},
        {"OEMNO", "text"},
        {"OEM1", "text"},
        {"OEM2", "text"},
        {"OEM3", "text"},
        {"OEM4", "text"},
        {"DIGERADI", "text"},
        {"DPKOD", "text"},
        {"PKOD", "text"},
        {"URETICIKODU", "text"},
        {"MARKA", "text"},
        {"MODEL", "text"},
        {"ANAGRUP", "text"},
        {"OZELKOD", "text"},
        {"MIKTAR", "double"},
        {"BIRIMFIYAT", "double"},
        {"INDIRIMORANI1", "double"},
        {"INDIRIMORANI2", "double"},
        {"INDIRIMORANI3", "double"},
        {"NETBIRIMFIYAT", "double"},
        {"KDV", "double"},
        {"TUTAR", "double"},
        {"INDIRIMTUTAR", "double"},
        {"NETTUTAR", "double"},
        {"VERGITUTARI", "double"},
        {"KDVLITUTAR", "double"},
        {"KUR", "text"},
        {"KURTL", "double"},
        {"ACIKLAMA", "text"},
        {"VEREN", "text"},
        {"VERENIDNO", "int32"},
        {"VERENSIRANO", "int32"},
        {"TESLIMID", "int32"},
        {"KARGOID", "int32"},
        {"DURUM", "int32"},
        {"KALAN", "double"},
        {"K", "int32"},
        {"RESIM", "int32"},
    };
    return columns;
}

// Differs from orderDetailColumns in three places: ILKFIYAT follows BIRIMFIYAT, OEM3 comes before
// OEM2, and STOKHAR_NO, ELDEKI, DURUM, ALINANSIPARIS and VERILENSIPARIS follow KALAN. A storage
// filling one of these lists cannot reuse the other's cell order.
const std::vector<TableColumn>& orderLineColumns() {
    static const std::vector<TableColumn> columns = {
        {"VERILISTARIHI", "datetime"},
        {"SIRANO", "int32"},
        {"SIPARISNO", "int32"},
        {"CARINO", "int32"},
        {"TARIH", "datetime"},
        {"AKTAR", "int32"},
        {"STOKNO", "int32"},
        {"BARKOD", "text"},
        {"FINISHKOD", "text"},
        {"OEMNO", "text"},
        {"STOKADI", "text"},
        {"MIKTAR", "double"},
        {"BIRIMFIYAT", "double"},
        {"ILKFIYAT", "double"},
        {"TUTAR", "double"},
        {"INDIRIMORANI1", "double"},
        {"INDIRIMORANI2", "double"},
        {"INDIRIMORANI3", "double"},
        {"INDIRIMTUTAR", "double"},
        {"NETBIRIMFIYAT", "double"},
        {"KDV", "double"},
        {"VERGITUTARI", "double"},
        {"NETTUTAR", "double"},
        {"KUR", "text"},
        {"KURTL", "double"},
        {"VERENIDNO", "int32"},
        {"TESLIMID", "int32"},
        {"KARGOID", "int32"},
        {"IDNO", "int32"},
        {"VERENSIRANO", "int32"},
        {"SAAT", "text"},
        {"ACIKLAMA", "text"},
        {"VEREN", "text"},
        {"CARIKOD", "text"},
        {"CARIADI", "text"},
        {"OEM1", "text"},
        {"OEM3", "text"},
        {"OEM2", "text"},
        {"OEM4", "text"},
        {"DIGERADI", "text"},
        {"DPKOD", "text"},
        {"PKOD", "text"},
        {"STOK_STOKNO", "int32"},
        {"URETICIKODU", "text"},
        {"MARKA", "text"},
        {"MODEL", "text"},
        {"ANAGRUP", "text"},
        {"OZELKOD", "text"},
        {"TESLIM", "text"},
        {"KARGO", "text"},
        {"TESLIMEDILEN", "double"},
        {"KALAN", "double"},
        {"STOKHAR_NO", "int32"},
        {"ELDEKI", "double"},
        {"DURUM", "int32"},
        {"ALINANSIPARIS", "double"},
        {"VERILENSIPARIS", "double"},
    };
    return columns;
}

// Shared by the delivery modes and the cargo types: ID arrives as an Integer cell and ADI as a
// Text cell.
const std::vector<TableColumn>& idNameColumns() {
    static const std::vector<TableColumn> columns = {{"ID", "int32"}, {"ADI", "text"}};
    return columns;
}

// ADI comes before SIRANO here, so a storage must give the name first. TUR is int32 and so an
// Integer cell.
const std::vector<TableColumn>& cargoCompanyColumns() {
    static const std::vector<TableColumn> columns = {
        {"ADI", "text"}, {"SIRANO", "int32"}, {"UYARI", "text"}, {"TUR", "int32"}};
    return columns;
}

// DURUM is text here, while the line tables type DURUM as int32. The same column name can
// therefore need a different Cell member depending on the table, so the kind must come from that
// table's own list.
const std::vector<TableColumn>& previousOrderColumns() {
    // TUTAR is the order's amount with VAT: NETTUTAR (after discounts) plus VERGI.
    static const std::vector<TableColumn> columns = {
        {"CARINO", "int32"},    {"IDNO", "int32"},       {"TARIH", "datetime"},
        {"KUR", "text"},        {"KURTL", "double"},     {"VERENIDNO", "int32"},
        {"KARGO", "text"},      {"TESLIM", "text"},      {"VEREN", "text"},
        {"CARIKOD", "text"},    {"CARIADI", "text"},     {"VERGI", "double"},
        {"NETTUTAR", "double"}, {"TUTAR", "double"},     {"DURUM", "text"},
        {"KARGOADI", "text"},   {"VERENINNOTU", "text"}, {"ALANNOTU", "text"},
        {"SATICINOTU", "text"},
    };
    return columns;
}

// Ends at KALAN with 51 columns, keeping OEM1 to OEM4 in numeric order and leaving out ILKFIYAT.
const std::vector<TableColumn>& orderDetailColumns() {
    // KALAN is the quantity still open, TESLIMEDILEN the quantity delivered.
    static const std::vector<TableColumn> columns = {
        {"VERILISTARIHI", "datetime"},
        {"SIRANO", "int32"},
        {"SIPARISNO", "int32"},
        {"CARINO", "int32"},
        {"TARIH", "datetime"},
        {"AKTAR", "int32"},
        {"STOKNO", "int32"},
        {"BARKOD", "text"},
        {"FINISHKOD", "text"},
        {"OEMNO", "text"},
        {"STOKADI", "text"},
        {"MIKTAR", "double"},
        {"BIRIMFIYAT", "double"},
        {"TUTAR", "double"},
        {"INDIRIMORANI1", "double"},
        {"INDIRIMORANI2", "double"},
        {"INDIRIMORANI3", "double"},
        {"INDIRIMTUTAR", "double"},
        {"NETBIRIMFIYAT", "double"},
        {"KDV", "double"},
        {"VERGITUTARI", "double"},
        {"NETTUTAR", "double"},
        {"KUR", "text"},
        {"KURTL", "double"},
        {"VERENIDNO", "int32"},
        {"TESLIMID", "int32"},
        {"KARGOID", "int32"},
        {"IDNO", "int32"},
        {"VERENSIRANO", "int32"},
        {"SAAT", "text"},
        {"ACIKLAMA", "text"},
        {"VEREN", "text"},
        {"CARIKOD", "text"},
        {"CARIADI", "text"},
        {"OEM1", "text"},
        {"OEM2", "text"},
        {"OEM3", "text"},
        {"OEM4", "text"},
        {"DIGERADI", "text"},
        {"DPKOD", "text"},
        {"PKOD", "text"},
        {"STOK_STOKNO", "int32"},
        {"URETICIKODU", "text"},
        {"MARKA", "text"},
        {"MODEL", "text"},
        {"ANAGRUP", "text"},
        {"OZELKOD", "text"},
        {"TESLIM", "text"},
        {"KARGO", "text"},
        {"TESLIMEDILEN", "double"},
        {"KALAN", "double"},
    };
    return columns;
}

// BORC, ALACAK and BAKIYE are Real cells, TARIH is Real as a datetime, and KUR and D are text.
const std::vector<TableColumn>& statementColumns() {
    static const std::vector<TableColumn> columns = {
        {"CARINO", "int32"}, {"TARIH", "datetime"}, {"TURADI", "text"},   {"EVRAK", "text"},
        {"BORC", "double"},  {"ALACAK", "double"},  {"KUR", "text"},      {"BAKIYE", "double"},
        {"D", "text"},       {"IDNO", "int32"},     {"ACIKLAMA", "text"},
    };
    return columns;
}

// Each row carries the head fields first, then the item fields, then the amounts. The amounts come
// as a STOKHAR_TL… set and a STOKHAR_DOVIZ… set, with eight STOKHAR_INDIRIM and two STOKHAR_MASRAF
// columns, all Real. SUBE_NO and the IRSALIYE and SIPARIS type numbers are Integer.
const std::vector<TableColumn>& invoiceLineColumns() {
    static const std::vector<TableColumn> columns = {
        {"IDNO", "int32"},
        {"BELGENO", "text"},
        {"EVRAKNO", "text"},
        {"STOKHAR_HAREKETTARIHI", "datetime"},
        {"STOKHAR_SAAT", "text"},
        {"STOKHAR_HAREKETTIPI2", "text"},
        {"STOKHAR_VADE", "int32"},
        {"STOKHAR_CARINO", "int32"},
        {"STOKCARIKOD", "text"},
        {"SATICIADI", "text"},
        {"SUBE_NO", "int32"},
        {"IRSALIYEEVRAKNO", "text"},
        {"STOKHAR_IRSTARIHI", "datetime"},
        {"IRSALIYETIPINO", "int32"},
        {"IRSALIYETIP2", "text"},
        {"SIPARISEVRAKNO", "text"},
        {"SIPARISTARIHI", "datetime"},
        {"SIPARISTIPI", "int32"},
        {"BARKOD", "text"},
        {"OEMNO", "text"},
        {"STOKADI", "text"},
        {"ENADI", "text"},
        {"FINISHKOD", "text"},
        {"URETICIKODU", "text"},
        {"DPKOD", "text"},
        {"PKOD", "text"},
        {"MARKA", "text"},
        {"MODEL", "text"},
        {"ANAGRUP", "text"},
        {"OZELKOD", "text"},
        {"BIRIM", "text"},
        {"SATIRACIKLMASI", "text"},
        {"STOKHAR_MIKTAR", "double"},
        {"STOKHAR_TLBIRIMFIYATI", "double"},
        {"STOKHAR_TLTUTAR", "double"},
        {"STOKHAR_INDIRIM1", "double"},
        {"STOKHAR_INDIRIM2", "double"},
        {"STOKHAR_INDIRIM3", "double"},
        {"STOKHAR_INDIRIM4", "double"},
        {"STOKHAR_INDIRIM5", "double"},
        {"STOKHAR_INDIRIM6", "double"},
        {"STOKHAR_INDIRIM7", "double"},
        {"STOKHAR_INDIRIM8", "double"},
        {"STOKHAR_MASRAF1", "double"},
        {"STOKHAR_MASRAF2", "double"},
        {"KDV", "double"},
        {"STOKHAR_TOPLAMINDIRIM", "double"},
        {"STOKHAR_TOPLAMMASRAF", "double"},
        {"STOKHAR_NETTLBIRIMFIYATI", "double"},
        {"STOKHAR_NETTLTUTAR", "double"},
        {"STOKHAR_TLVERGI", "double"},
        {"KUR_KURSIMGE", "text"},
        {"STOKHAR_KURTL", "double"},
        {"STOKHAR_DOVIZBIRIMFIYATI", "double"},
        {"STOKHAR_DOVIZTUTAR", "double"},
        {"STOKHAR_DOVIZVERGI", "double"},
        {"STOKHAR_DOVIZTOPLAMINDIRIM", "double"},
        {"STOKHAR_DOVIZTOPLAMMASRAF", "double"},
        {"STOKHAR_NETDOVIZBIRIMFIYATI", "double"},
        {"STOKHAR_NETDOVIZTUTAR", "double"},
        {"STOKHAR_PARTI", "text"},
        {"STOKHAR_BEDEN", "text"},
        {"STOKHAR_RENK", "text"},
    };
    return columns;
}

// All six amount columns are double, so IDNO is the only Integer cell.
const std::vector<TableColumn>& invoiceTotalColumns() {
    static const std::vector<TableColumn> columns = {
        {"IDNO", "int32"},          {"TOPLAM", "double"}, {"TOPLAMINDIRIM", "double"},
        {"TOPLAMMASRAF", "double"}, {"MATRAH", "double"}, {"KDVTUTAR", "double"},
        {"KDVDAHIL", "double"},
    };
    return columns;
}

// Unlike the other lists, these names are mixed case, carry non-ASCII letters, and "Döviz Tutar"
// contains a space. Anything matching columns by name must match them exactly. Vade is a datetime
// here, while the customer table's VADE is int32.
const std::vector<TableColumn>& collectionColumns() {
    static const std::vector<TableColumn> columns = {
        {"Tarih", "datetime"}, {"Türü", "text"},          {"Cins", "text"}, {"EvrakNo", "text"},
        {"Vade", "datetime"},  {"Tutar", "double"},       {"Kur", "text"},  {"KurTL", "double"},
        {"Açıklama", "text"},  {"Döviz Tutar", "double"}, {"Ref", "text"},  {"Saat", "text"},
    };
    return columns;
}

// TLBAKIYE and INDIRIM are the only Real columns. The basket and order-status columns, VADE and
// the two VADEKONTROL columns are int32, and the rest are text, including DURUM.
const std::vector<TableColumn>& customerColumns() {
    static const std::vector<TableColumn> columns = {
        {"CARINO", "int32"},
        {"CARIKOD", "text"},
        {"CARIADI", "text"},
        {"SATICISI", "text"},
        {"TLBAKIYE", "double"},
        {"DURUM", "text"},
        {"SEPET", "int32"},
        {"ALINDI", "int32"},
        {"ONAYLANDI", "int32"},
        {"GORULDU", "int32"},
        {"HAZIRLANDI", "int32"},
        {"PARCALIHAZIRLANDI", "int32"},
        {"OZELKOD", "text"},
        {"KOD1", "text"},
        {"KOD2", "text"},
        {"KOD3", "text"},
        {"KOD4", "text"},
        {"KOD5", "text"},
        {"TEL1", "text"},
        {"TEL2", "text"},
        {"ILCE", "text"},
        {"IL", "text"},
        {"GSM", "text"},
        {"YETKILI", "text"},
        {"INDIRIM", "double"},
        {"VADE", "int32"},
        {"VADEKONTROLGUN", "int32"},
        {"VADEKONTROLAY", "int32"},
        {"VERGIDAIRESI", "text"},
        {"VERGINO", "text"},
        {"ADRES1", "text"},
        {"ADRES2", "text"},
        {"ANAGRUP", "text"},
        {"ALTGRUP", "text"},
        {"FAX1", "text"},
        {"FAX2", "text"},
        {"EMAIL", "text"},
    };
    return columns;
}

// Four Integer columns, with BAKIYE, typed double, as a Real cell.
const std::vector<TableColumn>& tabCountColumns() {
    static const std::vector<TableColumn> columns = {{"SEPET", "int32"},
                                                     {"YENISTOK", "int32"},
                                                     {"KAMPANYALI", "int32"},
                                                     {"DUYURU", "int32"},
                                                     {"BAKIYE", "double"}};
    return columns;
}

// SIRANO is the only Integer column; ACIKLAMA and DOSYAYOL are text.
const std::vector<TableColumn>& documentColumns() {
    static const std::vector<TableColumn> columns = {
        {"SIRANO", "int32"}, {"ACIKLAMA", "text"}, {"DOSYAYOL", "text"}};
    return columns;
}

}  // namespace kv::server
