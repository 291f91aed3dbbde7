#include "common/Vergi.h"

#include <cmath>
#include <map>
#include <vector>

#include "common/Tablolar.h"

namespace kv::common {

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

}  // namespace kv::common
