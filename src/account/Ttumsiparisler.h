// "Sipariş Hareketleri": every order line of the signed-in account, delivered or not, or the
// lines of one stock item; read-only, with its footer sums, closing and the Excel export.
#pragma once

#include <QDialog>

#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "service/HesapServisi.h"

class QPushButton;

namespace kv::account {

class Ttumsiparisler : public QDialog {
    Q_OBJECT
  public:
    // `musteriTipi` shapes the columns; `stokno` 0 stands for every item.
    Ttumsiparisler(int musteriTipi, int stokno, QWidget* parent = nullptr);

    // Reads the lines of the service's account in the background, then opens the window
    // modally with them until it is closed. When they cannot be read the window is not shown:
    // the message says why. Nothing happens once `sahip` is gone.
    static void Ac(QWidget* sahip, const service::HesapServisi& hesap, int stokno);

    // Shows lines read through the account service (the table's contents are taken).
    void Goster(platform::MemTable& satirlar);
    // Left 50, top 50, the screen's width less 100 and its height less 150.
    void Yerlestir();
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
    const int stokno_;
};

}  // namespace kv::account
