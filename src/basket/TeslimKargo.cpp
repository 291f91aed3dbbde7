/*
 * A delivery and cargo picker made of two radio groups, one for the delivery kind and one for the
 * cargo type, plus a cargo company combo. The company list is read from the service each time a
 * type is clicked. The chosen company's warning text is shown under the combo. Sepet fills the
 * radio groups through TeslimKargoDoldur and reads the chosen ids through teslimId, kargoTuruId
 * and kargoFirmaSirano.
 */
#include "basket/TeslimKargo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/MesajKutusu.h"
#include "platform/widgets/RadioGroup.h"

namespace kv::basket {

namespace {

// Replaces the group's items with the given choices, in their order, each carrying its id.
void secenekleDoldur(platform::RadioGroup* grup,
                     const std::vector<service::DeliveryChoice>& secenekler) {
    grup->clear();
    for (const service::DeliveryChoice& s : secenekler)
        grup->addItem(s.adi, s.id);
}

}  // namespace

TeslimKargo::TeslimKargo(const service::SepetServisi* servis, QWidget* parent)
    : QWidget(parent), servis_(servis) {
    teslimbox = new platform::RadioGroup(QStringLiteral("Teslim Durumu"), this);
    teslimbox->setObjectName(QStringLiteral("teslimbox"));
    teslimbox->setFixedWidth(135);
    boxkargo = new platform::RadioGroup(QStringLiteral("Kargo Türleri"), this);
    boxkargo->setObjectName(QStringLiteral("boxkargo"));
    boxkargo->setFixedWidth(208);

    kargoGrubu = new QGroupBox(QStringLiteral("Kargo"), this);
    kargoGrubu->setObjectName(QStringLiteral("kargogrubu"));
    kargocombo = new QComboBox(kargoGrubu);
    kargocombo->setObjectName(QStringLiteral("kargocombo"));
    kargocombo->setEditable(false);
    uyarikargo = new QLabel(kargoGrubu);
    uyarikargo->setObjectName(QStringLiteral("uyarikargo"));
    uyarikargo->setFixedSize(210, 59);
    uyarikargo->setWordWrap(true);
    uyarikargo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* kv = new QVBoxLayout(kargoGrubu);
    kv->setContentsMargins(6, 4, 6, 4);
    kv->addWidget(kargocombo);
    kv->addWidget(uyarikargo);

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(teslimbox);
    h->addWidget(boxkargo);
    h->addWidget(kargoGrubu);

    connect(boxkargo, &platform::RadioGroup::itemClicked, this, &TeslimKargo::boxkargoClick);
    connect(kargocombo, &QComboBox::currentIndexChanged, this, &TeslimKargo::kargocomboChange);
}

void TeslimKargo::TeslimKargoDoldur(const std::vector<service::DeliveryChoice>& teslimTurleri,
                                    const std::vector<service::DeliveryChoice>& kargoTurleri) {
    secenekleDoldur(teslimbox, teslimTurleri);
    // Preselects the second delivery choice when there are two or more. For example, 3 choices
    // give index 1, one choice gives 0, and none gives -1.
    teslimbox->setItemIndex(teslimbox->count() > 1 ? 1 : teslimbox->count() - 1);
    secenekleDoldur(boxkargo, kargoTurleri);
    // No cargo type is preselected, so the companies load only after the user clicks a type.
    boxkargo->setItemIndex(-1);
}

void TeslimKargo::boxkargoClick() {
    uyarikargo->clear();
    if (boxkargo->itemIndex() >= 0)
        KargolariDoldur(kargoTuruId());
}

void TeslimKargo::KargolariDoldur(int kargoTuru) {
    // Reads are numbered so that an answer whose number is no longer the latest is dropped.
    const int no = ++kargoYuklemeNo_;
    // The companies of the type clicked before are not offered for this one.
    kargo.clear();
    {
        // Signals are blocked so that resetting the combo does not run kargocomboChange. The lone
        // space is the placeholder that Sepet's send check treats as no company.
        const QSignalBlocker sessiz(kargocombo);
        kargocombo->clear();
        kargocombo->addItem(QStringLiteral(" "));
        kargocombo->setCurrentIndex(-1);
    }
    // The combo stays disabled until the latest read answers, whether it succeeded or failed.
    kargocombo->setEnabled(false);
    servis_->kargolar(this, kargoTuru,
                      [this, no](service::Sonuc<std::vector<service::CargoCompany>> s) {
                          if (no != kargoYuklemeNo_)
                              return;  // overtaken: the latest read fills the list
                          kargocombo->setEnabled(true);
                          if (!s.tamam()) {
                              common::MesajKutusu(s.hata->gosterilecekMesaj(),
                                                  common::MesajTuru::Hata, QMessageBox::Ok, 2);
                              emit kargolarYuklendi();
                              return;
                          }
                          kargo = std::move(*s.deger);
                          const QSignalBlocker sessiz(kargocombo);
                          for (const service::CargoCompany& k : kargo)
                              kargocombo->addItem(k.adi);
                          // With signals still blocked, kargocomboChange does not run, so the
                          // warning cleared by boxkargoClick stays empty.
                          kargocombo->setCurrentIndex(-1);
                          emit kargolarYuklendi();
                      });
}

// Matches the combo's text against the company names. With duplicate names the first one wins, and
// the placeholder text gives -1.
int TeslimKargo::firmaSatiri() const {
    const QString metin = kargocombo->currentText();
    for (std::size_t r = 0; r < kargo.size(); ++r) {
        if (kargo[r].adi == metin)
            return int(r);
    }
    return -1;
}

void TeslimKargo::kargocomboChange() {
    const int r = firmaSatiri();
    if (r < 0) {
        uyarikargo->clear();
        return;
    }
    uyarikargo->setText(kargo[std::size_t(r)].uyari);
}

int TeslimKargo::teslimId() const {
    return teslimbox->itemId(teslimbox->itemIndex());
}

int TeslimKargo::kargoTuruId() const {
    return boxkargo->itemId(boxkargo->itemIndex());
}

// Returns -1 when the current text is not one of the listed companies.
int TeslimKargo::kargoFirmaSirano() const {
    const int r = firmaSatiri();
    return r < 0 ? -1 : kargo[std::size_t(r)].sirano;
}

}  // namespace kv::basket
