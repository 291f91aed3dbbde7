// The "Cari Ekstre" tab: a chart of the running balance over time, the account's movements
// with the running balance and its letter, a footer with the debit and credit totals of the
// rows shown, their difference and its letter, and from a movement its document: an invoice
// or a collection.
#pragma once

#include <QWidget>
#include <memory>

#include "common/SekmeYuklemesi.h"

#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "service/HesapServisi.h"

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
        const service::HesapServisi* hesap = nullptr;
    };

    explicit CariEkstre(Baglam baglam, QWidget* parent = nullptr);

    // The tab has been shown: the statement is fetched in the background and its balance
    // computed (sccariekstreShow).
    void Yukle();
    // "Hareket İncele": the focused movement's document, read in the background with the
    // tab's wait image and the grid off, then in the invoice or collection window; nothing
    // for a movement without one or on an empty grid.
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

    void hataGoster(const service::ServisHatasi& h);

    Baglam b_;
    std::unique_ptr<common::SekmeYuklemesi> yukleme_;
};

}  // namespace kv::account
