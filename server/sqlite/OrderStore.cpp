/*
 * Reads sent orders for the account history: a list of orders with totals, one order's lines, and
 * one order's status and notes. The list and line queries take the account as a parameter.
 * readOrderAccount and readOrderFooter look up by order number alone and return the order's
 * account, so a caller can compare it. Dates become the wire's day numbers inside the SQL itself.
 */
#include "sqlite/OrderStore.h"

#include "core/Text.h"

namespace kv::server {

namespace {

// Times are stored as local "YYYY-MM-DDTHH:MM:SS"; the wire's dates are days since
// 30 December 1899 (julian day 2415018.5).
const char* const kOrdersSelect = R"sql(
SELECT o.carino, o.sirano, julianday(o.zaman) - 2415018.5, o.kur, o.kurtl, o.verenid,
       coalesce(kt.adi, ''), coalesce(t.adi, ''), coalesce(k.adi, ''), c.carikod, c.cariadi,
       coalesce(sum(l.vergitutari_kr), 0) / 100.0, coalesce(sum(l.nettutar_kr), 0) / 100.0,
       coalesce(sum(l.nettutar_kr + l.vergitutari_kr), 0) / 100.0, o.durum,
       coalesce(kf.adi, ''), o.aciklama, o.alan_notu, CASE WHEN ?2 THEN o.satici_notu ELSE '' END
FROM siparisler o
JOIN cariler c ON c.carino = o.carino
LEFT JOIN siparis_satirlari l ON l.siparisno = o.sirano
LEFT JOIN teslim_turleri t ON t.id = o.teslimid
LEFT JOIN kargo_turleri kt ON kt.id = o.kargoturid
LEFT JOIN kargo_firmalari kf ON kf.sirano = o.kargofirmaid
LEFT JOIN kullanicilar k ON k.sirano = o.verenid
WHERE o.carino = ?1
GROUP BY o.sirano
ORDER BY o.sirano DESC)sql";

// The line's own time is when it went into the basket; the order's is when it was sent.
const char* const kLinesSelect = R"sql(
SELECT julianday(o.zaman) - 2415018.5, l.sirano, o.sirano, o.carino,
       julianday(date(l.zaman)) - 2415018.5, 0, l.stokno, l.barkod,
       coalesce(s.finishkod, ''), coalesce(s.oemno, ''), l.stokadi, l.miktar,
       l.birimfiyat_kr / 100.0, l.tutar_kr / 100.0, l.indirim1_onbinde / 100.0,
       l.indirim2_onbinde / 100.0, l.indirim3_onbinde / 100.0, l.indirimtutar_kr / 100.0,
       l.netbirimfiyat_kr / 100.0, l.kdv_onbinde / 100.0, l.vergitutari_kr / 100.0,
       l.nettutar_kr / 100.0, o.kur, o.kurtl, l.verenid, o.teslimid, o.kargoturid, o.sirano,
       l.verensatici, time(l.zaman), l.aciklama, coalesce(k.adi, ''), c.carikod, c.cariadi,
       s.oem1, s.oem2, s.oem3, s.oem4, s.digeradi, s.dpkod, s.pkod, l.stokno, s.ureticikodu,
       s.marka, s.model, s.anagrup, s.ozelkod, coalesce(t.adi, ''), coalesce(kt.adi, ''),
       l.teslimedilen, l.bakiye
FROM siparis_satirlari l
JOIN siparisler o ON o.sirano = l.siparisno
JOIN cariler c ON c.carino = o.carino
LEFT JOIN stoklar s ON s.stokno = l.stokno
LEFT JOIN teslim_turleri t ON t.id = o.teslimid
LEFT JOIN kargo_turleri kt ON kt.id = o.kargoturid
LEFT JOIN kullanicilar k ON k.sirano = l.verenid
WHERE o.sirano = ?2 AND o.carino = ?1
ORDER BY l.sirano)sql";

}  // namespace

int readPreviousOrders(Database& db, int carino, bool saticiNotu, TableSink& out) {
    Statement st = db.prepare(kOrdersSelect);
    // The note flag goes in as 1 or 0, and 0 gives an empty SATICINOTU instead of the stored note.
    // Orders without lines still appear, because lines are left-joined and their totals coalesce
    // to 0.
    st.bind(1, carino).bind(2, saticiNotu ? 1 : 0);
    return readTable(st, previousOrderColumns(), out);
}

std::optional<int> readOrderAccount(Database& db, int siparisno) {
    auto st = db.prepare("SELECT carino FROM siparisler WHERE sirano = ?1");
    st.bind(1, siparisno);
    // nullopt only when no siparisler row has this number; the account is returned as stored,
    // without any check.
    if (!st.step())
        return std::nullopt;
    return int(st.getInt(0));
}

int readOrderDetailLines(Database& db, int carino, int siparisno, TableSink& out) {
    Statement st = db.prepare(kLinesSelect);
    // Both bindings must match the same order: the number of another account's order yields no
    // rows and a count of 0.
    st.bind(1, carino).bind(2, siparisno);
    return readTable(st, orderDetailColumns(), out);
}

std::optional<OrderFooter> readOrderFooter(Database& db, int siparisno) {
    auto st = db.prepare(R"sql(
SELECT o.carino, o.durum, coalesce(t.adi, ''), coalesce(kt.adi, ''), coalesce(kf.adi, ''),
       coalesce(k.adi, ''), o.aciklama, o.alan_notu, o.satici_notu
FROM siparisler o
LEFT JOIN teslim_turleri t ON t.id = o.teslimid
LEFT JOIN kargo_turleri kt ON kt.id = o.kargoturid
LEFT JOIN kargo_firmalari kf ON kf.sirano = o.kargofirmaid
LEFT JOIN kullanicilar k ON k.sirano = o.verenid
WHERE o.sirano = ?1)sql");
    st.bind(1, siparisno);
    // Unlike the line query, this one filters on the order number only. carino comes back in the
    // footer so the caller can check who owns the order.
    if (!st.step())
        return std::nullopt;
    // A missing delivery type, cargo type, cargo company or giver name comes back as empty text
    // through coalesce, never as null.
    OrderFooter f;
    f.carino = int(st.getInt(0));
    f.durum = q(st.getText(1));
    f.teslim = q(st.getText(2));
    f.kargoTuru = q(st.getText(3));
    f.kargoFirma = q(st.getText(4));
    f.veren = q(st.getText(5));
    f.aciklama = q(st.getText(6));
    f.alanNotu = q(st.getText(7));
    f.saticiNotu = q(st.getText(8));
    return f;
}

}  // namespace kv::server
