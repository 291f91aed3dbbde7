// The totals panel of the basket, the order detail and the open balances: five rows
// ("Toplam:", "İndirim Toplam:", "Ara Toplam:", "Vergi:", "Genel Toplam:") and the sums of a
// line table by the one line rule of money/Kurus.h.
#pragma once

#include <QString>

#include "money/Kurus.h"
#include "platform/MemTable.h"

class QGridLayout;
class QLabel;
class QWidget;

namespace kv::common {

struct ToplamEtiketleri {
    QLabel* aratoplaml = nullptr;    // gross, before discount
    QLabel* indiriml = nullptr;      // discount
    QLabel* nettutarl = nullptr;     // net
    QLabel* vergil = nullptr;        // VAT
    QLabel* geneltoplaml = nullptr;  // net with VAT, bold
};

// Puts the five captions and their value labels (right-aligned, at least `enAzGenislik`
// pixels wide) into the first two columns of `g`, the labels' parent being `parent`.
ToplamEtiketleri ToplamPaneliKur(QWidget* parent, QGridLayout* g, int enAzGenislik);

// Which figures of a line table are summed.
enum class ToplamKaynagi {
    // Each line's TUTAR, INDIRIMTUTAR and VERGITUTARI as the server computed them.
    Satirlar,
    // Each line's open quantity KALAN priced by the line rule from BIRIMFIYAT, INDIRIMORANI1
    // and KDV: what of the lines is still to come.
    AcikMiktarlar,
};

// The totals of the table's lines; with `yalnizSecili` only those whose SEC is 1.
money::Toplamlar SatirToplamlari(const platform::MemTable& satirlar, ToplamKaynagi kaynak,
                                 bool yalnizSecili = false);

// The totals into the labels, as "#,###,##0.00"; the grand total with `genelBicim`.
void ToplamlariYaz(const money::Toplamlar& t, const ToplamEtiketleri& e,
                   QStringView genelBicim = u"#,###,##0.00");

}  // namespace kv::common
