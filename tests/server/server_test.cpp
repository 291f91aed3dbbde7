/*
 * Drives the server end to end from outside. A fixture holds one client connection that is opened
 * and signed in on first use, and the tests post method calls on it, send raw bytes over fresh
 * sockets, fetch web pages, and run the server executable and its administration commands as
 * separate processes. The helpers turn each kind of answer into something a test can compare: the
 * error message of a refused call, the status, body and closing flag of a raw HTTP exchange, or a
 * digest of a whole database. Most tests use the fixture's server; the demo-data and command-line
 * tests start their own processes on databases in temporary directories.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "platform/PasswordHash.h"
#include "remote/ServerConnection.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using kv::remote::ServerConnection;

namespace {

class Server : public kv::test::ServerTest {
  protected:
    // Sets host, port and sign-in only while the connection is not open, so the first call of a
    // test connects and later calls reuse that socket; after conn.close() the next call connects
    // and signs in again, which the restart test relies on.
    ServerConnection::Reply call(const std::string& method, const std::string& body) {
        if (!conn.isOpen()) {
            conn.setHostName(server.host());
            conn.setPort(QString::number(server.port()));
            kv::test::signIn(conn, kv::test::kDealerWorkstation);
            conn.open();
        }
        return conn.post(method, body);
    }
    // Returns the message of a refused call and checks its error class; a body that is not an
    // error object comes back wrapped in angle brackets, so a mismatch shows the raw body in the
    // failure output.
    static std::string message(const ServerConnection::Reply& r) {
        rapidjson::Document d;
        d.Parse(r.body.c_str());
        if (!d.IsObject() || !d.HasMember("error"))
            return "<" + r.body + ">";
        EXPECT_STREQ(d["error"]["class"].GetString(), "EServerMethodError");
        return d["error"]["message"].GetString();
    }
    // Blocks on a local event loop until the reply finishes, then returns the HTTP status and
    // body; the path is appended to the server's web URL, so an empty path asks for the root page.
    std::pair<int, QByteArray> get(const QString& path) {
        QNetworkAccessManager nam;
        QNetworkReply* r = nam.get(QNetworkRequest(QUrl(server.webUrl() + path)));
        QEventLoop loop;
        QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = r->readAll();
        r->deleteLater();
        return {status, body};
    }
    // Kept across the calls of one test; its connectCount tells whether refused or repeated calls
    // shared one socket.
    ServerConnection conn;
};

// Sends raw bytes on a new socket and reads one answer: status, body and whether the server
// announced that it closes the connection after it.
struct RawAnswer {
    int status = 0;
    std::string body;
    std::string contentLength;
    bool closed = false;
};
// Each exchange uses its own io_context and socket, so a case that makes the server close its side
// does not affect the next case.
RawAnswer rawExchange(int port, const std::string& request) {
    namespace asio = boost::asio;
    namespace http = boost::beast::http;
    asio::io_context ioc;
    asio::ip::tcp::socket socket(ioc);
    socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    asio::write(socket, asio::buffer(request));
    boost::beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // A HEAD answer carries a Content-Length but no body; skip tells the parser not to wait for
    // those bytes, which it otherwise would until the server closes.
    parser.skip(request.rfind("HEAD ", 0) == 0);
    http::read(socket, buffer, parser);
    RawAnswer a;
    a.status = parser.get().result_int();
    a.body = parser.get().body();
    a.contentLength = std::string(parser.get()[http::field::content_length]);
    // keep_alive is false when the answer says Connection: close, which is what the tests compare
    // as closed.
    a.closed = !parser.get().keep_alive();
    return a;
}

// The whole content of a database as SQL text, digested.
QByteArray databaseDigest(const QString& db) {
    // Needs the sqlite3 command-line tool on the path; its text dump makes two databases
    // comparable by content alone.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {db, QStringLiteral(".dump")});
    EXPECT_TRUE(p.waitForFinished(30000));
    QByteArray dump = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(dump.contains("INSERT INTO cariler")) << "the dump holds the demo data";
    // Password hashes have a fresh random salt each time: they are left out of the digest.
    static const QRegularExpression hash(QStringLiteral("'\\$argon2id\\$[^']*'"));
    // Every quoted argon2id string becomes the same placeholder, so dumps of the same seed can
    // only differ in real data.
    dump = QString::fromUtf8(dump).replace(hash, QStringLiteral("'hash'")).toUtf8();
    EXPECT_TRUE(dump.contains("'hash'")) << "the users' passwords are hashes";
    // SHA-256 of the masked dump; equal digests stand for equal content.
    return QCryptographicHash::hash(dump, QCryptographicHash::Sha256);
}

// Runs the server executable to completion and returns its exit code, or -1 when it does not
// finish within two minutes or does not exit normally, so a hang never reads as one of the codes
// 0, 1 or 2 the tests expect.
int runServer(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(KV_SERVER_EXE), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

}  // namespace

TEST_F(Server, RefusesCallsThatDoNotFitTheCatalogue) {
    // The cases cover an unknown method, too few and too many parameters, a number where text is
    // expected, 4294967296 (one past the 32-bit range) and 1.5 for an integer, an object of
    // another type or a string where an object or null is expected, a body that is an array,
    // truncated, holds bytes that are not valid UTF-8 or gives params as an object, a non-null
    // value where null is required, and a date sent as text instead of a day number.
    struct Case {
        const char* method;
        const char* body;
        const char* message;
    } cases[] = {
        {"YokBoyle", R"({"params":[]})", "Bilinmeyen metod: YokBoyle"},
        {"EchoString", R"({"params":[]})", "EchoString metodu 1 parametre bekliyor, 0 geldi"},
        {"EchoString", R"({"params":["a","b"]})",
         "EchoString metodu 1 parametre bekliyor, 2 geldi"},
        {"EchoString", R"({"params":[5]})",
         "EchoString metodunun \"Value\" parametresi metin olmalı"},
        {"SepetVer", R"({"params":[4294967296]})",
         "SepetVer metodunun \"carino\" parametresi 32 bitlik tam sayı olmalı"},
        {"SepetVer", R"({"params":[1.5]})",
         "SepetVer metodunun \"carino\" parametresi 32 bitlik tam sayı olmalı"},
        {"CikisGonder", R"({"params":[{"type":"baglantiu.TTusSonuclari","id":1,"fields":{}}]})",
         "CikisGonder metodunun \"bilgi\" parametresi baglantiu.TSonucBilgisi türünde olmalı, "
         "baglantiu.TTusSonuclari geldi"},
        {"CikisGonder", R"({"params":["metin"]})",
         "CikisGonder metodunun \"bilgi\" parametresi nesne ya da null olmalı"},
        {"EchoString", R"(["a"])",
         "İstek gövdesi {\"params\": [...]} biçiminde JSON olmalı (EchoString)"},
        {"EchoString", R"({"params":["a")",
         "İstek gövdesi {\"params\": [...]} biçiminde JSON olmalı (EchoString)"},
        {"EchoString", "{\"params\":[\"\xff\xfe\"]}",
         "İstek gövdesi {\"params\": [...]} biçiminde JSON olmalı (EchoString)"},
        {"EchoString", R"({"params":{"Value":"a"}})",
         "İstek gövdesi {\"params\": [...]} biçiminde JSON olmalı (EchoString)"},
        {"MobilStokaraGeri", R"({"params":["a",null,0,0,{}]})",
         "MobilStokaraGeri metodunun \"geri\" parametresi null olmalı"},
        {"CariEkstreVer2", R"({"params":[1,"2024-01-01",0]})",
         "CariEkstreVer2 metodunun \"TARIH1\" parametresi sayı olmalı"},
    };
    for (const Case& c : cases) {
        const auto r = call(c.method, c.body);
        EXPECT_EQ(r.status, 400) << c.method << " " << c.body;
        EXPECT_EQ(message(r), c.message);
    }
    EXPECT_EQ(conn.connectCount(), 1) << "a refused call keeps the connection";
}

// Hand-made requests check how the server frames and routes HTTP before any method runs; each case
// states the status and whether the server announces closing.
TEST_F(Server, HttpFramingAndPaths) {
    const std::string call =
        "POST /datasnap/call/TServerMethods1.EchoString HTTP/1.1\r\n"
        "Host: x\r\n";
    // Requests the server cannot go on reading (an oversized declared body, a chunked body without
    // Content-Length, an unparsable start line) are answered and closed; an unknown path or an
    // empty method name after the class gets 404 and the connection stays usable; a GET that asks
    // for close is closed.
    struct Case {
        std::string request;
        int status;
        bool closed;
    } cases[] = {
        // far over the size limit, refused as soon as the header is read
        {call + "Content-Length: 100000000\r\n\r\n", 413, true},
        {call + "Transfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n0\r\n\r\n", 411, true},
        {"GARBAGE\r\n\r\n", 400, true},
        {"POST /datasnap/tunnel HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 404, false},
        {"POST /datasnap/call/TServerMethods1. HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n",
         404, false},
        {"GET /ip.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 200, true},
    };
    for (const Case& c : cases) {
        const RawAnswer a = rawExchange(server.port(), c.request);
        EXPECT_EQ(a.status, c.status) << c.request;
        EXPECT_EQ(a.closed, c.closed) << c.request;
    }
    // HEAD must report the length the GET body would have while sending no body; the parser skip
    // in rawExchange makes the empty body observable here.
    const RawAnswer head = rawExchange(server.port(), "HEAD /ip.php HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.contentLength, "9") << "the length of 127.0.0.1";
    EXPECT_TRUE(head.body.empty());
}

// Plain calls and the login record over one kept-alive connection, checked at the end by
// connectCount being 1.
TEST_F(Server, EchoReverseAndLoginRecordOnOneKeptAliveSocket) {
    auto r = call("EchoString", R"({"params":["Şanzıman"]})");
    EXPECT_EQ(r.body, R"({"result":"Şanzıman","out":[]})");
    // Reversal goes by code point: 𝄞 is one code point of four UTF-8 bytes, a surrogate pair in
    // UTF-16, and must come out whole, which reversing bytes or UTF-16 units would not do.
    r = call("ReverseString", R"({"params":["Çığ 𝄞x"]})");
    EXPECT_EQ(r.body, R"({"result":"x𝄞 ğıÇ","out":[]})");

    // The session's own workstation: the whole login record, without the password.
    r = call("BuyukGetir", R"({"params":["KVDEMO-BAYI-0"]})");
    ASSERT_EQ(r.status, 200);
    rapidjson::Document d;
    d.Parse(r.body.c_str());
    const auto& f = d["result"]["fields"];
    EXPECT_TRUE(f["FVarmi"].GetBool());
    EXPECT_STREQ(f["FADI"].GetString(), "DEMO");
    EXPECT_STREQ(f["FSIFRE"].GetString(), "");
    EXPECT_EQ(f["FMusteriTipi"].GetInt(), 0);
    EXPECT_EQ(f["FAKTIF"].GetInt(), 1);
    EXPECT_EQ(f["FCARINO"].GetInt(), 1001);
    EXPECT_STRNE(f["FCariAdi"].GetString(), "");
    EXPECT_STRNE(f["FSaticiAdi"].GetString(), "");
    EXPECT_EQ(f["FVersion"].GetInt(), 1);
    // Another user's workstation: only that it is known.
    r = call("BuyukGetir", R"({"params":["KVDEMO-TEMSILCI-2"]})");
    d.Parse(r.body.c_str());
    EXPECT_TRUE(d["result"]["fields"]["FVarmi"].GetBool());
    EXPECT_STREQ(d["result"]["fields"]["FADI"].GetString(), "");
    EXPECT_STREQ(d["result"]["fields"]["FCariAdi"].GetString(), "");

    // An empty workstation id is unknown, yet the record still carries the client version.
    r = call("BuyukGetir", R"({"params":[""]})");
    d.Parse(r.body.c_str());
    EXPECT_FALSE(d["result"]["fields"]["FVarmi"].GetBool());
    EXPECT_EQ(d["result"]["fields"]["FVersion"].GetInt(), 1);
    EXPECT_EQ(conn.connectCount(), 1);
}

// Runs administration commands against the live server's database and checks their effects through
// method calls and direct queries.
TEST_F(Server, AdministrationCommands) {
    int code = -1;
    const QString users = server.admin({QStringLiteral("list-users")}, &code);
    EXPECT_EQ(code, 0);
    // Output lines are tab-separated; DEMO's line holds the 1001 that BuyukGetir reports as
    // FCARINO for that user's workstation, and PASIF's last field is 0 where DEMO's is 1.
    EXPECT_TRUE(users.contains(QStringLiteral("DEMO\t0\t1001\t1\n")));
    EXPECT_TRUE(users.contains(QStringLiteral("PASIF\t0\t1005\t0\n")));

    server.admin(
        {QStringLiteral("register-workstation"), QStringLiteral("--id"),
         QStringLiteral("YENI-ISTASYON"), QStringLiteral("--user"), QStringLiteral("ISIK")},
        &code);
    EXPECT_EQ(code, 0);
    server.admin({QStringLiteral("set-client-version"), QStringLiteral("3")}, &code);
    EXPECT_EQ(code, 0);
    server.admin({QStringLiteral("set-active"), QStringLiteral("--user"), QStringLiteral("ISIK"),
                  QStringLiteral("0")},
                 &code);
    EXPECT_EQ(code, 0);
    // The new workstation is known, and the client version set above is what its record reports.
    const auto r = call("BuyukGetir", R"({"params":["YENI-ISTASYON"]})");
    rapidjson::Document d;
    d.Parse(r.body.c_str());
    EXPECT_TRUE(d["result"]["fields"]["FVarmi"].GetBool());
    EXPECT_EQ(d["result"]["fields"]["FVersion"].GetInt(), 3);
    EXPECT_TRUE(server.admin({QStringLiteral("list-users")}).contains(QStringLiteral("ISIK\t")));
    // The join checks that the workstation is tied to ISIK and that set-active with 0 stored 0.
    EXPECT_EQ(server.query(QStringLiteral("SELECT k.adi, k.aktif FROM istasyonlar i JOIN "
                                          "kullanicilar k USING (sirano) WHERE i.kimlik = "
                                          "'YENI-ISTASYON'")),
              QStringLiteral("ISIK|0"));

    // An unknown user exits with code 1; set-active without its value is a wrong use with code 2,
    // the code the command-line test expects for usage errors.
    server.admin({QStringLiteral("register-workstation"), QStringLiteral("--id"),
                  QStringLiteral("X"), QStringLiteral("--user"), QStringLiteral("KIMSE")},
                 &code);
    EXPECT_EQ(code, 1);
    server.admin({QStringLiteral("set-active"), QStringLiteral("--user"), QStringLiteral("ISIK")},
                 &code);
    EXPECT_EQ(code, 2);
}

// Pages served over plain HTTP by the same server: the address page echoes the client's address,
// the root page holds a fixed text, an unknown file and the unconfigured update file give 404, and
// the method-call path answers GET with 405.
TEST_F(Server, WebHostPages) {
    auto [status, body] = get(QStringLiteral("ip.php"));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, QByteArray("127.0.0.1"));
    std::tie(status, body) = get(QString());
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(body.contains("KAVELTRIM"));
    std::tie(status, body) = get(QStringLiteral("yok.html"));
    EXPECT_EQ(status, 404);
    std::tie(status, body) = get(QStringLiteral("exe/KaveltrimDornep.exe"));
    EXPECT_EQ(status, 404) << "no update file is configured";
    std::tie(status, body) = get(QStringLiteral("datasnap/call/TServerMethods1.EchoString"));
    EXPECT_EQ(status, 405);
}

// Stops the server while a kept-alive socket waits, inspects the database file directly, then
// starts the server again on it.
TEST_F(Server, StopsCleanlyOnSigterm) {
    // A kept-alive connection that waits for its next request does not hold the server up.
    EXPECT_EQ(call("EchoString", R"({"params":["a"]})").status, 200);
    EXPECT_EQ(call("BuyukGetir", R"({"params":["KVDEMO-BAYI-0"]})").status, 200);
    EXPECT_EQ(server.stop(), 0);
    EXPECT_FALSE(server.running());
    // After the stop the database must pass SQLite's integrity check and hold exactly one
    // 'giris-sorgusu' record for the workstation.
    EXPECT_EQ(server.query(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(server.query(QStringLiteral(
                  "SELECT count(*) FROM oturum_kayitlari WHERE kimlik = 'KVDEMO-BAYI-0' "
                  "AND olay = 'giris-sorgusu'")),
              QStringLiteral("1"));
    server.start();
    // Closing makes call() set host and port and sign in again, this time against the restarted
    // server.
    conn.close();
    const auto r = call("BuyukGetir", R"({"params":["KVDEMO-BAYI-0"]})");
    EXPECT_EQ(r.status, 200) << "the server starts again on the same database";
}

// Builds three demo databases with 300 items each from seeds 7, 7 and 8, named d0.db, d1.db and
// d2.db after the list size at each step.
TEST(DemoData, SameSeedGivesTheSameDatabase) {
    QTemporaryDir dir;
    QStringList dbs;
    for (const char* seed : {"7", "7", "8"}) {
        const QString db = dir.filePath(QStringLiteral("d%1.db").arg(dbs.size()));
        ASSERT_EQ(runServer({QStringLiteral("init-demo"), QStringLiteral("--db"), db,
                             QStringLiteral("--seed"), QString::fromLatin1(seed),
                             QStringLiteral("--items"), QStringLiteral("300")}),
                  0);
        dbs << db;
    }
    const QByteArray first = databaseDigest(dbs[0]);
    EXPECT_EQ(first, databaseDigest(dbs[1]));
    EXPECT_NE(first, databaseDigest(dbs[2])) << "another seed gives other data";

    // Without --force, init-demo refuses an existing file with exit code 1 and leaves it
    // unchanged, as the digest shows; with --force and seed 8 it rebuilds the file to match d2.db.
    EXPECT_EQ(runServer({QStringLiteral("init-demo"), QStringLiteral("--db"), dbs[0]}), 1)
        << "an existing database is not overwritten";
    EXPECT_EQ(databaseDigest(dbs[0]), first);
    EXPECT_EQ(runServer({QStringLiteral("init-demo"), QStringLiteral("--db"), dbs[0],
                         QStringLiteral("--seed"), QStringLiteral("8"), QStringLiteral("--items"),
                         QStringLiteral("300"), QStringLiteral("--force")}),
              0);
    EXPECT_EQ(databaseDigest(dbs[0]), databaseDigest(dbs[2]));
}

// Each argument list is a wrong use: none at all, an unknown command, an unknown option, init-demo
// without --db, and --db without its value; each must exit with 2 and print the usage text on
// standard error.
TEST(CommandLine, WrongUseShowsTheUsageWithExitCode2) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("x.db"));
    const QStringList cases[] = {
        {},
        {QStringLiteral("yap"), QStringLiteral("--db"), db},
        {QStringLiteral("serve"), QStringLiteral("--db"), db, QStringLiteral("--hizli")},
        {QStringLiteral("init-demo")},
        {QStringLiteral("serve"), QStringLiteral("--db")},
    };
    for (const QStringList& args : cases) {
        QProcess p;
        p.start(QStringLiteral(KV_SERVER_EXE), args);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardError().contains("Kullanım:"));
    }
    // None of the wrong uses may create the database file, and serve on a missing database exits
    // with 1 instead of creating one.
    EXPECT_FALSE(QFile::exists(db));
    EXPECT_EQ(runServer({QStringLiteral("serve"), QStringLiteral("--db"), db}), 1)
        << "no database to serve";
}
