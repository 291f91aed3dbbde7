// "Bakiye Siparişler": the open balances of an account (its order lines not yet fully
// delivered) with their totals and the order information of the focused line, and the three
// changes of a balance: delete it, change its quantity and, for representatives who set
// prices, change its price and discount. Every change goes to the server at once and the list
// is read again after it; while a load or a change runs the grid is off, and while a change
// runs its three menu entries are too. Every call runs in the background through the account
// service. The window lives in the tab "Bakiyeler", as a modal window of the main window, or
// as a modal window of the customer desk.
#pragma once

#include <QDialog>
#include <memory>

#include "account/DipYaz.h"
#include "common/SekmeYuklemesi.h"
#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "service/HesapServisi.h"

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

    // `hesap` is the account service of the account listed (the desk's chosen customer at the
    // desk); it outlives the window.
    Tbakiyesiparisler(const service::HesapServisi& hesap, Yer yer, QWidget* parent = nullptr);

    // The modal window of the main window (or of the desk, Yer::Masa, maximized): shows it,
    // starts the load and returns when it is closed.
    static void Ac(QWidget* sahip, const service::HesapServisi& hesap, Yer yer = Yer::AnaPencere);

    // Starts loading the balances in the background; with them the totals and the first
    // line's order information. When the list cannot be read the message says why and the
    // list keeps what it held. `yuklendi` follows either way.
    void BakiyeAlalim();
    // Left 50, top 50, the screen's width less 100 and its height less 150.
    void Goster();
    // The focused line's order information, fetched in the background for its order.
    void SatirDegisti();
    // Whether a load or a change is running.
    bool Bekliyor() const { return yukleme_->suruyor(); }

    // "Bakiyeyi Sil", "Bakiye Değiştir" and "Fiyat Değiştir" on the focused line.
    void B1Click();
    void B2Click();
    void F1Click();
    void Button2Click();

    platform::MemTable bakiyesepet;
    service::OrderFooter asagi;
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
    // The server has made a change of a balance.
    void bakiyeDegisti();
    // A load of the list, or a change with the list read after it, has ended.
    void yuklendi();
    // The order information of the focused line is shown.
    void dipGosterildi();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void kolonlariKur();
    void KolonBoyutla();
    void DipGoster();
    int odakSatiri() const;
    // The list read (null: it could not be, it stays): the grid, the totals, the first line.
    void listeyiGoster(platform::MemTable* okunan);
    // Sends a change through `gonder` with the three entries off until its answer; `tamam`
    // runs after the list has been read again, when the server made the change.
    using DegisiklikDevami =
        std::function<void(service::Sonuc<service::HesapServisi::DegisiklikCevabi>)>;
    void degistir(const std::function<void(DegisiklikDevami)>& gonder,
                  const std::function<void()>& tamam);
    void hataGoster(const service::ServisHatasi& h);

    const service::HesapServisi& hesap_;
    const Yer yer_;
    std::unique_ptr<common::SekmeYuklemesi> yukleme_;
    int dipIdno_ = -1;  // the order whose information is shown
    int dipNo_ = 0;     // the latest fetch of order information
};

}  // namespace kv::account
