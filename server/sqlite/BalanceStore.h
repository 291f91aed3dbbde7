// Open balances: the quantities of an account's order lines that have not gone out yet, and
// the changes a dealer or representative makes to them. Each change is one transaction; a
// refusal (StorageError, Refused) leaves everything as it was.
#pragma once

#include <QString>
#include <cstdint>

#include "sqlite/Sqlite.h"
#include "storage/Storage.h"

namespace kv::server {

// Schema step 8: an order line's price as it was ordered once it has been changed
// (ilkfiyat_kr, empty until then), and the record of every balance change.
inline constexpr const char kBalanceSchema[] = R"sql(
ALTER TABLE siparis_satirlari ADD COLUMN ilkfiyat_kr INTEGER;
CREATE INDEX siparis_satirlari_acik ON siparis_satirlari(siparisno) WHERE bakiye > 0;
CREATE TABLE bakiye_degisiklikleri (
  id INTEGER PRIMARY KEY,
  satirno INTEGER NOT NULL REFERENCES siparis_satirlari(sirano),
  tur TEXT NOT NULL CHECK (tur IN ('sil', 'miktar', 'fiyat')),
  eski_bakiye REAL NOT NULL,
  yeni_bakiye REAL NOT NULL,
  eski_fiyat_kr INTEGER NOT NULL,
  yeni_fiyat_kr INTEGER NOT NULL,
  eski_indirim_onbinde INTEGER NOT NULL,
  yeni_indirim_onbinde INTEGER NOT NULL,
  kullanici INTEGER NOT NULL,
  zaman TEXT NOT NULL
);
CREATE INDEX bakiye_degisiklikleri_satir ON bakiye_degisiklikleri(satirno);
)sql";

// The status of an order whose every open quantity was closed before anything went out.
inline constexpr const char* kOrderCancelled = "İptal Edildi";

// The account of an order line's order and the line's item; nullopt when there is no such
// line.
std::optional<Storage::LineOwner> readOrderLineOwner(Database& db, std::int64_t satir);

// Delete closes the line's open quantity (only when the balance sent is still the line's);
// Quantity sets it (whole hundredths above 0: a balance above what of the order is still
// undelivered grows the ordered quantity to delivered + balance, and the line's amounts
// with it); Price reprices the line (its amounts from its quantity, the new price and
// discount and its own VAT rate; the first price is kept). An order with no open quantity
// left after a change is "Teslim Edildi", or "İptal Edildi" when nothing of it went out.
// Refused: a line that is not the account's or has no open balance, numbers or codes that
// are not the line's, values out of bounds.
void changeBalance(Database& db, const BalanceChange& change);

}  // namespace kv::server
