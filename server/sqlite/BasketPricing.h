// The basket's use cases that price a line: each reads the item's price for the account and
// writes the line in one transaction, so that a line is always priced as the catalogue stood
// when it was written.
#pragma once

#include "sqlite/Sqlite.h"
#include "storage/Storage.h"

namespace kv::server {

// A representative's price: at least 0,01 TL, at most ten times the item's own price for the
// account (a slip of the keyboard, not a price); a discount from 0 to below 100 %.
bool representativePriceValid(double fiyat, double indirim, const ItemPrice& own);

// SepetEkle and SepetGuncelle: the line as sent, priced (BasketLineInput::temsilciFiyati) and
// given the account's representative, then added, or written over the account's line sirano.
int addPricedBasketLine(Database& db, BasketLineInput line);
int updatePricedBasketLine(Database& db, int sirano, BasketLineInput line);

// BakiyeDuzenle, BakiyeDegistir and BakiyeFiyatDegistir: a new price is held to the bounds of
// a representative's price for the line's item before the change is made.
void changeCheckedBalance(Database& db, const BalanceChange& change);

}  // namespace kv::server
