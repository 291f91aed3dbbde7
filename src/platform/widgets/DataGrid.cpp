/*
 * A table view over a GridModel built on the given MemTable, with its own header (filter buttons,
 * context menu), a delegate that draws cells and grid lines, and a footer strip for column
 * summaries kept between the rows and the horizontal scroll bar. Column widths come either from
 * weights shared out over a given width with per-column minimums, or from a best fit measured on
 * the text. Model rows are view rows; tableRow and model_->viewRow convert between them and the
 * table's own rows, and every public row number here is a table row. Printable keys run an
 * incremental, Turkish-folded prefix search in one column that lapses after a one-second pause, on
 * a model reset or when the current column changes. An empty grid paints a message chosen by
 * whether the table is active.
 */
#include "platform/widgets/DataGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/TurkishFold.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/GridColumnChooser.h"
#include "platform/widgets/GridFilterPopup.h"
#include "platform/widgets/GridFooter.h"
#include "platform/widgets/GridHeader.h"

namespace kv::platform {

namespace {

// Once more than this has passed since the last key, incrementalSearchText reports nothing, so
// typeSearch clears the old text and the next character starts a new search.
constexpr qint64 kSearchPauseMs = 1000;  // typing after this pause starts a new search
// Rows past this sample are measured only when they are on screen, so a longer text further down
// can be wider than the best fit.
constexpr int kBestFitSample = 300;      // leading rows measured by best fit

}  // namespace

// The model, delegate and header are created with this grid as parent, so the grid owns them; the
// footer needs model_ and is created in the body.
DataGrid::DataGrid(MemTable* table, QWidget* parent)
    : QTableView(parent),
      model_(new GridModel(table, this)),
      delegate_(new GridDelegate(model_, this)),
      header_(new GridHeader(this)) {
    setHorizontalHeader(header_);
    setModel(model_);
    setItemDelegate(delegate_);
    footer_ = new GridFooter(this, model_);
    footer_->hide();
    setFont(uiFont(12));
    header_->setFont(uiFont(12, true));
    footer_->setFont(uiFont(12, true));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setAlternatingRowColors(true);
    setShowGrid(false);  // the delegate draws the lines in the skin's colour
    setCornerButtonEnabled(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The one-pixel floor keeps small heights given to setDataRowHeight from being raised to the
    // header's usual minimum.
    verticalHeader()->setMinimumSectionSize(1);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header_->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // A view row with no table row behind it (tableRow gives -1) emits nothing.
        const int row = i.isValid() ? tableRow(i.row()) : -1;
        if (row >= 0)
            emit rowDoubleClicked(row);
    });
    connect(header_, &GridHeader::filterButtonClicked, this, &DataGrid::showFilterPopup);
    connect(header_, &QWidget::customContextMenuRequested, this, &DataGrid::headerMenu);
    connect(model_, &GridModel::filtersChanged, this, [this] {
        header_->viewport()->update();
        emit filtersChanged();
    });
    // A reset invalidates the rows found so far, so the typed search text is dropped.
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::resetIncrementalSearch);
    // setSkin hands the palette to the delegate, header and footer, so it has to come after all
    // three exist.
    setSkin(GridSkin::Whiteprint);
}

DataGrid::~DataGrid() = default;

// ---- Columns

void DataGrid::setColumns(QList<GridColumn> columns) {
    model_->setColumns(std::move(columns));
    // The view's hidden state is set from each column's visible flag, so the model and the view
    // agree from the start.
    for (int i = 0; i < model_->columns().size(); ++i)
        setColumnHidden(i, !model_->columns()[i].visible);
}

void DataGrid::setColumnShown(int column, bool shown) {
    // An out-of-range column is ignored; the model flag and the view's hidden state change
    // together, and the footer is repainted because its cells follow the shown columns.
    if (column < 0 || column >= model_->columns().size())
        return;
    model_->column(column).visible = shown;
    setColumnHidden(column, !shown);
    footer_->update();
}

void DataGrid::setColumnOffered(int column, bool offered) {
    if (column >= 0 && column < model_->columns().size())
        model_->column(column).chooser = offered;
}

void DataGrid::fitColumnsByWeight(int availableWidth) {
    // A width of zero or less is not refused: share clamps the room to 0, so every column not
    // pinned at its minimum gets width 0.
    fitWithMinimums(availableWidth, false);
}

void DataGrid::fitColumnsInProportion(int availableWidth) {
    if (availableWidth > 0)
        fitWithMinimums(availableWidth, true);
}

// Example, proportional: room 300, three weights of 1, minimums 0, 0 and 120. share(1) = 100 < 120
// pins the third column, leaving room 180 over weight 2; the next pass pins nothing, so the widths
// are 90, 90 and 120.
void DataGrid::fitWithMinimums(int availableWidth, bool proportional) {
    struct Shown {
        int column;
        qint64 weight;
        int minimum;
        bool atMinimum;
    };
    std::vector<Shown> shown;
    qint64 weights = 0;
    for (int i = 0; i < model_->columns().size(); ++i) {
        if (isColumnHidden(i))
            continue;
        // A negative weight counts as 0; a shown column of weight 0 is set to width 0 and has no
        // minimum.
        const qint64 w = qMax(0, model_->columns()[i].weight);
        weights += w;
        shown.push_back({i, w, w > 0 ? minimumColumnWidth(i) : 0, false});
    }
    // With no positive weight nothing is resized.
    if (weights <= 0)
        return;
    // A column whose share is below its minimum keeps its minimum and leaves the share of
    // the others smaller: repeated until every share is at least its column's minimum.
    qint64 room = availableWidth;
    const auto share = [&](qint64 weight) {
        const qint64 r = qMax<qint64>(room, 0);
        // Proportional mode divides last and is exact; the other mode divides first, so room 100
        // over weight 3 gives 33 per unit and leaves 1 pixel unused.
        return proportional ? weight * r / weights : weight * (r / weights);
    };
    // The weights > 0 test ends the loop once every column is pinned, before share would divide by
    // zero.
    for (bool again = true; again && weights > 0;) {
        again = false;
        for (Shown& c : shown) {
            // Room and weights shrink inside the pass, so later columns are judged against the
            // reduced share.
            if (c.weight > 0 && !c.atMinimum && share(c.weight) < c.minimum) {
                c.atMinimum = true;
                room -= c.minimum;
                weights -= c.weight;
                again = true;
            }
        }
    }
    // Running totals, so the rounding of proportional widths adds up to the room exactly.
    qint64 before = 0;
    for (const Shown& c : shown) {
        int width = 0;
        if (c.atMinimum) {
            width = c.minimum;
        } else if (c.weight > 0 && proportional) {
            // Differences of running shares spread the rounding: room 100 over three weights of 1
            // gives 33, 33 and 34 instead of three 33s.
            width = int(share(before + c.weight) - share(before));
            before += c.weight;
        } else if (c.weight > 0) {
            width = int(share(c.weight));
        }
        setColumnWidth(c.column, width);
    }
}

void DataGrid::widenToMinimums() {
    // Only widens: a column already above its minimum keeps its width.
    for (int i = 0; i < model_->columns().size(); ++i) {
        if (!isColumnHidden(i))
            setColumnWidth(i, qMax(columnWidth(i), minimumColumnWidth(i)));
    }
}

int DataGrid::cellPadding() const {
    // Twice the style's focus frame margin plus one, and 6 more pixels; both text and picture
    // widths add it.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
}

// With byWord each space-separated word is measured alone, so the result is the longest word: the
// narrowest width at which wrapping never has to split a word. Each line of a multi-line text is
// measured on its own.
int DataGrid::widestCell(int column, bool byWord) const {
    int width = 0;
    const int pad = cellPadding();
    const QFontMetricsF fm(font());
    const auto widen = [&](QStringView text) {
        if (!text.isEmpty())
            width = qMax(width, int(std::ceil(fm.horizontalAdvance(text.toString()))) + pad);
    };
    const auto measure = [&](int viewRow) {
        const int r = tableRow(viewRow);
        if (r < 0)
            return;
        const QString text = model_->displayText(r, column);
        for (QStringView line : QStringView(text).split(u'\n')) {
            if (!byWord) {
                widen(line);
                continue;
            }
            for (QStringView word : line.split(u' ', Qt::SkipEmptyParts))
                widen(word);
        }
    };
    const int rows = model_->rowCount();
    const int lead = qMin(rows, kBestFitSample);
    for (int v = 0; v < lead; ++v)
        measure(v);
    // rowAt gives -1 when no row is at that point: for the top, no rows are shown and the second
    // pass is skipped; for the bottom, the rows end above the edge, so measuring runs to the last
    // row.
    const int top = rowAt(0);
    if (top >= 0) {
        int bottom = rowAt(viewport()->height() - 1);
        if (bottom < 0)
            bottom = rows - 1;
        // Starting at the sample's end keeps the leading rows from being measured twice.
        for (int v = qMax(top, lead); v <= bottom; ++v)
            measure(v);
    }
    return width;
}

int DataGrid::pictureWidth(const GridColumn& c) const {
    // A picture column needs 24 pixels and a check box the style's indicator width, each with the
    // cell padding; other displays need nothing here.
    if (c.display == GridColumn::Display::Pictures)
        return 24 + cellPadding();
    if (c.display == GridColumn::Display::CheckBox)
        return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + cellPadding();
    return 0;
}

int DataGrid::bestFitWidth(int column) const {
    if (column < 0 || column >= model_->columns().size())
        return 0;
    const GridColumn& c = model_->columns()[column];
    // Caption with its margins, and room for the filter button at the right.
    int width = QFontMetrics(header_->font()).horizontalAdvance(c.caption) + 10;
    if (header_->filterButtonsEnabled() && model_->canFilter(column))
        width += 21;
    if (c.field.isEmpty())  // drawn by its owner: nothing to measure
        return qMax(width, columnWidth(column));
    if (c.display != GridColumn::Display::Text)
        return qMax(width, pictureWidth(c));
    return qMax(width, widestCell(column));
}

int DataGrid::minimumColumnWidth(int column) const {
    // Hidden and out-of-range columns need no width, so they report 0.
    if (column < 0 || column >= model_->columns().size() || isColumnHidden(column))
        return 0;
    const GridColumn& c = model_->columns()[column];
    int width = qMax(header_->captionMinimumWidth(column), pictureWidth(c));
    // A column whose cells must stay whole needs its widest full line; a wrapping text column
    // needs only its longest word.
    if (model_->keepsCellsWhole(column))
        width = qMax(width, widestCell(column));
    else if (c.display == GridColumn::Display::Text && c.wordWrap)
        width = qMax(width, widestCell(column, true));  // wraps between words, never in one
    return width;
}

int DataGrid::sizeHintForColumn(int column) const {
    // The view's own resize-to-contents thus uses the same best fit as the header menu.
    return bestFitWidth(column);
}

void DataGrid::bestFit() {
    for (int i = 0; i < model_->columns().size(); ++i) {
        if (!isColumnHidden(i))
            setColumnWidth(i, bestFitWidth(i));
    }
}

void DataGrid::setDataRowHeight(int px) {
    verticalHeader()->setDefaultSectionSize(px);
}

void DataGrid::setHeaderHeight(int px) {
    horizontalHeader()->setFixedHeight(px);
}

void DataGrid::setHeaderWordWrap(bool on) {
    header_->setCaptionWordWrap(on);
}

void DataGrid::setCellPainter(int column, CellPainter painter) {
    // One painter per column; a new one replaces the old, and the viewport is repainted to show
    // it.
    delegate_->setCellPainter(column, std::move(painter));
    viewport()->update();
}

// ---- Rows

int DataGrid::currentTableRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? tableRow(i.row()) : -1;
}

// Table rows sorted ascending; selected view rows with no table row are left out.
QList<int> DataGrid::selectedTableRows() const {
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& i : selectionModel()->selectedRows()) {
        const int r = tableRow(i.row());
        if (r >= 0)
            rows << r;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool DataGrid::setCurrentTableRow(int row) {
    // False when the table row is not in the view, for example when it is filtered out.
    const int v = model_->viewRow(row);
    if (v < 0)
        return false;
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    // A hidden or missing current column falls back to the column at the header's left edge, and
    // to column 0 when there is none.
    if (column < 0 || isColumnHidden(column))
        column = header_->logicalIndexAt(0);
    const QModelIndex i = model_->index(v, qMax(column, 0));
    setCurrentIndex(i);
    scrollTo(i);
    return true;
}

// ---- Header filters

void DataGrid::setFilterButtonsEnabled(bool on) {
    header_->setFilterButtonsEnabled(on);
    // Turning the buttons off also closes the popup and drops every filter, so no filter stays in
    // force with no button left to clear it.
    if (!on) {
        if (filterPopup_)
            filterPopup_->close();
        clearFilters();
    }
}

bool DataGrid::filterButtonsEnabled() const {
    return header_->filterButtonsEnabled();
}

bool DataGrid::setColumnFilter(int column, const QStringList& values) {
    return model_->setColumnFilter(column, values);
}

void DataGrid::clearFilters() {
    model_->clearFilters();
}

void DataGrid::showFilterPopup(int column) {
    if (!filterButtonsEnabled() || !model_->canFilter(column) || isColumnHidden(column))
        return;
    // One popup is created on first use and reused for every column.
    if (!filterPopup_)
        filterPopup_ = new GridFilterPopup(model_, this);
    const QPoint at = header_->viewport()->mapToGlobal(
        QPoint(header_->sectionViewportPosition(column), header_->viewport()->height()));
    // Opened just under the section's left edge, at least 200 pixels wide.
    filterPopup_->openFor(column, at, qMax(header_->sectionSize(column), 200));
}

// ---- Footer

void DataGrid::setFooterVisible(bool on) {
    footerOn_ = on;
    footer_->setVisible(on);
    // The strip is reserved and the footer placed before its totals are recomputed.
    updateGeometries();
    footer_->recompute();
}

void DataGrid::setFooterSummary(int column, Summary summary) {
    if (column < 0 || column >= model_->columns().size())
        return;
    model_->column(column).summary = std::move(summary);
    footer_->recompute();
}

int DataGrid::footerHeight() const {
    return footerOn_ ? footer_->sizeHint().height() : 0;
}

QString DataGrid::footerText(int column) const {
    return footer_->text(column);
}

void DataGrid::updateGeometries() {
    // The table view lays out its header and scroll bars and gives the viewport no bottom
    // margin; the footer takes a strip there, between the rows and the horizontal scroll bar.
    QTableView::updateGeometries();
    const int strip = footerOn_ ? footer_->sizeHint().height() : 0;
    QMargins m = viewportMargins();
    if (m.bottom() != strip) {
        m.setBottom(strip);
        setViewportMargins(m);
    }
    placeFooter();
}

void DataGrid::placeFooter() {
    if (!footerOn_)
        return;
    const QRect vp = viewport()->geometry();
    // The footer sits in the bottom margin right under the viewport, exactly as wide as the
    // viewport.
    footer_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), footer_->sizeHint().height());
    footer_->update();
}

// ---- Column chooser

QList<int> DataGrid::chooserColumns() const {
    QList<int> offered;
    for (int i = 0; i < model_->columns().size(); ++i) {
        if (model_->columns()[i].chooser)
            offered << i;
    }
    return offered;
}

bool DataGrid::chooseColumn(int column, bool shown) {
    // A column not offered to the chooser cannot be shown or hidden through it.
    if (column < 0 || column >= model_->columns().size() || !model_->columns()[column].chooser)
        return false;
    setColumnShown(column, shown);
    return true;
}

void DataGrid::showColumnChooser() {
    if (!chooser_)
        chooser_ = new GridColumnChooser(this);
    chooser_->openAt(header_->viewport()->mapToGlobal(QPoint(0, header_->viewport()->height())));
}

void DataGrid::headerMenu(const QPoint& pos) {
    QMenu menu(this);
    QAction* choose = menu.addAction(QStringLiteral("Kolon Seçici"));
    QAction* fit = menu.addAction(QStringLiteral("En Uygun Genişlik"));
    QAction* clear = menu.addAction(QStringLiteral("Filtreyi Temizle"));
    // Clearing is offered only while some filter is set; closing the menu without a choice does
    // nothing.
    clear->setEnabled(model_->hasFilters());
    QAction* chosen = menu.exec(header_->viewport()->mapToGlobal(pos));
    if (chosen == choose)
        showColumnChooser();
    else if (chosen == fit)
        bestFit();
    else if (chosen == clear)
        clearFilters();
}

// ---- Incremental search

QString DataGrid::incrementalSearchText() const {
    // A timer never started counts as no pause; search_ is empty then in any case.
    if (search_.isEmpty() ||
        (lastSearchKey_.isValid() && lastSearchKey_.elapsed() > kSearchPauseMs))
        return {};
    return search_;
}

void DataGrid::resetIncrementalSearch() {
    search_.clear();
    searchColumn_ = -1;
}

int DataGrid::searchColumn() const {
    const QModelIndex i = currentIndex();
    if (i.isValid() && !isColumnHidden(i.column()))
        return i.column();
    // No focused cell yet: the first text column from the left.
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int c = header_->logicalIndex(visual);
        if (!isColumnHidden(c) && model_->fieldIndex(c) >= 0 &&
            model_->columns()[c].display == GridColumn::Display::Text) {
            return c;
        }
    }
    return -1;
}

int DataGrid::findRow(int column, const QString& prefix) const {
    // The first view row in view order whose text starts with the prefix after folding both, or
    // -1; a text shorter than the prefix never matches.
    const QString needle = foldTurkishToLatinUpper(prefix);
    for (int v = 0, n = model_->rowCount(); v < n; ++v) {
        const int r = tableRow(v);
        if (r < 0)
            continue;
        // The fold maps one character to one, so the text's head is enough.
        const QString head = model_->displayText(r, column).left(needle.size());
        if (head.size() == needle.size() && foldTurkishToLatinUpper(head) == needle)
            return v;
    }
    return -1;
}

void DataGrid::typeSearch(const QString& typed) {
    // After a pause or with no search, the old text and column are dropped, so this character
    // starts over.
    if (incrementalSearchText().isEmpty())
        resetIncrementalSearch();
    lastSearchKey_.restart();
    // The first character picks the column; later ones stay in the column the search began in,
    // even if the current cell has moved elsewhere meanwhile.
    const int column = search_.isEmpty() ? searchColumn() : searchColumn_;
    if (column < 0)
        return;
    // Example: "A" then "B" within a second looks for rows starting with "AB"; after a longer
    // pause the "B" alone starts a new search.
    const QString candidate = search_ + typed;
    const int v = findRow(column, candidate);
    // The pause timer has still been restarted, so a refused character keeps the search alive.
    if (v < 0)
        return;  // no row starts so: the character is not taken
    search_ = candidate;
    searchColumn_ = column;
    const QModelIndex i = model_->index(v, column);
    setCurrentIndex(i);
    scrollTo(i);
}

void DataGrid::keyboardSearch(const QString& search) {
    typeSearch(search);
}

void DataGrid::keyPressEvent(QKeyEvent* e) {
    // Shift and keypad are ignored so capitals and keypad digits search too; keys with Ctrl or Alt
    // go to the table view.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (!mods) {
        // Backspace is always consumed here, even with no live search; erasing the last character
        // leaves the current row where it is.
        if (e->key() == Qt::Key_Backspace) {
            if (!incrementalSearchText().isEmpty()) {
                search_.chop(1);
                lastSearchKey_.restart();
                const int v = search_.isEmpty() ? -1 : findRow(searchColumn_, search_);
                if (v >= 0) {
                    const QModelIndex i = model_->index(v, searchColumn_);
                    setCurrentIndex(i);
                    scrollTo(i);
                }
            }
            e->accept();
            return;
        }
        // Escape is taken only to end a live search; otherwise the table view handles it.
        if (e->key() == Qt::Key_Escape && !incrementalSearchText().isEmpty()) {
            resetIncrementalSearch();
            e->accept();
            return;
        }
        const QString t = e->text();
        // Only printable text searches; tab, return and other control characters fall through to
        // the table view.
        if (!t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isPrint(); })) {
            typeSearch(t);
            e->accept();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Moving to another column ends the search; typeSearch itself moves within the search column
    // and so keeps it.
    if (!search_.isEmpty() && current.isValid() && current.column() != searchColumn_)
        resetIncrementalSearch();
}

// ---- Empty grid

void DataGrid::setEmptyTexts(const QString& noRows, const QString& notLoaded) {
    emptyNoRows_ = noRows;
    emptyNotLoaded_ = notLoaded;
    viewport()->update();
}

QString DataGrid::emptyText() const {
    // No text for a detached model or a grid with rows; an active table with no rows shows the
    // first text, an inactive one the second.
    if (!model_->attached() || model_->rowCount() > 0)
        return {};
    return model_->table()->isActive() ? emptyNoRows_ : emptyNotLoaded_;
}

void DataGrid::paintEvent(QPaintEvent* e) {
    // Drawn after the rows over the empty viewport, in the text colour at 65% opacity, cut short
    // to the margin area's width.
    QTableView::paintEvent(e);
    const QString text = emptyText();
    if (text.isEmpty())
        return;
    QPainter p(viewport());
    QColor ink = palette_.text;
    ink.setAlphaF(0.65f);
    p.setPen(ink);
    p.setFont(font());
    const QRect area = viewport()->rect().adjusted(12, 12, -12, -12);
    p.drawText(area, Qt::AlignCenter,
               QFontMetrics(font()).elidedText(text, Qt::ElideRight, area.width()));
}

// ---- Look

void DataGrid::setSkin(GridSkin skin) {
    skin_ = skin;
    palette_ = gridPalette(skin);
    QPalette p = palette();
    // The same colours go to all three groups, so an unfocused or disabled grid keeps the skin's
    // look.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, palette_.base);
        p.setColor(group, QPalette::AlternateBase, palette_.alternateBase);
        p.setColor(group, QPalette::Text, palette_.text);
        p.setColor(group, QPalette::Highlight, palette_.selection);
        p.setColor(group, QPalette::HighlightedText, palette_.selectionText);
    }
    setPalette(p);
    delegate_->setGridPalette(palette_);
    header_->setGridPalette(palette_);
    footer_->setGridPalette(palette_);
    viewport()->update();
}

}  // namespace kv::platform
