#include "money/ParaKurallari.h"

#include <QLocale>
#include <cmath>
#include <map>
#include <vector>

#include "platform/NumberFormat.h"

namespace kv::money {

double Yuvarla(double tutar) {
    const QLocale loc;
    QString s = platform::formatFloat(u"#,###,##.00", tutar, loc);
    s.remove(loc.groupSeparator());
    if (s.startsWith(loc.decimalPoint()))
        s.prepend(QLatin1Char('0'));
    if (s.startsWith(loc.negativeSign() + loc.decimalPoint()))
        s.insert(1, QLatin1Char('0'));
    bool ok = false;
    const double v = loc.toDouble(s, &ok);
    return ok ? v : tutar;
}

double KdvDahil(double net, double kdvOrani) {
    return Yuvarla(net * (kdvOrani / 100 + 1));
}

double IndirimliFiyat(double fiyat, double indirimOrani) {
    if (indirimOrani > kIndirimEsigi)
        return fiyat - Yuvarla(fiyat * indirimOrani / 100);
    return fiyat;
}

std::optional<double> FiyatCevir(const QString& metin, double usdKur, double eurKur) {
    double kur = 1.0;
    if (metin.contains(QLatin1Char('$')))
        kur = usdKur;
    if (metin.contains(QChar(0x20AC)))
        kur = eurKur;
    const QLocale yerel;
    QString s = metin;
    s.remove(QChar::Space).remove(QChar(0x00A0));
    s.replace(QLatin1Char('.'), yerel.decimalPoint());
    s.remove(QStringLiteral("TL")).remove(QLatin1Char('$')).remove(QChar(0x20AC));
    bool ok = false;
    const double sayi = yerel.toDouble(s, &ok);
    if (!ok || !std::isfinite(sayi))
        return std::nullopt;
    return Yuvarla(sayi / kMaliyetKdvCarpani * kur);
}

FiyatDegisimi FiyatDegisimiHesapla(double fiyat, double iskontoOrani, double kdvOrani) {
    const double net = iskontoOrani > 0 ? fiyat - iskontoOrani * fiyat / 100 : fiyat;
    return {net, net * (1 + kdvOrani / 100)};
}

double KdvToplami(std::span<const KdvSatiri> satirlar) {
    // Rates are kept to a hundredth of a percent; the net of each rate is summed first.
    std::map<long long, std::pair<double, double>> gruplar;  // rate key -> (rate, net)
    for (const KdvSatiri& s : satirlar) {
        auto& [oran, net] = gruplar[std::llround(s.oran * 100)];
        oran = s.oran;
        net = Yuvarla(net + s.net);
    }
    double vergi = 0.0;
    for (const auto& [anahtar, grup] : gruplar) {
        const auto& [oran, net] = grup;
        vergi += Yuvarla(net * (1 + oran / 100)) - net;
    }
    return Yuvarla(vergi);
}

Toplamlar ToplamlariHesapla(std::span<const ToplamSatiri> satirlar) {
    Toplamlar t;
    std::vector<KdvSatiri> kdv;
    kdv.reserve(satirlar.size());
    for (const ToplamSatiri& s : satirlar) {
        t.brut = Yuvarla(t.brut + s.tutar);
        t.indirim = Yuvarla(t.indirim + s.indirim);
        kdv.push_back({Yuvarla(s.tutar - s.indirim), s.kdv});
    }
    t.net = Yuvarla(t.brut - t.indirim);
    t.vergi = KdvToplami(kdv);
    t.genel = Yuvarla(t.net + t.vergi);
    return t;
}

}  // namespace kv::money
