// The remote methods of the basket, the shipping choices and the order.
#pragma once

namespace kv::server {

class Dispatcher;
struct ItemPrice;

// A representative's price: at least 0,01 TL, at most ten times the item's own price for the
// account (a slip of the keyboard, not a price); a discount from 0 to below 100 %.
bool representativePriceValid(double fiyat, double indirim, const ItemPrice& own);

void registerBasketMethods(Dispatcher& d);

}  // namespace kv::server
