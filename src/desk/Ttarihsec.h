// "Tarih Seç": one date, or a range of two, for a report. Both pickers start at today.
#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace kv::desk {

class Ttarihsec : public QDialog {
    Q_OBJECT
  public:
    // With `ikiTarih` false the second label and picker are hidden.
    Ttarihsec(bool ikiTarih, QWidget* owner);

    QDate tarih1() const;
    QDate tarih2() const;

    QLabel* Label1;
    QDateEdit* DateTimePicker1;
    QLabel* Label2;
    QDateEdit* DateTimePicker2;
    QPushButton* Button1;  // "Seç"
};

}  // namespace kv::desk
