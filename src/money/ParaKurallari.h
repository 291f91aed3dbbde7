// The money rules of the program, in one place and without windows: the rounding of every
// money step (Yuvarla), the tax rule, the basket and order totals, the price conversion with
// the day's rates and the discounted and VAT-inclusive prices the dialogs show. The windows
// call these; no rate or factor is written in a window.
//
// VAT of basket and order lines: each line carries its own VAT rate; the lines are grouped by
// rate and each group is taxed as a whole: Yuvarla(net × (1 + rate ÷ 100)) − net over the
// group's net, the groups' taxes added up. With every line at one rate this is the tax of
// the whole net.
#pragma once

#include <QString>
#include <optional>
#include <span>

namespace kv::money {

// The VAT rate a price-change dialog starts with until the line's own rate is given.
inline constexpr double kVarsayilanKdvOrani = 18.0;
// A cost price typed with its currency carries the flat VAT of 18 %: the factor taken out.
inline constexpr double kMaliyetKdvCarpani = 1.18;
// Discount rates at or below this (a rounding rest of the wire) count as no discount in the
// stock item window.
inline constexpr double kIndirimEsigi = 0.0001;

// The rounding of every money step: formatted with "#,###,##.00", the locale's group
// separators removed, read back with the locale; leaves two decimals.
double Yuvarla(double tutar);

// The VAT-inclusive price of a net price at a rate in percent, rounded.
double KdvDahil(double net, double kdvOrani);

// The stock item window's net unit price: the discount of the rate in percent (rounded) taken
// off the unit price; the price itself for a rate of no discount.
double IndirimliFiyat(double fiyat, double indirimOrani);

// A price text such as "12.50 $" or "1.250,00 TL" to an amount without VAT in TL: blanks and
// the currency removed, dots read as the decimal separator, converted with the dollar or euro
// rate (the euro wins when both signs are present), the flat VAT of a cost price taken out,
// rounded to two decimals. Nothing when the rest is not a number.
std::optional<double> FiyatCevir(const QString& metin, double usdKur, double eurKur);

// The price-change dialog's figures while the user types: the net price after the discount
// rate (not rounded: the dialog shows it formatted) and that price with VAT.
struct FiyatDegisimi {
    double net = 0.0;
    double kdvDahil = 0.0;
};
FiyatDegisimi FiyatDegisimiHesapla(double fiyat, double iskontoOrani, double kdvOrani);

struct KdvSatiri {
    double net = 0.0;   // the line's net amount, VAT excluded
    double oran = 0.0;  // the line's VAT rate in percent
};

// The VAT of the lines, rounded to two decimals; 0 without lines.
double KdvToplami(std::span<const KdvSatiri> satirlar);

// A line of a totals panel: amount before discount, discount amount, VAT rate in percent.
struct ToplamSatiri {
    double tutar = 0.0;
    double indirim = 0.0;
    double kdv = 0.0;
};

struct Toplamlar {
    double brut = 0.0;     // gross total
    double indirim = 0.0;  // discount total
    double net = 0.0;      // gross less discount
    double vergi = 0.0;    // VAT by the lines' rates
    double genel = 0.0;    // net plus VAT
};

// The totals of the lines, every step rounded to two decimals.
Toplamlar ToplamlariHesapla(std::span<const ToplamSatiri> satirlar);

}  // namespace kv::money
