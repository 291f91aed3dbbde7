/*
 * Stores and reads dealer baskets, shipping choices and orders in SQLite. Lira and percent inputs
 * are turned into whole kuruş and hundredths of a percent before any row is written. Each writer
 * opens a Transaction on the given connection, checks that the referenced account, item, giver or
 * choices exist, writes, and reaches commit only at its end. Basket lines carry a selection flag,
 * sec. placeOrder copies an account's selected lines into order lines and deletes them from sepet
 * in the same transaction. It also records an optional key, so a repeated request gets the first
 * order's number back.
 */
#include "sqlite/BasketStore.h"

#include "storage/Quantity.h"

#include "core/Text.h"

#include <QDateTime>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "money/Kurus.h"

namespace kv::server {

namespace {

// Status text written both on a new order row and on that order's first siparis_durumlari record.
constexpr const char* kOrderReceived = "Alındı";

std::string u8(const QString& s) {
    return s.toStdString();
}
// Local time as stored: "YYYY-MM-DDTHH:MM:SS", which SQLite's date functions read.
std::string now() {
    // Every stamp has this one fixed width, so comparing two stamps as text puts them in time
    // order; the key pruning in placeOrder relies on this when it compares with <.
    return u8(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
}

// Both ends are inclusive, so within(100.0, 0, 100) is true; NaN and infinities fail before the
// comparisons are made.
bool within(double v, double lo, double hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

// Only the quantity gets the whole-hundredths test. Price, discount and VAT need only lie in
// range, since kurus() and onbinde() round them later; an indirim of 100.5, for example, is
// refused.
bool valuesValid(const BasketLineInput& l) {
    return quantityValid(l.miktar) && within(l.fiyat, 0, kMaxUnitPrice) &&
           within(l.indirim, 0, 100) && within(l.kdv, 0, 100);
}

// A presence test: true when the query yields at least one row for the bound id or ids.
bool exists(Database& db, const char* sql, int a) {
    auto st = db.prepare(sql);
    st.bind(1, a);
    return st.step();
}
bool exists(Database& db, const char* sql, int a, int b) {
    auto st = db.prepare(sql);
    st.bind(1, a).bind(2, b);
    return st.step();
}

// A giver is a user of the server; 0 names none (a line or order made without a login record).
bool giverKnown(Database& db, int verenid) {
    return verenid == 0 || exists(db, "SELECT 1 FROM kullanicilar WHERE sirano = ?1", verenid);
}

// Crash tests stop an order at a chosen point: KAVELTRIM_TEST_ORDER_PAUSE set to
// "before-commit:FILE" or "after-commit:FILE" makes placeOrder create FILE at that point
// and wait while FILE exists (two minutes at most). Unset, as it is outside tests, nothing
// happens.
void pauseForTest(std::string_view phase) {
    // Parsed once, on the first call, and kept for the life of the process. A value with no colon,
    // or with nothing after the colon, leaves config.second empty and turns every pause off.
    static const std::pair<std::string, std::string> config =
        []() -> std::pair<std::string, std::string> {
        const char* v = std::getenv("KAVELTRIM_TEST_ORDER_PAUSE");
        if (!v)
            return {};
        const std::string s(v);
        const auto colon = s.find(':');
        if (colon == std::string::npos)
            return {};
        return {s.substr(0, colon), s.substr(colon + 1)};
    }();
    if (config.second.empty() || config.first != phase)
        return;
    // The file holds the phase name; a test waits for it to appear, then deletes it to let the
    // order go on.
    std::ofstream(config.second) << phase << '\n';
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // Polls every 10 ms; once the two minutes are up the order goes on even if the file is still
    // there.
    while (std::filesystem::exists(config.second) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// A basket line with its item and account, in the columns of basketLineColumns().
const char* const kLineSelect = R"sql(
SELECT l.sirano, NULL, NULL, l.carino, c.carikod, c.cariadi,
       julianday(date(l.zaman)) - 2415018.5, time(l.zaman), julianday(l.zaman) - 2415018.5,
       0, l.sec, l.stokno, l.stokno, l.barkod, l.stokadi,
       s.finishkod, s.oemno, s.oem1, s.oem2, s.oem3, s.oem4, s.digeradi, s.dpkod, s.pkod,
       s.ureticikodu, s.marka, s.model, s.anagrup, s.ozelkod,
       l.miktar, l.birimfiyat_kr / 100.0, l.indirim1_onbinde / 100.0,
       l.indirim2_onbinde / 100.0, l.indirim3_onbinde / 100.0, l.netbirimfiyat_kr / 100.0,
       l.kdv_onbinde / 100.0, l.tutar_kr / 100.0, l.indirimtutar_kr / 100.0,
       l.nettutar_kr / 100.0, l.vergitutari_kr / 100.0,
       (l.nettutar_kr + l.vergitutari_kr) / 100.0,
       'TL', 1.0, l.aciklama, coalesce(k.adi, ''), l.verenid, l.verensatici, NULL, NULL,
       s.durum, s.kalan, l.kampanya, s.resim
FROM sepet l
JOIN stoklar s ON s.stokno = l.stokno
JOIN cariler c ON c.carino = l.carino
LEFT JOIN kullanicilar k ON k.sirano = l.verenid
WHERE l.carino = ?1
ORDER BY l.sirano)sql";

// The table name is spliced into the SQL text rather than bound; within this file it only ever
// receives the two fixed names passed by readDeliveryModes and readCargoTypes.
int readIdNameTable(Database& db, const char* table, TableSink& out) {
    Statement st = db.prepare(std::string("SELECT id, adi FROM ") + table + " ORDER BY sira, id");
    return readTable(st, idNameColumns(), out);
}

// Binds a line's amounts to ?first .. ?first + 4, in the order of the basket's columns
// tutar_kr, indirimtutar_kr, netbirimfiyat_kr, nettutar_kr, vergitutari_kr.
Statement& bindAmounts(Statement& st, int first, const LineAmounts& a) {
    // The parameter numbers must match the caller's SQL: addBasketLine passes 9 (?9..?13),
    // updateBasketLine passes 4 (?4..?8).
    return st.bind(first, a.tutar)
        .bind(first + 1, a.indirimTutar)
        .bind(first + 2, a.netBirimFiyat)
        .bind(first + 3, a.netTutar)
        .bind(first + 4, a.vergiTutari);
}

}  // namespace

// Delegates to money::Kurus; for example, 2.5 TL becomes 250 kuruş.
std::int64_t kurus(double tl) {
    return money::Kurus::tlYaDaSifir(tl).kurus();
}
// For example, an 18 % rate becomes 1800 hundredths of a percent.
int onbinde(double percent) {
    return money::Oran::yuzde(percent).onbinde;
}

// Two tests: the range, then whether the quantity times 100 lies within 1e-6 of its whole
// hundredths; 12.75 gives 1275.0 and passes, while 0.001 already fails the range.
bool quantityValid(double miktar) {
    return within(miktar, kMinQuantity, kMaxQuantity) &&
           std::abs(miktar * 100 - double(hundredths(miktar))) < 1e-6;
}

// Passes the quantity as hundredths, with the price and rates, to money::SatirHesapla, then
// unpacks its five kuruş amounts in LineAmounts order.
LineAmounts lineAmounts(double miktar, std::int64_t fiyatKr, int indirimOnbinde, int kdvOnbinde) {
    const money::SatirTutarlari s =
        money::SatirHesapla(money::Miktar{hundredths(miktar)}, money::Kurus::ile(fiyatKr),
                            money::Oran{indirimOnbinde}, money::Oran{kdvOnbinde});
    return {s.tutar.kurus(), s.indirimTutar.kurus(), s.netBirimFiyat.kurus(), s.netTutar.kurus(),
            s.vergiTutari.kurus()};
}

// Returns only the account's lines, by ascending sirano, in the column layout of kLineSelect.
int readBasket(Database& db, int carino, TableSink& out) {
    Statement st = db.prepare(kLineSelect);
    st.bind(1, carino);
    return readTable(st, basketLineColumns(), out);
}

int addBasketLine(Database& db, const BasketLineInput& l) {
    // Values are checked before any Transaction is opened, so a refused line touches the database
    // not at all.
    if (!valuesValid(l))
        return kLineInvalid;
    Transaction t(db);
    // A missing account or an unknown giver gives the same kLineNotFound answer as an unknown
    // item.
    if (!exists(db, "SELECT 1 FROM cariler WHERE carino = ?1", l.carino) ||
        !giverKnown(db, l.verenid))
        return kLineNotFound;
    std::string barkod, adi;
    {
        // The item's codes come from the catalogue, so a line always names its own item.
        auto item = db.prepare("SELECT barkod, adi FROM stoklar WHERE stokno = ?1");
        item.bind(1, l.stokno);
        if (!item.step())
            return kLineNotFound;
        barkod = item.getText(0);
        adi = item.getText(1);
    }
    // Price and rates are rounded once here, and the stored price, rates and amounts all come from
    // these same rounded numbers, so they agree with one another.
    const std::int64_t fiyat = kurus(l.fiyat);
    const int indirim = onbinde(l.indirim), kdv = onbinde(l.kdv);
    const LineAmounts a = lineAmounts(l.miktar, fiyat, indirim, kdv);
    // sec is written as 1, so a new line is selected for the next order; kampanya is stored as 1
    // for any positive input and 0 otherwise.
    Statement insert = db.prepare(R"sql(
INSERT INTO sepet (carino, stokno, barkod, stokadi, miktar, birimfiyat_kr, indirim1_onbinde,
                   kdv_onbinde, tutar_kr, indirimtutar_kr, netbirimfiyat_kr, nettutar_kr,
                   vergitutari_kr, kampanya, sec, verenid, verensatici, zaman)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, 1, ?15, ?16, ?17))sql");
    insert.bind(1, l.carino)
        .bind(2, l.stokno)
        .bind(3, barkod)
        .bind(4, adi)
        .bind(5, l.miktar)
        .bind(6, fiyat)
        .bind(7, indirim)
        .bind(8, kdv);
    bindAmounts(insert, 9, a)
        .bind(14, l.kampanya > 0 ? 1 : 0)
        .bind(15, l.verenid)
        .bind(16, l.verenSatici)
        .bind(17, now())
        .run();
    t.commit();
    return kLineStored;
}

// The line is matched by both sirano and carino, so another account's line gives kLineNotFound.
// VAT comes from the stored line, and l.kdv is only range-checked.
int updateBasketLine(Database& db, int sirano, const BasketLineInput& l) {
    if (!valuesValid(l))
        return kLineInvalid;
    Transaction t(db);
    int kdv = 0;
    {
        auto line = db.prepare("SELECT kdv_onbinde FROM sepet WHERE sirano = ?1 AND carino = ?2");
        line.bind(1, sirano).bind(2, l.carino);
        if (!line.step())
            return kLineNotFound;
        kdv = int(line.getInt(0));
    }
    const std::int64_t fiyat = kurus(l.fiyat);
    const int indirim = onbinde(l.indirim);
    const LineAmounts a = lineAmounts(l.miktar, fiyat, indirim, kdv);
    Statement update = db.prepare(R"sql(
UPDATE sepet SET miktar = ?1, birimfiyat_kr = ?2, indirim1_onbinde = ?3, tutar_kr = ?4,
                 indirimtutar_kr = ?5, netbirimfiyat_kr = ?6, nettutar_kr = ?7,
                 vergitutari_kr = ?8
WHERE sirano = ?9 AND carino = ?10)sql");
    update.bind(1, l.miktar).bind(2, fiyat).bind(3, indirim);
    bindAmounts(update, 4, a).bind(9, sirano).bind(10, l.carino).run();
    t.commit();
    return kLineStored;
}

// Copies the line into sepet_silinenler with the given reason, then deletes it. Both statements
// match sirano and carino, so another account's line is neither copied nor deleted and the result
// is 0.
int deleteBasketLine(Database& db, int carino, int sirano, const QString& aciklama, int silen) {
    Transaction t(db);
    db.prepare(R"sql(
INSERT INTO sepet_silinenler (carino, sepetsirano, stokno, miktar, aciklama, silen, zaman)
SELECT carino, sirano, stokno, miktar, ?3, ?4, ?5 FROM sepet WHERE sirano = ?1 AND carino = ?2)sql")
        .bind(1, sirano)
        .bind(2, carino)
        .bind(3, u8(aciklama))
        .bind(4, silen)
        .bind(5, now())
        .run();
    db.prepare("DELETE FROM sepet WHERE sirano = ?1 AND carino = ?2")
        .bind(1, sirano)
        .bind(2, carino)
        .run();
    // changes() reports the DELETE, the last statement run, so the result is 1 or 0.
    const int deleted = db.changes();
    t.commit();
    return deleted;
}

// Copies every line of the account into sepet_silinenler, with "barkod-stokadi" as the reason,
// before deleting them all; an empty basket returns 0.
int deleteBasket(Database& db, int carino, int silen) {
    Transaction t(db);
    db.prepare(R"sql(
INSERT INTO sepet_silinenler (carino, sepetsirano, stokno, miktar, aciklama, silen, zaman)
SELECT carino, sirano, stokno, miktar, barkod || '-' || stokadi, ?2, ?3
FROM sepet WHERE carino = ?1 ORDER BY sirano)sql")
        .bind(1, carino)
        .bind(2, silen)
        .bind(3, now())
        .run();
    db.prepare("DELETE FROM sepet WHERE carino = ?1").bind(1, carino).run();
    const int deleted = db.changes();
    t.commit();
    return deleted;
}

// Matches by sirano alone and reports whether a row was updated.
bool setBasketSelection(Database& db, int sirano, bool secili) {
    Transaction t(db);
    db.prepare("UPDATE sepet SET sec = ?1 WHERE sirano = ?2")
        .bind(1, secili ? 1 : 0)
        .bind(2, sirano)
        .run();
    const bool found = db.changes() > 0;
    t.commit();
    return found;
}

int readDeliveryModes(Database& db, TableSink& out) {
    return readIdNameTable(db, "teslim_turleri", out);
}

int readCargoTypes(Database& db, TableSink& out) {
    return readIdNameTable(db, "kargo_turleri", out);
}

// Lists only the companies of the given cargo type, ordered by sira, then sirano.
int readCargoCompanies(Database& db, int kargoTurId, TableSink& out) {
    Statement st = db.prepare(
        "SELECT adi, sirano, uyari, tur FROM kargo_firmalari WHERE tur = ?1 "
        "ORDER BY sira, sirano");
    st.bind(1, kargoTurId);
    return readTable(st, cargoCompanyColumns(), out);
}

// The primary key allows one order per giver and key; the index on zaman serves the pruning of old
// keys in placeOrder.
const char* const kOrderKeySchema = R"sql(
CREATE TABLE siparis_anahtarlari (
  verenid INTEGER NOT NULL,
  anahtar TEXT NOT NULL,
  siparisno INTEGER NOT NULL REFERENCES siparisler(sirano),
  zaman TEXT NOT NULL,
  PRIMARY KEY (verenid, anahtar)
);
CREATE INDEX siparis_anahtarlari_zaman ON siparis_anahtarlari(zaman);
)sql";

std::int64_t placeOrder(Database& db, const OrderInput& o) {
    // BEGIN IMMEDIATE: the write lock is taken before anything is read, so two orders of one
    // account (or an order and a basket change) follow one another and never interleave, and
    // a repeat of an order's key finds the first one's record.
    Transaction t(db);
    // An empty key skips both the lookup and the recording. A key already seen returns its stored
    // order number before any other check, even if the basket has changed since.
    if (!o.anahtar.isEmpty()) {
        auto st = db.prepare(
            "SELECT siparisno FROM siparis_anahtarlari WHERE verenid = ?1 AND anahtar = ?2");
        st.bind(1, o.verenid).bind(2, u8(o.anahtar));
        if (st.step())
            return st.getInt(0);
    }
    // Each choice must exist, and the cargo company must belong to the chosen cargo type; any
    // failure returns 0 before a single write.
    if (!exists(db, "SELECT 1 FROM cariler WHERE carino = ?1", o.carino) ||
        !exists(db, "SELECT 1 FROM teslim_turleri WHERE id = ?1", o.teslimId) ||
        !exists(db, "SELECT 1 FROM kargo_turleri WHERE id = ?1", o.kargoTurId) ||
        !exists(db, "SELECT 1 FROM kargo_firmalari WHERE sirano = ?1 AND tur = ?2", o.kargoFirmaId,
                o.kargoTurId) ||
        !giverKnown(db, o.verenid)) {
        return 0;
    }
    // Counted before the copy, so the copy and the delete below can each be checked against this
    // number.
    int selected = 0;
    {
        auto st = db.prepare("SELECT count(*) FROM sepet WHERE carino = ?1 AND sec = 1");
        st.bind(1, o.carino);
        st.step();
        selected = int(st.getInt(0));
    }
    if (selected == 0)
        return 0;

    const std::string zaman = now();
    db.prepare(R"sql(
INSERT INTO siparisler (carino, verenid, teslimid, kargoturid, kargofirmaid, aciklama, durum,
                        zaman)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))sql")
        .bind(1, o.carino)
        .bind(2, o.verenid)
        .bind(3, o.teslimId)
        .bind(4, o.kargoTurId)
        .bind(5, o.kargoFirmaId)
        .bind(6, u8(o.aciklama))
        .bind(7, kOrderReceived)
        .bind(8, zaman)
        .run();
    // Read right after the siparisler insert; the later inserts would change it.
    const std::int64_t siparisno = db.lastInsertId();
    db.prepare("INSERT INTO siparis_durumlari (siparisno, durum, zaman) VALUES (?1, ?2, ?3)")
        .bind(1, siparisno)
        .bind(2, kOrderReceived)
        .bind(3, zaman)
        .run();
    // Each order line keeps its basket line's sirano, bakiye starts equal to miktar, and the
    // amounts are copied as stored rather than recomputed.
    db.prepare(R"sql(
INSERT INTO siparis_satirlari
  (sirano, siparisno, stokno, barkod, stokadi, miktar, bakiye, birimfiyat_kr,
   indirim1_onbinde, indirim2_onbinde, indirim3_onbinde, kdv_onbinde, tutar_kr,
   indirimtutar_kr, netbirimfiyat_kr, nettutar_kr, vergitutari_kr, kampanya, verenid,
   verensatici, aciklama, zaman)
SELECT sirano, ?1, stokno, barkod, stokadi, miktar, miktar, birimfiyat_kr,
       indirim1_onbinde, indirim2_onbinde, indirim3_onbinde, kdv_onbinde, tutar_kr,
       indirimtutar_kr, netbirimfiyat_kr, nettutar_kr, vergitutari_kr, kampanya, verenid,
       verensatici, aciklama, zaman
FROM sepet WHERE carino = ?2 AND sec = 1 ORDER BY sirano)sql")
        .bind(1, siparisno)
        .bind(2, o.carino)
        .run();
    const int moved = db.changes();
    db.prepare("DELETE FROM sepet WHERE carino = ?1 AND sec = 1").bind(1, o.carino).run();
    // Both the copy and the delete must touch exactly the counted lines; otherwise DbError is
    // thrown and commit is never reached.
    if (moved != selected || db.changes() != selected)
        throw DbError("Sipariş satırları sepetle uyuşmuyor; sipariş kaydedilmedi");

    if (!o.anahtar.isEmpty()) {
        // Keys older than kOrderKeyDays are pruned on each keyed order. The text comparison works
        // because both sides use the same fixed-width stamp format.
        const std::string eski = u8(QDateTime::currentDateTime()
                                        .addDays(-kOrderKeyDays)
                                        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        db.prepare("DELETE FROM siparis_anahtarlari WHERE zaman < ?1").bind(1, eski).run();
        db.prepare(
              "INSERT INTO siparis_anahtarlari (verenid, anahtar, siparisno, zaman) "
              "VALUES (?1, ?2, ?3, ?4)")
            .bind(1, o.verenid)
            .bind(2, u8(o.anahtar))
            .bind(3, siparisno)
            .bind(4, zaman)
            .run();
    }

    // Crash tests can stop here, with every write done but not committed, and again just after the
    // commit.
    pauseForTest("before-commit");
    t.commit();
    pauseForTest("after-commit");
    return siparisno;
}

std::vector<OrderSummary> listOrders(Database& db) {
    std::vector<OrderSummary> out;
    auto head = db.prepare(R"sql(
SELECT o.sirano, o.zaman, o.carino, o.durum, t.adi, kt.adi, kf.adi, o.verenid, o.aciklama
FROM siparisler o
JOIN teslim_turleri t ON t.id = o.teslimid
JOIN kargo_turleri kt ON kt.id = o.kargoturid
JOIN kargo_firmalari kf ON kf.sirano = o.kargofirmaid
ORDER BY o.sirano)sql");
    while (head.step()) {
        OrderSummary s;
        s.sirano = head.getInt(0);
        s.zaman = q(head.getText(1));
        s.carino = int(head.getInt(2));
        s.durum = q(head.getText(3));
        s.teslim = q(head.getText(4));
        s.kargoTuru = q(head.getText(5));
        s.kargoFirma = q(head.getText(6));
        s.verenid = int(head.getInt(7));
        s.aciklama = q(head.getText(8));
        out.push_back(std::move(s));
    }
    // One statement serves every order's lines: it is bound per order, stepped to its end, then
    // reset so the next bind starts a fresh run.
    auto lines = db.prepare(
        "SELECT sirano, barkod, stokadi, miktar, birimfiyat_kr, indirim1_onbinde, nettutar_kr "
        "FROM siparis_satirlari WHERE siparisno = ?1 ORDER BY sirano");
    for (OrderSummary& s : out) {
        lines.bind(1, s.sirano);
        while (lines.step()) {
            s.satirlar.push_back({lines.getInt(0), q(lines.getText(1)), q(lines.getText(2)),
                                  lines.getDouble(3), lines.getInt(4), int(lines.getInt(5)),
                                  lines.getInt(6)});
        }
        lines.reset();
    }
    return out;
}

}  // namespace kv::server
