// Deterministic demo data: the same seed always gives the same database content.
#pragma once

#include <cstdint>

namespace kv::server {

class Database;
class Storage;

// Fills a freshly migrated, empty database.
void fillDemoData(Database& db, std::uint64_t seed, int items);
// The stock catalogue of `items` parts.
void fillDemoStock(Database& db, std::uint64_t seed, int items);
// The order history of the fixed demo accounts (after the catalogue; none without items).
void fillDemoOrders(Database& db, std::uint64_t seed);
// A year of invoices, returns, collections and payments for every account, over the
// catalogue; the accounts' debit and credit totals are then those of the ledger.
void fillDemoLedger(Database& db, std::uint64_t seed);

// The announcements and opening adverts (pictures drawn for them) and two documents, a PDF
// price list and an Excel catalogue of the catalogue's first items, published through the
// storage (after the catalogue).
void fillDemoContent(Database& db, Storage& storage);

}  // namespace kv::server
