/*
 * Reads an account's ledger from SQLite in the wire's table shapes and writes invoice lines. Each
 * reader prepares one query, binds the account number as ?1 and, for documents, the movement id as
 * ?2, then streams the rows through readTable into the caller's sink. Every document query also
 * requires h.carino = ?1, so a movement of another account gives no rows. The SQL turns stored
 * times into day numbers, kuruş into lira by dividing by 100, and hundredths of a percent into
 * percent. InvoiceLineWriter prepares its insert once and reuses it for each line.
 */
#include "sqlite/LedgerStore.h"

#include <string>

#include "sqlite/BasketStore.h"

namespace kv::server {

namespace {

// A stored time ("YYYY-MM-DDTHH:MM:SS") as the wire's date number: days since 1899-12-30.
#define KV_DAYS(x) "(julianday(" x ") - 2415018.5)"

// The running balance is summed over every movement of the account, so rows of a date
// range carry the balance of the movements before it.
const char* const kStatementRows = R"sql(
SELECT carino, )sql" KV_DAYS("date(tarih)") R"sql(, turadi, evrakno, borc_kr / 100.0,
       alacak_kr / 100.0, kur, bakiye_kr / 100.0,
       CASE WHEN bakiye_kr > 0 THEN 'B' WHEN bakiye_kr < 0 THEN 'A' ELSE ' ' END, id, aciklama
FROM (SELECT h.*, sum(borc_kr - alacak_kr) OVER (ORDER BY tarih, id) AS bakiye_kr
      FROM cari_hareketler h WHERE carino = ?1)
)sql";

// The window sum runs in the subquery over all of the account's rows, before the range's WHERE
// filters them. With a debit of 100 and a later credit of 40, a range that starts at the credit
// shows it with balance 60 and 'B'. The window and the outer query both order by tarih, id, so the
// running balance follows the row order.
const std::string kStatementSelect = std::string(kStatementRows) + "ORDER BY tarih, id";
// ?2 the first day, ?3 the day after the last, as "YYYY-MM-DD".
const std::string kStatementRangeSelect =
    std::string(kStatementRows) + "WHERE tarih >= ?2 AND tarih < ?3 ORDER BY tarih, id";

// The date condition sits in the LEFT JOIN's ON, so an account with no earlier movements still
// gives one row: zeros, count 0 and a blank letter, since the sum of no rows is NULL. The WHERE on
// carino gives no row for an account that does not exist.
const char* const kStatementOpeningSelect = R"sql(
SELECT c.carino, c.carikod, c.cariadi, julianday(?2) - 2415018.5,
       coalesce(sum(h.borc_kr), 0) / 100.0, coalesce(sum(h.alacak_kr), 0) / 100.0,
       coalesce(sum(h.borc_kr - h.alacak_kr), 0) / 100.0,
       CASE WHEN sum(h.borc_kr - h.alacak_kr) > 0 THEN 'B'
            WHEN sum(h.borc_kr - h.alacak_kr) < 0 THEN 'A' ELSE ' ' END,
       count(h.id)
FROM cariler c
LEFT JOIN cari_hareketler h ON h.carino = c.carino AND h.tarih < ?2
WHERE c.carino = ?1
GROUP BY c.carino)sql";

// The constant columns fill wire columns this ledger does not keep. Their positions must match
// invoiceLineColumns() exactly, because readTable reads by position.
const char* const kInvoiceLineSelect = R"sql(
SELECT h.id, h.evrakno, h.evrakno, )sql" KV_DAYS("date(h.tarih)") R"sql(, time(h.tarih),
       h.turadi, f.vade_gun, h.carino, c.carikod, coalesce(sa.adi, ''), 1,
       f.irsaliyeno, )sql" KV_DAYS("f.irsaliye_tarihi") R"sql(, 1, 'Satış İrsaliyesi',
       f.siparisno, )sql" KV_DAYS("f.siparis_tarihi") R"sql(, 1,
       s.barkod, s.oemno, s.adi, s.digeradi, s.finishkod, s.ureticikodu, s.dpkod, s.pkod,
       s.marka, s.model, s.anagrup, s.ozelkod, s.birim, l.aciklama,
       l.miktar, l.birimfiyat_kr / 100.0, l.tutar_kr / 100.0, l.indirim1_onbinde / 100.0,
       0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
       l.kdv_onbinde / 100.0, l.indirimtutar_kr / 100.0, 0.0, l.netbirimfiyat_kr / 100.0,
       l.nettutar_kr / 100.0, l.vergitutari_kr / 100.0,
       'TL', 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, '', '', ''
FROM fatura_satirlari l
JOIN faturalar f ON f.hareketid = l.hareketid
JOIN cari_hareketler h ON h.id = l.hareketid
JOIN stoklar s ON s.stokno = l.stokno
JOIN cariler c ON c.carino = h.carino
LEFT JOIN saticilar sa ON sa.saticino = f.saticino
WHERE l.hareketid = ?2 AND h.carino = ?1
ORDER BY l.sira, l.id)sql";

// The totals are the lines' amounts added up; the movement's amount is the same sum
// (written together with the lines, LedgerDemo.cpp).
const char* const kInvoiceTotalSelect = R"sql(
SELECT h.id, sum(l.tutar_kr) / 100.0, sum(l.indirimtutar_kr) / 100.0, 0.0,
       sum(l.nettutar_kr) / 100.0, sum(l.vergitutari_kr) / 100.0,
       (sum(l.nettutar_kr) + sum(l.vergitutari_kr)) / 100.0
FROM cari_hareketler h
JOIN faturalar f ON f.hareketid = h.id
JOIN fatura_satirlari l ON l.hareketid = h.id
WHERE h.id = ?2 AND h.carino = ?1
GROUP BY h.id)sql";

// The tur condition makes an invoice's id read as no rows here, even for the right account.
const char* const kCollectionSelect = R"sql(
SELECT )sql" KV_DAYS("date(h.tarih)") R"sql(, h.turadi, t.cins, h.evrakno,
       )sql" KV_DAYS("t.vade") R"sql(, t.tutar_kr / 100.0, 'TL', 1.0, t.aciklama, 0.0, t.ref,
       strftime('%H:%M', h.tarih)
FROM tahsilat_satirlari t
JOIN cari_hareketler h ON h.id = t.hareketid
WHERE t.hareketid = ?2 AND h.carino = ?1 AND h.tur IN ('tahsilat', 'tediye')
ORDER BY t.sira, t.id)sql";

#undef KV_DAYS

// All three document queries number their parameters the same way, ?1 the account and ?2 the
// movement, so one helper binds them all.
int readDocument(Database& db, const char* sql, int carino, int idnosu,
                 const std::vector<TableColumn>& columns, TableSink& out) {
    Statement st = db.prepare(sql);
    st.bind(1, carino).bind(2, idnosu);
    return readTable(st, columns, out);
}

}  // namespace

int readStatement(Database& db, int carino, TableSink& out) {
    Statement st = db.prepare(kStatementSelect);
    st.bind(1, carino);
    return readTable(st, statementColumns(), out);
}

// Both days are included. The upper bound is the day after son as a string, so a movement at 18:00
// on the last day still compares below it, while the next day's midnight does not.
int readStatementBetween(Database& db, int carino, QDate ilk, QDate son, TableSink& out) {
    Statement st = db.prepare(kStatementRangeSelect);
    st.bind(1, carino)
        .bind(2, ilk.toString(Qt::ISODate).toStdString())
        .bind(3, son.addDays(1).toString(Qt::ISODate).toStdString());
    return readTable(st, statementColumns(), out);
}

const std::vector<TableColumn>& statementOpeningColumns() {
    static const std::vector<TableColumn> columns = {
        {"CARINO", "int32"},   {"CARIKOD", "text"}, {"CARIADI", "text"},
        {"TARIH", "datetime"}, {"BORC", "double"},  {"ALACAK", "double"},
        {"BAKIYE", "double"},  {"D", "text"},       {"HAREKETSAYISI", "int32"}};
    return columns;
}

// Movements count only if they fall strictly before the start of gun, because gun is bound as a
// bare date.
int readStatementOpening(Database& db, int carino, QDate gun, TableSink& out) {
    Statement st = db.prepare(kStatementOpeningSelect);
    st.bind(1, carino).bind(2, gun.toString(Qt::ISODate).toStdString());
    return readTable(st, statementOpeningColumns(), out);
}

int readInvoiceLines(Database& db, int carino, int idnosu, TableSink& out) {
    return readDocument(db, kInvoiceLineSelect, carino, idnosu, invoiceLineColumns(), out);
}

int readInvoiceTotals(Database& db, int carino, int idnosu, TableSink& out) {
    return readDocument(db, kInvoiceTotalSelect, carino, idnosu, invoiceTotalColumns(), out);
}

int readCollection(Database& db, int carino, int idnosu, TableSink& out) {
    return readDocument(db, kCollectionSelect, carino, idnosu, collectionColumns(), out);
}

// There is no account check here, so a caller can find a movement's owner before reading it as
// that account.
std::optional<int> readMovementOwner(Database& db, int idnosu) {
    Statement st = db.prepare("SELECT carino FROM cari_hareketler WHERE id = ?1");
    st.bind(1, idnosu);
    if (!st.step())
        return std::nullopt;
    return int(st.getInt(0));
}

// nullif stores an siparisSatir of 0 as NULL, so such a line refers to no order line.
InvoiceLineWriter::InvoiceLineWriter(Database& db)
    : line_(db.prepare(R"sql(
INSERT INTO fatura_satirlari (hareketid, sira, stokno, miktar, birimfiyat_kr, indirim1_onbinde,
                              kdv_onbinde, tutar_kr, indirimtutar_kr, netbirimfiyat_kr,
                              nettutar_kr, vergitutari_kr, aciklama, siparis_satirno)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, nullif(?14, 0)))sql")) {}

std::int64_t InvoiceLineWriter::add(std::int64_t hareketid, int sira, std::int64_t stokno,
                                    double miktar, std::int64_t fiyatKr, int indirimOnbinde,
                                    int kdvOnbinde, std::string_view aciklama,
                                    std::int64_t siparisSatir) {
    // The stored amounts come from lineAmounts, the same pricing as basket lines, so a line priced
    // in a basket keeps its figures on the invoice.
    const LineAmounts a = lineAmounts(miktar, fiyatKr, indirimOnbinde, kdvOnbinde);
    line_.bind(1, hareketid)
        .bind(2, sira)
        .bind(3, stokno)
        .bind(4, miktar)
        .bind(5, fiyatKr)
        .bind(6, indirimOnbinde)
        .bind(7, kdvOnbinde)
        .bind(8, a.tutar)
        .bind(9, a.indirimTutar)
        .bind(10, a.netBirimFiyat)
        .bind(11, a.netTutar)
        .bind(12, a.vergiTutari)
        .bind(13, aciklama)
        .bind(14, siparisSatir)
        .run();
    // reset lets the next add rebind all fourteen parameters and run the same prepared insert
    // again.
    line_.reset();
    // This is the net amount plus VAT in kuruş; a caller adds these up to get the movement's
    // amount.
    return a.netTutar + a.vergiTutari;
}

}  // namespace kv::server
