#include "methods/BasketMethods.h"

#include "methods/Dispatcher.h"
#include "methods/TableWriter.h"
#include "methods/TextLimits.h"
#include "remote/baglantiu.h"
#include "storage/Storage.h"

namespace kv::server {

namespace {

// The login record a deletion names its account by; without one nothing can be deleted.
std::unique_ptr<remote::TSonucBilgisi> loginRecord(Call& c) {
    auto b = c.record<remote::TSonucBilgisi>(0);
    if (!b)
        throw MethodError(QStringLiteral("Sepet işlemi için giriş bilgisi gerekli"));
    return b;
}

// SepetEkle and SepetGuncelle share their first ten parameters. The giver is the session's
// user, whatever the call says; the store prices the line (a representative's keeps the price
// and discount sent, within bounds) and gives it the account's representative.
BasketLineInput lineFrom(Call& c, std::optional<int> stokno = std::nullopt) {
    BasketLineInput l;
    l.carino = c.int32(1);
    l.stokno = stokno.value_or(c.int32(2));
    l.miktar = c.real(5);
    l.fiyat = c.real(7);
    l.indirim = c.real(8);
    l.verenid = c.user().sirano;
    l.temsilciFiyati = c.user().representative();
    return l;
}

}  // namespace

void registerBasketMethods(Dispatcher& d) {
    d.add("SepetVer", [](Call& c) {
        JsonTableSink table(c.result());
        c.storage().basket(c.int32(0), table);
    });

    d.add("SepetEkle", [](Call& c) {
        BasketLineInput l = lineFrom(c);
        l.kampanya = c.int32(10);
        c.result().Int(c.storage().addBasketLine(l));
    });

    // A change prices the line's own item, whatever item number the call sends; another
    // account's line is refused as any call for another account.
    d.add("SepetGuncelle", [](Call& c) {
        const auto line = c.storage().basketLineOwner(c.int32(10));
        if (!line || line->carino != c.int32(1)) {
            if (line)
                c.requireAccount(line->carino);
            c.result().Int(kLineNotFound);
            return;
        }
        c.result().Int(c.storage().updateBasketLine(c.int32(10), lineFrom(c, line->stokno)));
    });

    d.add("SepetSatirSil", [](Call& c) {
        const auto b = loginRecord(c);
        const QString note = c.text(2);
        requireStorableText(note, QStringLiteral("Silme açıklaması"), kMaxDeletionNote);
        c.result().Int(
            c.storage().deleteBasketLine(b->CARINO(), c.int32(1), note, c.user().sirano));
    });

    d.add("SepetHepsiniSil", [](Call& c) {
        const auto b = loginRecord(c);
        c.result().Int(c.storage().deleteBasket(b->CARINO(), c.user().sirano));
    });

    d.add("SepetSecimGuncelle", [](Call& c) {
        const int secim = c.int32(1);
        if (secim != 0 && secim != 1)
            throw MethodError(QStringLiteral("Seçim 0 ya da 1 olmalı, %1 geldi").arg(secim));
        // Another account's line is refused as any call for another account.
        if (const auto line = c.storage().basketLineOwner(c.int32(0)))
            c.requireAccount(line->carino);
        if (!c.storage().setBasketSelection(c.int32(0), secim == 1)) {
            throw MethodError(QStringLiteral("Sepette %1 numaralı satır yok").arg(c.int32(0)));
        }
    });

    d.add("TeslimVer", [](Call& c) {
        JsonTableSink table(c.result());
        c.storage().deliveryModes(table);
    });
    d.add("KargoVer", [](Call& c) {
        JsonTableSink table(c.result());
        c.storage().cargoTypes(table);
    });
    d.add("KargolarVer", [](Call& c) {
        JsonTableSink table(c.result());
        c.storage().cargoCompanies(c.int32(0), table);
    });

    d.add("SiparisKaydet", [](Call& c) {
        OrderInput o;
        o.carino = c.int32(1);
        o.teslimId = c.int32(2);
        o.kargoTurId = c.int32(3);
        o.aciklama = c.text(4);
        requireStorableText(o.aciklama, QStringLiteral("Sipariş açıklaması"), kMaxOrderNote);
        o.verenid = c.user().sirano;  // the session's user, whatever the call says
        o.kargoFirmaId = c.int32(6);
        c.result().Bool(c.storage().placeOrder(o) > 0);
    });

    // The account's order lines, delivered or not; stokno 0 for every item. The dispatcher
    // has checked the account against the session.
    d.add("TumSiparislerVer", [](Call& c) {
        JsonTableSink table(c.result());
        c.storage().itemOrderLines(c.int32(0), c.int32(1), table);
    });
    // What the account ordered before: every line of its orders (TumSiparislerVer for every
    // item).
    d.add("Oncekiler", [](Call& c) {
        JsonTableSink table(c.result());
        c.storage().itemOrderLines(c.int32(0), 0, table);
    });
}

}  // namespace kv::server
