// VAT of basket and order lines. Each line carries its own VAT rate; the lines are grouped by
// rate and each group is taxed as a whole: Yuvarla(net × (1 + rate ÷ 100)) − net over the
// group's net, the groups' taxes added up. With every line at one rate this is the tax of
// the whole net. No windows here: the basket, the order detail and the balances share it.
#pragma once

#include <span>

namespace kv::common {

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

}  // namespace kv::common
