// "Bakiye Siparişler": the open balances of an account (its order lines not yet fully
// delivered) with their totals and the order information of the focused line, and the three
// changes of a balance: delete it, change its quantity and, for representatives who set
// prices, change its price and discount. Every change goes to the server at once and the list
// is loaded again. The window lives in the tab "Bakiyeler", as a modal window of the main
// window, or as a modal window of the customer desk.
#pragma once

#include <QDialog>

#include "account/DipYaz.h"
#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

class QAction;
class QFrame;
class QMenu;
class QPushButton;

namespace kv::account {

class Tbakiyesiparisler : public QDialog {
    Q_OBJECT
  public:
    // Where the window is shown; the columns a representative sees depend on it.
    enum class Yer { Sekme, AnaPencere, Masa };

    // `bagim` is the connection every call opens and closes, `bilgi` the login record whose
    // account is listed and a copy of which goes with every change; both outlive the window.
    Tbakiyesiparisler(remote::ServerConnection& bagim, const remote::TSonucBilgisi& bilgi, Yer yer,
                      QWidget* parent = nullptr);

    // The modal window of the main window (or of the desk, Yer::Masa, maximized): loads, shows
    // and returns when it is closed.
    static void Ac(QWidget* sahip, remote::ServerConnection& bagim,
                   const remote::TSonucBilgisi& bilgi, Yer yer = Yer::AnaPencere);

    // Loads the balances; then the totals and the order information. False when the list
    // could not be loaded (the message has been shown; the list keeps what it held).
    bool BakiyeAlalim();
    // Left 50, top 50, the screen's width less 100 and its height less 150.
    void Goster();
    // The focused line's order information, fetched for its order.
    void SatirDegisti();

    // "Bakiyeyi Sil", "Bakiye Değiştir" and "Fiyat Değiştir" on the focused line.
    void B1Click();
    void B2Click();
    void F1Click();
    void Button2Click();

    platform::MemTable bakiyesepet;
    remote::TSiparisDipAyrinti asagi;
    platform::DataGrid* cxGridDBTableView1;
    QFrame* durumPaneli;
    SiparisBilgileri etiketler;
    TutarEtiketleri tutar;
    QMenu* PopupMenu1;
    QAction* B1;
    QAction* B2;
    QAction* F1;
    QPushButton* Button1;  // "Kapat"
    QPushButton* Button2;  // "Excel Kaydet"

  signals:
    // A dialog of a change is about to be shown modally (tests answer it from here).
    void diyalogAcildi(QDialog* d);
    // A change of a balance has been sent to the server.
    void bakiyeDegisti();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void kolonlariKur();
    void KolonBoyutla();
    void DipGoster();
    int odakSatiri() const;

    remote::ServerConnection& bagim_;
    const remote::TSonucBilgisi& bilgi_;
    const Yer yer_;
    int dipIdno_ = -1;  // the order whose information is shown
};

}  // namespace kv::account
