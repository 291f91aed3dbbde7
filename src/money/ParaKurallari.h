// The price rules built on the money type (Kurus.h): the price conversion with the day's
// rates and the figures of the price-change dialog. The windows call these; no rate or factor
// is written in a window.
#pragma once

#include <QString>
#include <optional>

#include "money/Kurus.h"

namespace kv::money {

// The VAT rate a price-change dialog starts with until the line's own rate is given.
inline constexpr Oran kVarsayilanKdvOrani{1800};
// A cost price typed with its currency carries the flat VAT of 18 %, taken out on conversion.
inline constexpr Oran kMaliyetKdvOrani{1800};

// A price text such as "12.50 $", "12,50 €" or "118 TL" to an amount without VAT in TL: blanks
// and the currency removed, one dot or comma read as the decimal separator, converted with the
// dollar or euro rate (the euro wins when both signs are present) and the flat VAT of a cost
// price taken out, rounded once to the kuruş. Nothing when the rest is not a number or a rate
// is not above 0.
std::optional<Kurus> FiyatCevir(const QString& metin, double usdKur, double eurKur);

// The price-change dialog's figures while the user types: the net price after the discount
// rate, and that price with VAT, by the line rule.
struct FiyatDegisimi {
    Kurus net;
    Kurus kdvDahil;
};
FiyatDegisimi FiyatDegisimiHesapla(Kurus fiyat, Oran iskonto, Oran kdv);

}  // namespace kv::money
