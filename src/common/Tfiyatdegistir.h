// Changing an order line's unit price and discount rate; shows the net and VAT-inclusive
// prices while the user types. The caller reads the values on OK and sends them itself.
#pragma once

#include <QDialog>
#include <optional>

#include "money/ParaKurallari.h"

class QLabel;
class QPushButton;

namespace kv::platform {
class AmountEdit;
}

namespace kv::common {

class Tfiyatdegistir : public QDialog {
    Q_OBJECT
  public:
    explicit Tfiyatdegistir(QWidget* owner);

    void Hesapla();
    // Closing with OK needs a price and a discount rate that can be read; otherwise the
    // dialog says which one it cannot read and stays open.
    void done(int r) override;
    // The entered values; nothing when the box's text is not a number.
    std::optional<double> fiyat() const;
    std::optional<double> iskonto() const;

    // The line's VAT rate, set by the caller; the VAT-inclusive price uses it.
    money::Oran kdvoran = money::kVarsayilanKdvOrani;

    platform::AmountEdit* _fiyat;
    platform::AmountEdit* _iskonto;
    QLabel* LBLNET;
    QLabel* LABELKDV;
    QPushButton* degistir;
    QPushButton* vazgec;

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace kv::common
