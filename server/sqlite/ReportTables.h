// The desk's report lists as tables for the other programs of the distributor: the orders
// received in a date range and the items most ordered in it, over a representative's customers
// or a dealer's own account.
#pragma once

#include <QDate>

#include "sqlite/Sqlite.h"
#include "storage/Storage.h"
#include "storage/Tables.h"

namespace kv::server {

// How many items the best-seller list holds at most.
inline constexpr int kMaxBestSellers = 500;

// RaporAlinanSiparisler: the scope's orders sent from the day `ilk` to the day `son` (both
// included), newest first, with the order's amounts as the previous orders give them.
int readReceivedOrders(Database& db, const CustomerScope& scope, QDate ilk, QDate son,
                       TableSink& out);
const std::vector<TableColumn>& receivedOrderColumns();

// RaporEnCokSatilanStoklar: the items of those orders with the quantity ordered, the net
// amount and the number of orders, by quantity, then amount, then code.
int readBestSellers(Database& db, const CustomerScope& scope, QDate ilk, QDate son, TableSink& out);
const std::vector<TableColumn>& bestSellerColumns();

}  // namespace kv::server
