// Money in whole kuruş, rates in hundredths of a percent and quantities in hundredths: the
// one representation the client and the server compute with. Every rounding is to the
// kuruş, halves away from zero, in integers; no step goes through a floating-point number or
// a locale. A double appears only at the edges: an amount read from the wire or typed into a
// box is converted once (`Kurus::tl`), and one written to the wire or a grid cell leaves
// through `Kurus::lira`.
//
// The one line rule (the invoice's), for a quantity q, a unit price p, a discount rate d and a
// VAT rate v:
//   net unit price  n = p − round(p × d)
//   TUTAR           = round(q × p)         the gross amount, before the discount
//   NETTUTAR        = round(q × n)         the net amount
//   INDIRIMTUTAR    = TUTAR − NETTUTAR     the discount amount
//   VERGITUTARI     = round(NETTUTAR × v)  the line's VAT
//   KDVLITUTAR      = NETTUTAR + VERGITUTARI
// so that net unit price × quantity is the net amount shown, and gross less discount is net.
// The VAT of several lines is the sum of the lines' VAT.
#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <span>

namespace kv::money {

class Kurus {
  public:
    constexpr Kurus() = default;
    static constexpr Kurus ile(std::int64_t kurus) { return Kurus(kurus); }
    // An amount in lira from the wire or a box: the nearest kuruş, halves away from zero.
    // Nothing for a value that is not finite or beyond kEnBuyukTl.
    static std::optional<Kurus> tl(double lira);
    // As tl(), with 0 for what cannot be an amount (a wire cell is a number the server wrote).
    static Kurus tlYaDaSifir(double lira);

    constexpr std::int64_t kurus() const { return k_; }
    // The amount in lira for the wire or a grid cell: exact to the kuruş when printed with two
    // decimals.
    double lira() const { return double(k_) / 100.0; }
    // "1234,56" style digits with the given decimal separator and no grouping ("-0,05").
    QString yazi(QChar ondalik = QLatin1Char(',')) const;

    constexpr Kurus operator-() const { return Kurus(-k_); }
    constexpr Kurus& operator+=(Kurus o) {
        k_ += o.k_;
        return *this;
    }
    constexpr Kurus& operator-=(Kurus o) {
        k_ -= o.k_;
        return *this;
    }
    friend constexpr Kurus operator+(Kurus a, Kurus b) { return Kurus(a.k_ + b.k_); }
    friend constexpr Kurus operator-(Kurus a, Kurus b) { return Kurus(a.k_ - b.k_); }
    friend constexpr auto operator<=>(Kurus, Kurus) = default;

  private:
    constexpr explicit Kurus(std::int64_t k) : k_(k) {}
    std::int64_t k_ = 0;
};

// The largest amount an edge accepts: a trillion lira keeps every product of the rules
// within 128-bit integers with room to spare.
inline constexpr double kEnBuyukTl = 1e12;

// A rate in hundredths of a percent: 20 % is 2000, 12,5 % is 1250.
struct Oran {
    std::int32_t onbinde = 0;
    // A percent from the wire or a box, to the nearest hundredth, halves away from zero.
    static Oran yuzde(double yuzde);
    double yuzdesi() const { return onbinde / 100.0; }
    friend constexpr auto operator<=>(Oran, Oran) = default;
};

// A quantity in hundredths: 2,5 pieces is 250.
struct Miktar {
    std::int64_t yuzde = 0;
    static Miktar adet(double miktar);  // to the nearest hundredth
    static constexpr Miktar tam(std::int64_t adet) { return {adet * 100}; }
    double adedi() const { return yuzde / 100.0; }
    friend constexpr auto operator<=>(Miktar, Miktar) = default;
};

// amount × rate, rounded to the kuruş, halves away from zero.
Kurus Pay(Kurus tutar, Oran oran);
// quantity × unit price, rounded to the kuruş, halves away from zero.
Kurus Carp(Miktar miktar, Kurus birimFiyat);

// The net unit price: the unit price less its discount share (a rate at or below 0 is no
// discount: a box that shows a negative one never raises the price).
Kurus NetBirimFiyat(Kurus birimFiyat, Oran indirim);
// A price with its VAT: the price plus its VAT share.
Kurus KdvDahil(Kurus net, Oran kdv);

struct SatirTutarlari {
    Kurus tutar;          // gross amount, before the discount
    Kurus indirimTutar;   // discount amount
    Kurus netBirimFiyat;  // unit price after the discount
    Kurus netTutar;       // net amount
    Kurus vergiTutari;    // the line's VAT
    Kurus kdvliTutar;     // net amount with VAT
};

// The line rule of the head of this file.
SatirTutarlari SatirHesapla(Miktar miktar, Kurus birimFiyat, Oran indirim, Oran kdv);

// The totals of lines already computed by the line rule: sums of their figures.
struct Toplamlar {
    Kurus brut;     // sum of TUTAR: before discount
    Kurus indirim;  // sum of INDIRIMTUTAR
    Kurus net;      // sum of NETTUTAR: brut less indirim
    Kurus vergi;    // sum of the lines' VAT
    Kurus genel;    // net plus VAT
};
struct ToplamSatiri {
    Kurus tutar;
    Kurus indirimTutar;
    Kurus vergiTutari;
};
Toplamlar Topla(std::span<const ToplamSatiri> satirlar);

}  // namespace kv::money
