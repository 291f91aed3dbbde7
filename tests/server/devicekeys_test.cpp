// Remembered sign-ins: the key a workstation gets in place of a stored password, what it is
// bound to, and every command that ends it; over raw HTTP on the real server.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <string>

#include "RawHttp.h"
#include "support/ChildProcess.h"
#include "support/TestServer.h"

using namespace kv;
using test::HttpAnswer;
using test::RawHttp;

namespace {

// Opens a fresh connection for each request; when no answer arrives, a default HttpAnswer comes
// back so callers fail on its status instead of crashing.
HttpAnswer send(const test::TestServer& server, const std::string& request) {
    RawHttp http(server.port());
    EXPECT_TRUE(http.send(request));
    return http.answer().value_or(HttpAnswer{});
}

HttpAnswer signIn(const test::TestServer& server, const std::string& body) {
    return send(server, RawHttp::session(body));
}

// Returns "" when the body is not a JSON object, lacks the member or holds a non-string there, so
// "" below means no token or no key was given.
std::string member(const HttpAnswer& a, const char* name) {
    rapidjson::Document d;
    d.Parse(a.body.c_str());
    return d.IsObject() && d.HasMember(name) && d[name].IsString() ? d[name].GetString()
                                                                   : std::string();
}

// DEMO's password sign-in asking to be remembered; the key it gives.
std::string rememberedKey(const test::TestServer& server, const std::string& password) {
    // Returns "" when the answer carries no device member, and the status check then records the
    // failure.
    const HttpAnswer a = signIn(server, R"({"workstation":"KVDEMO-BAYI-0","user":"DEMO",)"
                                        R"("password":")" +
                                            password + R"(","remember":true})");
    EXPECT_EQ(a.status, 200) << a.body;
    return member(a, "device");
}

// Defaults to DEMO on KVDEMO-BAYI-0, the pair that rememberedKey signs in.
HttpAnswer keySignIn(const test::TestServer& server, const std::string& key,
                     const std::string& workstation = "KVDEMO-BAYI-0",
                     const std::string& user = "DEMO") {
    return signIn(server, R"({"workstation":")" + workstation + R"(","user":")" + user +
                              R"(","device":")" + key + R"("})");
}

// Makes an ordinary SepetVer call with the token, and its HTTP status shows whether the session is
// still accepted.
int basketStatus(const test::TestServer& server, const std::string& token) {
    return send(server, RawHttp::post("SepetVer", R"({"params":[1001]})", token)).status;
}

}  // namespace

TEST(DeviceKeys, AKeySignsInOnlyItsOwnWorkstationAndUserAndIsStoredAsADigest) {
    test::TestServer server;
    server.start();
    // Without "remember" no key is given.
    const HttpAnswer plain =
        signIn(server, R"({"workstation":"KVDEMO-BAYI-0","user":"DEMO","password":"1234"})");
    ASSERT_EQ(plain.status, 200);
    EXPECT_EQ(member(plain, "device"), "");

    const std::string key = rememberedKey(server, "1234");
    // A key is exactly 64 lowercase hex digits.
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                    .match(QString::fromStdString(key))
                    .hasMatch())
        << key;
    const HttpAnswer byKey = keySignIn(server, key);
    ASSERT_EQ(byKey.status, 200) << byKey.body;
    EXPECT_EQ(basketStatus(server, member(byKey, "token")), 200);
    // A sign-in by key asks for no further key.
    EXPECT_EQ(member(byKey, "device"), "");

    // The database keeps the key's SHA-256 only (of the 64 characters, as sha256sum gives it).
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM cihaz_anahtarlari WHERE ozet = "
                                          "'%1'")
                               .arg(QString::fromStdString(key))),
              QStringLiteral("0"));
    // printf %s keeps a newline out of the hash, and the first 64 characters of sha256sum's output
    // are the hex digest, which must be stored against the workstation.
    test::ChildProcess sum;
    sum.start(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"),
               QStringLiteral("printf %s '%1' | sha256sum").arg(QString::fromStdString(key))});
    sum.waitForFinished(10000);
    const QString digest = QString::fromUtf8(sum.standardOutput()).left(64);
    EXPECT_EQ(
        server.query(
            QStringLiteral("SELECT kimlik FROM cihaz_anahtarlari WHERE ozet = '%1'").arg(digest)),
        QStringLiteral("KVDEMO-BAYI-0"));

    // Bound to its workstation and user; a key is no password and a password no key.
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    // Keys are bound to both workstation and user, a key and a password never stand in for each
    // other, giving both or neither is 400, a non-boolean remember is 400, and no case yields a
    // token.
    const Case cases[] = {
        {"another workstation of the user's",
         R"({"workstation":"KVDEMO-BAYI-3","user":"DEMO","device":")" + key + R"("})", 401},
        {"another user's name",
         R"({"workstation":"KVDEMO-BAYI-0","user":"SAHIN","device":")" + key + R"("})", 401},
        {"the key as a password",
         R"({"workstation":"KVDEMO-BAYI-0","user":"DEMO","password":")" + key + R"("})", 401},
        {"the password as a key",
         R"({"workstation":"KVDEMO-BAYI-0","user":"DEMO","device":"1234"})", 401},
        {"a key with one digit changed",
         R"({"workstation":"KVDEMO-BAYI-0","user":"DEMO","device":")" +
             std::string(key.substr(0, 63)) + (key.back() == '0' ? "1" : "0") + R"("})",
         401},
        {"both",
         R"({"workstation":"KVDEMO-BAYI-0","user":"DEMO","password":"1234","device":")" + key +
             R"("})",
         400},
        {"neither", R"({"workstation":"KVDEMO-BAYI-0","user":"DEMO"})", 400},
        {"remember not a boolean",
         R"({"workstation":"KVDEMO-BAYI-0","user":"DEMO","password":"1234","remember":1})", 400},
    };
    // The changed-digit case always differs from the key, because its last character becomes "1"
    // when it was '0' and "0" otherwise.
    for (const Case& c : cases) {
        const HttpAnswer a = signIn(server, c.body);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body;
        EXPECT_EQ(member(a, "token"), "") << c.what;
    }
    EXPECT_EQ(keySignIn(server, key).status, 200) << "the refusals did not end the key";

    // A new remembered sign-in on the workstation replaces the key it had.
    const std::string second = rememberedKey(server, "1234");
    EXPECT_NE(second, key);
    EXPECT_EQ(keySignIn(server, key).status, 401);
    EXPECT_EQ(keySignIn(server, second).status, 200);
}

TEST(DeviceKeys, EveryCommandThatChangesWhoMaySignInEndsTheKeysAndSoDoesTheirAge) {
    test::TestServer server;
    server.start();
    std::string password = "1234";
    // Runs an admin command, expects exit code 0 and returns what the command printed.
    const auto run = [&](const QStringList& args) {
        int code = -1;
        const QString out = server.admin(args, &code);
        EXPECT_EQ(code, 0) << args.join(' ').toStdString();
        return out;
    };
    struct Case {
        const char* what;
        std::function<void()> revoke;
    };
    // Each case must end DEMO's current key. set-password reads its new password from a pipe, and
    // set-active 0 followed by 1 leaves the user active yet still ends the key; expiry backdates
    // bitis on every key to one second ago.
    const Case cases[] = {
        {"revoke-devices",
         [&] {
             EXPECT_EQ(run({QStringLiteral("revoke-devices"), QStringLiteral("--user"),
                            QStringLiteral("DEMO")})
                           .trimmed(),
                       QStringLiteral("1 hatırlanan giriş iptal edildi"));
         }},
        {"reset-password",
         [&] {
             // reset-password prints the new password, which later cases then sign in with.
             password = run({QStringLiteral("reset-password"), QStringLiteral("--user"),
                             QStringLiteral("DEMO")})
                            .trimmed()
                            .toStdString();
         }},
        {"set-password",
         [&] {
             test::ChildProcess set;
             set.start(
                 QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("printf 'Yeni 77\\n' | '%1' "
                                                       "set-password --db '%2' --user DEMO")
                                            .arg(QStringLiteral(KV_SERVER_EXE), server.dbPath())});
             set.waitForFinished(30000);
             EXPECT_EQ(set.exitCode(), 0);
             password = "Yeni 77";
         }},
        {"set-active 0, then 1",
         [&] {
             run({QStringLiteral("set-active"), QStringLiteral("--user"), QStringLiteral("DEMO"),
                  QStringLiteral("0")});
             run({QStringLiteral("set-active"), QStringLiteral("--user"), QStringLiteral("DEMO"),
                  QStringLiteral("1")});
         }},
        {"expiry",
         [&] {
             server.exec(
                 QStringLiteral("UPDATE cihaz_anahtarlari SET bitis = strftime('%s', 'now') - 1"));
         }},
    };
    // Each case remembers a new key for DEMO and one for SAHIN on another workstation, using the
    // password as the previous case left it, and DEMO's key must work before the revoke.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = rememberedKey(server, password);
        const std::string other = [&] {
            const HttpAnswer a = signIn(server, R"({"workstation":"KVDEMO-BAYI-3","user":"SAHIN",)"
                                                R"("password":"3333","remember":true})");
            return member(a, "device");
        }();
        const HttpAnswer before = keySignIn(server, key);
        ASSERT_EQ(before.status, 200);
        const std::string token = member(before, "token");
        c.revoke();
        EXPECT_EQ(keySignIn(server, key).status, 401);
        // Another user's key stands, but for the age of every key.
        EXPECT_EQ(keySignIn(server, other, "KVDEMO-BAYI-3", "SAHIN").status,
                  std::string(c.what) == "expiry" ? 401 : 200);
        // The password still signs in (a new one where it was changed).
        EXPECT_EQ(signIn(server, R"({"workstation":"KVDEMO-BAYI-0","user":"DEMO","password":")" +
                                     password + R"("})")
                      .status,
                  200);
        // Only revoke-devices keeps the session token made before it, and that token must still
        // reach SepetVer.
        if (std::string(c.what) == "revoke-devices") {
            EXPECT_EQ(basketStatus(server, token), 200) << "revoking keys ends no session";
        }
    }
    // The last rememberedKey left one key for DEMO that was only expired, so revoke-devices still
    // counts 1.
    EXPECT_EQ(
        run({QStringLiteral("revoke-devices"), QStringLiteral("--user"), QStringLiteral("DEMO")})
            .trimmed(),
        QStringLiteral("1 hatırlanan giriş iptal edildi"))
        << "the expired key of the last case goes too";
    int code = 0;
    // An unknown user must make revoke-devices exit with a nonzero code.
    server.admin(
        {QStringLiteral("revoke-devices"), QStringLiteral("--user"), QStringLiteral("YOKKİ")},
        &code);
    EXPECT_NE(code, 0);
}
