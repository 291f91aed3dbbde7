/*
 * Computes one summary figure per grid column and paints it in a strip that follows the view's
 * header sections. recompute runs on every model reset. It gathers all figures first so Derived
 * summaries see the full list, then turns each into text and an alignment and stores both.
 * paintEvent reads only texts_ and aligns_. Header resizes and moves and horizontal scrolling
 * trigger only a repaint, never a new scan.
 */
#include "platform/widgets/GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <cmath>

#include "platform/NumberFormat.h"
#include "platform/widgets/GridModel.h"

namespace kv::platform {

GridFooter::GridFooter(QTableView* view, GridModel* model)
    : QWidget(view), view_(view), model_(model), palette_(gridPalette(GridSkin::Whiteprint)) {
    setObjectName(QStringLiteral("gridFooter"));
    QHeaderView* h = view->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(h, &QHeaderView::sectionResized, this, repaint);
    connect(h, &QHeaderView::sectionMoved, this, repaint);
    connect(h, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(model, &QAbstractItemModel::modelReset, this, &GridFooter::recompute);
}

void GridFooter::setGridPalette(const GridPalette& palette) {
    palette_ = palette;
    update();
}

QSize GridFooter::sizeHint() const {
    return QSize(100, fontMetrics().height() + 12);
}

double GridFooter::figure(int column) const {
    const GridColumn& c = model_->columns()[column];
    // The model's row count, that is, the rows that pass the filters.
    if (c.summary.kind == GridSummary::Kind::Count)
        return model_->rowCount();
    if (c.summary.kind != GridSummary::Kind::Sum)
        return 0;
    const int f = model_->fieldIndex(column);
    const MemTable* t = model_->table();
    // Compensated summation: long money columns add up without drifting.
    double sum = 0, carry = 0;
    // An unknown or out-of-range field sums to 0. Null cells are skipped, not counted as zero.
    if (f >= 0 && f < t->columnCount()) {
        model_->forEachRow([&](int r) {
            if (t->isNull(r, f))
                return;
            const double v = t->toDouble(r, f);
            const double s = sum + v;
            // The low-order part lost by each addition goes into carry, taken from whichever
            // operand is larger in size. Adding 1 twice to 1e16 leaves sum at 1e16 each time, but
            // carry collects 2, so the result is 1e16 + 2 where a plain sum stays 1e16.
            carry += std::fabs(sum) >= std::fabs(v) ? (sum - s) + v : (v - s) + sum;
            sum = s;
        });
    }
    return sum + carry;
}

void GridFooter::recompute() {
    // Returning early keeps the texts and alignments already shown.
    if (!model_->attached())
        return;
    QStringList texts;
    QList<Qt::Alignment> aligns;
    const MemTable* t = model_->table();
    const QList<GridColumn>& columns = model_->columns();
    QList<double> figures;
    // Every figure is known before any text is built, because a Derived text may combine figures
    // of other columns.
    for (int i = 0; i < columns.size(); ++i)
        figures << figure(i);
    for (int i = 0; i < columns.size(); ++i) {
        const GridSummary& s = columns[i].summary;
        switch (s.kind) {
            case GridSummary::Kind::None:
                texts << QString();
                break;
            case GridSummary::Kind::Count:
                // A Count with no picture is shown as a plain integer.
                texts << (s.picture.isEmpty() ? QString::number(qint64(figures[i]))
                                              : formatFloat(s.picture, figures[i]));
                break;
            case GridSummary::Kind::Sum:
                texts << formatFloat(s.picture, figures[i]);
                break;
            case GridSummary::Kind::Derived:
                texts << (s.derive ? s.derive(figures) : QString());
                break;
        }
        // Figures stand where the column's values stand: numbers on the right.
        const int f = model_->fieldIndex(i);
        const bool number = f >= 0 && f < t->columnCount() && isNumeric(t->columnType(f));
        const Qt::Alignment a = model_->columns()[i].alignment & Qt::AlignHorizontal_Mask;
        // Numeric fields, and columns with no horizontal alignment, go right; others keep the
        // column's own horizontal alignment.
        aligns << (number || !a ? Qt::AlignRight : a);
    }
    texts_ = texts;
    aligns_ = aligns;
    update();
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette_.footerBackground);
    p.setPen(palette_.headerLine);
    p.drawLine(rect().topLeft(), rect().topRight());

    const QWidget* vp = view_->viewport();
    // The footer is a child of the view, so the viewport's left edge is mapped into footer
    // coordinates. Clipping to it keeps scrolled sections from painting over the area beside the
    // viewport.
    const int left = vp->geometry().left() - geometry().left();
    p.setClipRect(QRect(left, 0, vp->width(), height()));
    const QHeaderView* h = view_->horizontalHeader();
    p.setFont(font());
    // i is the logical index; sectionViewportPosition already accounts for moved sections and
    // scrolling.
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || i >= texts_.size() || texts_[i].isEmpty())
            continue;
        const QRect cell(left + h->sectionViewportPosition(i), 3, h->sectionSize(i), height() - 6);
        p.setPen(palette_.gridLine);
        p.drawRect(cell.adjusted(1, 0, -2, -1));
        const Qt::Alignment horizontal = aligns_.value(i, Qt::AlignRight);
        p.setPen(palette_.footerText);
        // Eliding from the left keeps the last digits of a long figure. The 11 px equals the 5 + 6
        // px text inset.
        p.drawText(cell.adjusted(5, 0, -6, 0), int(horizontal | Qt::AlignVCenter),
                   fontMetrics().elidedText(texts_[i], Qt::ElideLeft, cell.width() - 11));
    }
}

}  // namespace kv::platform
