#include "sqlite/BasketPricing.h"

#include <cmath>

#include "sqlite/BalanceStore.h"
#include "sqlite/BasketStore.h"
#include "sqlite/StockStore.h"
#include "sqlite/UserStore.h"
#include "storage/Refusal.h"

namespace kv::server {

namespace {

// The item's price for the account on a line the store is about to write: a dealer's line
// gets it whatever was sent, a representative's keeps the price and discount sent within the
// bounds of representativePriceValid. The VAT rate is always the item's. For no such item or
// account the line names item 0, which the writes answer with kLineNotFound.
void price(Database& db, BasketLineInput& l) {
    const std::optional<ItemPrice> own = readItemPrice(db, l.carino, l.stokno);
    if (!own) {
        l.stokno = 0;
        return;
    }
    l.kdv = own->kdv;
    if (!l.temsilciFiyati) {
        l.fiyat = own->fiyat;
        l.indirim = own->indirim;
    } else if (!representativePriceValid(l.fiyat, l.indirim, *own)) {
        l.fiyat = -1;  // out of bounds: the line is refused as invalid
    }
}

}  // namespace

bool representativePriceValid(double fiyat, double indirim, const ItemPrice& own) {
    // The bounds hold for the values as they are stored (kuruş, hundredths of a percent): a
    // discount of 99,995 % would be stored as 100 %.
    if (!std::isfinite(fiyat) || !std::isfinite(indirim) || !(indirim >= 0 && indirim < 100) ||
        onbinde(indirim) >= 10000 || !(fiyat >= 0.01) || kurus(fiyat) < 1)
        return false;
    return own.fiyat <= 0 || fiyat <= 10 * own.fiyat;
}

int addPricedBasketLine(Database& db, BasketLineInput l) {
    Transaction t(db);
    l.verenSatici = readAccountRepresentative(db, l.carino).value_or(0);
    price(db, l);
    const int result = addBasketLine(db, l);
    t.commit();
    return result;
}

int updatePricedBasketLine(Database& db, int sirano, BasketLineInput l) {
    Transaction t(db);
    l.verenSatici = readAccountRepresentative(db, l.carino).value_or(0);
    price(db, l);
    const int result = updateBasketLine(db, sirano, l);
    t.commit();
    return result;
}

void changeCheckedBalance(Database& db, const BalanceChange& change) {
    Transaction t(db);
    if (change.kind == BalanceChange::Kind::Price) {
        if (const auto owner = readOrderLineOwner(db, change.siparisSirano)) {
            const std::optional<ItemPrice> own = readItemPrice(db, owner->carino, owner->stokno);
            if (own && !representativePriceValid(change.fiyat, change.indirim, *own)) {
                refuse(
                    QStringLiteral("Fiyat en az 0,01 TL ve ürünün fiyatının en çok on katı, "
                                   "indirim oranı 0 ile 100 arasında olmalı"));
            }
        }
    }
    changeBalance(db, change);
    t.commit();
}

}  // namespace kv::server
