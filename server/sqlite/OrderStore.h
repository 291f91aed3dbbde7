// Orders already sent, as the account history shows them: the account's orders with their
// totals, one order's lines and one order's status and notes. Each function reads on one
// connection and names the account, so one account's orders never reach another's list.
#pragma once

#include <optional>

#include "sqlite/Sqlite.h"
#include "storage/Storage.h"

namespace kv::server {

// OncekiSiparisler2: the account's orders, newest first, in the columns of
// previousOrderColumns(); SATICINOTU only when `saticiNotu`. Returns the row count.
int readPreviousOrders(Database& db, int carino, bool saticiNotu, TableSink& out);
// The account of an order; nullopt when there is no such order.
std::optional<int> readOrderAccount(Database& db, int siparisno);
// SiparisAyrintisi: the lines of the account's order, in the columns of orderLineColumns();
// none when the order is not the account's.
int readOrderDetailLines(Database& db, int carino, int siparisno, TableSink& out);
// SiparisAytintisiDip: the order's status, choices and notes; nullopt when there is no such
// order.
std::optional<OrderFooter> readOrderFooter(Database& db, int siparisno);

}  // namespace kv::server
