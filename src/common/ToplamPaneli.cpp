/*
 * Builds the five-row totals panel, sums a line table and writes the sums into the panel.
 * ToplamPaneliKur creates the value labels once. SatirToplamlari turns each qualifying row into a
 * money::ToplamSatiri, either from stored amounts or by pricing its open quantity with
 * money::SatirHesapla, and money::Topla adds them up. ToplamlariYaz formats the result into the
 * labels the panel returned.
 */
#include "common/ToplamPaneli.h"

#include <QGridLayout>
#include <QLabel>
#include <utility>
#include <vector>

#include "platform/NumberFormat.h"

namespace kv::common {

namespace {

QLabel* deger(const char* ad, bool kalin, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(ad));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (kalin) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace

ToplamEtiketleri ToplamPaneliKur(QWidget* parent, QGridLayout* g, int enAzGenislik) {
    ToplamEtiketleri e;
    e.aratoplaml = deger("aratoplaml", false, parent);
    e.indiriml = deger("indiriml", false, parent);
    e.nettutarl = deger("nettutarl", false, parent);
    e.vergil = deger("vergil", false, parent);
    e.geneltoplaml = deger("geneltoplaml", true, parent);
    // The order here fixes grid rows 0–4, with captions in column 0 and values in column 1.
    const std::pair<const char*, QLabel*> satirlar[] = {{"Toplam:", e.aratoplaml},
                                                        {"İndirim Toplam:", e.indiriml},
                                                        {"Ara Toplam:", e.nettutarl},
                                                        {"Vergi:", e.vergil},
                                                        {"Genel Toplam:", e.geneltoplaml}};
    int r = 0;
    for (const auto& [baslik, etiket] : satirlar) {
        auto* l = new QLabel(QString::fromUtf8(baslik), parent);
        // Each caption takes its value label's font, so only the Genel Toplam row is bold on both
        // sides.
        l->setFont(etiket->font());
        etiket->setMinimumWidth(enAzGenislik);
        g->addWidget(l, r, 0);
        g->addWidget(etiket, r++, 1);
    }
    return e;
}

money::Toplamlar SatirToplamlari(const platform::MemTable& t, ToplamKaynagi kaynak,
                                 bool yalnizSecili) {
    std::vector<money::ToplamSatiri> satirlar;
    // An inactive table gives no lines, so every total comes from money::Topla on an empty list.
    if (t.isActive()) {
        const int sec = t.columnIndex(u"SEC");
        const auto tutar = [&t](int r, QStringView ad) {
            const int c = t.columnIndex(ad);
            // A column the table lacks counts as a zero amount rather than failing.
            return c < 0 ? money::Kurus() : money::Kurus::tlYaDaSifir(t.toDouble(r, c));
        };
        const auto sayi = [&t](int r, QStringView ad) {
            const int c = t.columnIndex(ad);
            return c < 0 ? 0.0 : t.toDouble(r, c);
        };
        satirlar.reserve(std::size_t(t.rowCount()));
        for (int r = 0; r < t.rowCount(); ++r) {
            // With yalnizSecili, a table without SEC contributes no lines at all, and neither does
            // any row whose SEC is not 1.
            if (yalnizSecili && (sec < 0 || t.toInt(r, sec) != 1))
                continue;
            if (kaynak == ToplamKaynagi::Satirlar) {
                satirlar.push_back(
                    {tutar(r, u"TUTAR"), tutar(r, u"INDIRIMTUTAR"), tutar(r, u"VERGITUTARI")});
            } else {
                // Open quantities are priced afresh from the unit price, the first discount rate
                // and the VAT, not taken from the stored line amounts.
                const money::SatirTutarlari s = money::SatirHesapla(
                    money::Miktar::adet(sayi(r, u"KALAN")), tutar(r, u"BIRIMFIYAT"),
                    money::Oran::yuzde(sayi(r, u"INDIRIMORANI1")),
                    money::Oran::yuzde(sayi(r, u"KDV")));
                satirlar.push_back({s.tutar, s.indirimTutar, s.vergiTutari});
            }
        }
    }
    return money::Topla(satirlar);
}

void ToplamlariYaz(const money::Toplamlar& t, const ToplamEtiketleri& e, QStringView genelBicim) {
    const auto para = [](money::Kurus k) {
        return platform::formatFloat(u"#,###,##0.00", k.lira());
    };
    e.aratoplaml->setText(para(t.brut));
    e.indiriml->setText(para(t.indirim));
    e.nettutarl->setText(para(t.net));
    e.vergil->setText(para(t.vergi));
    // Only the grand total uses the caller's format; the other four always use the fixed money
    // format.
    e.geneltoplaml->setText(platform::formatFloat(genelBicim, t.genel.lira()));
}

}  // namespace kv::common
