// RaporGetir: the desk's three reports as PDF documents (ReportPdf.h) from the report data of
// the storage (ReportStore.h), with who may ask for which.
#pragma once

#include <QByteArray>
#include <QDate>

namespace kv::server {

class Dispatcher;
class Storage;

// Report 6 for an account: the account card, its balance on the day, its open order lines
// and its last movements. Throws MethodError for an account that does not exist.
QByteArray customerSummaryPdf(Storage& storage, int carino, QDate tarih);
// Report 6 without an account: the representative's customers' balances on the day by due
// date, with a grand total.
QByteArray receivablesPdf(Storage& storage, int saticino, QDate tarih);
// Report 7: the representative's customers' sales, returns, collections and payments in the
// range, with totals.
QByteArray salesTablePdf(Storage& storage, int saticino, QDate ilk, QDate son);

void registerReportMethods(Dispatcher& d);

}  // namespace kv::server
