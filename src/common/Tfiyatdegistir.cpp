/*
 * A tool dialog that takes a unit price and a discount percent in two amount edits and shows the
 * resulting net and VAT-inclusive prices in two labels. Every key release in either edit reruns
 * Hesapla. Hesapla passes both values and kdvoran to money::FiyatDegisimiHesapla and writes its
 * results, so the caller should set kdvoran before the first keystroke. done() refuses OK until
 * both edits hold readable numbers.
 */
#include "common/Tfiyatdegistir.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/MesajKutusu.h"
#include "money/ParaKurallari.h"
#include "platform/NumberFormat.h"
#include "platform/widgets/AmountEdit.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/WindowPlacement.h"

namespace kv::common {

namespace {

QLabel* kalinEtiket(const QString& metin, QWidget* parent) {
    auto* l = new QLabel(metin, parent);
    l->setFont(platform::uiFont(20, true));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Two sections split by ';', the first for positive and the second for negative amounts, each
// followed by " TL".
const QString kTutarBicimi = QStringLiteral(",0.00 TL;-,0.00 TL");

}  // namespace

Tfiyatdegistir::Tfiyatdegistir(QWidget* owner) : QDialog(owner, Qt::Tool) {
    setObjectName(QStringLiteral("Tfiyatdegistir"));
    setWindowTitle(QStringLiteral("Fiyat Değiştir"));
    resize(432, 246);

    _fiyat = new platform::AmountEdit(this);
    _fiyat->setObjectName(QStringLiteral("_fiyat"));
    _iskonto = new platform::AmountEdit(this);
    _iskonto->setObjectName(QStringLiteral("_iskonto"));
    // A discount is a percentage, so this edit is held to 0–100.
    _iskonto->setRange(0, 100);
    for (platform::AmountEdit* e : {_fiyat, _iskonto}) {
        e->setPicture(kTutarBicimi);
        e->setFont(platform::uiFont(20, true));
        // Both edits report to eventFilter, which is how typing refreshes the computed prices.
        e->installEventFilter(this);
    }
    LBLNET = kalinEtiket(QStringLiteral("Net Fiyat:"), this);
    LBLNET->setObjectName(QStringLiteral("LBLNET"));
    LABELKDV = kalinEtiket(QStringLiteral("Net Fiyat:"), this);
    LABELKDV->setObjectName(QStringLiteral("LABELKDV"));

    auto* g = new QGridLayout;
    g->addWidget(kalinEtiket(QStringLiteral("Fiyat:"), this), 0, 0);
    g->addWidget(_fiyat, 0, 1);
    g->addWidget(kalinEtiket(QStringLiteral("İndirim Oranı %:"), this), 1, 0);
    g->addWidget(_iskonto, 1, 1);
    g->addWidget(kalinEtiket(QStringLiteral("Net Fiyat:"), this), 2, 0);
    g->addWidget(LBLNET, 2, 1);
    g->addWidget(kalinEtiket(QStringLiteral("KDV Dahil Fiyat:"), this), 3, 0);
    g->addWidget(LABELKDV, 3, 1);

    const platform::DialogButtonRow d = platform::makeDialogButtonRow(
        this, {QStringLiteral("Değiştir"), QStringLiteral("degistir")},
        {QStringLiteral("Vazgeç"), QStringLiteral("vazgec")});
    degistir = d.accept;
    vazgec = d.reject;

    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(d.layout);
}

void Tfiyatdegistir::Hesapla() {
    // The labels are recomputed from whatever the edits hold at each keystroke; refusing
    // unreadable input is left to done().
    const money::FiyatDegisimi d =
        money::FiyatDegisimiHesapla(money::Kurus::tlYaDaSifir(_fiyat->value(0.0)),
                                    money::Oran::yuzde(_iskonto->value(0.0)), kdvoran);
    LBLNET->setText(platform::formatFloat(u"#,###,##00.00", d.net.lira()));
    LABELKDV->setText(platform::formatFloat(u"#,###,##00.00", d.kdvDahil.lira()));
}

std::optional<double> Tfiyatdegistir::fiyat() const {
    return _fiyat->number();
}

std::optional<double> Tfiyatdegistir::iskonto() const {
    return _iskonto->number();
}

void Tfiyatdegistir::done(int r) {
    if (r == QDialog::Accepted && (!fiyat() || !iskonto())) {
        // The price is checked first, so when both are unreadable only the price is reported and
        // focused.
        platform::AmountEdit* kutu = !fiyat() ? _fiyat : _iskonto;
        common::MesajKutusu(
            !fiyat() ? QStringLiteral("Fiyat okunamadı, lütfen geçerli bir sayı giriniz !")
                     : QStringLiteral("İndirim oranı okunamadı, lütfen geçerli bir sayı giriniz !"),
            common::MesajTuru::Hata, QMessageBox::Ok, 2);
        kutu->setFocus();
        kutu->selectAll();
        return;
    }
    QDialog::done(r);
}

void Tfiyatdegistir::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    platform::centreOnOwner(this);
}

bool Tfiyatdegistir::eventFilter(QObject* o, QEvent* e) {
    // The filter runs on key release rather than press: it runs before the edit, so at the press
    // the new character is not yet in the text, but by the release it is.
    if (e->type() == QEvent::KeyRelease && (o == _fiyat || o == _iskonto))
        Hesapla();
    // The event is passed on so the edits still receive every key.
    return QDialog::eventFilter(o, e);
}

}  // namespace kv::common
