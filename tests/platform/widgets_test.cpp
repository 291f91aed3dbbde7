#include <gtest/gtest.h>
#include <QLocale>

#include "platform/widgets/CountBadgeTabBar.h"

using namespace kv::platform;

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
    EXPECT_EQ(tabs.tabBar()->tabRect(0).size(), QSize(110, 50));
    EXPECT_EQ(tabs.tabBar()->tabRect(1).size(), QSize(110, 50));
    // Painting a badge caption must not disturb anything (offscreen paint).
    tabs.grab();
}
