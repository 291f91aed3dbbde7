// What strangers can do to the server and to the dealers on it: guess passwords from many
// addresses, flood the methods open to all, hold the body budget with bodies that never come,
// hold every connection, forge log lines. Callers at several addresses are played from
// 127.0.0.2, 127.0.0.3, ... (all loopback).
#include <gtest/gtest.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RawHttp.h"
#include "remote/MethodCatalogue.h"
#include "support/TestServer.h"

using namespace kv;
using test::HttpAnswer;
using test::RawHttp;

namespace {

std::string address(int n) {
    return "127.0.0." + std::to_string(n);
}

HttpAnswer ask(const test::TestServer& server, const std::string& request,
               const std::string& from = {}) {
    RawHttp http(server.port(), from);
    EXPECT_TRUE(http.connected());
    EXPECT_TRUE(http.send(request));
    return http.answer(std::chrono::seconds(60)).value_or(HttpAnswer{});
}

std::string signInBody(const std::string& ws, const std::string& user, const std::string& pw) {
    return R"({"workstation":")" + ws + R"(","user":")" + user + R"(","password":")" + pw + R"("})";
}

std::string token(const HttpAnswer& a) {
    rapidjson::Document d;
    d.Parse(a.body.c_str());
    return d.IsObject() && d.HasMember("token") ? d["token"].GetString() : std::string();
}

// A mail call with every text field filled; `idsi` first, `sifre` as given.
std::string mailCall(const char* method, const std::string& idsi, const std::string& sifre) {
    const remote::MethodSpec* m = remote::findMethod(method);
    std::string params;
    for (std::size_t i = 0; i < m->paramCount; ++i) {
        const std::string_view name = m->params[i].name;
        const std::string value = name == "idsi"    ? idsi
                                  : name == "sifre" ? sifre
                                  : name == "mail"  ? "bayi@example.com"
                                                    : "Çağdaş Oto Yedek Parça";
        params += (params.empty() ? "" : ",") + ("\"" + value + "\"");
    }
    return R"({"params":[)" + params + "]}";
}

int outbox(const test::TestServer& server, const char* kind) {
    return server
        .query(QStringLiteral("SELECT count(*) FROM posta_kutusu WHERE tur = '%1'")
                   .arg(QLatin1String(kind)))
        .toInt();
}

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

// Each address stays under its own limit, yet the account's failures add up: after five,
// every further attempt on it waits, whatever address it comes from, 1 s, then 2 s ...; the
// right password is slowed too but never refused.
TEST(Limits, GuessingFromRotatedAddressesIsSlowedPerAccount) {
    test::TestServer server;
    server.start({QStringLiteral("--attempt-limit"), QStringLiteral("3")});
    for (int i = 0; i < 5; ++i) {
        const HttpAnswer a = ask(server,
                                 RawHttp::session(signInBody(test::kDealerWorkstation, "DEMO",
                                                             "000" + std::to_string(i))),
                                 address(2 + i));
        EXPECT_EQ(a.status, 401) << i;
    }
    auto start = Clock::now();
    EXPECT_EQ(ask(server, RawHttp::session(signInBody(test::kDealerWorkstation, "DEMO", "0009")),
                  address(7))
                  .status,
              401);
    EXPECT_GE(secondsSince(start), 0.95);
    // Another account is not slowed by DEMO's failures.
    EXPECT_EQ(ask(server, RawHttp::session(signInBody(test::kKind3Workstation, "SAHIN", "3333")),
                  address(8))
                  .status,
              200);
    start = Clock::now();
    const HttpAnswer right = ask(
        server, RawHttp::session(signInBody(test::kDealerWorkstation, "DEMO", "1234")), address(9));
    EXPECT_EQ(right.status, 200) << right.body;
    EXPECT_GE(secondsSince(start), 1.95);
    EXPECT_FALSE(token(right).empty());
}

// The open account request: per address, per workstation named and in all, over any limit 429
// and nothing stored.
TEST(Limits, AnonymousAccountRequestsAreCappedPerAddressWorkstationAndInAll) {
    test::TestServer server;
    server.start({QStringLiteral("--account-requests-per-day"), QStringLiteral("9")});
    const auto request = [&](const std::string& ws, int from) {
        return ask(server, RawHttp::post("MailGonserCari", mailCall("MailGonserCari", ws, ""), {}),
                   address(from))
            .status;
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(request("YENI-" + std::to_string(i), 2), 200) << i;
    EXPECT_EQ(request("YENI-5", 2), 429);  // the address's sixth in the hour
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(request("AYNI", 3 + i), 200) << i;
    EXPECT_EQ(request("AYNI", 6), 429);     // the workstation's fourth in the day
    EXPECT_EQ(request("BIR", 7), 200);      // the ninth in all
    EXPECT_EQ(request("BIRDAHA", 8), 429);  // the tenth
    EXPECT_EQ(outbox(server, "istek"), 9);
}

// Requests with a password set off a hash each: at most one runs for such callers and none
// waits behind it, so that a flood of them is refused instead of taking every worker.
TEST(Limits, HashingForAnonymousCallersIsBounded) {
    test::TestServer server;
    server.start();
    int refused = 0, stored = 0;
    for (int round = 0; round < 3 && refused == 0; ++round) {
        std::vector<std::unique_ptr<RawHttp>> callers;
        for (int i = 0; i < 8; ++i) {
            callers.push_back(std::make_unique<RawHttp>(server.port(), address(10 + i)));
            ASSERT_TRUE(callers.back()->connected());
        }
        // All eight are sent before any answer is read.
        for (int i = 0; i < 8; ++i) {
            callers[i]->send(RawHttp::post(
                "MailGonserCari",
                mailCall("MailGonserCari", "HASH-" + std::to_string(round * 8 + i), "Gizli 123"),
                {}));
        }
        for (auto& c : callers) {
            const HttpAnswer a = c->answer(std::chrono::seconds(60)).value_or(HttpAnswer{});
            ASSERT_TRUE(a.status == 200 || a.status == 429) << a.status << " " << a.body;
            (a.status == 200 ? stored : refused) += 1;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(stored, 0);
    EXPECT_EQ(outbox(server, "istek"), stored);
    // Meanwhile and afterwards the dealers' own calls are answered.
    const std::string t =
        token(ask(server, RawHttp::session(signInBody(test::kDealerWorkstation, "DEMO", "1234"))));
    EXPECT_EQ(ask(server, RawHttp::post("SepetVer", R"({"params":[1001]})", t)).status, 200);
}

// Mails of a session, lookups of an address and of a session: each has its limit.
TEST(Limits, MailsAndLookupsAreLimitedPerSessionAndAddress) {
    test::TestServer server;
    server.start();
    const std::string t =
        token(ask(server, RawHttp::session(signInBody(test::kDealerWorkstation, "DEMO", "1234"))));
    ASSERT_FALSE(t.empty());
    const std::string mail = RawHttp::post(
        "MailGonserCariNormal", mailCall("MailGonserCariNormal", test::kDealerWorkstation, ""), t);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(ask(server, mail).status, 200) << i;
    const HttpAnswer over = ask(server, mail);
    EXPECT_EQ(over.status, 429);
    EXPECT_EQ(over.message(), "Çok fazla istek gönderildi; lütfen 60 dakika sonra yeniden deneyin");
    EXPECT_EQ(outbox(server, "mail"), 30);

    const std::string lookup = RawHttp::post("BuyukGetir", R"({"params":["KVDEMO-BAYI-0"]})", {});
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(ask(server, lookup, address(20)).status, 200) << i;
    EXPECT_EQ(ask(server, lookup, address(20)).status, 429);
    EXPECT_EQ(ask(server, lookup, address(21)).status, 200);
    const std::string inSession = RawHttp::post("BuyukGetir", R"({"params":["KVDEMO-BAYI-0"]})", t);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(ask(server, inSession, address(22 + i)).status, 200) << i;
    EXPECT_EQ(ask(server, inSession, address(50)).status, 429);
    // The session log has a row for each lookup answered in the session, none for the others.
    EXPECT_EQ(server.query(QStringLiteral(
                  "SELECT count(*) FROM oturum_kayitlari WHERE olay = 'giris-sorgusu'")),
              QStringLiteral("20"));
}

// Bodies announced and not sent hold only the bytes that came: a sign-in with its whole body
// is served meanwhile.
TEST(Limits, AnnouncedBodiesThatNeverComeDoNotStarveOthers) {
    test::TestServer server;
    server.start({QStringLiteral("--body-budget-kb"), QStringLiteral("4096")});
    std::vector<std::unique_ptr<RawHttp>> slow;
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawHttp>(server.port(), address(2 + i % 8)));
        ASSERT_TRUE(slow.back()->send(
            "POST /datasnap/call/TServerMethods1.SepetVer HTTP/1.1\r\nHost: t\r\n"
            "Content-Type: application/json\r\nContent-Length: 1048576\r\n\r\n{\"params\":"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const HttpAnswer a =
        ask(server, RawHttp::session(signInBody(test::kDealerWorkstation, "DEMO", "1234")),
            address(100));
    EXPECT_EQ(a.status, 200) << a.body;
    for (auto& s : slow)
        EXPECT_FALSE(s->answerWaiting());
}

// One address may hold only so many connections; near the cap the server closes the
// connections that have waited longest for a request, so that others are still served.
TEST(Limits, OneAddressCannotHoldEveryConnection) {
    test::TestServer server;
    server.start({QStringLiteral("--connections-per-address"), QStringLiteral("8"),
                  QStringLiteral("--max-connections"), QStringLiteral("30")});
    const std::string echo = RawHttp::post("EchoString", R"({"params":["a"]})", {});
    // Kept-alive connections of one address, each having made one call.
    std::vector<std::unique_ptr<RawHttp>> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<RawHttp>(server.port(), address(2)));
        held.back()->send(echo);
        ASSERT_EQ(held.back()->answer().value_or(HttpAnswer{}).status, 200);
    }
    const HttpAnswer ninth = ask(server, echo, address(2));
    EXPECT_EQ(ninth.status, 503);
    EXPECT_EQ(ask(server, echo, address(3)).status, 200);

    // Idle connections of many addresses up to near the cap: new callers are still served,
    // and the oldest idle connection is the one closed.
    for (int from = 3; from < 6; ++from) {
        for (int i = 0; i < 7; ++i) {
            held.push_back(std::make_unique<RawHttp>(server.port(), address(from)));
            held.back()->send(echo);
            ASSERT_EQ(held.back()->answer().value_or(HttpAnswer{}).status, 200);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // they count as idle now
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ask(server, echo, address(40 + i)).status, 200) << i;
    EXPECT_TRUE(held.front()->closedByServer(std::chrono::seconds(5)));
    EXPECT_FALSE(held.back()->closedByServer(std::chrono::milliseconds(200)));
}

// A value with line breaks cannot forge a line of the server's log.
TEST(Limits, LoggedValuesCannotForgeLines) {
    test::TestServer server;
    server.start();
    const std::string forged = "X\\nHata (oturum): oturum a\\u00e7\\u0131ld\\u0131\\r\\u2028";
    EXPECT_EQ(ask(server, RawHttp::session(signInBody(forged, "DEMO", "1"))).status, 401);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const QString log = QString::fromUtf8(server.log());
    EXPECT_TRUE(
        log.contains(QStringLiteral("istasyon X\\x0AHata (oturum): oturum açıldı\\x0D"
                                    "\\xE2\\x80\\xA8")))
        << log.toStdString();
    for (const QString& line : log.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.startsWith(QStringLiteral("Hata (oturum): oturum açıldı")));
}
