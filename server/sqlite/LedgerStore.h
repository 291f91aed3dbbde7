// The account ledger: the statement, an invoice's lines and totals and a collection document,
// each read for one account only (a document of another account reads as no rows).
#pragma once

#include <QDate>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sqlite/Sqlite.h"
#include "storage/Tables.h"

namespace kv::server {

// CariEkstreVer: the account's movements by date, then by number, with the running balance
// and its letter (B the account owes, A it is owed, a blank when even); returns the row count.
int readStatement(Database& db, int carino, TableSink& out);
// CariEkstreVer2: the statement's rows of the days from `ilk` to `son`, with the running
// balance of the whole statement.
int readStatementBetween(Database& db, int carino, QDate ilk, QDate son, TableSink& out);
// CariEkstreVer2Baslik: one row with the account's debits, credits and balance before the
// day `gun` and the number of movements they sum; none for an account that does not exist.
int readStatementOpening(Database& db, int carino, QDate gun, TableSink& out);
const std::vector<TableColumn>& statementOpeningColumns();
// FaturaGetir: the lines of the account's invoice (or return) in their order.
int readInvoiceLines(Database& db, int carino, int idnosu, TableSink& out);
// FaturaAltGetir: the totals of the account's invoice, one row; none for another document.
int readInvoiceTotals(Database& db, int carino, int idnosu, TableSink& out);
// Tahsilat: the rows of the account's collection or payment document.
int readCollection(Database& db, int carino, int idnosu, TableSink& out);
// The account of a movement; nullopt when there is no such movement.
std::optional<int> readMovementOwner(Database& db, int idnosu);

// Writes the lines of an invoice or return, priced as basket lines (lineAmounts() in
// BasketStore.h), inside the caller's transaction.
class InvoiceLineWriter {
  public:
    explicit InvoiceLineWriter(Database& db);
    // One line of the document `hareketid`; `siparisSatir` names the order line it invoices
    // (0: none). Returns the line's amount with VAT in kuruş.
    std::int64_t add(std::int64_t hareketid, int sira, std::int64_t stokno, double miktar,
                     std::int64_t fiyatKr, int indirimOnbinde, int kdvOnbinde,
                     std::string_view aciklama = "", std::int64_t siparisSatir = 0);

  private:
    Statement line_;
};

}  // namespace kv::server
