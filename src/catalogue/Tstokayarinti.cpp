/*
 * A dialog that shows one stock item and takes a quantity, plus a price and discount when
 * fiyatDegistirilebilir allows them, before the line goes to the basket. One of four fill methods
 * loads the labels and amounts from a row of the stock list, the new or campaign lists, or the
 * basket. etiketler sets the VAT rate before any VAT-inclusive amount is computed. Quantity
 * changes and key releases in the amount boxes recompute the line through money::SatirHesapla.
 * Accepting first checks that every box can be read. When gonder is set, the dialog waits for its
 * answer with both buttons disabled, and it closes only when the line was taken.
 */
#include "catalogue/Tstokayarinti.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "catalogue/TAsyncResim.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"
#include "money/ParaKurallari.h"
#include "platform/widgets/AmountEdit.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/WindowPlacement.h"
#include "system/settings/Dagitim.h"

namespace kv::catalogue {

using common::AlanSayi;
using common::AlanYazi;
using money::FiyatCevir;
using money::KdvDahil;
using money::Kurus;

namespace {

// An amount of the row, converted once from the wire.
Kurus tutar(const platform::MemTable& t, int row, QStringView alan) {
    return Kurus::tlYaDaSifir(AlanSayi(t, row, alan));
}

QLabel* baslik(const char* metin, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(metin), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

Tstokayarinti::Tstokayarinti(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Tstokayarinti"));
    setWindowTitle(QStringLiteral("Sepete Ekle"));
    resize(640, 600);

    auto* ust = new QGridLayout;
    const auto etiket = [this](const char* ad) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(ad));
        // Item labels can be selected with the mouse so their text can be copied.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    barkod = etiket("barkod");
    adi = etiket("adi");
    adi->setWordWrap(true);
    finishkod = etiket("finishkod");
    marka = etiket("marka");
    model = etiket("model");
    const std::pair<const char*, QLabel*> satirlar[] = {{"Barkod:", barkod},
                                                        {"Açıklama:", adi},
                                                        {"Finish Kod:", finishkod},
                                                        {"Marka:", marka},
                                                        {"Model:", model}};
    int r = 0;
    for (const auto& [metin, l] : satirlar) {
        ust->addWidget(baslik(metin, this), r, 0);
        ust->addWidget(l, r++, 1);
    }
    ust->setColumnStretch(1, 1);

    AsyncResim1 = new TAsyncResim(this);
    AsyncResim1->setObjectName(QStringLiteral("AsyncResim1"));
    AsyncResim1->setMinimumSize(240, 180);

    adet = new QSpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    // The quantity starts at 1 and can go from 1 to 10000.
    adet->setRange(1, 10000);
    adet->setValue(1);
    adet->setAlignment(Qt::AlignRight);
    const auto tutar = [this](const char* ad) {
        auto* e = new platform::AmountEdit(this);
        e->setObjectName(QString::fromLatin1(ad));
        e->setReadOnly(true);
        // Each amount box is filtered by the dialog so its Enter and key-release events reach
        // eventFilter.
        e->installEventFilter(this);
        return e;
    };
    birimfiyat = tutar("birimfiyat");
    indoran = tutar("indoran");
    indoran->setMaximumWidth(90);
    indtutar = tutar("indtutar");
    kdvdahiltutar = tutar("kdvdahiltutar");
    geneltutar = tutar("geneltutar");
    adet->installEventFilter(this);
    indirimoran = baslik("İndirim:", this);
    indirimoran->setObjectName(QStringLiteral("indirimoran"));

    auto* alt = new QGridLayout;
    alt->addWidget(baslik("Adet:", this), 0, 0);
    alt->addWidget(adet, 0, 1, 1, 2);
    alt->addWidget(baslik("Fiyat:", this), 1, 0);
    alt->addWidget(birimfiyat, 1, 1, 1, 2);
    alt->addWidget(indirimoran, 2, 0);
    alt->addWidget(indoran, 2, 1);
    alt->addWidget(indtutar, 2, 2);
    alt->addWidget(baslik("KDV Dahil:", this), 3, 0);
    alt->addWidget(kdvdahiltutar, 3, 1, 1, 2);
    alt->addWidget(baslik("Tutar:", this), 4, 0);
    alt->addWidget(geneltutar, 4, 1, 1, 2);
    alt->setColumnStretch(2, 1);

    ParcaliTus1 = new QPushButton(QStringLiteral("Sipariş ekle"), this);
    ParcaliTus1->setObjectName(QStringLiteral("ParcaliTus1"));
    ParcaliTus2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    ParcaliTus2->setObjectName(QStringLiteral("ParcaliTus2"));
    for (QPushButton* b : {ParcaliTus1, ParcaliTus2}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
    }
    // Both buttons go through done(), which applies the read checks and the sending wait.
    connect(ParcaliTus1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ParcaliTus2, &QPushButton::clicked, this, &QDialog::reject);
    auto* dugmeler = new QHBoxLayout;
    dugmeler->addStretch();
    dugmeler->addWidget(ParcaliTus1);
    dugmeler->addWidget(ParcaliTus2);

    auto* v = new QVBoxLayout(this);
    v->addLayout(ust);
    v->addWidget(AsyncResim1, 1);
    v->addLayout(alt);
    v->addLayout(dugmeler);

    // GenelTutarYaz runs first; TutarHesapla then writes the same total again, from the spin box's
    // value.
    connect(adet, &QSpinBox::valueChanged, this, [this] {
        GenelTutarYaz();
        TutarHesapla();
    });
    adet->setFocus();
}

void Tstokayarinti::etiketler(const platform::MemTable& t, int row, QStringView adAlani) {
    barkod->setText(AlanYazi(t, row, u"BARKOD"));
    adi->setText(AlanYazi(t, row, adAlani));
    marka->setText(AlanYazi(t, row, u"MARKA"));
    finishkod->setText(AlanYazi(t, row, u"FINISHKOD"));
    model->setText(AlanYazi(t, row, u"MODEL"));
    // The VAT rate comes from the row's KDV percent. Each fill method calls this before computing
    // KdvDahil, which depends on it.
    kdvoran = money::Oran::yuzde(AlanSayi(t, row, u"KDV"));
}

void Tstokayarinti::stokListesindenDoldur(const platform::MemTable& t, int row) {
    stokno = int(AlanSayi(t, row, u"STOK_STOKNO"));
    etiketler(t, row, u"ADI");
    birimfiyat->setValue(AlanSayi(t, row, u"FIYAT"));
    kdvdahiltutar->setValue(AlanSayi(t, row, u"KDVDAHIL"));
    // A campaign item (K above zero) shows "Kampanyalı" with a zero discount instead of the row's
    // discount.
    if (AlanSayi(t, row, u"K") > 0) {
        indirimoran->setText(QStringLiteral("Kampanyalı"));
        indoran->setValue(0.0);
    } else {
        indirimoran->setText(QStringLiteral("İndirim:  % ") + AlanYazi(t, row, u"INDIRIM"));
        indoran->setValue(AlanSayi(t, row, u"INDIRIM"));
    }
    indtutar->setValue(AlanSayi(t, row, u"NETFIYAT"));
}

void Tstokayarinti::yenilerdenDoldur(const platform::MemTable& t, int row) {
    stokno = int(AlanSayi(t, row, u"STOK_STOKNO"));
    etiketler(t, row, u"ADI");
    birimfiyat->setValue(AlanSayi(t, row, u"FIYAT"));
    // The VAT-inclusive price is worked out from NETFIYAT and the row's rate. For a campaign item
    // it is replaced by the row's own KDVDAHIL.
    kdvdahiltutar->setValue(KdvDahil(tutar(t, row, u"NETFIYAT"), kdvoran).lira());
    indirimoran->setText(QStringLiteral("İndirim:  % ") + AlanYazi(t, row, u"INDIRIM"));
    indoran->setValue(AlanSayi(t, row, u"INDIRIM"));
    indtutar->setValue(AlanSayi(t, row, u"NETFIYAT"));
    if (AlanSayi(t, row, u"K") > 0) {
        kdvdahiltutar->setValue(AlanSayi(t, row, u"KDVDAHIL"));
        indirimoran->setText(QStringLiteral("Kampanyalı"));
    }
}

void Tstokayarinti::kampanyalidanDoldur(const platform::MemTable& t, int row, bool bdm,
                                        double usdKur, double eurKur) {
    stokno = int(AlanSayi(t, row, u"STOK_STOKNO"));
    etiketler(t, row, u"ADI");
    birimfiyat->setValue(AlanSayi(t, row, u"FIYAT"));
    kdvdahiltutar->setValue(KdvDahil(tutar(t, row, u"NETFIYAT"), kdvoran).lira());
    indoran->setValue(AlanSayi(t, row, u"INDIRIM"));
    indtutar->setValue(AlanSayi(t, row, u"NETFIYAT"));
    // Only with bdm is the price replaced by the row's cost, converted with the two exchange
    // rates. A cost that cannot be converted throws, and the dialog's fields stay as filled above.
    if (!bdm)
        return;
    const QString maliyet = AlanYazi(t, row, u"MALIYET");
    const std::optional<Kurus> c = FiyatCevir(maliyet, usdKur, eurKur);
    if (!c) {
        throw std::runtime_error(
            QStringLiteral("'%1' geçerli bir maliyet fiyatı değil").arg(maliyet).toStdString());
    }
    birimfiyat->setValue(c->lira());
    kdvdahiltutar->setValue(KdvDahil(*c, kdvoran).lira());
    indirimoran->setText(QStringLiteral("İndirim:  % 0"));
    indtutar->setValue(c->lira());
}

void Tstokayarinti::sepettenDoldur(const platform::MemTable& t, int row) {
    stokno = int(AlanSayi(t, row, u"STOKNO"));
    etiketler(t, row, u"STOKADI");
    birimfiyat->setValue(AlanSayi(t, row, u"BIRIMFIYAT"));
    kdvdahiltutar->setValue(KdvDahil(tutar(t, row, u"NETBIRIMFIYAT"), kdvoran).lira());
    indoran->setValue(AlanSayi(t, row, u"INDIRIMORANI1"));
    indtutar->setValue(AlanSayi(t, row, u"NETBIRIMFIYAT"));
    // The blocker keeps the new quantity from triggering a recompute through valueChanged.
    const QSignalBlocker sessiz(adet);
    // The basket quantity is truncated toward zero: 2.9 becomes 2.
    adet->setValue(int(std::trunc(AlanSayi(t, row, u"MIKTAR"))));
}

void Tstokayarinti::fiyatDegistirilebilir(bool evet) {
    birimfiyat->setReadOnly(!evet);
    indoran->setReadOnly(!evet);
}

void Tstokayarinti::done(int r) {
    // While a send waits for its answer, every close is ignored, including "Vazgeç" and Escape.
    if (gonderiliyor_)
        return;  // the answer decides
    // The checks and sending apply only to an accept while the dialog is open; once it has closed,
    // the result is passed straight on.
    if (r == QDialog::Accepted && !kapandi_) {
        if (const QString hata = okunamayan(); !hata.isEmpty()) {
            common::MesajKutusu(hata, common::MesajTuru::Hata, QMessageBox::Ok, 2);
            if (!miktarOku()) {
                adet->setFocus();
                adet->selectAll();
            } else {
                // Focus goes to the first unreadable box: the quantity, else the price when it
                // cannot be read, else the discount.
                platform::AmountEdit* kutu = !fiyat() ? birimfiyat : indoran;
                kutu->setFocus();
                kutu->selectAll();
            }
            return;
        }
        if (gonder) {
            gonderiliyor_ = true;
            ParcaliTus1->setEnabled(false);
            ParcaliTus2->setEnabled(false);
            // The guarded pointer makes a late answer do nothing if the dialog has been deleted
            // meanwhile.
            QPointer<Tstokayarinti> pencere(this);
            gonder([pencere, r](bool alindi) {
                if (!pencere)
                    return;
                pencere->gonderiliyor_ = false;
                pencere->ParcaliTus1->setEnabled(true);
                pencere->ParcaliTus2->setEnabled(true);
                // When the line was not taken, the dialog stays open with its buttons enabled
                // again.
                if (alindi)
                    pencere->kapat(r);
            });
            return;
        }
    }
    kapat(r);
}

void Tstokayarinti::kapat(int r) {
    // Read before the box loses the focus: it then puts its last valid number back.
    if (!kapandi_) {
        kapanistakiMiktar_ = miktarOku();
        kapandi_ = true;
    }
    QDialog::done(r);
}

std::optional<double> Tstokayarinti::miktar() const {
    // After closing, the quantity captured at close is returned; before that, the box is read
    // live.
    return kapandi_ ? kapanistakiMiktar_ : miktarOku();
}

std::optional<double> Tstokayarinti::miktarOku() const {
    bool ok = false;
    // Group separators are removed before parsing. For example, with "." as the separator, "1.250"
    // reads as 1250; text that is not an integer gives no value.
    const int n =
        adet->locale().toInt(adet->cleanText().remove(adet->locale().groupSeparator()), &ok);
    if (!ok)
        return std::nullopt;
    return double(n);
}

std::optional<double> Tstokayarinti::fiyat() const {
    return birimfiyat->number();
}

std::optional<double> Tstokayarinti::indirim() const {
    return indoran->number();
}

QString Tstokayarinti::okunamayan() const {
    if (!miktar())
        return QStringLiteral("Adet okunamadı, lütfen geçerli bir sayı giriniz !");
    if (!fiyat())
        return QStringLiteral("Fiyat okunamadı, lütfen geçerli bir sayı giriniz !");
    if (!indirim())
        return QStringLiteral("İndirim oranı okunamadı, lütfen geçerli bir sayı giriniz !");
    return QString();
}

// An unreadable quantity falls back to varsayilanMiktar. Price and discount are taken from the
// boxes' values.
money::SatirTutarlari Tstokayarinti::satir(double varsayilanMiktar) const {
    return money::SatirHesapla(money::Miktar::adet(miktar().value_or(varsayilanMiktar)),
                               Kurus::tlYaDaSifir(birimfiyat->value()),
                               money::Oran::yuzde(indoran->value()), kdvoran);
}

void Tstokayarinti::TutarHesapla() {
    // The shown net unit price, VAT-inclusive unit price and total all come from one line
    // calculation for the spin box's current value.
    const money::SatirTutarlari s = satir(adet->value());
    indtutar->setValue(s.netBirimFiyat.lira());
    kdvdahiltutar->setValue(KdvDahil(s.netBirimFiyat, kdvoran).lira());
    geneltutar->setValue(s.kdvliTutar.lira());
}

// The line's total by the line rule, as the basket will hold it: its net amount with its VAT
// (never the VAT-inclusive unit price times the quantity, which rounds differently).
void Tstokayarinti::GenelTutarYaz() {
    // The total uses the quantity that can be read, and a quantity of 1 only when it cannot be
    // read.
    geneltutar->setValue(satir(1.0).kdvliTutar.lira());
}

void Tstokayarinti::ResimIste() {
    AsyncResim1->setUrl(system::settings::ResimAdresi() + QString::number(stokno));
}

void Tstokayarinti::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Reopening clears the closed flag, so miktar and done work on the live boxes again.
    kapandi_ = false;
    platform::centreOnOwner(this);
    GenelTutarYaz();
    adet->setFocus();
}

bool Tstokayarinti::event(QEvent* e) {
    const bool sonuc = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate) {
        // Each activation requests the picture again, from the configured address followed by the
        // stock number.
        ResimIste();
        adet->selectAll();
    }
    return sonuc;
}

bool Tstokayarinti::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Enter in the quantity accepts the dialog, while Enter in the price or the discount moves
        // the focus to the other one. Enter in any other box passes through.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (o == adet) {
                accept();
                return true;
            }
            if (o == birimfiyat) {
                indoran->setFocus();
                indoran->selectAll();
                return true;
            }
            if (o == indoran) {
                birimfiyat->selectAll();
                birimfiyat->setFocus();
                return true;
            }
        }
    } else if (e->type() == QEvent::KeyRelease) {
        // Any key release in an amount box recomputes the line, including in the read-only ones.
        if (o == birimfiyat || o == indoran || o == indtutar || o == kdvdahiltutar ||
            o == geneltutar) {
            TutarHesapla();
        }
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace kv::catalogue
