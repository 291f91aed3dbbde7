// A tab bar that reads "N=Title" captions: it draws the title and, when N is above zero, a
// count badge "(N)" in the tab's top-right corner. Other captions are drawn unchanged.
#pragma once

#include <QHash>
#include <QTabBar>
#include <QTabWidget>

namespace kv::platform {

struct CountCaption {
    int sayi = 0;
    QString baslik;
};

// Parses a caption: with a "=" the count is the text before the first one (read as a decimal
// integer, 0 when it is not one) and the title the text after it (at most 100 characters);
// without a "=" the title is the whole caption and the count 0.
CountCaption parseCountCaption(const QString& caption);

// The tabs keep one height and the fixed width, wider only where a title (word-wrapped beside
// the icon) and its badge need more, so that a badge never covers its title. They wrap onto as
// many rows as the width of the tab widget needs, so every tab stays reachable on a narrow
// screen without scroll buttons. The bar lays the tabs out, paints them and picks them by
// mouse itself; the toolkit's own one-row placement is not used.
class CountBadgeTabBar : public QTabBar {
    Q_OBJECT
  public:
    explicit CountBadgeTabBar(QWidget* parent = nullptr);
    void setTabExtent(const QSize& size) {
        extent_ = size;
        widths_.clear();
        updateGeometry();
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Where the tab is drawn (row by row, in tab order; hidden tabs take no place); an empty
    // rectangle for a hidden tab.
    QRect placedRect(int index) const;
    // The visible tab under the point, or -1.
    int placedTabAt(const QPoint& pos) const;
    int rowCount() const;

    // Where a tab along the top or the bottom draws its icon, its title and its count badge
    // (in the bar); an empty rectangle for what it does not draw (a hidden tab, a tab without
    // an icon, a count of 0 or less).
    QRect iconRect(int index) const;
    QRect captionRect(int index) const;
    QRect badgeRect(int index) const;
    // The badges' font: the bar's, bold, 11 pixels.
    QFont badgeFont() const;

  protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void tabLayoutChange() override;

  private:
    struct TabParts {
        QRect icon, caption, badge;
    };
    TabParts parts(int index) const;
    TabParts partsIn(int index, const QRect& rect) const;
    int availableWidth() const;
    QList<QRect> placement() const;  // every tab's place; an empty rectangle for a hidden one
    QSize extent_{110, 50};
    mutable QHash<QString, int> widths_;  // tab widths by icon, font and caption
    int hover_ = -1;
};

// A tab widget whose bar is a CountBadgeTabBar; tabs wrap onto several rows when they do not
// fit (the bar does not scroll).
class CountBadgeTabWidget : public QTabWidget {
    Q_OBJECT
  public:
    explicit CountBadgeTabWidget(QWidget* parent = nullptr);
    CountBadgeTabBar* badgeBar() const { return bar_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    CountBadgeTabBar* bar_;
};

}  // namespace kv::platform
