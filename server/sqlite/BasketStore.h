// Baskets, the shipping choices and orders: the queries and the transactions behind the
// basket methods. Each function works on one connection; every write is one transaction.
//
// Amounts of a basket line follow the one line rule of money/Kurus.h (whole kuruş, halves
// away from zero): NETBIRIMFIYAT is the unit price less its discount share, NETTUTAR the
// quantity times it, INDIRIMTUTAR what TUTAR (quantity x unit price) exceeds it by, and
// VERGITUTARI the line's VAT on NETTUTAR.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "sqlite/Sqlite.h"
#include "storage/Storage.h"

namespace kv::server {

// Bounds of a line's values; beyond them a line is refused. Quantities are whole hundredths
// (0.01, 2.5, 12.75), the least 0.01: a line's amount is then the quantity in hundredths
// times the price in kuruş, rounded once to the kuruş in integers, exactly; a smaller or finer
// quantity (0.001, 1e-300) would round to amounts the line does not really have.
inline constexpr double kMinQuantity = 0.01;
inline constexpr double kMaxQuantity = 100000;
inline constexpr double kMaxUnitPrice = 100000000;  // TL

// The schema step of the orders' idempotency keys (siparis_anahtarlari).
extern const char* const kOrderKeySchema;
// How long an order's key is kept: a repeat of it within this time gets the first answer.
inline constexpr int kOrderKeyDays = 7;

struct LineAmounts {
    std::int64_t tutar = 0;
    std::int64_t indirimTutar = 0;
    std::int64_t netBirimFiyat = 0;
    std::int64_t netTutar = 0;
    std::int64_t vergiTutari = 0;
};

// The amounts of a line (see the head of this file); prices in kuruş, rates in hundredths
// of a percent, all within the bounds above.
LineAmounts lineAmounts(double miktar, std::int64_t fiyatKr, int indirimOnbinde, int kdvOnbinde);

// Lira to whole kuruş and percent to hundredths of a percent, halves away from zero (the
// money type's edge conversions).
std::int64_t kurus(double tl);
int onbinde(double percent);

// Whether a quantity is whole hundredths within kMinQuantity..kMaxQuantity.
bool quantityValid(double miktar);

// SepetVer: the account's lines, in the order they were added; returns the row count.
int readBasket(Database& db, int carino, TableSink& out);
// SepetEkle: kLineStored with the new line selected, else kLineNotFound (also for a giver
// that names no user) or kLineInvalid.
int addBasketLine(Database& db, const BasketLineInput& line);
// SepetGuncelle: quantity, price and discount of the account's line; the item, its VAT and
// the giver stay.
int updateBasketLine(Database& db, int sirano, const BasketLineInput& line);
// SepetSatirSil and SepetHepsiniSil: the number of lines deleted (only the account's own).
int deleteBasketLine(Database& db, int carino, int sirano, const QString& aciklama, int silen);
int deleteBasket(Database& db, int carino, int silen);
// SepetSecimGuncelle: false when there is no such line.
bool setBasketSelection(Database& db, int sirano, bool secili);

// TeslimVer, KargoVer (id, name) and KargolarVer (ADI, SIRANO, UYARI of one cargo type).
int readDeliveryModes(Database& db, TableSink& out);
int readCargoTypes(Database& db, TableSink& out);
int readCargoCompanies(Database& db, int kargoTurId, TableSink& out);

// SiparisKaydet: in one transaction the account's selected lines become one order and leave
// the basket. 0 (nothing changed) when there is no selected line, a choice is unknown or the
// giver names no user; otherwise the new order's number.
std::int64_t placeOrder(Database& db, const OrderInput& order);

// Every order with its lines, oldest first (administration).
std::vector<OrderSummary> listOrders(Database& db);

}  // namespace kv::server
