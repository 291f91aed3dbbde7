// The tab "Dosyalar": the documents the distributor publishes, with a download button on
// every row. The list is fetched again in the background every time the tab is shown.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

class QLabel;
class QTabWidget;

namespace kv::communication {

class Dosyalar : public QWidget {
    Q_OBJECT
  public:
    struct Baglam {
        QTabWidget* sekmeler = nullptr;
        QLabel* bekleResmi = nullptr;  // gifdosyalar
        remote::ServerConnection* bagc = nullptr;
        const remote::TSonucBilgisi* sbilgi = nullptr;
        QWidget* anaPencere = nullptr;  // the download window's owner
    };

    explicit Dosyalar(Baglam baglam, QWidget* parent = nullptr);

    platform::MemTable dosyatable;
    platform::DataGrid* cxgriddosyalar;
    int butonKolonu = -1;

    // The tab's show handler.
    void tabdosyalarShow();
    // The focused row's download button: asks, then downloads in the modal window.
    void cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick();

  signals:
    void yuklendi();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void genislikler();
    Baglam b_;
    int yuklemeSayisi_ = 0;
};

}  // namespace kv::communication
