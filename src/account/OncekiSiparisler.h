// The tab "Önceki Siparişler": the orders the account has sent, fetched again in the
// background every time the tab is shown, and from it the order detail window. Its popup menu
// also leads to the open order balances and to all orders, windows the main window opens: their
// items stay disabled until it enables them with the signals wired.
#pragma once

#include <QWidget>

#include "common/SekmeYuklemesi.h"
#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "service/HesapServisi.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;

namespace kv::account {

class OncekiSiparisler : public QWidget {
    Q_OBJECT
  public:
    struct Baglam {
        QTabWidget* sekmeler = nullptr;
        QLabel* bekleResmi = nullptr;  // gifoncekiler
        const service::HesapServisi* hesap = nullptr;
    };

    explicit OncekiSiparisler(Baglam baglam, QWidget* parent = nullptr);

    // The tab's show handler: the list load in the background.
    void Yukle();
    // The seller note column for representatives (kinds 1 and 2) only.
    void KullaniciTipiUygula(int tip);
    // "Siparişi İncele" and the double click: the order detail of the focused row, nothing
    // without one. The order is read in the background with the tab's wait image and the grid
    // off; the window opens modally with its answer (not for an order without lines).
    void S1Click();

    platform::MemTable ONCEKILER;
    platform::DataGrid* cxGridDBTableView2;
    QMenu* poponceki;
    QAction* S1;
    QAction* SipariBakiyeleriniz1;
    QAction* T1;

  signals:
    // A load of the list has ended (with or without its result).
    void yuklendi();
    // The popup's entries to the open order balances and to all orders.
    void bakiyelerIstendi();
    void tumSiparislerIstendi();
    // The order detail window is about to be shown modally (tests answer it from here).
    void ayrintiAcildi(QDialog* pencere);

  private:
    void kolonlariKur();
    void genislikleriYaz();
    Baglam b_;
    int tip_ = 0;
    std::unique_ptr<common::SekmeYuklemesi> yukleme_;
};

}  // namespace kv::account
