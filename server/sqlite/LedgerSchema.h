// The schema step of the account ledger: every debit and credit movement of an account, the
// invoices (sales and returns) with their lines, and the rows of the collection and payment
// documents.
//
// Money is kept in whole kuruş (_kr) and rates in hundredths of a percent (_onbinde). A
// movement's amount is its document's: an invoice's total with VAT, a collection's rows
// added up. An account's `tlborc` and `tlalacak` are the sums of its movements.
#pragma once

namespace kv::server {

inline constexpr const char kLedgerSchema[] = R"sql(
CREATE TABLE cari_hareketler (
  id INTEGER PRIMARY KEY,
  carino INTEGER NOT NULL REFERENCES cariler(carino),
  tarih TEXT NOT NULL,
  tur TEXT NOT NULL CHECK (tur IN ('devir', 'fatura', 'iade', 'tahsilat', 'tediye')),
  turadi TEXT NOT NULL,
  evrakno TEXT NOT NULL,
  aciklama TEXT NOT NULL DEFAULT '',
  borc_kr INTEGER NOT NULL DEFAULT 0 CHECK (borc_kr >= 0),
  alacak_kr INTEGER NOT NULL DEFAULT 0 CHECK (alacak_kr >= 0),
  kur TEXT NOT NULL DEFAULT 'TL'
);
CREATE INDEX cari_hareketler_cari ON cari_hareketler(carino, tarih, id);
CREATE TABLE faturalar (
  hareketid INTEGER PRIMARY KEY REFERENCES cari_hareketler(id),
  saticino INTEGER REFERENCES saticilar(saticino),
  vade_gun INTEGER NOT NULL DEFAULT 0,
  irsaliyeno TEXT NOT NULL DEFAULT '',
  irsaliye_tarihi TEXT,
  siparisno TEXT NOT NULL DEFAULT '',
  siparis_tarihi TEXT
);
CREATE TABLE fatura_satirlari (
  id INTEGER PRIMARY KEY,
  hareketid INTEGER NOT NULL REFERENCES faturalar(hareketid),
  sira INTEGER NOT NULL,
  stokno INTEGER NOT NULL REFERENCES stoklar(stokno),
  miktar REAL NOT NULL CHECK (miktar > 0),
  birimfiyat_kr INTEGER NOT NULL CHECK (birimfiyat_kr >= 0),
  indirim1_onbinde INTEGER NOT NULL DEFAULT 0,
  kdv_onbinde INTEGER NOT NULL,
  tutar_kr INTEGER NOT NULL,
  indirimtutar_kr INTEGER NOT NULL,
  netbirimfiyat_kr INTEGER NOT NULL,
  nettutar_kr INTEGER NOT NULL,
  vergitutari_kr INTEGER NOT NULL,
  aciklama TEXT NOT NULL DEFAULT ''
);
CREATE INDEX fatura_satirlari_fatura ON fatura_satirlari(hareketid, sira);
CREATE TABLE tahsilat_satirlari (
  id INTEGER PRIMARY KEY,
  hareketid INTEGER NOT NULL REFERENCES cari_hareketler(id),
  sira INTEGER NOT NULL,
  cins TEXT NOT NULL,
  vade TEXT NOT NULL,
  tutar_kr INTEGER NOT NULL CHECK (tutar_kr > 0),
  aciklama TEXT NOT NULL DEFAULT '',
  ref TEXT NOT NULL DEFAULT ''
);
CREATE INDEX tahsilat_satirlari_evrak ON tahsilat_satirlari(hareketid, sira);
)sql";

// The schema step that ties an invoice line to the order line it invoices: what of an order
// line has been invoiced is the sum of its invoice lines' quantities, so the same delivered
// quantity can never be invoiced twice (OrderAdminStore.cpp).
inline constexpr const char kOrderInvoiceSchema[] = R"sql(
ALTER TABLE fatura_satirlari ADD COLUMN siparis_satirno INTEGER REFERENCES siparis_satirlari(sirano);
CREATE INDEX fatura_satirlari_siparis ON fatura_satirlari(siparis_satirno);
)sql";

}  // namespace kv::server
