// The order detail window "Sipariş Ayrıntısı": one order's lines, its status, choices and
// notes, its totals with VAT and the Excel export of its lines.
#pragma once

#include <QDialog>

#include "account/DipYaz.h"
#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

class QLabel;
class QPushButton;

namespace kv::account {

class Tayrinti_siparis : public QDialog {
    Q_OBJECT
  public:
    explicit Tayrinti_siparis(QWidget* parent = nullptr);

    // Fetches the order's lines and footer on the main connection (opened and closed for
    // each call, with the connection message on failure) for the login record's account; the
    // seller note is kept only for representatives. False when the lines could not be fetched
    // or the order has none: the window is then not to be shown.
    bool Yukle(remote::ServerConnection& bagc, const remote::TSonucBilgisi& sbilgi, int idno);

    // Totals of the lines (the VAT by each line's own rate) into the five labels, then DipYaz.
    void SepetHesapla();
    // The grid's width shared among the visible columns by weight.
    void KolonBoyutla();
    void Button2Click();

    platform::MemTable sepet;
    remote::TSiparisDipAyrinti asagi;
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
