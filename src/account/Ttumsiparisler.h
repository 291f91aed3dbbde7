// "Sipariş Hareketleri": every order line of the signed-in account, delivered or not, or the
// lines of one stock item; read-only, with its footer sums, closing and the Excel export.
#pragma once

#include <QDialog>

#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

class QPushButton;

namespace kv::account {

class Ttumsiparisler : public QDialog {
    Q_OBJECT
  public:
    // `bilgi` is the opener's login record and `bagc` its main connection; both outlive the
    // window. `stokno` 0 stands for every item.
    Ttumsiparisler(const remote::TSonucBilgisi& bilgi, const remote::ServerConnection& bagc,
                   int stokno, QWidget* parent = nullptr);

    // Opens the window modally for the login record's account: loads the lines, then shows
    // them until the window is closed. When the lines cannot be loaded (the message has been
    // shown) the window is not shown. Returns whether it was.
    static bool Ac(QWidget* sahip, const remote::TSonucBilgisi& bilgi,
                   const remote::ServerConnection& bagc, int stokno);

    // Loads the lines on a clone of the connection; false when that failed.
    bool Getir();
    // Left 50, top 50, the screen's width less 100 and its height less 150.
    void Goster();
    void ExcelKaydet();

    int stokno() const { return stokno_; }

    platform::MemTable bakiyesepet;
    platform::DataGrid* cxGridDBTableView1;
    QPushButton* Button1;  // "Kapat"
    QPushButton* Button2;  // "Excel Kaydet"

  protected:
    // Whenever the grid's viewport changes size the columns are fitted to its width again.
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    const remote::TSonucBilgisi& bilgi_;
    const remote::ServerConnection& bagc_;
    const int stokno_;
};

}  // namespace kv::account
