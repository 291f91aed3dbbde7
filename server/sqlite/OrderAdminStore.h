// The distributor's side of an order: moving it along its way and invoicing what went out.
// Each function is one transaction on one connection; a refusal (StorageError, Refused)
// leaves everything as it was.
#pragma once

#include <QString>
#include <cstdint>

#include "sqlite/Sqlite.h"

namespace kv::server {

// Moves the order to one of its statuses (kOrderSteps and the delivery statuses of
// OrderLineStore.h), adding it to the order's history. Refused: an unknown order or status,
// the status the order already has, "Faturalandı" (only an invoice gives it) and any change
// of an invoiced order.
void setOrderStatus(Database& db, std::int64_t siparisno, const QString& durum);

// Writes a sales invoice ("Satış Faturası") of the order's delivered quantities that are not
// invoiced yet: one invoice line per order line at its price, discount and VAT (amounts as
// lineAmounts() gives them), the account's movement whose debit is the invoice's total with
// VAT, and the account's `tlborc` grown by it. When nothing of the order has gone out yet,
// its open quantities are delivered first. The order becomes "Faturalandı" once no quantity
// is open and everything delivered is invoiced. Returns the invoice's document number.
// Refused: an unknown order, one with nothing delivered left to invoice.
QString invoiceOrder(Database& db, std::int64_t siparisno);

}  // namespace kv::server
