/*
 * Tests the background-call helpers and the call patterns built on them: loading a tab on a
 * worker, calling on a cloned connection, and calling on the main connection. `ReportRecorder`
 * swaps the application's error report for one that appends "rapor:" plus the message to a list,
 * so tests compare ordered events rather than dialogs. `DialogWatcher` catches any boxes. `Tab`
 * rebuilds a list tab's wait image, grid and in-memory table and hands them over through
 * `ArkaPlanYukleme`. Promises act as gates that hold worker bodies, so a test decides when each
 * one ends.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <future>
#include <stdexcept>

#include "common/BaglantiKur.h"
#include "common/CagriKaliplari.h"
#include "platform/BackgroundCall.h"
#include "platform/MemTable.h"
#include "platform/MemTableModel.h"
#include "remote/TServerMethods1Client.h"
#include "remote/TableJson.h"
#include "support/DialogWatcher.h"
#include "support/SignIn.h"
#include "support/TestServer.h"
#include "system/settings/Dagitim.h"

using namespace kv;

namespace {

// The box text expected when a guarded load is refused or the server cannot be reached.
const QString kBaglantiMesaji = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");
// The server's answer to a search without a login record.
const QString kSunucuHatasi = QStringLiteral("Arama için giriş bilgisi gerekli");

// Records what reaches the application's error report instead of showing it.
class ReportRecorder {
  public:
    // `setErrorReport` returns the handler it replaces. It is kept here and put back in the
    // destructor, so recorders can nest and each test leaves the report as it found it.
    explicit ReportRecorder(QStringList* events) {
        old_ = platform::setErrorReport(
            [events](const QString& m) { events->append(QStringLiteral("rapor:") + m); });
    }
    ~ReportRecorder() { platform::setErrorReport(std::move(old_)); }

  private:
    // The handler that was in place when this recorder was built.
    platform::ErrorReport old_;
};

bool waitUntil(const std::function<bool()>& done) {
    // 60 seconds leaves room for connection attempts that pause between retries.
    return QTest::qWaitFor(done, 60000);
}

// Waits until the pool is idle and its queued continuations have run.
void drainBackgroundCalls() {
    platform::waitForBackgroundCalls();
    // The wait alone does not run continuations, because they are queued to the UI thread as
    // posted events. Sending them here means every continuation of the finished work has run when
    // this returns.
    QCoreApplication::sendPostedEvents();
}

// A tab as the list windows build it: wait image, grid over an in-memory table.
struct Tab {
    // `model` is built over `table`, which is declared first and so constructed first. `bekle` and
    // `grid` are children of `window`, so they are deleted with it, and `window` is destroyed
    // before `model` and `table`.
    Tab() : model(&table) {
        bekle = new QLabel(&window);
        bekle->setMovie(new QMovie(QStringLiteral(":/platform/bekle.gif"), QByteArray(), bekle));
        bekle->hide();
        grid = new QTableView(&window);
        grid->setModel(&model);
        window.show();
    }
    // Every load made from one `Tab` shares the same widgets, table and `loads` counter behind
    // `yuklemeNo`, as the two loads in AnOvertakenLoad do.
    common::ArkaPlanYukleme yukleme(bool korumali) {
        common::ArkaPlanYukleme y;
        y.pencere = &window;
        y.bekleResmi = bekle;
        y.grid = grid;
        y.model = &model;
        y.korumali = korumali;
        y.tablo = &table;
        y.yuklemeNo = &loads;
        return y;
    }
    platform::MemTable table;
    platform::MemTableModel model;
    int loads = 0;
    QWidget window;
    QLabel* bekle;
    QTableView* grid;
};

class CallPatterns : public test::ServerTest {
  protected:
    void SetUp() override {
        test::ServerTest::SetUp();
        // The server address is set on `bagc` before signing in, because signing in goes through
        // that connection.
        system::settings::sunucuAdresiniAyarla(bagc);
        test::signIn(bagc, test::kDealerWorkstation);
    }
    // The main connection. The tests check it is closed after each pattern.
    remote::ServerConnection bagc;
    QStringList events;
    // Holds a pointer to `events`, which is declared earlier and so is built before the recorder
    // and outlives it.
    ReportRecorder recorder{&events};
    test::DialogWatcher watcher;
};

// The remote work of a tab: the new items of the demo dealer, or a search the server refuses.
void yenileriKopyala(remote::ServerConnection& c, platform::MemTable& t) {
    remote::TServerMethods1Client proxy(&c);
    // Replaces the table's contents with the rows of the YenilerVer reply.
    t.copyFrom(proxy.YenilerVer(1001));
}
void reddedilenArama(remote::ServerConnection& c) {
    remote::TServerMethods1Client proxy(&c);
    // The fixture expects the server to refuse this call with `kSunucuHatasi`.
    proxy.Kaveltrim(QStringLiteral("FREN"), nullptr);
}

}  // namespace

// The continuation runs on the UI thread only while its window exists. An exception from the work
// goes to the error report after the continuation. Deleting the window drops the continuation but
// not the report.
TEST(BackgroundCall, ContinuationOnTheUiThreadDroppedWithItsWindowErrorReportedAfter) {
    struct Case {
        bool deleteWindow;
        bool workThrows;
        QStringList expected;
    } cases[] = {
        {false, false, {QStringLiteral("devam")}},
        {false, true, {QStringLiteral("devam"), QStringLiteral("rapor:iş bozuldu")}},
        {true, false, {}},
        {true, true, {QStringLiteral("rapor:iş bozuldu")}},
    };
    for (const Case& c : cases) {
        QStringList events;
        ReportRecorder recorder(&events);
        auto window = std::make_unique<QWidget>();
        std::promise<void> gate;
        // The future is shared and copied into the worker lambda, so it stays valid however long
        // the worker waits.
        std::shared_future<void> opened = gate.get_future().share();
        QThread* workThread = nullptr;
        QThread* continuationThread = nullptr;
        platform::runInBackground(
            window.get(),
            [&, opened] {
                opened.wait();
                workThread = QThread::currentThread();
                if (c.workThrows)
                    throw std::runtime_error("iş bozuldu");
            },
            [&] {
                continuationThread = QThread::currentThread();
                events << QStringLiteral("devam");
            });
        if (c.deleteWindow)
            window.reset();
        gate.set_value();
        drainBackgroundCalls();
        EXPECT_EQ(events, c.expected) << c.deleteWindow << c.workThrows;
        // In every case the work runs off the UI thread.
        EXPECT_NE(workThread, qApp->thread());
        if (!c.deleteWindow) {
            EXPECT_EQ(continuationThread, qApp->thread());
        }
    }
}

// `runOnUiThread` called from a worker blocks until the UI part has run, so value goes from 42 to
// 43. An exception thrown on the UI thread is rethrown on the worker. With a null window the
// continuation always runs.
TEST(BackgroundCall, HandOverToTheUiThreadWaitsAndCarriesErrorsBack) {
    QThread* ranOn = nullptr;
    int value = 0;
    QString error;
    bool done = false;
    platform::runInBackground(
        nullptr,
        [&] {
            platform::runOnUiThread([&] {
                ranOn = QThread::currentThread();
                value = 42;
            });
            value += 1;  // after the UI thread's part, which the worker waited for
            try {
                platform::runOnUiThread([] { throw std::runtime_error("arayüzde hata"); });
            } catch (const std::runtime_error& e) {
                error = QString::fromUtf8(e.what());
            }
        },
        [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(ranOn, qApp->thread());
    EXPECT_EQ(value, 43);
    EXPECT_EQ(error, QStringLiteral("arayüzde hata"));
}

// With no recorder installed, `reportError` shows an error box titled "Hata".
TEST(BackgroundCall, DefaultErrorReportIsAnErrorBox) {
    test::DialogWatcher watcher;
    platform::reportError(QStringLiteral("Dosya yazılamadı"));
    ASSERT_EQ(watcher.seen().size(), 1);
    EXPECT_EQ(watcher.seen()[0].title, QStringLiteral("Hata"));
    EXPECT_EQ(watcher.seen()[0].text, QStringLiteral("Dosya yazılamadı"));
}

// A guarded (`korumali`) load turns a refused call into one connection box and no report. An
// unguarded one passes the server's text to the error report after the continuation. The
// continuation gets `alindi` true only when the work succeeded, and the work runs on an open
// clone.
TEST_F(CallPatterns, BackgroundTabLoad) {
    struct Case {
        const char* name;
        bool korumali;
        bool refused;  // the server refuses the call
        int boxes;
        QStringList events;
    } cases[] = {
        {"guarded, loads", true, false, 0, {QStringLiteral("devam")}},
        {"unguarded, loads", false, false, 0, {QStringLiteral("devam")}},
        {"guarded, refused", true, true, 1, {QStringLiteral("devam")}},
        {"unguarded, refused",
         false,
         true,
         0,
         {QStringLiteral("devam"), QStringLiteral("rapor:") + kSunucuHatasi}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // The watcher belongs to the fixture, so boxes are counted as the difference from before
        // this case.
        const qsizetype boxesBefore = watcher.seen().size();
        Tab tab;
        bool devam = false;
        common::arkaPlandaYukle(
            tab.yukleme(c.korumali), bagc,
            [refused = c.refused](remote::ServerConnection& klon, platform::MemTable& sonuc) {
                EXPECT_TRUE(klon.isOpen());
                if (refused)
                    reddedilenArama(klon);
                else
                    yenileriKopyala(klon, sonuc);
            },
            [&](bool alindi) {
                EXPECT_EQ(alindi, !c.refused);
                // The grid is bound, enabled and the wait image gone before the tab's extras.
                EXPECT_TRUE(tab.model.attached());
                EXPECT_TRUE(tab.grid->isEnabled());
                EXPECT_TRUE(tab.bekle->isHidden());
                devam = true;
                events << QStringLiteral("devam");
            });
        // Until the worker is done the grid is cut off and disabled, the wait image running.
        EXPECT_FALSE(tab.model.attached());
        EXPECT_FALSE(tab.grid->isEnabled());
        EXPECT_TRUE(tab.bekle->isVisible());
        EXPECT_EQ(tab.bekle->movie()->state(), QMovie::Running);

        ASSERT_TRUE(waitUntil([&] { return devam; }));  // the continuation has finished
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(watcher.seen().size() - boxesBefore, c.boxes);
        if (c.boxes) {
            EXPECT_EQ(watcher.seen().last().text, kBaglantiMesaji);
        }
        EXPECT_EQ(tab.bekle->movie()->state(), QMovie::NotRunning);
        // Rows appear only when the load succeeded.
        EXPECT_EQ(tab.model.rowCount() > 0, !c.refused);
        EXPECT_FALSE(bagc.isOpen()) << "the main connection is never used";
    }
}

TEST_F(CallPatterns, InPlaceOnACloneAndOnTheMainConnection) {
    using Pattern =
        bool (*)(remote::ServerConnection&, const std::function<void(remote::ServerConnection&)>&);
    // This lambda captures nothing, so it converts to the `Pattern` pointer, and both patterns can
    // share one loop.
    const Pattern onClone = [](remote::ServerConnection& ana,
                               const std::function<void(remote::ServerConnection&)>& is) {
        return common::klondaCagir(ana, is);
    };
    const Pattern onMain = &common::anaBaglantidaCagir;
    for (const auto& [name, pattern, usesMain] :
         {std::tuple{"clone", onClone, false}, std::tuple{"main", onMain, true}}) {
        SCOPED_TRACE(name);
        platform::MemTable table;
        remote::ServerConnection* used = nullptr;
        // Each pattern opens its connection, runs the work and returns true on success. The clone
        // pattern passes a different connection; the main pattern passes `bagc` itself.
        EXPECT_TRUE(pattern(bagc, [&](remote::ServerConnection& c) {
            used = &c;
            EXPECT_TRUE(c.isOpen());
            yenileriKopyala(c, table);
        }));
        EXPECT_GT(table.rowCount(), 0);
        EXPECT_EQ(used == &bagc, usesMain);
        EXPECT_FALSE(bagc.isOpen()) << "closed after the call";

        events.clear();
        // A refused call returns false and reaches the error report, not a box.
        EXPECT_FALSE(pattern(bagc, [](remote::ServerConnection& c) { reddedilenArama(c); }));
        EXPECT_EQ(events, QStringList{QStringLiteral("rapor:") + kSunucuHatasi});
        EXPECT_FALSE(bagc.isOpen());
    }
    EXPECT_TRUE(watcher.seen().isEmpty());

    // Without a server the user sees the connection message and the work does not run.
    server.stop();
    bool ran = false;
    // With no server, connecting fails before the work runs, so `ran` stays false and one box
    // appears.
    EXPECT_FALSE(common::klondaCagir(bagc, [&](remote::ServerConnection&) { ran = true; }));
    EXPECT_FALSE(ran);
    ASSERT_EQ(watcher.seen().size(), 1);
    EXPECT_EQ(watcher.seen()[0].text, kBaglantiMesaji);
}

TEST_F(CallPatterns, AnOvertakenLoadChangesNothingAndTheLatestIsShown) {
    // Two loads of one tab, each held on the worker until the test lets it go, ending in
    // either order: only the second one's rows are shown, and the grid stays disabled until
    // the second has ended.
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "first ends first" : "second ends first");
        Tab tab;
        std::promise<void> gates[2];
        std::shared_future<void> opened[2] = {gates[0].get_future().share(),
                                              gates[1].get_future().share()};
        QStringList ended;
        std::atomic<bool> worked[2] = {false, false};
        for (int i = 0; i < 2; ++i) {
            // The first load has one row with value 1; the second has three rows with value 2. The
            // final three rows of 2 prove that the second load's table is the one shown.
            const QString json =
                QStringLiteral(R"({"columns":[{"name":"N","type":"int32"}],
                "rows":[%1]})")
                    .arg(i == 0 ? QStringLiteral("[1]") : QStringLiteral("[2],[2],[2]"));
            common::arkaPlandaYukle(
                tab.yukleme(true), bagc,
                [json, gate = opened[i], done = &worked[i]](remote::ServerConnection&,
                                                            platform::MemTable& sonuc) {
                    gate.wait();
                    std::string text = json.toStdString();
                    remote::decodeTable(text, sonuc);
                    *done = true;
                },
                [&ended, i](bool) { ended << QString::number(i); });
        }
        const int first = firstEndsFirst ? 0 : 1;
        gates[first].set_value();
        // `worked` is atomic because it is written on the worker and read here on the UI thread.
        ASSERT_TRUE(waitUntil([&] { return bool(worked[first]); }));
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents();  // its continuation, if it had one to run
        // The middle state is checked only when the overtaken load ends first. In the other order
        // the latest load has already finished and filled the tab.
        if (first == 0) {
            EXPECT_TRUE(ended.isEmpty()) << "the overtaken load ends silently";
            EXPECT_FALSE(tab.grid->isEnabled());
            EXPECT_FALSE(tab.model.attached());
            EXPECT_TRUE(tab.bekle->isVisible());
        }
        gates[1 - first].set_value();
        drainBackgroundCalls();
        // Only load 1's continuation runs, in either order.
        EXPECT_EQ(ended, QStringList{QStringLiteral("1")});
        EXPECT_TRUE(tab.grid->isEnabled());
        EXPECT_TRUE(tab.model.attached());
        ASSERT_EQ(tab.table.rowCount(), 3);
        EXPECT_EQ(tab.table.toInt(0, 0), 2);
        EXPECT_TRUE(tab.bekle->isHidden());
    }
    EXPECT_TRUE(watcher.seen().isEmpty());
}
