/*
 * Paints a horizontal header in the grid palette with a gradient background, captions that may
 * wrap, and a filter drop-down button per section. A left press on a button becomes
 * filterButtonClicked, and the base header never sees any part of that click. Button geometry
 * comes only from buttonIn, so painting, hit testing, caption layout and width measuring agree.
 * captionLines and captionMinimumWidth let callers size the header and its sections so captions
 * stay readable. Buttons exist only while enabled and while the model is a GridModel that allows
 * filtering the column.
 */
#include "platform/widgets/GridHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "platform/widgets/GridModel.h"

namespace kv::platform {

namespace {

constexpr int kButton = 14;        // side of the filter button
constexpr int kButtonGap = 5;      // from the section's right edge, clear of the resize grip
constexpr int kTextMargin = 4;     // around the caption
constexpr int kMinForButton = 24;  // narrower sections show no button

}  // namespace

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    palette_ = gridPalette(GridSkin::Whiteprint);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsClickable(false);
}

void GridHeader::setGridPalette(const GridPalette& palette) {
    palette_ = palette;
    QPalette p = this->palette();
    // Also copied into the widget's QPalette, so any part the base class draws itself uses the
    // same colours.
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        p.setColor(role, palette.headerBottom);
    p.setColor(QPalette::WindowText, palette.headerText);
    p.setColor(QPalette::ButtonText, palette.headerText);
    setPalette(p);
    viewport()->update();
}

void GridHeader::setFilterButtonsEnabled(bool on) {
    filterButtons_ = on;
    viewport()->update();
}

void GridHeader::setCaptionWordWrap(bool on) {
    wordWrap_ = on;
    viewport()->update();
}

const GridModel* GridHeader::gridModel() const {
    return qobject_cast<const GridModel*>(model());
}

bool GridHeader::hasFilterButton(int logicalIndex) const {
    const GridModel* m = gridModel();
    // A model that is not a GridModel gives a null pointer here, so no section gets a button.
    return filterButtons_ && m && m->canFilter(logicalIndex);
}

QRect GridHeader::buttonIn(const QRect& section) const {
    if (section.width() < kMinForButton)
        return {};
    // For a section 100 px wide at x 0: right is 99, so the button spans 81 to 94 and leaves 5 px
    // before the edge. On a 30 px high section its top is 8.
    return QRect(section.right() - kButtonGap - kButton + 1,
                 section.top() + (section.height() - kButton) / 2, kButton, kButton);
}

QRect GridHeader::filterButtonRect(int logicalIndex) const {
    if (logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex) ||
        !hasFilterButton(logicalIndex)) {
        return {};
    }
    // Viewport coordinates over the full viewport height, matching what paintSection receives, so
    // hits line up with the painted button.
    const QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex),
                        viewport()->height());
    return buttonIn(section);
}

QRect GridHeader::captionRect(const QRect& section, int logicalIndex) const {
    QRect r = section.adjusted(kTextMargin, 2, -kTextMargin, -2);
    if (hasFilterButton(logicalIndex)) {
        const QRect b = buttonIn(section);
        // The caption stops 2 px before the button.
        if (!b.isNull())
            r.setRight(b.left() - 2);
    }
    return r;
}

bool GridHeader::wraps(const QRect& rect, const QString& caption) const {
    if (!wordWrap_ || caption.isEmpty())
        return false;
    const QFontMetrics fm(font());
    // Wrapping is used only when the caption does not fit on one line.
    if (fm.horizontalAdvance(caption) <= rect.width())
        return false;
    const QRect needed =
        fm.boundingRect(QRect(0, 0, rect.width(), 10000), Qt::TextWordWrap, caption);
    // The wrapped caption must fit both ways. A single word wider than the rect makes needed
    // wider, so the caption is elided on one line instead.
    return needed.height() <= rect.height() && needed.width() <= rect.width();
}

int GridHeader::captionLines(int logicalIndex) const {
    const QString caption =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const QRect section(0, 0, sectionSize(logicalIndex), viewport()->height());
    const QRect r = captionRect(section, logicalIndex);
    if (!wraps(r, caption))
        return 1;
    const QFontMetrics fm(font());
    const QRect needed = fm.boundingRect(QRect(0, 0, r.width(), 10000), Qt::TextWordWrap, caption);
    // Wrapped height h spans n lines of lineSpacing minus one leading, so (h + leading) /
    // lineSpacing gives n.
    return qMax(1, (needed.height() + fm.leading()) / fm.lineSpacing());
}

int GridHeader::captionMinimumWidth(int logicalIndex) const {
    const QString caption =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    // The taller of viewport and widget, so a header not yet laid out still measures with its real
    // height.
    const int height = qMax(viewport()->height(), this->height());
    // The caption's exact width, which eliding measures against, not the rounded one.
    const int line = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(caption)));
    const auto reads = [&](int width) {
        const QRect r = captionRect(QRect(0, 0, width, height), logicalIndex);
        return line <= r.width() || wraps(r, caption);
    };
    // One line always reads; a narrower section may hold the caption wrapped. Below
    // kMinForButton the section has no button and its caption would get the button's room.
    int hi = kMinForButton;
    // Widths double from kMinForButton, giving 24, 48, 96 and so on, until the caption reads. It
    // ends because a wide enough section holds the caption on one line.
    while (!reads(hi))
        hi *= 2;
    int lo = kMinForButton;
    // Binary search for the narrowest readable width between kMinForButton and hi, assuming that a
    // wider section never reads worse. The result is never below kMinForButton.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (reads(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    // Only an empty caption with no button needs no width.
    return caption.isEmpty() && !hasFilterButton(logicalIndex) ? 0 : lo;
}

void GridHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    p->save();
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, palette_.headerTop);
    g.setColorAt(1, palette_.headerBottom);
    p->fillRect(rect, g);
    p->setPen(palette_.headerLine);
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());

    const QString caption =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const QRect text = captionRect(rect, logicalIndex);
    p->setFont(font());
    p->setPen(palette_.headerText);
    // A caption that fits wrapped is drawn whole; otherwise it is cut with an ellipsis on the
    // right.
    if (wraps(text, caption)) {
        p->drawText(text, Qt::AlignCenter | Qt::TextWordWrap, caption);
    } else {
        const QString elided =
            QFontMetrics(font()).elidedText(caption, Qt::ElideRight, text.width());
        p->drawText(text, Qt::AlignCenter, elided);
    }

    if (hasFilterButton(logicalIndex)) {
        const QRect b = buttonIn(rect);
        if (!b.isNull()) {
            const GridModel* m = gridModel();
            const bool active = m && m->hasColumnFilter(logicalIndex);
            p->setRenderHint(QPainter::Antialiasing);
            // An active filter gets a filled rounded square and an arrow in the active text
            // colour; an idle one shows only the arrow.
            if (active) {
                p->setPen(Qt::NoPen);
                p->setBrush(palette_.filterActive);
                p->drawRoundedRect(QRectF(b), 2, 2);
            }
            QPainterPath arrow;
            const QPointF c = QRectF(b).center();
            // A downward triangle 8 px wide and 5 px tall around the button's centre.
            arrow.moveTo(c.x() - 4, c.y() - 2);
            arrow.lineTo(c.x() + 4, c.y() - 2);
            arrow.lineTo(c.x(), c.y() + 3);
            arrow.closeSubpath();
            p->setPen(Qt::NoPen);
            p->setBrush(active ? palette_.filterActiveText : palette_.filterIdle);
            p->drawPath(arrow);
        }
    }
    p->restore();
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const {
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Room for the button on both sides, 38 px in all, so a caption centred in an auto-sized
    // section clears it.
    if (hasFilterButton(logicalIndex))
        s.rwidth() += 2 * (kButton + kButtonGap);
    return s;
}

bool GridHeader::onButton(const QPoint& pos) const {
    const int logical = logicalIndexAt(pos);
    return logical >= 0 && filterButtonRect(logical).contains(pos);
}

void GridHeader::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::LeftButton && onButton(pos)) {
        // The press is consumed so the base header does not start a move or selection from the
        // button.
        e->accept();
        emit filterButtonClicked(logicalIndexAt(pos));
        return;
    }
    QHeaderView::mousePressEvent(e);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* e) {
    // Release and double-click on a button are swallowed too, so the base header never gets half
    // of a click it did not see begin.
    if (onButton(e->position().toPoint())) {
        e->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(e);
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent* e) {
    if (onButton(e->position().toPoint())) {
        e->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(e);
}

}  // namespace kv::platform
