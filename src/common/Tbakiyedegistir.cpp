/*
 * A tool dialog with rows of caption and value labels, a spin box for the new remaining quantity,
 * and Değiştir/Vazgeç buttons; the caller fills the public labels before showing it. Both ways to
 * press OK, the button and Enter in the spin box, go through done(). done() rereads the box with
 * yeniBakiye() and keeps the dialog open when no quantity can be read. Showing the dialog centres
 * it on its owner and focuses the box.
 */
#include "common/Tbakiyedegistir.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/MesajKutusu.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/WindowPlacement.h"

namespace kv::common {

Tbakiyedegistir::Tbakiyedegistir(QWidget* owner) : QDialog(owner, Qt::Tool) {
    setObjectName(QStringLiteral("Tbakiyedegistir"));
    setWindowTitle(QStringLiteral("Bakiye Değiştir"));
    resize(545, 320);

    auto* g = new QGridLayout;
    int r = 0;
    // Adds a bold, right-aligned caption in column 0 and an empty value label named `ad` in column
    // 1 of row r, then moves r on; the optional out-pointer hands back the caption so it can be
    // relabelled later, as elimizdeBaslik is.
    const auto satir = [&](const char* baslik, const char* ad, QLabel** baslikEtiketi = nullptr) {
        auto* b = new QLabel(QString::fromUtf8(baslik), this);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(ad));
        g->addWidget(b, r, 0);
        g->addWidget(l, r++, 1);
        if (baslikEtiketi)
            *baslikEtiketi = b;
        return l;
    };
    barkod = satir("Barkod:", "barkod");
    adi = satir("Açıklama:", "adi");
    finishkod = satir("Finish Kod:", "finishkod");
    marka = satir("Marka:", "marka");
    model = satir("Model:", "model");
    alinansiparis = satir("Alınan sipariş:", "alinansiparis");
    teslimedilen = satir("Teslim Edilen:", "teslimedilen");
    elimizde = satir("Elimizde:", "elimizde", &elimizdeBaslik);
    eskibakiye = satir("Eski bakiye:", "eskibakiye");
    auto* yeni = new QLabel(QStringLiteral("Yeni bakiye:"), this);
    QFont f = yeni->font();
    f.setBold(true);
    yeni->setFont(f);
    yeni->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    adet = new QSpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    adet->setRange(1, 1000);
    adet->setValue(1);
    adet->installEventFilter(this);
    g->addWidget(yeni, r, 0);
    g->addWidget(adet, r++, 1);
    g->setColumnStretch(1, 1);

    const platform::DialogButtonRow d = platform::makeDialogButtonRow(
        this, {QStringLiteral("Değiştir"), QStringLiteral("degistir")},
        {QStringLiteral("Vazgeç"), QStringLiteral("vazgec")}, platform::ButtonRowAlignment::Right,
        false);
    degistir = d.accept;
    vazgec = d.reject;

    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(d.layout);
    adet->setFocus();
}

std::optional<int> Tbakiyedegistir::yeniBakiye() const {
    bool ok = false;
    // cleanText drops the prefix and suffix, and the group separator is stripped before parsing:
    // with '.' as the separator, "1.000" becomes "1000" and reads as 1000.
    const int n =
        adet->locale().toInt(adet->cleanText().remove(adet->locale().groupSeparator()), &ok);
    if (!ok || n <= 0)
        return std::nullopt;
    return n;
}

void Tbakiyedegistir::done(int r) {
    if (r == QDialog::Accepted && !yeniBakiye()) {
        common::MesajKutusu(
            QStringLiteral("Yeni bakiye okunamadı, lütfen geçerli bir sayı giriniz !"),
            common::MesajTuru::Hata, QMessageBox::Ok, 2);
        adet->setFocus();
        adet->selectAll();
        // Returning without QDialog::done keeps the dialog open; a reject always falls through to
        // it below.
        return;
    }
    QDialog::done(r);
}

void Tbakiyedegistir::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    platform::centreOnOwner(this);
    adet->setFocus();
}

bool Tbakiyedegistir::eventFilter(QObject* o, QEvent* e) {
    if (o == adet && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Only a quantity written in the box and above zero closes the dialog.
            accept();
            // Returning true stops the key here, so neither the spin box nor the dialog handles it
            // again after accept().
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace kv::common
