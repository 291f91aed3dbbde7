// The representatives' customer desk: the accounts a session may act for with their balance,
// basket and orders by status, searched by code, name, town and phone; and the desk's counters.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "sqlite/Sqlite.h"
#include "storage/Storage.h"

namespace kv::server {

// The payment term of an account in days (schema step 9); accounts written before it take the
// term of their newest invoice.
extern const char* const kCustomerTermSchema;

// CariAra and CariSepetVer: the scope's accounts that pass the filter, in the columns of
// customerColumns(), by name in Turkish alphabetical order (then by code); returns the row
// count.
int readCustomers(Database& db, const CustomerFilter& filter, TableSink& out);
// SepetSayisi: the number of the scope's accounts with at least one basket line.
int countCustomersWithBasket(Database& db, const CustomerScope& scope);
// TusSonuclariVer: the number of the scope's orders per status.
std::vector<std::pair<QString, int>> readOrderStatusCounts(Database& db,
                                                           const CustomerScope& scope);

}  // namespace kv::server
