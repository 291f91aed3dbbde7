// The windows behind a line that fails: each fault of the relay (support/FaultRelay.h) met by a
// sign-in, a search, a basket line, an order and every list tab. Each time one message says
// what happened, the window stays usable (the same step goes through once the line is
// sound again), and an order goes to the server at most once.
#include <gtest/gtest.h>
#include <QTabWidget>
#include <QTest>

#include "app/TForm1.h"
#include "app/Tgirisform.h"
#include "basket/BasketFixture.h"
#include "basket/Sepet.h"
#include "basket/TONAYSIP.h"
#include "basket/TeslimKargo.h"
#include "catalogue/StokListesi.h"
#include "catalogue/Tstokayarinti.h"
#include "platform/BackgroundCall.h"
#include "support/FaultRelay.h"
#include "support/WhenShown.h"

using namespace kv;
using test::FaultRelay;
using Fault = FaultRelay::Fault;
using basket::Sepet;

namespace {

const QString kConnection = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

// What a window says for each fault: the connection message when the server was not reached
// or the line broke off, the server's failure in its place when an error page came. Tabs whose
// failures go to the error report (`reported`) show how the call ended in its own words.
std::string expectedMessage(Fault f, bool reported = false) {
    const auto broken = [](const char* why) {
        return "Sunucu ile bağlantı kesildi: " + std::string(why);
    };
    switch (f) {
        case Fault::ServerError500:
            return "Sunucu hatası (HTTP 500)";
        case Fault::BadGateway502:
            return "Sunucu hatası (HTTP 502)";
        default:
            break;
    }
    if (!reported)
        return kConnection.toStdString();
    switch (f) {
        case Fault::CloseBeforeAnswer:
            return broken("sunucu bağlantıyı cevap vermeden kapattı");
        case Fault::CutMidAnswer:
        case Fault::TruncatedBody:
            return broken("cevap yarıda kaldı");
        case Fault::GarbledBody:
            return "Sunucunun cevabı okunamadı: geçersiz ya da eksik değer (konum 0)";
        default:
            return broken("cevap zaman aşımına uğradı");
    }
}

class Faults : public test::BasketTab {
  protected:
    // The window's calls go through the relay and give up on an answer after a second.
    std::unique_ptr<app::TForm1> relayedWindow(FaultRelay& relay) {
        auto w = window();
        w->bagc().setPort(QString::number(relay.serverPort()));
        w->bagc().params().readTimeoutMs = 1000;
        w->bagc().params().connectTimeoutMs = 1000;
        return w;
    }
    // The boxes shown since `from`, their texts joined by " | ".
    std::string boxesSince(qsizetype from) const {
        return watcher.texts().mid(from).join(QStringLiteral(" | ")).toStdString();
    }
    // Waits for a box after `from` and a little longer, for a second one that must not come.
    std::string oneBoxAfter(qsizetype from) {
        EXPECT_TRUE(watcher.waitFor(int(from) + 1, 20000)) << "no message came";
        QTest::qWait(400);
        return boxesSince(from);
    }
};

}  // namespace

TEST_F(Faults, ASearchSaysWhatHappenedAndTheNextSearchFindsTheItems) {
    FaultRelay relay(server.port());
    auto w = relayedWindow(relay);
    for (Fault f : FaultRelay::kAnswerFaults) {
        SCOPED_TRACE(FaultRelay::name(f).toStdString());
        relay.setFault(f);
        const qsizetype before = watcher.seen().size();
        search(*w, QStringLiteral("FREN"));
        EXPECT_EQ(oneBoxAfter(before), expectedMessage(f));
        EXPECT_EQ(w->stokListesi->stok.rowCount(), 0);
        EXPECT_TRUE(w->araedit->isEnabled());

        relay.setFault(Fault::None);
        search(*w, QStringLiteral("FREN"));
        EXPECT_GT(w->stokListesi->stok.rowCount(), 0);
        EXPECT_EQ(watcher.seen().size(), before + 1);
    }
}

TEST_F(Faults, ABasketLineKeepsItsWindowOpenAndIsNeverAddedTwice) {
    FaultRelay relay(server.port());
    auto w = relayedWindow(relay);
    search(*w, QStringLiteral("FREN"));
    const auto& found = w->stokListesi->stok;
    ASSERT_GE(found.columnIndex(u"STOK_STOKNO"), 0);
    ASSERT_GE(found.rowCount(), 2 * int(std::size(FaultRelay::kAnswerFaults)));
    // The basket's lines of the item in the search's row: how many and their quantity.
    const auto linesOf = [&](int row) {
        return server
            .query(QStringLiteral("SELECT count(*) || '/' || cast(coalesce(sum(miktar), 0) AS "
                                  "INTEGER) FROM sepet WHERE stokno = %1")
                       .arg(found.toInt(row, found.columnIndex(u"STOK_STOKNO"))))
            .toStdString();
    };
    const auto threeOf = [](catalogue::Tstokayarinti* p) { retype(p->adet, QStringLiteral("3")); };
    // The basket read first: the stock item window then opens without a call of its own.
    showBasket(*w);
    w->sPageControl1->setCurrentWidget(w->sstoklistesi);
    int row = 0;
    for (Fault f : FaultRelay::kAnswerFaults) {
        SCOPED_TRACE(FaultRelay::name(f).toStdString());
        relay.setFault(f);
        const qsizetype before = watcher.seen().size();
        bool stillOpen = false;
        EXPECT_TRUE(openAndTry(*w, row, threeOf, [&](catalogue::Tstokayarinti*) {
            stillOpen = true;
        })) << "the window stays open for another try";
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(oneBoxAfter(before), expectedMessage(f));
        platform::waitForBackgroundCalls();
        // A line the server took before its answer was lost is there once; none otherwise.
        EXPECT_EQ(linesOf(row), FaultRelay::reachesServer(f) ? "1/3" : "0/0");

        relay.setFault(Fault::None);
        EXPECT_FALSE(openAndTry(*w, row + 1, threeOf)) << "added: the window closes";
        EXPECT_EQ(linesOf(row + 1), "1/3");
        EXPECT_EQ(boxesSince(before + 1), "");
        row += 2;
    }
}

TEST_F(Faults, AnOrderGoesAtMostOnceAndTheBasketStaysForAnotherTry) {
    FaultRelay relay(server.port());
    auto w = relayedWindow(relay);
    watcher.setPress(QStringLiteral("Tamam"));
    // "Gönder" pressed and the order confirmed: until its answer has been told.
    const auto confirmAndSend = [](Sepet& s) {
        test::whenShown<basket::TONAYSIP>([](basket::TONAYSIP* d) { d->evet->click(); });
        send(s);
    };
    const auto orders = [&] {
        return server.query(QStringLiteral("SELECT count(*) FROM siparisler")).toInt();
    };
    Sepet& s = *w->sepet;
    showBasket(*w);
    for (Fault f : FaultRelay::kAnswerFaults) {
        SCOPED_TRACE(FaultRelay::name(f).toStdString());
        addLine(item(1), 2, 50, 0);
        reload(s);
        ASSERT_EQ(s.sepet.rowCount(), 1);
        chooseCargoType(*s.teslimKargo, 2);
        s.teslimKargo->kargocombo->setCurrentIndex(1);
        const int ordersBefore = orders();
        const qsizetype before = watcher.seen().size();

        relay.setFault(f);
        confirmAndSend(s);
        const std::string boxes = oneBoxAfter(before);
        EXPECT_EQ(boxes.rfind("Sipariş Göndermede Hata\n", 0), 0u) << boxes;
        EXPECT_EQ(boxes.find(" | "), std::string::npos) << boxes;
        platform::waitForBackgroundCalls();
        const bool stored = FaultRelay::reachesServer(f);
        EXPECT_EQ(orders(), ordersBefore + (stored ? 1 : 0));
        EXPECT_TRUE(s.Button1->isEnabled());

        // Sound again: the basket as the server has it, and what is left of it goes once.
        relay.setFault(Fault::None);
        reload(s);
        EXPECT_EQ(s.sepet.rowCount(), stored ? 0 : 1);
        if (!stored) {
            const qsizetype beforeSecond = watcher.seen().size();
            confirmAndSend(s);
            ASSERT_TRUE(watcher.waitFor(int(beforeSecond) + 1));
            EXPECT_EQ(orders(), ordersBefore + 1);
        }
        EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM sepet")), QStringLiteral("0"));
    }
}

// Every list tab: shown under each fault it says so once; shown again on a sound line it
// loads without a word.
class FaultsInTabs : public Faults, public ::testing::WithParamInterface<int> {};

TEST_P(FaultsInTabs, ATabThatCannotLoadSaysSoOnceAndLoadsWhenShownAgain) {
    FaultRelay relay(server.port());
    auto w = relayedWindow(relay);
    QTabWidget& tabs = *w->sPageControl1;
    const int tab = GetParam();
    SCOPED_TRACE(tabs.tabText(tab).toStdString());
    // The announcements and the files let a failed call reach the error report.
    const bool reported = tabs.tabText(tab).endsWith(QStringLiteral("Duyurular")) ||
                          tabs.tabText(tab).endsWith(QStringLiteral("Dosyalar"));
    for (Fault f : FaultRelay::kAnswerFaults) {
        SCOPED_TRACE(FaultRelay::name(f).toStdString());
        tabs.setCurrentIndex(0);
        platform::waitForBackgroundCalls();
        relay.setFault(f);
        const qsizetype before = watcher.seen().size();
        tabs.setCurrentIndex(tab);
        EXPECT_EQ(oneBoxAfter(before), expectedMessage(f, reported));

        relay.setFault(Fault::None);
        tabs.setCurrentIndex(0);
        platform::waitForBackgroundCalls();
        tabs.setCurrentIndex(tab);
        QTest::qWait(300);
        platform::waitForBackgroundCalls();
        QTest::qWait(300);
        EXPECT_EQ(boxesSince(before + 1), "");
    }
}

// Önceki Siparişler, Cari Ekstre, Yeni Stoklar, Kampanyalı Stoklar, Duyurular, Bakiyeler,
// Dosyalar.
INSTANTIATE_TEST_SUITE_P(Tabs, FaultsInTabs, ::testing::Range(2, 9));

// The sign-in under each fault: one message, the form stays for another try, and the same
// name and password sign in once the line is sound.
TEST_F(Faults, ASignInSaysWhatHappenedAndTheNextAttemptSignsIn) {
    FaultRelay relay(server.port());
    env.set("KAVELTRIM_WORKSTATION_ID", QString::fromLatin1(test::kDealerWorkstation));
    env.set("KAVELTRIM_SERVER_PORT", QString::number(relay.serverPort()));
    for (Fault f : FaultRelay::kAnswerFaults) {
        SCOPED_TRACE(FaultRelay::name(f).toStdString());
        remote::ServerConnection bagc;
        bagc.params().readTimeoutMs = 1000;
        bagc.params().connectTimeoutMs = 1000;
        remote::TSonucBilgisi sbilgi;
        app::Tgirisform form(&bagc, &sbilgi);
        form.show();
        relay.setFault(f, true);
        const qsizetype before = watcher.seen().size();
        form.adi->setText(QStringLiteral("DEMO"));
        form.sifre->setText(QStringLiteral("1234"));
        QTest::keyClick(form.sifre, Qt::Key_Return);
        // The login window's own message where the line failed; the server's failure when an
        // error page came in place of the answer.
        EXPECT_EQ(oneBoxAfter(before), f == Fault::ServerError500 || f == Fault::BadGateway502
                                           ? expectedMessage(f)
                                           : "Bağlantı Kurulamadı !");
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_TRUE(form.Button1->isEnabled());

        relay.setFault(Fault::None);
        form.sifre->setText(QStringLiteral("1234"));
        QTest::keyClick(form.sifre, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.result() == QDialog::Accepted; }, 20000));
        EXPECT_EQ(watcher.seen().size(), before + 1);
    }
}
