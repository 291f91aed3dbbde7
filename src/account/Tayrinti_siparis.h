// The order detail window "Sipariş Ayrıntısı": one order's lines, its status, choices and
// notes, its totals with VAT and the Excel export of its lines.
#pragma once

#include <QDialog>

#include "account/DipYaz.h"
#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "service/HesapKayitlari.h"

class QLabel;
class QPushButton;

namespace kv::account {

class Tayrinti_siparis : public QDialog {
    Q_OBJECT
  public:
    explicit Tayrinti_siparis(QWidget* parent = nullptr);

    // Shows an order read through the account service: its lines (the table's contents are
    // taken) and its footer.
    void Goster(platform::MemTable& satirlar, const service::OrderFooter& dip);

    // Totals of the lines (the VAT by each line's own rate) into the five labels, then DipYaz.
    void SepetHesapla();
    // The grid's width shared among the visible columns by weight.
    void KolonBoyutla();
    void Button2Click();

    platform::MemTable sepet;
    service::OrderFooter asagi;
    platform::DataGrid* cxGridDBTableView1;
    SiparisBilgileri etiketler;
    QLabel* aratoplaml;
    QLabel* indiriml;
    QLabel* nettutarl;
    QLabel* vergil;
    QLabel* geneltoplaml;
    QPushButton* Button1;
    QPushButton* Button2;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    void kolonlariKur();
    QWidget* altPanel();
};

}  // namespace kv::account
