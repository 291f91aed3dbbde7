/*
 * Builds the stock status legend from labels in a horizontal layout owned by the panel. The
 * pictures come from kolonResmi under the same names the grids' status pictures use.
 */
#include "common/DurumAciklamasi.h"

#include <QHBoxLayout>
#include <QLabel>

#include "common/Kolonlar.h"
#include "platform/widgets/Fonts.h"

namespace kv::common {

void DurumAciklamasiKur(QWidget* panel, int resimBoyu, const QString& stil) {
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(20, 0, 20, 0);
    h->setSpacing(2);
    const QFont f = platform::uiFont(11, true);
    const auto yazi = [&](const QString& text) {
        auto* l = new QLabel(text, panel);
        l->setFont(f);
        l->setStyleSheet(stil);
        h->addWidget(l);
    };
    yazi(QStringLiteral("Durum Açıklaması:    "));
    // The order here is the legend's left-to-right order, not the order of the status codes
    // (supply, code 5, comes before special order, 4).
    const std::pair<const char*, const char*> durumlar[] = {
        {"durum-mevcut", " Stok mevcut  "}, {"durum-telefon", " Telefon Açınız  "},
        {"durum-yolda", " Yolda  "},        {"durum-tedarik", " Tedarik Sürecinde "},
        {"durum-ozel", " Özel Sipariş  "},  {"durum-yok", " Yok  "},
    };
    for (const auto& [resim, text] : durumlar) {
        auto* pic = new QLabel(panel);
        // The second argument asks for a pixmap at device pixel ratio 2.0.
        pic->setPixmap(kolonResmi(resim).pixmap(QSize(resimBoyu, resimBoyu), 2.0));
        h->addWidget(pic);
        yazi(QString::fromUtf8(text));
    }
    h->addStretch(1);
}

}  // namespace kv::common
