// Changing the remaining quantity of an order line: shows the line's codes and its ordered,
// delivered and remaining quantities and takes the new remaining quantity.
#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;

namespace kv::common {

class Tbakiyedegistir : public QDialog {
    Q_OBJECT
  public:
    explicit Tbakiyedegistir(QWidget* owner);

    // The new remaining quantity as written in its box; nothing when it is not a whole
    // number above 0.
    std::optional<int> yeniBakiye() const;
    // Closing with OK needs such a quantity; otherwise the dialog says so and stays open.
    void done(int r) override;

    QLabel* barkod;
    QLabel* adi;
    QLabel* finishkod;
    QLabel* marka;
    QLabel* model;
    QLabel* alinansiparis;
    QLabel* teslimedilen;
    QLabel* elimizdeBaslik;
    QLabel* elimizde;
    QLabel* eskibakiye;
    QSpinBox* adet;
    QPushButton* degistir;
    QPushButton* vazgec;

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace kv::common
