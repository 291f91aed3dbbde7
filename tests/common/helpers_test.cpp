/*
 * Tests the `MesajKutusu` message box, the `BaglantiKur` connect-and-retry helper and the table
 * helpers `TabloDolu`, `SeciliVar` and `ParaBicimi`. `MesajKutusu` blocks in a modal loop, so
 * `onMessageBox` queues a zero-delay timer that fires inside that loop, inspects the box and
 * clicks a button by its caption. The connection tests take a free port from a `QTcpServer` and
 * close it, so nothing listens there until a test listens again. `table` builds a `MemTable` from
 * columns/rows JSON.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

#include <QScreen>
#include <QTest>

#include "common/BaglantiKur.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"
#include "platform/BackgroundCall.h"
#include "remote/TableJson.h"
#include "support/DialogWatcher.h"

using namespace kv::common;

namespace {

// Runs `inspect` on the message box once it is open, then presses the button with `press`.
void onMessageBox(std::function<void(QMessageBox*)> inspect, const QString& press) {
    // Captures by value because `onMessageBox` returns before the timer fires. The timer runs
    // inside the box's modal loop, which is why `activeModalWidget` returns the box.
    QTimer::singleShot(0, [inspect, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        inspect(box);
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == press)
                b->click();
        }
    });
}

QStringList captions(QMessageBox* box) {
    QStringList out;
    for (QAbstractButton* b : box->buttons())
        out << b->text();
    // Sorted so that comparisons do not depend on button order.
    out.sort();
    return out;
}

kv::platform::MemTable table(const char* json) {
    std::string s(json);
    kv::platform::MemTable t;
    kv::remote::decodeTable(s, t);
    return t;
}

}  // namespace

TEST(MesajKutusu, OkAloneWithFocusCodeTwoCentredOnTheScreen) {
    // An active window away from the middle: the box still takes the screen's centre.
    QWidget owner;
    owner.setGeometry(10, 10, 200, 100);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    onMessageBox(
        [&owner](QMessageBox* box) {
            EXPECT_EQ(captions(box), QStringList{QStringLiteral("Tamam")});
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Hata"));
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Tamam"));
            EXPECT_EQ(box->focusWidget(), box->defaultButton());
            // The box's parent is the active window, although no owner is passed to `MesajKutusu`.
            EXPECT_EQ(box->parentWidget(), &owner);
            // Centred up to the rounding of an even size.
            EXPECT_LE((box->frameGeometry().center() - box->screen()->availableGeometry().center())
                          .manhattanLength(),
                      2);
        },
        QStringLiteral("Tamam"));
    EXPECT_EQ(MesajKutusu(QStringLiteral("x"), MesajTuru::Hata, QMessageBox::Ok, 2),
              MesajDugmesi::Tamam);
}

// With Yes|No the default and focused button is "Hayır". The title follows the message kind, and
// the result is the button that was pressed.
TEST(MesajKutusu, YesNoWithNoFocusedAndTheirResultCodes) {
    struct Case {
        MesajTuru tur;
        const char* title;
        const char* press;
        MesajDugmesi result;
    } cases[] = {{MesajTuru::Soru, "Soru", "Hayır", MesajDugmesi::Hayir},
                 {MesajTuru::Uyari, "Uyarı", "Evet", MesajDugmesi::Evet},
                 {MesajTuru::Bilgi, "Bilgi", "Evet", MesajDugmesi::Evet}};
    for (const Case& c : cases) {
        onMessageBox(
            [&c](QMessageBox* box) {
                EXPECT_EQ(captions(box),
                          (QStringList{QStringLiteral("Evet"), QStringLiteral("Hayır")}));
                EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.title));
                EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Hayır"));
                EXPECT_EQ(box->focusWidget(), box->defaultButton());
            },
            QString::fromUtf8(c.press));
        EXPECT_EQ(MesajKutusu(QStringLiteral("Emin misiniz ?"), c.tur,
                              QMessageBox::Yes | QMessageBox::No, 1),
                  c.result);
    }
}

// The hook answers the next box without showing it, once; the buttons keep their legacy codes.
TEST(MesajKutusu, NextAnswerIsGivenWithoutAWindowOnce) {
    // The answer is used by the next call only; the call after that shows a real box.
    setSonrakiCevap(MesajDugmesi::Hayir);
    int shown = 0;
    QTimer poll;
    // Clicks Yes on any visible box every 10 ms. A box that is shown therefore answers Evet, which
    // tells it apart from the preset Hayir.
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                ++shown;
                box->button(QMessageBox::Yes)->click();
            }
        }
    });
    poll.start(10);
    EXPECT_EQ(MesajKutusu(QStringLiteral("Emin misiniz ?"), MesajTuru::Soru,
                          QMessageBox::Yes | QMessageBox::No, 1),
              MesajDugmesi::Hayir);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(MesajKutusu(QStringLiteral("Emin misiniz ?"), MesajTuru::Soru,
                          QMessageBox::Yes | QMessageBox::No, 1),
              MesajDugmesi::Evet);
    EXPECT_EQ(shown, 1) << "the second box is shown and answered by its window";
    EXPECT_EQ(int(MesajDugmesi::Evet), 6);
    EXPECT_EQ(int(MesajDugmesi::Hayir), 7);
    EXPECT_EQ(int(MesajDugmesi::Tamam), 1);
    EXPECT_EQ(int(MesajDugmesi::Vazgec), 2);
}

// On a worker, `BaglantiKur` makes 11 failing attempts, reports each count through the callback
// and returns false. No box is shown when the second argument is false.
TEST(BaglantiKur, GivesUpAfterElevenAttemptsAndShowsTheMessageOnlyWhenAsked) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();  // nothing listens there now

    kv::remote::ServerConnection conn;
    conn.setHostName(QStringLiteral("127.0.0.1"));
    conn.setPort(QString::number(port));
    kv::test::DialogWatcher watcher;
    int failures = 0;
    bool quietOpen = true;
    bool quietDone = false;
    kv::platform::runInBackground(
        nullptr, [&] { quietOpen = BaglantiKur(conn, false, [&](int n) { failures = n; }); },
        [&] { quietDone = true; });
    // The worker pauses between attempts, so the wait allows up to 60 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quietDone; }, 60000));
    EXPECT_FALSE(quietOpen);
    EXPECT_EQ(failures, 11);
    EXPECT_FALSE(conn.isOpen());
    EXPECT_TRUE(watcher.seen().isEmpty());

    // Asked for the message on a worker: the box comes up on the UI thread, the worker waits.
    bool open = true;
    bool done = false;
    failures = 0;
    kv::platform::runInBackground(
        nullptr, [&] { open = BaglantiKur(conn, true, [&](int n) { failures = n; }); },
        [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    EXPECT_FALSE(open);
    EXPECT_EQ(failures, 11);
    // With the second argument true, exactly one error box appears.
    ASSERT_EQ(watcher.seen().size(), 1);
    EXPECT_EQ(watcher.seen()[0].title, QStringLiteral("Hata"));
    EXPECT_EQ(watcher.seen()[0].text,
              QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
}

TEST(BaglantiKur, OpensOnTheThirdAttemptAfterTwoPauses) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const quint16 port = listener.serverPort();
    listener.close();

    kv::remote::ServerConnection conn;
    conn.setHostName(QStringLiteral("127.0.0.1"));
    conn.setPort(QString::number(port));
    // The server starts accepting after the second failed attempt; each failure is followed
    // by one pause, so the third attempt opens after two.
    int failures = 0;
    bool listening = false;
    bool open = false;
    bool done = false;
    kv::platform::runInBackground(
        nullptr,
        [&] {
            // The callback runs after each failure and before its pause. At the second failure the
            // port starts listening, so the third attempt connects and `failures` stays at 2.
            open = BaglantiKur(conn, false, [&](int n) {
                failures = n;
                if (n == 2) {
                    // The listener lives on the UI thread, so `listen` is called there.
                    // `runOnUiThread` waits, so the port is open before the pause and the next
                    // attempt.
                    kv::platform::runOnUiThread(
                        [&] { listening = listener.listen(QHostAddress::LocalHost, port); });
                }
            });
        },
        [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    ASSERT_TRUE(listening);
    EXPECT_TRUE(open);
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(conn.isOpen());
    // One successful connect, after the two failed attempts.
    EXPECT_EQ(conn.connectCount(), 1);
}

// The UI thread never sleeps between attempts: one attempt, at once, and the message.
TEST(BaglantiKur, OnTheUiThreadTriesOnceWithoutAPause) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    kv::remote::ServerConnection conn;
    conn.setHostName(QStringLiteral("127.0.0.1"));
    conn.setPort(QString::number(port));
    kv::test::DialogWatcher watcher;
    int failures = 0;
    // Called directly on the UI thread: one attempt, so `failures` is 1, and the box is shown at
    // once.
    EXPECT_FALSE(BaglantiKur(conn, true, [&](int n) { failures = n; }));
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(watcher.seen().size(), 1);
    EXPECT_EQ(watcher.seen()[0].text,
              QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
}

// `SeciliVar` moves through the rows until SEC is 1 and leaves the cursor there. A null SEC counts
// as unmarked, so the cursor stops at [3,1], record 2. An empty table gives false for both
// helpers.
TEST(Tablolar, SeciliVarStopsOnTheMarkedRow) {
    auto t = table(R"({"columns":[{"name":"NO","type":"int32"},{"name":"SEC","type":"int32"}],
                      "rows":[[1,0],[2,null],[3,1]]})");
    EXPECT_TRUE(TabloDolu(t));
    EXPECT_TRUE(SeciliVar(t));
    EXPECT_EQ(t.recNo(), 2);
    auto none = table(R"({"columns":[{"name":"SEC","type":"int32"}],"rows":[[0],[0]]})");
    EXPECT_FALSE(SeciliVar(none));
    kv::platform::MemTable empty;
    EXPECT_FALSE(TabloDolu(empty));
    EXPECT_FALSE(SeciliVar(empty));
}

// `ParaBicimi` sets a display format only on double columns. 1234567.5 is shown as "1.234.567,50",
// while the int, text and currency columns get no format.
TEST(Tablolar, ParaBicimiFormatsOnlyPlainFloatingColumns) {
    auto t = table(R"({"columns":[{"name":"TUTAR","type":"double"},{"name":"ADET","type":"int32"},
                      {"name":"ADI","type":"text"},{"name":"MALIYET","type":"currency"}],
                      "rows":[[1234567.5,1234567,"1234567.5",1234567.5]]})");
    ParaBicimi(t);
    EXPECT_EQ(t.displayText(0, 0), QStringLiteral("1.234.567,50"));
    EXPECT_EQ(t.displayFormat(1), QString());
    EXPECT_EQ(t.displayText(0, 2), QStringLiteral("1234567.5"));
    EXPECT_EQ(t.displayFormat(3), QString());
}
