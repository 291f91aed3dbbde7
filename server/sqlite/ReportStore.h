// The data of the three desk reports, read from the ledger, the accounts and the open order
// lines; the reports themselves are typeset in ReportMethods.cpp.
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "sqlite/Sqlite.h"
#include "storage/Storage.h"

namespace kv::server {

// How many of an account's last movements the summary lists.
inline constexpr int kSummaryMovements = 30;

// The account card, its balance from the movements up to and including the day, its open
// order lines of orders sent up to that day and its last movements; nullopt for no account.
std::optional<CustomerSummary> readCustomerSummary(Database& db, int carino, QDate tarih);

// Every customer of the representative by code, with its balance on the day and the parts of
// a debit balance by due date: the open debits are taken newest first (what was paid closed
// the oldest ones), an invoice due its days after its date, any other debit on its date.
std::vector<ReceivableRow> readReceivables(Database& db, int saticino, QDate tarih);

// Every customer of the representative by code, with the sums of its sales invoices, returns,
// collections and payments dated from `ilk` to `son`, both included.
std::vector<SalesRow> readSalesByCustomer(Database& db, int saticino, QDate ilk, QDate son);

// The representative whose name, or whose representative user's name, is `adi` (letter case
// aside); nullopt for none.
std::optional<int> readRepresentativeNamed(Database& db, const QString& adi);

// The distributor's name from the settings (`firma_adi`), "Kaveltrim Dornep" without one.
QString readDistributorName(Database& db);

}  // namespace kv::server
