#include "platform/widgets/CountBadgeTabBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <algorithm>

namespace kv::platform {

CountCaption parseCountCaption(const QString& caption) {
    CountCaption c;
    c.baslik = caption;
    const qsizetype eq = caption.indexOf(QLatin1Char('='));
    if (eq < 0)
        return c;
    c.baslik = caption.mid(eq + 1, 100);
    bool ok = false;
    const int n = caption.left(eq).trimmed().toInt(&ok);
    c.sayi = ok ? n : 0;
    return c;
}

CountBadgeTabBar::CountBadgeTabBar(QWidget* parent) : QTabBar(parent) {
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setDrawBase(true);
    setMouseTracking(true);
}

namespace {

bool isVertical(QTabBar::Shape s) {
    return s == QTabBar::RoundedWest || s == QTabBar::RoundedEast || s == QTabBar::TriangularWest ||
           s == QTabBar::TriangularEast;
}

// The narrowest width in which the text, word-wrapped, fits into `height`; its width on one
// line when even that does not fit.
int wrappedWidth(const QFontMetrics& fm, const QString& text, int height) {
    constexpr int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const auto fits = [&](int w) {
        const QRect r = fm.boundingRect(QRect(0, 0, w, height), flags, text);
        return r.width() <= w && r.height() <= height;
    };
    int hi = std::max(1, fm.boundingRect(QRect(0, 0, 1 << 20, height), flags, text).width());
    if (!fits(hi))
        return hi;
    int lo = 0;  // fits no text
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (fits(mid) ? hi : lo) = mid;
    }
    return hi;
}

}  // namespace

QSize CountBadgeTabBar::tabSizeHint(int index) const {
    if (isVertical(shape()))
        return extent_;
    // The fixed extent, wider where the title beside the icon and the badge needs more.
    const bool icon = !tabIcon(index).isNull();
    const QString key = QStringLiteral("%1|%2|%3")
                            .arg(icon ? iconSize().width() : -1)
                            .arg(font().key(), tabText(index));
    auto known = widths_.constFind(key);
    if (known == widths_.constEnd()) {
        if (widths_.size() > 256)
            widths_.clear();
        const TabParts t = partsIn(index, QRect(QPoint(0, 0), extent_));
        const int need = wrappedWidth(fontMetrics(), parseCountCaption(tabText(index)).baslik,
                                      t.caption.height());
        known = widths_.insert(key, extent_.width() + std::max(0, need - t.caption.width()));
    }
    return QSize(*known, extent_.height());
}

int CountBadgeTabBar::availableWidth() const {
    // The room is the tab widget's (the bar itself is only as wide as its rows). Before the
    // tab widget has been given its place its width means nothing yet; the window's stands
    // in, or a first layout at a made-up width would stack every tab and grow the window.
    const QWidget* room = parentWidget() ? parentWidget() : this;
    int available = room->width();
    if (!room->testAttribute(Qt::WA_Resized) && room->window() != room)
        available = room->window()->width();
    return available;
}

QList<QRect> CountBadgeTabBar::placement() const {
    // Row by row in tab order: a tab that does not fit the rest of a row starts the next.
    QList<QRect> rects(count());
    const int room = availableWidth();
    int x = 0, row = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        const int w = tabSizeHint(i).width();
        if (x > 0 && x + w > room) {
            ++row;
            x = 0;
        }
        rects[i] = QRect(x, row * extent_.height(), w, extent_.height());
        x += w;
    }
    return rects;
}

int CountBadgeTabBar::rowCount() const {
    int rows = 1;
    for (const QRect& r : placement()) {
        if (!r.isNull())
            rows = std::max(rows, r.bottom() / extent_.height() + 1);
    }
    return rows;
}

QSize CountBadgeTabBar::sizeHint() const {
    int width = extent_.width();
    for (const QRect& r : placement())
        width = std::max(width, r.right() + 1);
    return QSize(width, rowCount() * extent_.height());
}

QSize CountBadgeTabBar::minimumSizeHint() const {
    int width = extent_.width();
    for (int i = 0; i < count(); ++i) {
        if (isTabVisible(i))
            width = std::max(width, tabSizeHint(i).width());
    }
    return QSize(width, rowCount() * extent_.height());
}

QRect CountBadgeTabBar::placedRect(int index) const {
    if (index < 0 || index >= count() || !isTabVisible(index))
        return {};
    return placement().at(index);
}

int CountBadgeTabBar::placedTabAt(const QPoint& pos) const {
    for (int i = 0; i < count(); ++i) {
        if (placedRect(i).contains(pos))
            return i;
    }
    return -1;
}

void CountBadgeTabBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int i = placedTabAt(event->position().toPoint());
    if (i >= 0 && isTabEnabled(i))
        setCurrentIndex(i);
    event->accept();
}

void CountBadgeTabBar::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void CountBadgeTabBar::mouseMoveEvent(QMouseEvent* event) {
    const int i = placedTabAt(event->position().toPoint());
    if (i != hover_) {
        hover_ = i;
        update();
    }
    event->accept();
}

void CountBadgeTabBar::leaveEvent(QEvent* event) {
    hover_ = -1;
    update();
    QTabBar::leaveEvent(event);
}

void CountBadgeTabBar::tabLayoutChange() {
    // A tab shown, hidden, added or removed may change the number of rows.
    QTabBar::tabLayoutChange();
    updateGeometry();
    update();
}

QFont CountBadgeTabBar::badgeFont() const {
    QFont bf = font();
    bf.setBold(true);
    bf.setPixelSize(11);
    return bf;
}

CountBadgeTabBar::TabParts CountBadgeTabBar::parts(int index) const {
    const QRect rect = placedRect(index);
    return rect.isEmpty() ? TabParts() : partsIn(index, rect);
}

CountBadgeTabBar::TabParts CountBadgeTabBar::partsIn(int index, const QRect& rect) const {
    // The icon on the left, the badge in the top-right corner and the title between them.
    TabParts t;
    QRect r = rect.adjusted(4, 5, -4, -5);
    if (!tabIcon(index).isNull()) {
        const QSize is = iconSize();
        t.icon = QRect(r.left(), r.top() + (r.height() - is.height()) / 2, is.width(), is.height());
        r.setLeft(t.icon.right() + 3);
    }
    const CountCaption cc = parseCountCaption(tabText(index));
    if (cc.sayi > 0) {
        const QFontMetrics fm(badgeFont());
        t.badge = fm.boundingRect(QStringLiteral("(%1)").arg(cc.sayi)).adjusted(-4, -1, 4, 1);
        t.badge.moveTopRight(rect.adjusted(2, 2, -2, -2).topRight());
        r.setRight(t.badge.left() - 3);
    }
    t.caption = r;
    return t;
}

QRect CountBadgeTabBar::iconRect(int index) const {
    return parts(index).icon;
}

QRect CountBadgeTabBar::captionRect(int index) const {
    return parts(index).caption;
}

QRect CountBadgeTabBar::badgeRect(int index) const {
    return parts(index).badge;
}

void CountBadgeTabBar::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        opt.rect = placedRect(i);
        opt.state.setFlag(QStyle::State_MouseOver, i == hover_);
        const CountCaption cc = parseCountCaption(opt.text);
        // The style draws the tab's shape for its state; the text and the badge are ours.
        opt.text.clear();
        const QIcon icon = opt.icon;
        opt.icon = QIcon();
        p.drawControl(QStyle::CE_TabBarTabShape, opt);

        if (isVertical(shape())) {
            p.save();
            p.translate(opt.rect.center());
            const bool west = shape() == QTabBar::RoundedWest || shape() == QTabBar::TriangularWest;
            p.rotate(west ? -90 : 90);
            const QRect tr(-opt.rect.height() / 2, -opt.rect.width() / 2, opt.rect.height(),
                           opt.rect.width());
            p.drawText(tr, Qt::AlignCenter, cc.baslik);
            p.restore();
            continue;
        }

        const TabParts t = parts(i);
        if (!t.icon.isNull()) {
            icon.paint(&p, t.icon, Qt::AlignCenter,
                       (opt.state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled);
        }
        const QPalette::ColorRole role = QPalette::WindowText;
        p.setPen(opt.palette.color(
            (opt.state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled, role));
        p.drawText(t.caption, Qt::AlignCenter | Qt::TextWordWrap, cc.baslik);

        if (!t.badge.isNull()) {
            p.setFont(badgeFont());
            QPainterPath pill;
            pill.addRoundedRect(t.badge, t.badge.height() / 2.0, t.badge.height() / 2.0);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(pill, QColor(0xb8, 0x32, 0x32));
            p.setPen(QColor(255, 255, 255));
            p.drawText(t.badge, Qt::AlignCenter, QStringLiteral("(%1)").arg(cc.sayi));
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setFont(font());
        }
    }
}

CountBadgeTabWidget::CountBadgeTabWidget(QWidget* parent)
    : QTabWidget(parent), bar_(new CountBadgeTabBar(this)) {
    setTabBar(bar_);
}

void CountBadgeTabWidget::resizeEvent(QResizeEvent* event) {
    // The bar's rows follow the width; its new height is taken when the widget lays out.
    bar_->updateGeometry();
    QTabWidget::resizeEvent(event);
}

}  // namespace kv::platform
