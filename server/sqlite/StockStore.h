// The stock catalogue's queries: the dealer's search with its prices, the new items and the
// campaign items, each handed row by row to a table sink.
//
// Prices, per item and account (all VAT excluded unless named otherwise):
//   FIYAT, LISTEFIYAT1  the list price
//   KAMPFIYAT           the campaign price when the item is on campaign (K = 1), else 0
//   INDIRIM             the account's discount rate in percent; 0 for campaign items, whose
//                       campaign price is already the dealer's price
//   NETFIYAT            KAMPFIYAT on campaign, else FIYAT less INDIRIM %, to the kuruş
//   KDVDAHIL            NETFIYAT plus KDV %, to the kuruş
// Both are computed in whole kuruş with halves rounded up; the discount comes off as an amount
// rounded to the kuruş, as in the basket, so 85.96 less 12.5 % is 85.96 - 10.75 = 75.21.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "sqlite/Sqlite.h"
#include "storage/StockSearch.h"
#include "storage/Storage.h"
#include "storage/Tables.h"

namespace kv::server {

// Matches the text against the codes (without blanks, dashes, dots and slashes: exact
// matches first, then prefixes, then codes containing it) and the names (every word; words
// of one or two letters as whole words),
// Turkish letters folded to Latin on both sides. At most kMaxSearchRows rows.
// Each returns its row count.
int readStockSearch(Database& db, const QString& text, int carino, TableSink& out);
int readNewItems(Database& db, int carino, TableSink& out);
int readCampaignItems(Database& db, int carino, TableSink& out);
// One item as the search lists it for the account; no row when either does not exist.
int readStockItem(Database& db, int carino, int stokno, TableSink& out);
// The departments: each main group with its number of items, of new items and of campaign
// items, by name.
int readDepartments(Database& db, TableSink& out);
const std::vector<TableColumn>& departmentColumns();

// The price a basket line of the item gets for the account, whoever sends it: on campaign
// the campaign price without discount (for an account whose code contains "BDM" the item's
// cost price, converted with the published rates, when it reads as one); otherwise the list
// price with the account's discount. The VAT rate is the item's. Nothing when the item or the
// account does not exist.
std::optional<ItemPrice> readItemPrice(Database& db, int carino, int stokno);

// Adds items' codes and names to the search indexes.
class StockIndexer {
  public:
    explicit StockIndexer(Database& db);
    void add(qint64 stokno, const QStringList& codes, const QStringList& names);

  private:
    Statement code_;
    Statement text_;
};

}  // namespace kv::server
