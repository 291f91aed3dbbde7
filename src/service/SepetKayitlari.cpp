/*
 * Builds the basket's choice lists from server tables. Each hepsi checks the table's columns
 * first, then reads every row, in order, into one record.
 */
#include "service/SepetKayitlari.h"

#include "service/Kayitlar.h"

namespace kv::service {

std::vector<DeliveryChoice> DeliveryChoice::hepsi(const platform::MemTable& t, QStringView kayit) {
    // Checked before any row is read, so a missing column throws before the list is built; an
    // empty table gives an empty list.
    kolonlariDenetle(t, kayit, kColumns);
    std::vector<DeliveryChoice> v;
    v.reserve(std::size_t(t.rowCount()));
    for (int row = 0; row < t.rowCount(); ++row) {
        const SatirOkuyucu r(t, row, kayit);
        v.push_back({int(r.tamsayi(Kolon::Id)), r.gorunen(Kolon::Adi)});
    }
    return v;
}

std::vector<CargoCompany> CargoCompany::hepsi(const platform::MemTable& t) {
    // The record name used by the column check and by each row read.
    const QStringView kayit = u"kargo firması";
    kolonlariDenetle(t, kayit, kColumns);
    std::vector<CargoCompany> v;
    v.reserve(std::size_t(t.rowCount()));
    for (int row = 0; row < t.rowCount(); ++row) {
        const SatirOkuyucu r(t, row, kayit);
        v.push_back({r.gorunen(Kolon::Adi), int(r.tamsayi(Kolon::SiraNo)), r.gorunen(Kolon::Uyari),
                     int(r.tamsayi(Kolon::Tur))});
    }
    return v;
}

}  // namespace kv::service
