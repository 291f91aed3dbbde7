// Reading a list grid as its user does: whether every caption and every number or date can be
// read whole, whether every column can be reached, and whether the empty grid says something.
// Header only, for the test programs that link the platform's widgets.
#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <cmath>

#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridHeader.h"

namespace kv::test {

// One line per fault: a caption cut (it must fit beside its filter button, wrapped on the lines
// the header holds), a number or date that does not fit on one line in its cell, or columns
// that lie beyond the horizontal scroll bar's reach. Empty when the grid reads whole.
inline QStringList unreadableColumns(const platform::DataGrid& g) {
    QStringList faults;
    const platform::GridModel& m = *g.gridModel();
    const platform::GridHeader& h = *g.gridHeader();
    // Exact widths, as eliding measures them.
    const QFontMetricsF captions(h.font()), cells(g.font());
    const auto line = [](const QFontMetricsF& fm, const QString& s) {
        return int(std::ceil(fm.horizontalAdvance(s)));
    };
    const int margins = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1);
    int total = 0;
    for (int c = 0; c < m.columns().size(); ++c) {
        if (g.isColumnHidden(c))
            continue;
        const platform::GridColumn& col = m.columns()[c];
        const int width = g.columnWidth(c);
        total += width;
        const QString name = col.caption.isEmpty() ? col.field : col.caption;
        // The caption's room: 4 pixels in from each side, and 2 pixels clear of the button.
        const QRect button = h.filterButtonRect(c);
        const int room =
            button.isNull() ? width - 8 : button.left() - h.sectionViewportPosition(c) - 5;
        if (!col.caption.isEmpty() && line(captions, col.caption) > room) {
            const QRect wrapped = QFontMetrics(h.font()).boundingRect(
                QRect(0, 0, qMax(room, 1), 10000), Qt::TextWordWrap, col.caption);
            if (wrapped.width() > room || wrapped.height() > h.height() - 4)
                faults << QStringLiteral("%1: caption cut at %2 px").arg(name).arg(width);
        }
        const int f = m.fieldIndex(c);
        if (f < 0 || col.display != platform::GridColumn::Display::Text)
            continue;
        const platform::FieldType type = m.table()->columnType(f);
        if (!platform::isNumeric(type) && type != platform::FieldType::DateTime)
            continue;
        for (int v = 0; v < m.rowCount(); ++v) {
            const QString text = m.displayText(m.tableRow(v), c);
            if (line(cells, text) > width - margins) {
                faults << QStringLiteral("%1: \"%2\" in %3 px").arg(name, text).arg(width);
                break;
            }
        }
    }
    if (total > g.viewport()->width() + g.horizontalScrollBar()->maximum())
        faults << QStringLiteral("%1 px of columns, %2 px within reach")
                      .arg(total)
                      .arg(g.viewport()->width() + g.horizontalScrollBar()->maximum());
    return faults;
}

// Whether anything but the background is drawn in the middle band of the grid's rows area
// (where a grid without rows says why).
inline bool drawsInItsEmptyArea(platform::DataGrid& g) {
    const QImage img = g.viewport()->grab().toImage();
    const QColor base = g.skinPalette().base;
    const int top = img.height() / 3, bottom = 2 * img.height() / 3;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixelColor(x, y) != base)
                return true;
        }
    }
    return false;
}

}  // namespace kv::test
