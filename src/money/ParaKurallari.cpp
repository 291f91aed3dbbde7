#include "money/ParaKurallari.h"

#include <cmath>

namespace kv::money {

namespace {

// The decimal digits of a text as an integer and the count of digits after the separator;
// nothing for anything else (a second separator, a letter, no digit, too many digits).
struct Ondalik {
    __int128 sayi = 0;
    int basamak = 0;
};
std::optional<Ondalik> ondalikOku(const QString& s) {
    Ondalik o;
    bool eksi = false, ayirac = false, rakam = false;
    int rakamlar = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            eksi = c == QLatin1Char('-');
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (ayirac)
                return std::nullopt;
            ayirac = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (++rakamlar > 18 || (ayirac && o.basamak == 6))
                return std::nullopt;
            o.sayi = o.sayi * 10 + (c.unicode() - '0');
            rakam = true;
            if (ayirac)
                ++o.basamak;
        } else {
            return std::nullopt;
        }
    }
    if (!rakam)
        return std::nullopt;
    if (eksi)
        o.sayi = -o.sayi;
    return o;
}

__int128 bolYuvarla(__int128 pay, __int128 payda) {
    return pay >= 0 ? (pay + payda / 2) / payda : -((-pay + payda / 2) / payda);
}

}  // namespace

std::optional<Kurus> FiyatCevir(const QString& metin, double usdKur, double eurKur) {
    double kur = 1.0;
    if (metin.contains(QLatin1Char('$')))
        kur = usdKur;
    if (metin.contains(QChar(0x20AC)))
        kur = eurKur;
    if (!std::isfinite(kur) || kur <= 0 || kur > 1e6)
        return std::nullopt;
    QString s = metin;
    s.remove(QChar::Space).remove(QChar(0x00A0));
    s.remove(QStringLiteral("TL")).remove(QLatin1Char('$')).remove(QChar(0x20AC));
    const std::optional<Ondalik> o = ondalikOku(s);
    if (!o)
        return std::nullopt;
    // The rate to a millionth; amount × rate ÷ (1 + VAT) in kuruş, in integers:
    // sayi ÷ 10^basamak × kurMilyonda ÷ 10^6 × 100 × 10000 ÷ (10000 + VAT in hundredths of %).
    const __int128 kurMilyonda = std::llround(kur * 1e6);
    __int128 payda = 1000000;
    for (int i = 0; i < o->basamak; ++i)
        payda *= 10;
    payda *= 10000 + kMaliyetKdvOrani.onbinde;
    const __int128 kurus = bolYuvarla(o->sayi * kurMilyonda * 100 * 10000, payda);
    if (kurus > __int128(kEnBuyukTl) * 100 || kurus < -__int128(kEnBuyukTl) * 100)
        return std::nullopt;
    return Kurus::ile(std::int64_t(kurus));
}

FiyatDegisimi FiyatDegisimiHesapla(Kurus fiyat, Oran iskonto, Oran kdv) {
    const Kurus net = NetBirimFiyat(fiyat, iskonto);
    return {net, KdvDahil(net, kdv)};
}

}  // namespace kv::money
