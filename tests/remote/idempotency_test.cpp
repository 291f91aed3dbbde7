// An order sent with an idempotency key is stored once, however often it reaches the server:
// the client sends it again when its answer is lost on the way, and the server answers a
// repeat of the key with the first order. Against the real server, through a relay that cuts
// the line after the server has answered.
#include <gtest/gtest.h>
#include <QTest>
#include <future>
#include <string>

#include "../server/RawHttp.h"
#include "remote/RemoteError.h"
#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"
#include "support/HoldingRelay.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv;
using remote::ServerConnection;
using remote::TServerMethods1Client;

namespace {

std::unique_ptr<remote::TSonucBilgisi> login(int carino) {
    auto b = std::make_unique<remote::TSonucBilgisi>();
    b->setCARINO(carino);
    return b;
}

// DEMO's basket with one line of the first item.
void fillBasket(TServerMethods1Client& proxy, const test::TestServer& server) {
    const int item =
        server.query(QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 1")).toInt();
    ASSERT_EQ(proxy.SepetEkle(login(1001), 1001, item, QString(), QString(), 2, 20, 10, 0, 0, 0),
              1);
}

QString orderCount(const test::TestServer& server) {
    return server.query(QStringLiteral(
        "SELECT count(*) || '|' || (SELECT count(*) FROM siparis_satirlari) FROM siparisler"));
}

}  // namespace

TEST(Idempotency, AnOrderWhoseAnswerIsLostIsSentAgainWithItsKeyAndStoredOnce) {
    // Without a key the client never sends a write twice: the order is stored, but the
    // caller learns only that the line broke. With a key the call goes again and answers.
    for (const bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "with a key" : "without a key");
        test::TestServer server;
        server.start();
        test::HoldingRelay relay(server.port(), {QStringLiteral("SiparisKaydet")});
        // Signed in and the basket filled straight with the server (the relay runs on this
        // thread's event loop); the order goes through the relay on a clone of the session.
        ServerConnection direct;
        direct.setHostName(server.host());
        direct.setPort(QString::number(server.port()));
        test::signIn(direct, test::kDealerWorkstation);
        {
            TServerMethods1Client filler(&direct);
            fillBasket(filler, server);
        }
        const std::unique_ptr<ServerConnection> conn = direct.clone();
        conn->setPort(QString::number(relay.serverPort()));
        TServerMethods1Client proxy(conn.get());

        auto sent = std::async(std::launch::async, [&] {
            if (keyed)
                proxy.setIdempotencyKey("b7d2c1e0-order-1");
            return proxy.SiparisKaydet(login(1001), 1001, 2, 3, QString(), 0, 301);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return relay.heldCount() == 1; }, 30000));
        relay.cut(1);  // the order is stored; its answer never arrives
        relay.release();
        const auto done = [&] {
            return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        };
        ASSERT_TRUE(QTest::qWaitFor(done, 30000));
        if (keyed) {
            EXPECT_TRUE(sent.get());
            EXPECT_EQ(relay.callsSeen(), 2) << "sent once more";
        } else {
            EXPECT_THROW(sent.get(), remote::RemoteError);
            EXPECT_EQ(relay.callsSeen(), 1);
        }
        EXPECT_EQ(orderCount(server), QStringLiteral("1|1"));
    }
}

TEST(Idempotency, TheServerAnswersARepeatedKeyWithTheFirstOrderForItsGiverOnly) {
    test::TestServer server;
    server.start();
    const std::string demo =
        test::RawHttp::signIn(server.port(), test::kDealerWorkstation, "DEMO", "1234");
    const std::string rep =
        test::RawHttp::signIn(server.port(), test::kRep1Workstation, "TEMSILCI1", "1111");
    ASSERT_FALSE(demo.empty());
    ASSERT_FALSE(rep.empty());
    const int item =
        server.query(QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 1")).toInt();
    const auto send = [&](const std::string& request) {
        test::RawHttp http(server.port());
        EXPECT_TRUE(http.send(request));
        return http.answer().value_or(test::HttpAnswer{});
    };
    const std::string rec =
        R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":1001}})";
    const auto add = [&](const std::string& token) {
        return send(test::RawHttp::post("SepetEkle",
                                        R"({"params":[)" + rec + ",1001," + std::to_string(item) +
                                            R"(,"","",2,20,10,0,0,0]})",
                                        token))
            .body;
    };
    // The order call with the given Idempotency-Key header lines.
    const auto order = [&](const std::string& token, const std::string& headers) {
        std::string r = test::RawHttp::post(
            "SiparisKaydet", R"({"params":[)" + rec + R"(,1001,2,3,"",0,301]})", token);
        r.insert(r.find("\r\n") + 2, headers);
        return send(r);
    };

    ASSERT_EQ(add(demo), R"({"result":1,"out":[]})");
    for (int i = 0; i < 3; ++i) {
        const test::HttpAnswer a = order(demo, "Idempotency-Key: k-1\r\n");
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body, R"({"result":true,"out":[]})") << "repeat " << i;
    }
    EXPECT_EQ(orderCount(server), QStringLiteral("1|1"));
    // The same key from another giver is that giver's own; a new key is a new order (of
    // what is selected now).
    ASSERT_EQ(add(rep), R"({"result":1,"out":[]})");
    EXPECT_EQ(order(rep, "Idempotency-Key: k-1\r\n").body, R"({"result":true,"out":[]})");
    EXPECT_EQ(orderCount(server), QStringLiteral("2|2"));
    EXPECT_EQ(order(demo, "Idempotency-Key: k-2\r\n").body, R"({"result":false,"out":[]})")
        << "the basket is empty";

    // A key that is not 1 to 128 visible ASCII characters, or given twice, is refused.
    ASSERT_EQ(add(demo), R"({"result":1,"out":[]})");
    for (const std::string bad :
         {std::string("Idempotency-Key: \r\n"),
          "Idempotency-Key: " + std::string(129, 'k') + "\r\n",
          std::string("Idempotency-Key: a z\r\n"),
          std::string("Idempotency-Key: k-3\r\nIdempotency-Key: k-4\r\n")}) {
        const test::HttpAnswer a = order(demo, bad);
        EXPECT_EQ(a.status, 400) << bad;
        EXPECT_EQ(a.message(),
                  "Idempotency-Key başlığı 1 ile 128 arası görünür ASCII karakter "
                  "olmalı");
    }
    EXPECT_EQ(orderCount(server), QStringLiteral("2|2"));
}
