// Sessions against the real server: signing in, the token carried by clones, a lost token
// replaced once on the fly, and the failures a caller sees.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <functional>
#include <future>
#include <latch>
#include <thread>
#include <vector>

#include "platform/MemTable.h"
#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"
#include "support/HoldingRelay.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv::remote;
namespace test = kv::test;

namespace {

// A call only a session may make: the delivery modes.
int deliveryModes(ServerConnection& c) {
    TServerMethods1Client proxy(&c);
    return proxy.TeslimVer().rowCount();
}

// The error of a call that is expected to fail.
RemoteError callFailure(ServerConnection& c) {
    try {
        deliveryModes(c);
    } catch (const RemoteError& e) {
        return e;
    }
    ADD_FAILURE() << "the call went through";
    return RemoteError(QString());
}

class Session : public ::testing::Test {
  protected:
    void start(const QStringList& args = {}) {
        server.start(args);
        conn.setHostName(server.host());
        conn.setPort(QString::number(server.port()));
    }
    void signInAsDealer() {
        conn.openSession(QString::fromLatin1(test::kDealerWorkstation), QStringLiteral("DEMO"),
                         QStringLiteral("1234"));
    }
    test::TestServer server;
    ServerConnection conn;
};

}  // namespace

TEST_F(Session, TheSessionOfASignInIsCarriedByEveryClone) {
    start();
    const RemoteError without = callFailure(conn);
    EXPECT_EQ(without.httpStatus(), 401);
    EXPECT_NE(without.message(), QStringLiteral("Sunucu hatası (HTTP 401)"))
        << "the server's own message";
    EXPECT_FALSE(conn.hasSession());

    const auto signingIn = conn.clone();
    signingIn->openSession(QString::fromLatin1(test::kDealerWorkstation), QStringLiteral("DEMO"),
                           QStringLiteral("1234"));
    EXPECT_TRUE(conn.hasSession()) << "the clone's sign-in is the connection's";
    EXPECT_GT(deliveryModes(conn), 0);

    // Clones made afterwards, working on threads of their own.
    std::vector<std::future<int>> calls;
    for (int i = 0; i < 4; ++i) {
        calls.push_back(std::async(std::launch::async, [clone = conn.clone()]() mutable {
            return deliveryModes(*clone);
        }));
    }
    for (auto& c : calls)
        EXPECT_GT(c.get(), 0);
    EXPECT_EQ(conn.sessionsOpened(), 1);

    // A connection of its own, with the same parameters, has no session.
    ServerConnection other(conn.params());
    EXPECT_FALSE(other.hasSession());
    EXPECT_EQ(callFailure(other).httpStatus(), 401);
}

TEST_F(Session, RefusedSignInOpensNoSessionAndKeepsTheOneHeld) {
    start();
    struct Case {
        const char* what;
        const char* workstation;
        const char* user;
        const char* password;
        int status;
    } cases[] = {
        {"wrong password", test::kDealerWorkstation, "DEMO", "9999", 401},
        {"another user's name", test::kDealerWorkstation, "ISIK", "4444", 401},
        {"unknown workstation", "BOYLE-BIR-ISTASYON-YOK", "DEMO", "1234", 401},
        {"inactive account", test::kInactiveWorkstation, "PASIF", "5555", 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            conn.openSession(QString::fromLatin1(c.workstation), QString::fromLatin1(c.user),
                             QString::fromLatin1(c.password));
            ADD_FAILURE() << "signed in";
        } catch (const SessionRefused& e) {
            EXPECT_EQ(e.httpStatus(), c.status);
            EXPECT_FALSE(e.message().isEmpty());
            EXPECT_FALSE(e.message().startsWith(QStringLiteral("Sunucu hatası (HTTP")));
        }
        EXPECT_FALSE(conn.hasSession());
        EXPECT_EQ(callFailure(conn).httpStatus(), 401) << "refused credentials are not kept";
    }
    EXPECT_EQ(conn.sessionsOpened(), 0);

    signInAsDealer();
    EXPECT_THROW(conn.openSession(QString::fromLatin1(test::kDealerWorkstation),
                                  QStringLiteral("DEMO"), QStringLiteral("9999")),
                 SessionRefused);
    EXPECT_GT(deliveryModes(conn), 0) << "a refused sign-in leaves the session held";
    EXPECT_EQ(conn.sessionsOpened(), 1);
}

// A token the server no longer knows is replaced by one new session, opened with the
// remembered credentials; the call goes through and the connection keeps the new token.
TEST(SessionRenewal, ALostTokenIsReplacedOnceAndTheCallGoesThrough) {
    struct Case {
        const char* what;
        QStringList serverArgs;
        std::function<void(test::TestServer&, ServerConnection&)> loseToken;
    } cases[] = {
        {"expired while idle",
         {QStringLiteral("--session-idle-seconds"), QStringLiteral("1")},
         [](test::TestServer&, ServerConnection&) { QThread::msleep(2500); }},
        {"server restarted",
         {},
         [](test::TestServer& server, ServerConnection& conn) {
             server.stop();
             server.start();  // the same port and database
             conn.close();    // its socket went with the old process
         }},
    };
    // Signed in with the password, the session is renewed with it; signed in with a
    // remembered key (no password typed in this run), with the key.
    for (const Case& c : cases)
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(byKey ? "by key" : "by password");
            test::TestServer server;
            server.start(c.serverArgs);
            ServerConnection conn;
            conn.setHostName(server.host());
            conn.setPort(QString::number(server.port()));
            const QString ws = QString::fromLatin1(test::kDealerWorkstation);
            if (byKey) {
                ServerConnection first(conn.params());
                const QString key = first.openSession(
                    SignIn{ws, QStringLiteral("DEMO"), QStringLiteral("1234"), {}, true});
                ASSERT_EQ(key.size(), 64);
                EXPECT_TRUE(
                    conn.openSession(SignIn{ws, QStringLiteral("DEMO"), {}, key, true}).isEmpty())
                    << "a sign-in by key gets no new key";
            } else {
                test::signIn(conn, test::kDealerWorkstation);
            }
            const int rows = deliveryModes(conn);
            ASSERT_GT(rows, 0);

            c.loseToken(server, conn);
            EXPECT_EQ(deliveryModes(conn), rows);
            EXPECT_EQ(conn.sessionsOpened(), 2) << "one new session";
            const auto clone = conn.clone();
            EXPECT_EQ(deliveryModes(*clone), rows);
            EXPECT_EQ(conn.sessionsOpened(), 2) << "the new token is shared";
        }
}

TEST_F(Session, ClonesThatLoseTheTokenTogetherOpenOneNewSession) {
    start();
    test::signIn(conn, test::kDealerWorkstation);
    server.stop();
    server.start();
    constexpr int kClones = 6;
    std::latch ready(kClones);
    std::vector<std::future<int>> calls;
    for (int i = 0; i < kClones; ++i) {
        calls.push_back(std::async(std::launch::async, [&ready, clone = conn.clone()]() mutable {
            ready.arrive_and_wait();
            return deliveryModes(*clone);
        }));
    }
    for (auto& c : calls)
        EXPECT_GT(c.get(), 0);
    EXPECT_EQ(conn.sessionsOpened(), 2);
}

TEST_F(Session, ARefusedRenewalIsTheCallsFailure) {
    start();
    test::signIn(conn, test::kDealerWorkstation);
    ASSERT_GT(deliveryModes(conn), 0);
    int code = -1;
    server.admin({QStringLiteral("set-active"), QStringLiteral("--user"), QStringLiteral("DEMO"),
                  QStringLiteral("0")},
                 &code);
    ASSERT_EQ(code, 0);
    server.stop();
    server.start();
    conn.close();

    // The right password of an account closed meanwhile: 403.
    const RemoteError failure = callFailure(conn);
    EXPECT_EQ(failure.httpStatus(), 403);
    EXPECT_EQ(conn.sessionsOpened(), 1);
    EXPECT_FALSE(conn.hasSession());
    // The failure carries the server's refusal of the new session, as a sign-in gets it.
    ServerConnection fresh(conn.params());
    try {
        test::signIn(fresh, test::kDealerWorkstation);
        ADD_FAILURE() << "an inactive account signed in";
    } catch (const SessionRefused& e) {
        EXPECT_EQ(failure.message(), e.message());
    }
}

// The test relay lets sign-ins through and carries the token to the server with the calls
// it holds.
TEST_F(Session, SignInAndTokenPassTheHoldingRelay) {
    start();
    test::HoldingRelay relay(server.port());
    conn.setPort(QString::number(relay.serverPort()));
    std::future<int> work = std::async(std::launch::async, [clone = conn.clone()]() mutable {
        test::signIn(*clone, test::kDealerWorkstation);
        return deliveryModes(*clone);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.heldCount() == 1; }, 30000));
    EXPECT_EQ(conn.sessionsOpened(), 1) << "the sign-in was not held";
    relay.release();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return work.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        30000));
    EXPECT_GT(work.get(), 0);
}
