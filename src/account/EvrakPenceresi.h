// What the two document windows of the statement share: a grid over the window's own table,
// the buttons "Kapat" and "Excel Kaydet" (Button2, the grid's export) and the grid's look.
#pragma once

#include <QDialog>

#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"

class QHBoxLayout;
class QPushButton;

namespace kv::account {

class EvrakPenceresi : public QDialog {
    Q_OBJECT
  public:
    // The grid cxGrid2 over the window's table, read-only with filter buttons, incremental
    // search, rows and header 40 high and a footer.
    explicit EvrakPenceresi(QWidget* parent);

    // "Excel Kaydet": the whole grid into a legacy workbook under the chosen name, ".xls".
    void Button2Click();
    void KapatClick() { reject(); }

    // The document's rows, which the grid shows (declared before the grid, which reads it).
    platform::MemTable evrak;
    platform::DataGrid* cxGrid2;
    QPushButton* Kapat;
    QPushButton* Button2;

  protected:
    // The two buttons in a row at the right end, for the window's bottom panel.
    QHBoxLayout* dugmeSirasi();
};

}  // namespace kv::account
