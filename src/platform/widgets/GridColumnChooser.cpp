/*
 * Fills the shared check list with the columns the grid offers and passes each toggle to the grid,
 * undoing the check when the grid refuses it.
 */
#include "platform/widgets/GridColumnChooser.h"

#include "platform/widgets/DataGrid.h"

namespace kv::platform {

QString GridColumnChooser::titleCaption() {
    return QStringLiteral("Kolonlar");
}

GridColumnChooser::GridColumnChooser(DataGrid* grid) : GridCheckList(grid), grid_(grid) {
    setObjectName(QStringLiteral("gridColumnChooser"));
    setTitle(titleCaption());
    connect(this, &GridCheckList::toggled, this, [this](int entry, bool checked) {
        // setChecked reverts the entry without emitting toggled, so a refusal does not loop back
        // here.
        if (!grid_->chooseColumn(column(entry), checked))
            setChecked(entry, !checked);
    });
}

void GridColumnChooser::openAt(const QPoint& globalPos) {
    // columns_ maps each entry back to its grid column for column().
    columns_ = grid_->chooserColumns();
    QList<Entry> entries;
    for (int c : columns_) {
        const GridColumn& col = grid_->gridModel()->columns()[c];
        Entry e;
        e.label = col.caption.isEmpty() ? col.field : col.caption;
        e.checked = !grid_->isColumnHidden(c);
        entries.append(std::move(e));
    }
    setEntries(std::move(entries));
    popupAt(globalPos, 180);
}

}  // namespace kv::platform
