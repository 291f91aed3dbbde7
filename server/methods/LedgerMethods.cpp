#include "methods/LedgerMethods.h"

#include "methods/Dispatcher.h"
#include "methods/TableWriter.h"
#include "methods/WireDate.h"
#include "storage/Storage.h"

namespace kv::server {

namespace {

// The account a document number belongs to, refused (403) when the session may not act for
// it; 0 for a number that names no document, which then reads as an empty table.
int documentAccount(Call& c, int idnosu) {
    const std::optional<int> owner = c.storage().movementOwner(idnosu);
    if (!owner)
        return 0;
    c.requireAccount(*owner);
    return *owner;
}

}  // namespace

void registerLedgerMethods(Dispatcher& d) {
    d.add("CariEkstreVer", [](Call& c) {
        JsonTableSink table(c.result());
        c.storage().accountStatement(c.integer("carino"), table);
    });

    // The statement of a date range (both days included), its balance carried from before;
    // the first day after the last is refused.
    d.add("CariEkstreVer2", [](Call& c) {
        const auto [ilk, son] = wireDayRange(c.real("TARIH1"), c.real("TARIH2"),
                                             QStringLiteral("Ekstre için gönderilen"));
        JsonTableSink table(c.result());
        c.storage().statementBetween(c.integer("carino"), ilk, son, table);
    });
    // The head of such a statement: the sums carried to its first day.
    d.add("CariEkstreVer2Baslik", [](Call& c) {
        const QDate gun = wireDay(c.real("tarih1"), QStringLiteral("Ekstre için gönderilen tarih"));
        JsonTableSink table(c.result());
        c.storage().statementOpening(c.integer("carino"), gun, table);
    });

    // The account sent has been checked by the dispatcher; the document's own account is
    // checked as well, and the lines are read for the account sent, so a document of another
    // account the session may act for reads as no lines.
    d.add("FaturaGetir", [](Call& c) {
        const int idnosu = c.integer("idnosu");
        documentAccount(c, idnosu);
        JsonTableSink table(c.result());
        c.storage().invoiceLines(c.integer("carino"), idnosu, table);
    });

    d.add("FaturaAltGetir", [](Call& c) {
        const int idnosu = c.integer("idnosu");
        const int carino = documentAccount(c, idnosu);
        JsonTableSink table(c.result());
        c.storage().invoiceTotals(carino, idnosu, table);
    });

    d.add("Tahsilat", [](Call& c) {
        const int idnosu = c.integer("idnosu");
        const int carino = documentAccount(c, idnosu);
        JsonTableSink table(c.result());
        c.storage().collection(carino, idnosu, table);
    });
}

}  // namespace kv::server
