#include "methods/OrderMethods.h"

#include "methods/Dispatcher.h"
#include "methods/TableWriter.h"
#include "remote/baglantiu.h"
#include "storage/Storage.h"

namespace kv::server {

namespace {

// Dealers (kinds 0, 3 and 4) never get the representative's note of an order.
bool seesSellerNote(const SessionUser& user) {
    return user.musteriTipi != 0 && user.musteriTipi != 3 && user.musteriTipi != 4;
}

// An order the call names by its own number: another account's order is refused as any
// call for another account. Returns whether the order exists.
bool requireOrderAccess(Call& c, int siparisno) {
    const std::optional<int> owner = c.storage().orderAccount(siparisno);
    if (owner)
        c.requireAccount(*owner);
    return owner.has_value();
}

// BakiyeDuzenle, BakiyeDegistir and BakiyeFiyatDegistir share their first seven parameters:
// the login record, stokno, sepetsirano, siparissirano, Adet, Bakiye and barkod. A line of
// an account the session may not act for is refused as any call for that account.
BalanceChange balanceChange(Call& c, BalanceChange::Kind kind) {
    const auto b = c.record<remote::TSonucBilgisi>("k");
    if (!b)
        throw MethodError(QStringLiteral("Bakiye işlemi için giriş bilgisi gerekli"));
    BalanceChange ch;
    ch.kind = kind;
    ch.carino = b->CARINO();
    ch.stokno = c.integer("stokno");
    ch.sepetSirano = c.integer("sepetsirano");
    ch.siparisSirano = c.integer("siparissirano");
    ch.adet = c.real("Adet");
    ch.bakiye = c.real("Bakiye");
    ch.barkod = c.text("barkod");
    ch.kullanici = c.user().sirano;
    if (const auto owner = c.storage().orderLineOwner(ch.siparisSirano))
        c.requireAccount(owner->carino);
    return ch;
}

}  // namespace

void registerOrderMethods(Dispatcher& d) {
    // The older name answers the same orders.
    for (const char* name : {"OncekiSiparisler2", "OncekiSiparisler"}) {
        d.add(name, [](Call& c) {
            JsonTableSink table(c.result());
            c.storage().previousOrders(c.integer("carino"), seesSellerNote(c.user()), table);
        });
    }

    // The lines of the account's order; none for a number that is no order of the account.
    d.add("SiparisAyrintisi", [](Call& c) {
        requireOrderAccess(c, c.integer("idnosu"));
        JsonTableSink table(c.result());
        c.storage().orderDetailLines(c.integer("carino"), c.integer("idnosu"), table);
    });

    // Always a record: one with empty texts when there is no such order or it is not the
    // account's the call names.
    d.add("SiparisAytintisiDip", [](Call& c) {
        remote::TSiparisDipAyrinti dip;
        const int carino = c.integer("carino");
        if (requireOrderAccess(c, c.integer("siranosu"))) {
            const std::optional<OrderFooter> f = c.storage().orderFooter(c.integer("siranosu"));
            // The balances window names no account (0): the order's own, which the session
            // was found to be allowed above.
            if (f && (carino == 0 || carino == f->carino)) {
                dip.setDurumu(f->durum);
                dip.setTeslimCinsi(f->teslim);
                dip.setKargoCinsi(f->kargoTuru);
                dip.setKargo(f->kargoFirma);
                dip.setVeren(f->veren);
                dip.setSizinMesaj(f->aciklama);
                dip.setBizimMesaj(f->alanNotu);
                if (seesSellerNote(c.user()))
                    dip.setSaticiNotu(f->saticiNotu);
            }
        }
        int id = 1;
        dip.writeJson(c.result(), id);
    });

    d.add("BakiyelerVer", [](Call& c) {
        JsonTableSink table(c.result());
        c.storage().openBalances(c.integer("carino"), table);
    });

    // The three changes answer 1 once done; a refused change raises its reason and changes
    // nothing.
    d.add("BakiyeDuzenle", [](Call& c) {
        c.storage().changeBalance(balanceChange(c, BalanceChange::Kind::Delete));
        c.result().Int(1);
    });
    d.add("BakiyeDegistir", [](Call& c) {
        c.storage().changeBalance(balanceChange(c, BalanceChange::Kind::Quantity));
        c.result().Int(1);
    });
    // Only the representatives who set prices (kind 2) may reprice a line, within the bounds
    // of a representative's basket price.
    d.add("BakiyeFiyatDegistir", [](Call& c) {
        if (c.user().musteriTipi != 2)
            throw AccessError(403, QStringLiteral("Fiyat değiştirme yetkiniz yok"));
        BalanceChange ch = balanceChange(c, BalanceChange::Kind::Price);
        ch.fiyat = c.real("fiyat");
        ch.indirim = c.real("ind");
        c.storage().changeBalance(ch);  // the store holds the price to its bounds
        c.result().Int(1);
    });
}

}  // namespace kv::server
