/*
 * Runs the two report queries over one customer scope and date range, and streams their rows
 * through readTable. Each query's result columns line up by position with its column list, so a
 * change to a SELECT needs the same change in its list. bindRange binds the four parameters that
 * KV_ORDERS_IN_RANGE gives both queries.
 */
#include "sqlite/ReportTables.h"

namespace kv::server {

namespace {

// ?1 the user's own account, ?2 the representative it is (0: none), ?3 the first day and ?4
// the day after the last, as "YYYY-MM-DD".
#define KV_ORDERS_IN_RANGE                                    \
    "WHERE (c.carino = ?1 OR (?2 != 0 AND c.saticino = ?2)) " \
    "AND o.zaman >= ?3 AND o.zaman < ?4 "

// Gives one row per order. The line count and amounts come from subqueries over the order's lines,
// summed in whole kuruş and divided by 100.0, and coalesce gives 0 for an order without lines. The
// LEFT JOIN keeps an order whose giver has no user row and shows an empty name. The inner joins
// drop an order that lacks a delivery mode or cargo company row. Orders with equal times put the
// higher order number first.
const char* const kReceivedOrders =
    "SELECT o.sirano, julianday(o.zaman) - 2415018.5, c.carino, c.carikod, c.cariadi, "
    "o.durum, t.adi, kf.adi, coalesce(u.adi, ''), "
    "(SELECT count(*) FROM siparis_satirlari l WHERE l.siparisno = o.sirano), "
    "coalesce((SELECT sum(l.nettutar_kr) FROM siparis_satirlari l "
    "WHERE l.siparisno = o.sirano), 0) / 100.0, "
    "coalesce((SELECT sum(l.vergitutari_kr) FROM siparis_satirlari l "
    "WHERE l.siparisno = o.sirano), 0) / 100.0, "
    "coalesce((SELECT sum(l.nettutar_kr + l.vergitutari_kr) FROM siparis_satirlari l "
    "WHERE l.siparisno = o.sirano), 0) / 100.0 "
    "FROM siparisler o JOIN cariler c ON c.carino = o.carino "
    "JOIN teslim_turleri t ON t.id = o.teslimid "
    "JOIN kargo_firmalari kf ON kf.sirano = o.kargofirmaid "
    "LEFT JOIN kullanicilar u ON u.sirano = o.verenid " KV_ORDERS_IN_RANGE
    "ORDER BY o.zaman DESC, o.sirano DESC";

// Groups the lines by item and counts distinct orders, so an item on three lines of one order
// counts as one order. ?5 caps the length of the list.
const char* const kBestSellers =
    "SELECT l.stokno, s.barkod, s.adi, s.marka, s.anagrup, sum(l.miktar), "
    "sum(l.nettutar_kr) / 100.0, count(DISTINCT o.sirano) "
    "FROM siparis_satirlari l JOIN siparisler o ON o.sirano = l.siparisno "
    "JOIN cariler c ON c.carino = o.carino JOIN stoklar s ON s.stokno = "
    "l.stokno " KV_ORDERS_IN_RANGE
    "GROUP BY l.stokno "
    "ORDER BY sum(l.miktar) DESC, sum(l.nettutar_kr) DESC, s.barkod "
    "LIMIT ?5";

#undef KV_ORDERS_IN_RANGE

// ?4 is the day after `son`, so the text comparison on o.zaman keeps the whole last day. For ilk =
// son = D, times from "D" up to but not including the next day's date match. When ilk is after
// son, nothing matches.
Statement& bindRange(Statement& st, const CustomerScope& scope, QDate ilk, QDate son) {
    return st.bind(1, scope.carino)
        .bind(2, scope.saticiNo)
        .bind(3, ilk.toString(Qt::ISODate).toStdString())
        .bind(4, son.addDays(1).toString(Qt::ISODate).toStdString());
}

}  // namespace

const std::vector<TableColumn>& receivedOrderColumns() {
    static const std::vector<TableColumn> columns = {
        {"IDNO", "int32"},   {"TARIH", "datetime"},    {"CARINO", "int32"},    {"CARIKOD", "text"},
        {"CARIADI", "text"}, {"DURUM", "text"},        {"TESLIM", "text"},     {"KARGOADI", "text"},
        {"VEREN", "text"},   {"SATIRSAYISI", "int32"}, {"NETTUTAR", "double"}, {"VERGI", "double"},
        {"TUTAR", "double"}};
    return columns;
}

const std::vector<TableColumn>& bestSellerColumns() {
    static const std::vector<TableColumn> columns = {
        {"STOKNO", "int32"},    {"BARKOD", "text"},        {"STOKADI", "text"},
        {"MARKA", "text"},      {"ANAGRUP", "text"},       {"MIKTAR", "double"},
        {"NETTUTAR", "double"}, {"SIPARISSAYISI", "int32"}};
    return columns;
}

int readReceivedOrders(Database& db, const CustomerScope& scope, QDate ilk, QDate son,
                       TableSink& out) {
    Statement st = db.prepare(kReceivedOrders);
    bindRange(st, scope, ilk, son);
    return readTable(st, receivedOrderColumns(), out);
}

int readBestSellers(Database& db, const CustomerScope& scope, QDate ilk, QDate son,
                    TableSink& out) {
    Statement st = db.prepare(kBestSellers);
    bindRange(st, scope, ilk, son).bind(5, kMaxBestSellers);
    return readTable(st, bestSellerColumns(), out);
}

}  // namespace kv::server
