// The "Cari Ekstre" tab: a chart of the running balance over time, the account's movements
// with the running balance and its letter, a footer with the debit and credit totals of the
// rows shown, their difference and its letter, and from a movement its document: an invoice
// or a collection.
#pragma once

#include <QWidget>

#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

class QAction;
class QLabel;
class QMenu;

namespace kv::account {

class EkstreGrafigi;

class CariEkstre : public QWidget {
    Q_OBJECT
  public:
    struct Baglam {
        QLabel* bekleResmi = nullptr;  // gifekstre
        remote::ServerConnection* bagc = nullptr;
        const remote::TSonucBilgisi* sbilgi = nullptr;
    };

    explicit CariEkstre(Baglam baglam, QWidget* parent = nullptr);

    // The tab has been shown: the statement is fetched in the background and its balance
    // computed (sccariekstreShow).
    void Yukle();
    // "Hareket İncele": the focused movement's document, in the invoice or collection window;
    // nothing for a movement without one or on an empty grid.
    void H1Click();
    // Widths by the design widths' weights over the grid's width.
    void KolonBoyutla();

    platform::MemTable EKSTRE;
    platform::DataGrid* cxGridDBTableView4;
    EkstreGrafigi* grafik;
    QMenu* popekstre;
    QAction* H1;

  signals:
    // A load has ended (with or without its result).
    void yuklendi();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void kolonlariKur();

    Baglam b_;
    int yuklemeSayisi_ = 0;
};

}  // namespace kv::account
