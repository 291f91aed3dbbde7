// The lines of an account's orders, delivered or not, and the deliveries that close them.
// Each function works on one connection; every write is one transaction.
#pragma once

#include <cstdint>

#include "sqlite/Sqlite.h"
#include "storage/Storage.h"

namespace kv::server {

// An order's way through the distributor before it goes out, in order.
inline constexpr const char* kOrderSteps[] = {
    "Alındı", "Görüldü", "Onaylandı", "Parçalı Hazırlandı", "Hazırlandı", "Sevk Edildi"};
// The order statuses a delivery sets.
inline constexpr const char* kOrderPartlyDelivered = "Kısmen Teslim Edildi";
inline constexpr const char* kOrderDelivered = "Teslim Edildi";
// The status of an order whose every quantity went out and was invoiced.
inline constexpr const char* kOrderInvoiced = "Faturalandı";

// Sets the order's status; a change is added to its history (siparis_durumlari) with the
// current time. Returns whether the status changed. Runs inside the caller's transaction.
bool appendOrderStatus(Database& db, std::int64_t siparisno, const std::string& durum);

// TumSiparislerVer: every order line of the account, or only those of one item (stokno not
// 0), newest order first and in each order by line number, in orderLineColumns(); returns
// the row count.
int readItemOrderLines(Database& db, int carino, int stokno, TableSink& out);

// BakiyelerVer: the account's order lines with an open balance (KALAN above 0), in the
// order and columns of readItemOrderLines; returns the row count.
int readOpenBalances(Database& db, int carino, TableSink& out);

// Records that `miktar` of an order line went out: the delivered quantity grows by it and
// the open balance shrinks by it; the order becomes "Kısmen Teslim Edildi", or "Teslim
// Edildi" once no line has a balance left (a status change is added to its history).
// Refused (StorageError) for an unknown line, a quantity that is not whole hundredths above 0
// or one larger than the line's balance; nothing changes then.
void recordDelivery(Database& db, std::int64_t satir, double miktar);

}  // namespace kv::server
