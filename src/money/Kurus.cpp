#include "money/Kurus.h"

#include <cmath>
#include <cstdlib>

namespace kv::money {

namespace {

// a × b ÷ d rounded to the nearest integer, halves away from zero (d > 0).
std::int64_t carpBol(std::int64_t a, std::int64_t b, std::int64_t d) {
    const __int128 p = __int128(a) * b;
    const __int128 yarim = d / 2;
    return std::int64_t(p >= 0 ? (p + yarim) / d : -((-p + yarim) / d));
}

}  // namespace

std::optional<Kurus> Kurus::tl(double lira) {
    if (!std::isfinite(lira) || std::fabs(lira) > kEnBuyukTl)
        return std::nullopt;
    // Rounded on the decimal digits the double carries: 0,285 is 0,28499999... in binary and
    // must give 29 kuruş, so the value is first rounded to a millionth of a kuruş (exact below
    // ten million lira; above it a double holds no digit below the kuruş that could mislead).
    if (std::fabs(lira) >= 1e7)
        return Kurus(std::llround(lira * 100));
    const double mikro = std::round(lira * 1e8);
    return Kurus(std::int64_t(mikro >= 0 ? (mikro + 500000.0) / 1e6 : (mikro - 500000.0) / 1e6));
}

Kurus Kurus::tlYaDaSifir(double lira) {
    return tl(lira).value_or(Kurus());
}

QString Kurus::yazi(QChar ondalik) const {
    const std::uint64_t mutlak = k_ < 0 ? std::uint64_t(-(k_ + 1)) + 1 : std::uint64_t(k_);
    QString s = QString::number(mutlak / 100);
    s += ondalik;
    s += QStringLiteral("%1").arg(int(mutlak % 100), 2, 10, QLatin1Char('0'));
    if (k_ < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

Oran Oran::yuzde(double yuzde) {
    if (!std::isfinite(yuzde) || std::fabs(yuzde) > 1e7)
        return {};
    return {std::int32_t(std::lround(std::round(yuzde * 1e6) / 1e4))};
}

Miktar Miktar::adet(double miktar) {
    if (!std::isfinite(miktar) || std::fabs(miktar) > 1e12)
        return {};
    return {std::llround(std::round(miktar * 1e6) / 1e4)};
}

Kurus Pay(Kurus tutar, Oran oran) {
    return Kurus::ile(carpBol(tutar.kurus(), oran.onbinde, 10000));
}

Kurus Carp(Miktar miktar, Kurus birimFiyat) {
    return Kurus::ile(carpBol(miktar.yuzde, birimFiyat.kurus(), 100));
}

Kurus NetBirimFiyat(Kurus birimFiyat, Oran indirim) {
    if (indirim.onbinde <= 0)
        return birimFiyat;
    return birimFiyat - Pay(birimFiyat, indirim);
}

Kurus KdvDahil(Kurus net, Oran kdv) {
    return net + Pay(net, kdv);
}

SatirTutarlari SatirHesapla(Miktar miktar, Kurus birimFiyat, Oran indirim, Oran kdv) {
    SatirTutarlari s;
    s.netBirimFiyat = NetBirimFiyat(birimFiyat, indirim);
    s.tutar = Carp(miktar, birimFiyat);
    s.netTutar = Carp(miktar, s.netBirimFiyat);
    s.indirimTutar = s.tutar - s.netTutar;
    s.vergiTutari = Pay(s.netTutar, kdv);
    s.kdvliTutar = s.netTutar + s.vergiTutari;
    return s;
}

Toplamlar Topla(std::span<const ToplamSatiri> satirlar) {
    Toplamlar t;
    for (const ToplamSatiri& s : satirlar) {
        t.brut += s.tutar;
        t.indirim += s.indirimTutar;
        t.vergi += s.vergiTutari;
    }
    t.net = t.brut - t.indirim;
    t.genel = t.net + t.vergi;
    return t;
}

}  // namespace kv::money
