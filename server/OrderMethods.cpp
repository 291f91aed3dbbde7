#include "OrderMethods.h"

#include "Dispatcher.h"
#include "Storage.h"
#include "TableWriter.h"
#include "remote/baglantiu.h"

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

}  // namespace

void registerOrderMethods(Dispatcher& d) {
    d.add("OncekiSiparisler2", [](Call& c) {
        JsonTableSink table(c.result());
        c.storage().previousOrders(c.int32(0), seesSellerNote(c.user()), table);
    });

    // The lines of the account's order; none for a number that is no order of the account.
    d.add("SiparisAyrintisi", [](Call& c) {
        requireOrderAccess(c, c.int32(1));
        JsonTableSink table(c.result());
        c.storage().orderDetailLines(c.int32(0), c.int32(1), table);
    });

    // Always a record: one with empty texts when there is no such order or it is not the
    // account's the call names.
    d.add("SiparisAytintisiDip", [](Call& c) {
        remote::TSiparisDipAyrinti dip;
        const int carino = c.int32(0);
        if (requireOrderAccess(c, c.int32(1))) {
            const std::optional<OrderFooter> f = c.storage().orderFooter(c.int32(1));
            if (f && carino == f->carino) {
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
}

}  // namespace kv::server
