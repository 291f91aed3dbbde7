// Hostile and oversized input to the real server: bodies built to break the JSON reader,
// search texts built to hold the index, texts too long to keep, values the basket cannot
// hold exactly. Each is refused with a Turkish message and nothing changed, and the server
// goes on answering.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QString>
#include <string>

#include "server/RawHttp.h"
#include "support/TestServer.h"

using kv::test::HttpAnswer;
using kv::test::RawHttp;

namespace {

// A TSonucBilgisi object for account 1001 that session calls take as their login parameter; %S% is
// a placeholder that login() replaces with DEMO's sirano.
const std::string kLogin =
    R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":1001,"FSirano":%S%}})";

// Concatenates n copies of s, and gives an empty string when n is 0; reserving first keeps the 140
// 000-bracket bodies from growing in steps.
std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// The SQL and SQLite words an answer must never show.
bool showsSql(const std::string& message) {
    // The match is case-sensitive and by substring, so "SQL" also catches "SQLite", and a single
    // hit is enough to count the message as leaking.
    for (const char* w : {"SQL", "sqlite", "fts5", "SELECT", "INSERT", "no such", "syntax"}) {
        if (message.find(w) != std::string::npos)
            return true;
    }
    return false;
}

// send and call write the given bytes over a raw connection, so bodies can be malformed, truncated
// or carry NUL bytes exactly as the test builds them.
class Hardening : public kv::test::ServerTest {
  protected:
    // Every call of these tests comes from DEMO's session.
    void SetUp() override {
        // The base SetUp runs first, so that server is ready before its port is used for the
        // sign-in.
        kv::test::ServerTest::SetUp();
        // The token lives in a static member of RawHttp, so every request the test builds shares
        // it; TearDown clears it so that the next test does not start with this session.
        RawHttp::sessionToken = RawHttp::signIn(server.port(), "KVDEMO-BAYI-0", "DEMO", "1234");
        ASSERT_FALSE(RawHttp::sessionToken.empty());
    }
    void TearDown() override { RawHttp::sessionToken.clear(); }
    // Each request gets its own connection. When no answer comes, the failure shows the first 200
    // bytes of the request and an empty HttpAnswer is returned, so the caller's own checks fail
    // rather than the test stopping.
    HttpAnswer send(const std::string& request) {
        RawHttp c(server.port());
        EXPECT_TRUE(c.connected());
        c.send(request);
        auto a = c.answer();
        EXPECT_TRUE(a) << "no answer to " << request.substr(0, 200);
        return a.value_or(HttpAnswer{});
    }
    HttpAnswer call(const std::string& method, const std::string& body) {
        return send(RawHttp::post(method, body));
    }
    std::string login() const {
        std::string l = kLogin;
        // Replaces the 3 characters of the placeholder; with a sirano of 7 the fields become
        // {"FCARINO":1001,"FSirano":7}.
        l.replace(l.find("%S%"), 3, std::to_string(demoSirano()));
        return l;
    }
    // Read from the database rather than fixed, so the login always matches the demo data's
    // numbering.
    int demoSirano() const {
        return server.query(QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = 'DEMO'"))
            .toInt();
    }
    // A non-ASCII echo after each batch of refusals shows that the server still answers and still
    // carries UTF-8 both ways unchanged.
    void expectAlive() {
        const HttpAnswer a = call("EchoString", R"({"params":["hâlâ burada"]})");
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body, R"({"result":"hâlâ burada","out":[]})");
    }
    // Everything a refused call could have changed.
    QString storedState() const {
        // All five counts come back as one row, so a single string comparison before and after
        // covers every table at once.
        return server.query(QStringLiteral(
            "SELECT (SELECT count(*) FROM siparisler), (SELECT count(*) FROM posta_kutusu), "
            "(SELECT count(*) FROM sepet), (SELECT count(*) FROM sepet_silinenler), "
            "(SELECT count(*) FROM oturum_kayitlari)"));
    }
};

TEST_F(Hardening, BodiesThatWouldBreakTheJsonReaderAreRefused) {
    // The deep bodies exceed the 32-level limit long before they end, and the unclosed one is
    // refused for depth rather than for bad syntax. The NUL case needs the two-argument string
    // constructor, because a plain char pointer would stop at the NUL.
    const struct {
        const char* what;
        std::string body;
        std::string message;
    } cases[] = {
        {"140 000 nested arrays",
         R"({"params":[)" + repeat("[", 140000) + repeat("]", 140000) + "]}",
         "İstek gövdesi çok derin iç içe geçmiş (en çok 32 düzey); istek işlenmedi (EchoString)"},
        {"nested objects, unclosed", R"({"params":[)" + repeat(R"({"a":)", 50000),
         "İstek gövdesi çok derin iç içe geçmiş (en çok 32 düzey); istek işlenmedi (EchoString)"},
        {"a lone low surrogate", R"({"params":["a\udc00b"]})",
         "İstek gövdesinde geçersiz metin var: eşi olmayan bir UTF-16 vekil kodu (EchoString)"},
        {"a high surrogate without its pair", R"({"params":["\ud800x"]})",
         "İstek gövdesinde geçersiz metin var: eşi olmayan bir UTF-16 vekil kodu (EchoString)"},
        {"a pair the wrong way round", R"({"params":["\udc00\ud800"]})",
         "İstek gövdesinde geçersiz metin var: eşi olmayan bir UTF-16 vekil kodu (EchoString)"},
        // The parser would stop at the NUL and take the call before it.
        {"a NUL byte after the call", R"({"params":["a"]})" + std::string("\0x", 2),
         R"(İstek gövdesi {"params": [...]} biçiminde JSON olmalı (EchoString))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case goes to EchoString, which is why the method name appears at the end of each
        // expected message.
        const HttpAnswer a = call("EchoString", c.body);
        EXPECT_EQ(a.status, 400);
        EXPECT_EQ(a.message(), c.message);
    }
    // A right sign-in followed by a NUL byte is no JSON either.
    const HttpAnswer signIn =
        send(RawHttp::session(R"({"workstation":"KVDEMO-BAYI-0","user":"DEMO","password":"1234"})" +
                              std::string("\0", 1)));
    // Sign-in takes the same strict route: valid JSON followed by a NUL byte gets 400 and the
    // sign-in format message, not a token.
    EXPECT_EQ(signIn.status, 400);
    EXPECT_EQ(signIn.message(), R"(Oturum isteği {"workstation": ..., "user": ..., )"
                                R"("password": ...} ya da şifre yerine {"device": ...} )"
                                R"(biçiminde olmalı)");
    // The process must survive the 140 000-level body, not just answer it with 400.
    EXPECT_TRUE(server.running());
    expectAlive();
    // A real surrogate pair is a character like any other; escaped quotes do not fool the
    // depth count.
    EXPECT_EQ(call("EchoString", R"({"params":["\ud834\udd1e [[[\"{{"]})").body,
              R"({"result":"𝄞 [[[\"{{","out":[]})");
}

TEST_F(Hardening, SearchTextsAreBoundedAndRepeatedWordsSearchedOnce) {
    const auto search = [&](const std::string& text) {
        return call("Kaveltrim", R"({"params":[")" + text + R"(",)" + login() + "]}");
    };
    // The length limit is checked before words are counted: "FREN " ten thousand times is 50000
    // characters and is refused on length. Twenty copies make exactly 5 × 20 = 100 characters and
    // pass, and "A … J" is ten distinct words in 19 characters, so it also passes.
    const struct {
        const char* what;
        std::string text;
        int status;
        std::string message;
    } cases[] = {
        {"101 characters", std::string(101, 'A'), 400,
         "Arama metni en çok 100 karakter olabilir, 101 karakter geldi"},
        {"10 000 repeated words", repeat("FREN ", 10000), 400,
         "Arama metni en çok 100 karakter olabilir, 50000 karakter geldi"},
        {"eleven different words", "A1 B2 C3 D4 E5 F6 G7 H8 I9 J10 K11", 400,
         "Arama metni en çok 10 farklı kelime içerebilir, 11 kelime geldi"},
        {"a NUL character", "FREN\\u0000BALATA", 400,
         "Arama metninde geçersiz bir karakter (NUL) var"},
        {"one word twenty times", repeat("FREN ", 20), 200, ""},
        {"ten different words", "A B C D E F G H I J", 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpAnswer a = search(c.text);
        EXPECT_EQ(a.status, c.status) << a.body.substr(0, 300);
        // Accepted searches carry no message, so only refusals have their wording compared.
        if (c.status != 200) {
            EXPECT_EQ(a.message(), c.message);
        }
    }
    // The repeated word finds what the word alone finds.
    EXPECT_EQ(search(repeat("FREN ", 20)).body, search("FREN").body);
    expectAlive();
}

// Each limit is tried one character over, and also at its exact value.
TEST_F(Hardening, StoredTextsHaveLimitsAndALongerOneChangesNothing) {
    // A selected line, so that an order would really be written.
    ASSERT_EQ(
        call("SepetEkle",
             "{\"params\":[null,1001," +
                 server.query(QStringLiteral("SELECT min(stokno) FROM stoklar")).toStdString() +
                 ",\"\",\"\",1,20,100,0,0,0]}")
            .body,
        R"({"result":1,"out":[]})");
    const auto order = [&](const std::string& note) {
        return R"({"params":[)" + login() + R"(,1001,2,3,")" + note + R"(",0,301]})";
    };
    // Builds count string parameters, each "x" except the one at index field, which holds value;
    // mail(1, …, 16) puts the 201 b's second of sixteen.
    const auto mail = [](int field, const std::string& value, int count) {
        std::string body = R"({"params":[)";
        for (int i = 0; i < count; ++i)
            body += std::string(i ? "," : "") + "\"" + (i == field ? value : "x") + "\"";
        return body + "]}";
    };
    // The computer name is 251 characters, one over its 250 limit.
    const std::string logout =
        R"({"params":[{"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":1001,"FBilgiSayarAdi":")" +
        std::string(251, 'P') + R"("}}]})";
    // Limits are counted in characters, not bytes: 2001 "ş" take 4002 UTF-8 bytes yet are reported
    // as 2001 characters.
    const struct {
        const char* method;
        std::string body;
        std::string message;
    } cases[] = {
        {"SiparisKaydet", order(std::string(2001, 'n')),
         "Sipariş açıklaması en çok 2000 karakter olabilir, 2001 karakter geldi"},
        {"SiparisKaydet", order(repeat("ş", 2001)),
         "Sipariş açıklaması en çok 2000 karakter olabilir, 2001 karakter geldi"},
        {"SiparisKaydet", order("not\\u0000"),
         "Sipariş açıklaması geçersiz bir karakter (NUL) içeriyor"},
        {"SepetSatirSil", R"({"params":[)" + login() + ",1,\"" + std::string(501, 's') + "\"]}",
         "Silme açıklaması en çok 500 karakter olabilir, 501 karakter geldi"},
        {"MailGonserCari", mail(1, std::string(201, 'b'), 16),
         "\"baslik\" alanı en çok 200 karakter olabilir, 201 karakter geldi"},
        {"MailGonserCari", mail(3, std::string(251, 'a'), 16),
         "\"adres1\" alanı en çok 250 karakter olabilir, 251 karakter geldi"},
        {"MailGonserCariNormal", mail(16, std::string(5001, 'k'), 17),
         "\"konu\" alanı en çok 5000 karakter olabilir, 5001 karakter geldi"},
        {"CikisGonder", logout, "Bilgisayar adı en çok 250 karakter olabilir, 251 karakter geldi"},
    };
    const QString before = storedState();
    for (const auto& c : cases) {
        // Traced by the expected message, because method names repeat across cases.
        SCOPED_TRACE(c.message);
        const HttpAnswer a = call(c.method, c.body);
        EXPECT_EQ(a.status, 400);
        EXPECT_EQ(a.message(), c.message);
    }
    // Compares every count taken by storedState, so no refused call left a row behind in any of
    // the five tables.
    EXPECT_EQ(storedState(), before) << "nothing was stored";

    // At their limits the texts are kept whole.
    EXPECT_EQ(call("SiparisKaydet", order(repeat("ş", 2000))).body, R"({"result":true,"out":[]})");
    EXPECT_EQ(call("MailGonserCariNormal", mail(16, std::string(5000, 'k'), 17)).status, 200);
    // SQLite's length() counts characters of text, so 2000 means the note was stored whole. It is
    // the only order, because the refused ones stored nothing.
    EXPECT_EQ(server.query(QStringLiteral("SELECT length(aciklama) FROM siparisler")),
              QStringLiteral("2000"));
}

// The giver a call names is not taken: a line and an order are given by the session's user,
// whether the call names no user, another one or none at all.
TEST_F(Hardening, TheGiverOfLinesAndOrdersIsTheSessionsUser) {
    // Uses the lowest stock number, so the test depends on no particular item.
    const std::string item =
        server.query(QStringLiteral("SELECT min(stokno) FROM stoklar")).toStdString();
    // The tenth SepetEkle parameter carries a number that names nobody, zero, and another user;
    // each call must still add the line.
    for (int veren : {999999, 0, demoSirano() + 1}) {
        EXPECT_EQ(call("SepetEkle", "{\"params\":[null,1001," + item + ",\"\",\"\",1,20,100,0," +
                                        std::to_string(veren) + ",0]}")
                      .body,
                  R"({"result":1,"out":[]})");
    }
    EXPECT_EQ(
        call("SiparisKaydet", R"({"params":[)" + login() + R"(,1001,2,3,"",999999,301]})").body,
        R"({"result":true,"out":[]})");
    const QString giver = QString::number(demoSirano());
    // One expected value means that all three lines carry DEMO's number, whatever the calls named.
    EXPECT_EQ(server.query(QStringLiteral("SELECT DISTINCT verenid FROM siparis_satirlari")),
              giver);
    EXPECT_EQ(server.query(QStringLiteral("SELECT verenid FROM siparisler")), giver);
}

TEST_F(Hardening, InternalErrorsNeverShowSqlAndTheQueryStringIsNoPartOfTheName) {
    // Content-Length 16 is exactly the length of {"params":["a"]}. The echo proves that "?x=1" was
    // dropped from the method name.
    EXPECT_EQ(send("POST /datasnap/call/TServerMethods1.EchoString?x=1 HTTP/1.1\r\nHost: t\r\n"
                   "Content-Length: 16\r\n\r\n{\"params\":[\"a\"]}")
                  .body,
              R"({"result":"a","out":[]})");

    // A table gone from under the server: the statement fails inside SQLite.
    sqlite3* db = nullptr;
    // Opens the test database file directly, beside the server's own connection.
    ASSERT_EQ(sqlite3_open(server.dbPath().toUtf8().constData(), &db), SQLITE_OK);
    // Without sepet_silinenler, the SepetSatirSil statement fails inside SQLite rather than in the
    // server's own checks.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE sepet_silinenler", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const HttpAnswer a = call("SepetSatirSil", R"({"params":[)" + login() + R"(,1,"x"]})");
    // The failure surfaces as 500 with one fixed message, and no SQLite text is passed through.
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.message(), "Sunucuda bir veritabanı hatası oluştu");
    EXPECT_FALSE(showsSql(a.message()));

    // A NUL in a search after the table drop is still refused as input, again without SQL words,
    // and the server keeps answering.
    const HttpAnswer nul = call("Kaveltrim", R"({"params":["A\u0000",)" + login() + "]}");
    EXPECT_EQ(nul.status, 400);
    EXPECT_FALSE(showsSql(nul.message())) << nul.message();
    expectAlive();
}

}  // namespace
