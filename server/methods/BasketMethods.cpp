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
    auto b = c.record<remote::TSonucBilgisi>("bilgi");
    if (!b)
        throw MethodError(QStringLiteral("Sepet işlemi için giriş bilgisi gerekli"));
    return b;
}

// SepetEkle and SepetGuncelle share their first ten parameters. The giver is the session's
// user, whatever the call says; the store prices the line (a representative's keeps the price
// and discount sent, within bounds) and gives it the account's representative.
BasketLineInput lineFrom(Call& c, std::optional<int> stokno = std::nullopt) {
    BasketLineInput l;
    l.carino = c.integer("carino");
    l.stokno = stokno.value_or(c.integer("stokno"));
    l.miktar = c.real("miktar");
    l.fiyat = c.real("fiyat");
    l.indirim = c.real("indirim");
    l.verenid = c.user().sirano;
    l.temsilciFiyati = c.user().representative();
    return l;
}

}  // namespace

void registerBasketMethods(Dispatcher& d) {
    d.add("SepetVer", [](Call& c) {
        JsonTableSink table(c.result());
        c.storage().basket(c.integer("carino"), table);
    });

    d.add("SepetEkle", [](Call& c) {
        BasketLineInput l = lineFrom(c);
        l.kampanya = c.integer("k");
        c.result().Int(c.storage().addBasketLine(l));
    });

    // A change prices the line's own item, whatever item number the call sends; another
    // account's line is refused as any call for another account.
    d.add("SepetGuncelle", [](Call& c) {
        const auto line = c.storage().basketLineOwner(c.integer("_sepetsirano"));
        if (!line || line->carino != c.integer("carino")) {
            if (line)
                c.requireAccount(line->carino);
            c.result().Int(kLineNotFound);
            return;
        }
        c.result().Int(
            c.storage().updateBasketLine(c.integer("_sepetsirano"), lineFrom(c, line->stokno)));
    });

    d.add("SepetSatirSil", [](Call& c) {
        const auto b = loginRecord(c);
        const QString note = c.text("aciklamam");
        c.result().Int(
            c.storage().deleteBasketLine(b->CARINO(), c.integer("satirno"), note, c.user().sirano));
    });

    d.add("SepetHepsiniSil", [](Call& c) {
        const auto b = loginRecord(c);
        c.result().Int(c.storage().deleteBasket(b->CARINO(), c.user().sirano));
    });

    d.add("SepetSecimGuncelle", [](Call& c) {
        const int secim = c.integer("secim");
        if (secim != 0 && secim != 1)
            throw MethodError(QStringLiteral("Seçim 0 ya da 1 olmalı, %1 geldi").arg(secim));
        // Another account's line is refused as any call for another account.
        if (const auto line = c.storage().basketLineOwner(c.integer("sirano")))
            c.requireAccount(line->carino);
        if (!c.storage().setBasketSelection(c.integer("sirano"), secim == 1)) {
            throw MethodError(
                QStringLiteral("Sepette %1 numaralı satır yok").arg(c.integer("sirano")));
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
        c.storage().cargoCompanies(c.integer("gn"), table);
    });

    d.add("SiparisKaydet", [](Call& c) {
        OrderInput o;
        o.carino = c.integer("_carino");
        o.teslimId = c.integer("_teslim");
        o.kargoTurId = c.integer("_kargo");
        o.aciklama = c.text("_aciklama");
        o.verenid = c.user().sirano;  // the session's user, whatever the call says
        o.kargoFirmaId = c.integer("_kargoyeni");
        o.anahtar = QString::fromStdString(c.idempotencyKey());
        c.result().Bool(c.storage().placeOrder(o) > 0);
    });

    // The account's order lines, delivered or not; stokno 0 for every item. The dispatcher
    // has checked the account against the session.
    d.add("TumSiparislerVer", [](Call& c) {
        JsonTableSink table(c.result());
        c.storage().itemOrderLines(c.integer("carino"), c.integer("stokno"), table);
    });
    // What the account ordered before: every line of its orders (TumSiparislerVer for every
    // item).
    d.add("Oncekiler", [](Call& c) {
        JsonTableSink table(c.result());
        c.storage().itemOrderLines(c.integer("carino"), 0, table);
    });
}

}  // namespace kv::server
