/*
 * Registers the basket, shipping and order methods with the dispatcher. Each handler reads its
 * parameters by position from the call, passes them to storage, and writes either a single value
 * or a table through JsonTableSink. Deletions need the login record at parameter 0, while adding
 * and updating only read the seller number from it when present. Bad input ends the call with a
 * MethodError.
 */
#include "BasketMethods.h"

#include "Dispatcher.h"
#include "Storage.h"
#include "TableWriter.h"
#include "TextLimits.h"
#include "remote/baglantiu.h"

namespace kv::server {

namespace {

// The login record a deletion names its account by; without one nothing can be deleted.
std::unique_ptr<remote::TSonucBilgisi> loginRecord(Call& c) {
    auto b = c.record<remote::TSonucBilgisi>(0);
    if (!b)
        throw MethodError(QStringLiteral("Sepet işlemi için giriş bilgisi gerekli"));
    return b;
}

// SepetEkle and SepetGuncelle share their first ten parameters.
BasketLineInput lineFrom(Call& c) {
    BasketLineInput l;
    // Without a login record, verenSatici keeps its default. Parameters 3 and 4 are not read here.
    if (const auto b = c.record<remote::TSonucBilgisi>(0))
        l.verenSatici = b->SaticiNo();
    l.carino = c.int32(1);
    l.stokno = c.int32(2);
    l.miktar = c.real(5);
    l.kdv = c.real(6);
    l.fiyat = c.real(7);
    l.indirim = c.real(8);
    l.verenid = c.int32(9);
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
        // Parameter 10 is the campaign here, but in SepetGuncelle the same position names the line
        // being updated.
        l.kampanya = c.int32(10);
        c.result().Int(c.storage().addBasketLine(l));
    });

    d.add("SepetGuncelle",
          [](Call& c) { c.result().Int(c.storage().updateBasketLine(c.int32(10), lineFrom(c))); });

    d.add("SepetSatirSil", [](Call& c) {
        const auto b = loginRecord(c);
        const QString note = c.text(2);
        requireStorableText(note, QStringLiteral("Silme açıklaması"), kMaxDeletionNote);
        // The account and the sirano come from the login record, not from the caller's parameters.
        // Parameter 1 is the basket line.
        c.result().Int(c.storage().deleteBasketLine(b->CARINO(), c.int32(1), note, b->Sirano()));
    });

    d.add("SepetHepsiniSil", [](Call& c) {
        const auto b = loginRecord(c);
        c.result().Int(c.storage().deleteBasket(b->CARINO(), b->Sirano()));
    });

    d.add("SepetSecimGuncelle", [](Call& c) {
        const int secim = c.int32(1);
        // Only 0 and 1 pass; for example, 2 is refused with its value in the message.
        if (secim != 0 && secim != 1)
            throw MethodError(QStringLiteral("Seçim 0 ya da 1 olmalı, %1 geldi").arg(secim));
        // A false result from storage means no line has that number, so the call fails instead of
        // succeeding silently.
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
        o.verenid = c.int32(5);
        o.kargoFirmaId = c.int32(6);
        // A positive order result is reported as true; zero or a negative value as false.
        c.result().Bool(c.storage().placeOrder(o) > 0);
    });
}

}  // namespace kv::server
