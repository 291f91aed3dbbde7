/*
 * Builds the collection document window on the shared document window base. It has twelve columns
 * whose field names are also their captions, each set to its design width, and a bottom strip
 * holding only the base's buttons. Goster swaps a document's rows into the base's table; EnIyile
 * then formats the money columns and refreshes the grid.
 */
#include "account/Tayrinti_tahsilat.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/Kolonlar.h"
#include "common/Tablolar.h"

namespace kv::account {

Tayrinti_tahsilat::Tayrinti_tahsilat(QWidget* owner) : EvrakPenceresi(owner), TAH(evrak) {
    setObjectName(QStringLiteral("Tayrinti_tahsilat"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntı"));
    resize(1064, 529);
    // The headers show the field names; widths are the design widths.
    struct Kolon {
        const char* alan;
        bool gorunur;
        bool secilebilir;
        int genislik;
    };
    const Kolon kolonlar[] = {
        {"Tarih", true, true, 74},     {"Türü", true, true, 214},
        {"Cins", true, true, 179},     {"EvrakNo", false, true, 123},
        {"Vade", true, true, 74},      {"Tutar", true, true, 107},
        {"Kur", false, false, 74},     {"KurTL", false, false, 74},
        {"Açıklama", true, true, 354}, {"Döviz Tutar", false, false, 74},
        {"Ref", false, true, 179},     {"Saat", false, true, 39},
    };
    QList<platform::GridColumn> cols;
    for (const Kolon& k : kolonlar) {
        // kolon gets the name as the caption; copying it into field makes the same name both the
        // header and the data field.
        platform::GridColumn c = common::kolon("", k.alan, k.gorunur, k.secilebilir, k.genislik);
        c.field = c.caption;
        cols << c;
    }
    cxGrid2->setColumns(std::move(cols));
    // Widths are set after setColumns, by index in the order of kolonlar.
    for (int i = 0; i < int(std::size(kolonlar)); ++i)
        cxGrid2->setColumnWidth(i, kolonlar[i].genislik);

    auto* alt = new QWidget(this);
    alt->setFixedHeight(92);
    alt->setLayout(dugmeSirasi());
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(cxGrid2, 1);
    v->addWidget(alt);
}

void Tayrinti_tahsilat::Goster(platform::MemTable& satirlar) {
    // The model stays detached while the rows change hands; the caller's table gets the earlier
    // rows.
    cxGrid2->gridModel()->detach();
    TAH.swapContents(satirlar);
    cxGrid2->gridModel()->attach();
}

void Tayrinti_tahsilat::EnIyile() {
    common::ParaBicimi(TAH);
    cxGrid2->gridModel()->detach();
    cxGrid2->gridModel()->attach();
    cxGrid2->setSkin(platform::GridSkin::Whiteprint);
}

}  // namespace kv::account
