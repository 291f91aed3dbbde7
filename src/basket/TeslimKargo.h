// Delivery and cargo choices of the basket's bottom panel: the delivery modes and cargo types
// as radio groups, the cargo companies of the chosen type in a drop-down list (read in the
// background when a type is clicked), and the chosen company's note.
#pragma once

#include <QWidget>
#include <vector>

#include "service/SepetKayitlari.h"
#include "service/SepetServisi.h"

class QComboBox;
class QGroupBox;
class QLabel;

namespace kv::platform {
class RadioGroup;
}

namespace kv::basket {

class TeslimKargo : public QWidget {
    Q_OBJECT
  public:
    TeslimKargo(const service::SepetServisi* servis, QWidget* parent = nullptr);

    // Refills both radio groups: the second delivery mode selected, no cargo type.
    void TeslimKargoDoldur(const std::vector<service::DeliveryChoice>& teslimTurleri,
                           const std::vector<service::DeliveryChoice>& kargoTurleri);
    // Reads the companies of a cargo type in the background; meanwhile the list holds only
    // its blank entry and is disabled. Then the list holds them (one message box when they
    // cannot be read); only the latest of overlapping reads fills it.
    void KargolariDoldur(int kargoTuru);

    // What an order takes from here. The delivery mode's and cargo type's identifiers are
    // meaningful only when one is selected.
    int teslimId() const;
    int kargoTuruId() const;
    // The SIRANO of the first company whose name equals the list's text; -1 when none does.
    int kargoFirmaSirano() const;

    std::vector<service::CargoCompany> kargo;
    platform::RadioGroup* teslimbox;
    platform::RadioGroup* boxkargo;
    QGroupBox* kargoGrubu;
    QComboBox* kargocombo;
    QLabel* uyarikargo;

  signals:
    // A read of a cargo type's companies has ended (the latest; filled or not).
    void kargolarYuklendi();

  private:
    void boxkargoClick();
    void kargocomboChange();
    int firmaSatiri() const;

    const service::SepetServisi* servis_;
    int kargoYuklemeNo_ = 0;  // reads of companies started
};

}  // namespace kv::basket
