/*
 * Checks how tab captions of the form count=title are split, and how CountBadgeTabWidget sizes and
 * places its tabs. parseCountCaption gives both the count the bar draws as a badge and the title
 * shown beside the icon, so the layout test reuses it to know which tabs must have a badge. The
 * layout tests show the widget before reading tab rectangles, then grab it so that a full
 * offscreen paint also runs.
 */
#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QIcon>
#include <QLocale>
#include <QPixmap>

#include "platform/widgets/CountBadgeTabBar.h"
#include "platform/widgets/Fonts.h"

using namespace kv::platform;

// Only text before the first '=' is taken as the count. A prefix that is not a number, or an empty
// one, gives 0 but is still cut off ("x=Yeni Stoklar"). "3=a=b" keeps the later '=' in its title.
TEST(CountCaption, ParsesCountAndTitle) {
    struct Case {
        const char* caption;
        int sayi;
        const char* baslik;
    } cases[] = {
        {"0=Stok Listesi", 0, "Stok Listesi"}, {"12=Sepet", 12, "Sepet"},
        {"Duyurular", 0, "Duyurular"},         {"3=a=b", 3, "a=b"},
        {"x=Yeni Stoklar", 0, "Yeni Stoklar"}, {"=Boş", 0, "Boş"},
    };
    for (const Case& c : cases) {
        const CountCaption cc = parseCountCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(cc.sayi, c.sayi) << c.caption;
        EXPECT_EQ(cc.baslik, QString::fromUtf8(c.baslik)) << c.caption;
    }
    // A 150-character title comes back as 100 characters, so titles are capped at that length.
    EXPECT_EQ(
        parseCountCaption(QStringLiteral("1=") + QString(150, QLatin1Char('x'))).baslik.size(),
        100);
}

TEST(CountBadgeTabs, TabsHaveTheFixedExtent) {
    CountBadgeTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("5=Sepet"));
    tabs.addTab(new QWidget, QStringLiteral("Önceki Siparişler"));
    tabs.resize(600, 300);
    tabs.show();
    // The short badged caption and the long unbadged one both get the same 110 by 50 tab.
    EXPECT_EQ(tabs.tabBar()->tabRect(0).size(), QSize(110, 50));
    EXPECT_EQ(tabs.tabBar()->tabRect(1).size(), QSize(110, 50));
    // Painting a badge caption must not disturb anything (offscreen paint).
    tabs.grab();
}

// Each tab shows its whole title beside its icon and its count badge beside the title, never
// over it: a tab is as wide as that takes, and keeps the fixed extent where that is enough.
TEST(CountBadgeTabs, BadgesLeaveTheTitlesWhole) {
    const char* const captions[] = {"686=Stok Listesi",   "1=Sepet",           "Önceki Siparişler",
                                    "Cari Ekstre",        "1498=Yeni Stoklar", "2481=Kampanyalı",
                                    "Kampanyalı Stoklar", "4=Duyurular",       "15=Bakiyeler",
                                    "0=Dosyalar"};
    CountBadgeTabWidget tabs;
    // A 32 by 32 icon and the uiFont(13) font make each tab hold an icon, a wrapped title and
    // possibly a badge at once. The 1800-pixel width leaves room for all ten tabs.
    tabs.setIconSize(QSize(32, 32));
    tabs.badgeBar()->setFont(uiFont(13));
    QPixmap picture(32, 32);
    picture.fill(Qt::darkYellow);
    for (const char* c : captions)
        tabs.addTab(new QWidget, QIcon(picture), QString::fromUtf8(c));
    tabs.resize(1800, 300);
    tabs.show();
    const CountBadgeTabBar* bar = tabs.badgeBar();
    const QFontMetrics fm(bar->font());
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(captions[i]);
        const QRect tab = bar->placedRect(i);
        const QRect caption = bar->captionRect(i);
        const QRect badge = bar->badgeRect(i);
        const QRect icon = bar->iconRect(i);
        const CountCaption cc = parseCountCaption(bar->tabText(i));
        // The title is laid out in the caption rectangle as centred, word-wrapped text. If a word
        // or a line did not fit, the resulting bounding rectangle would reach outside the caption.
        const QRect title = fm.boundingRect(caption, Qt::AlignCenter | Qt::TextWordWrap, cc.baslik);
        EXPECT_TRUE(caption.contains(title)) << "no word cut off, no line lost";
        EXPECT_TRUE(tab.contains(caption));
        EXPECT_TRUE(tab.contains(icon));
        EXPECT_FALSE(icon.intersects(caption));
        if (cc.sayi > 0) {
            EXPECT_TRUE(tab.contains(badge));
            EXPECT_FALSE(badge.intersects(caption));
            EXPECT_FALSE(badge.intersects(icon));
        } else {
            // "0=Dosyalar" and captions without a count must have a null badge rectangle.
            EXPECT_TRUE(badge.isNull());
        }
        EXPECT_GE(tab.width(), 110);
        // The current tab must not overlap any tab placed before it.
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(tab.intersects(bar->placedRect(j))) << captions[j];
    }
    // Index 1 is "1=Sepet" and index 3 is "Cari Ekstre". Both are short enough to stay at the
    // fixed extent, with a badge or without one.
    EXPECT_EQ(bar->placedRect(1).size(), QSize(110, 50)) << "Sepet with its badge fits";
    EXPECT_EQ(bar->placedRect(3).size(), QSize(110, 50)) << "Cari Ekstre without one";
    tabs.grab();
}
