// The tab count badges after the changes that move them, through the real windows against the
// real server: each change fetches the counts again, and they agree with the server's and with
// the lists they count.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "account/Tbakiyesiparisler.h"
#include "basket/TONAYSIP.h"
#include "basket/TeslimKargo.h"
#include "platform/MemTable.h"
#include "platform/widgets/RadioGroup.h"
#include "support/WhenShown.h"

#include "BasketFixture.h"

using namespace kv;
using basket::Sepet;
using test::BasketTab;
using test::whenShown;

namespace {

// The counts of the tabs "Sepet", "Yeni Stoklar", "Kampanyalı", "Duyurular" and "Bakiyeler" as
// their badges show them.
QList<int> shownCounts(app::TForm1& w) {
    QList<int> n;
    for (QWidget* tab : {w.ssepet, w.syeniler, w.skampanyali, w.sTabSheetduyuru, w.sTabbakiyeler})
        n << platform::parseCountCaption(w.sPageControl1->tabText(w.sPageControl1->indexOf(tab)))
                 .sayi;
    return n;
}

}  // namespace

TEST_F(BasketTab, TabCountsFollowEveryChangeThatMovesThem) {
    // What the server counts for the account, asked in a session of its own.
    const auto serverCounts = [this] {
        remote::ServerConnection c;
        c.setHostName(server.host());
        c.setPort(QString::number(server.port()));
        test::signIn(c, test::kDealerWorkstation);
        remote::TServerMethods1Client p(&c);
        auto kayit = std::make_unique<remote::TSonucBilgisi>();
        kayit->setCARINO(test::kDealerAccount);
        const platform::MemTable& t = p.BalonGetir(std::move(kayit));
        QList<int> n;
        for (int col = 0; t.rowCount() == 1 && col < 5; ++col)
            n << int(t.toDouble(0, col));
        return n;
    };
    addLine(item(3), 1, 10, 0);  // a line from an earlier visit
    auto w = window();
    Sepet& s = *w->sepet;
    QSignalSpy fetched(w.get(), &app::TForm1::sayilarYenilendi);
    const auto waitForCounts = [&] {
        const bool ok = !fetched.isEmpty() || fetched.wait(30000);
        fetched.clear();
        return ok;
    };
    w->SayilariYenile();
    ASSERT_TRUE(waitForCounts());
    const QList<int> start = shownCounts(*w);
    ASSERT_EQ(start, serverCounts());
    ASSERT_EQ(start[0], 1);
    ASSERT_EQ(start[4], 0) << "no orders yet";

    // Each step makes one change, which fetches the counts once.
    struct Step {
        const char* what;
        std::function<void()> act;
        int basket, balances;  // the moves of the two counts
    };
    int ordered = 0;
    const Step steps[] = {
        {"a line put into the basket through the stock item window",
         [&] {
             search(*w, QStringLiteral("FREN"));
             openAndConfirm(*w, 0, [](catalogue::Tstokayarinti* p) { p->adet->setValue(2); });
         },
         1, 0},
        {"the order sent",
         [&] {
             showBasket(*w);
             ordered = s.sepet.rowCount();
             basket::TeslimKargo& tk = *s.teslimKargo;
             chooseCargoType(tk, 2);
             tk.kargocombo->setCurrentIndex(3);
             whenShown<basket::TONAYSIP>([](basket::TONAYSIP* d) { d->evet->click(); });
             send(s);
         },
         -2, 2},
        {"a basket line deleted",
         [&] {
             addLine(item(4), 1, 10, 0);
             addLine(item(5), 1, 10, 0);
             reload(s);
             fetched.clear();
             s.cxGrid3DBTableView1->setCurrentTableRow(0);
             s.satirSilMenu->trigger();
         },
         1, 0},
        {"a balance deleted in the tab \"Bakiyeler\"",
         [&] {
             w->sPageControl1->setCurrentWidget(w->sTabbakiyeler);
             ASSERT_NE(w->benimbakiyesiparisler, nullptr);
             // The list is read in the background first.
             ASSERT_TRUE(
                 QTest::qWaitFor([&] { return !w->benimbakiyesiparisler->Bekliyor(); }, 30000));
             w->benimbakiyesiparisler->cxGridDBTableView1->setCurrentTableRow(0);
             w->benimbakiyesiparisler->B1->trigger();
         },
         0, -1},
    };
    QList<int> before = start;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        fetched.clear();
        step.act();
        ASSERT_TRUE(waitForCounts());
        const QList<int> now = shownCounts(*w);
        EXPECT_EQ(now, serverCounts());
        EXPECT_EQ(now[0], before[0] + step.basket);
        EXPECT_EQ(now[4], before[4] + step.balances);
        before = now;
    }
    EXPECT_EQ(ordered, 2);
    // The badge and the tab's own list count the same balances.
    w->sPageControl1->setCurrentWidget(w->sTabbakiyeler);
    ASSERT_NE(w->benimbakiyesiparisler, nullptr);
    EXPECT_EQ(w->benimbakiyesiparisler->bakiyesepet.rowCount(), before[4]);
    EXPECT_EQ(before[4], 1);
    // Every badge is drawn beside its tab's title, which stays whole.
    const platform::CountBadgeTabBar* bar = w->sPageControl1->badgeBar();
    for (int i = 0; i < bar->count(); ++i) {
        const QString title = platform::parseCountCaption(bar->tabText(i)).baslik;
        SCOPED_TRACE(title.toStdString());
        const QRect caption = bar->captionRect(i);
        EXPECT_TRUE(caption.contains(
            QFontMetrics(bar->font())
                .boundingRect(caption, Qt::AlignCenter | Qt::TextWordWrap, title)));
        EXPECT_FALSE(bar->badgeRect(i).intersects(caption));
    }
}
