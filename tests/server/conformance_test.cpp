// The whole method catalogue on the real server, walked from the catalogue itself: every
// method answers a valid call with a result and out values of exactly the catalogue's types,
// and refuses the calls that break its rules (a value of the wrong type, an argument too few
// or too many, an account the session may not act for, no session at all).
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RawHttp.h"
#include "remote/MethodCatalogue.h"
#include "support/TestServer.h"

using namespace kv;
using remote::Direction;
using remote::MethodSpec;
using remote::ParamSpec;
using remote::ValueType;
using test::HttpAnswer;
using test::RawHttp;

namespace {

constexpr int kAccount = 1003;       // TEMSILCI2's own account
constexpr int kOtherAccount = 1001;  // a customer of another representative
constexpr int kNoAccount = 999999;   // no account at all

// Gives `s` as a JSON string literal, quoted and escaped by rapidjson, so test texts with quotes
// or Turkish letters stay valid JSON on the wire.
std::string json(const std::string& s) {
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    w.String(s.c_str(), rapidjson::SizeType(s.size()));
    return b.GetString();
}

// A login record in the wire form the server reads, naming `carino` in its FCARINO field.
std::string login(int carino) {
    return R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":)" +
           std::to_string(carino) + "}}";
}

// A string counts as base64 only if it decodes with aborting on errors, so a single bad character
// fails it; an empty string passes.
bool isBase64(const rapidjson::Value& v) {
    return v.IsString() &&
           QByteArray::fromBase64Encoding(QByteArray(v.GetString(), int(v.GetStringLength())),
                                          QByteArray::AbortOnBase64DecodingErrors)
                   .decodingStatus == QByteArray::Base64DecodingStatus::Ok;
}

// A null cell fits any column. An unknown column type fails, and double, currency and datetime
// accept any JSON number.
std::string cellProblem(const std::string& type, const rapidjson::Value& v) {
    if (v.IsNull())
        return {};
    const bool ok = type == "int32"                                                ? v.IsInt()
                    : type == "int64"                                              ? v.IsInt64()
                    : type == "double" || type == "currency" || type == "datetime" ? v.IsNumber()
                    : type == "text"                                               ? v.IsString()
                    : type == "bool"                                               ? v.IsBool()
                    : type == "blob"                                               ? isBase64(v)
                                                                                   : false;
    return ok ? std::string() : "a cell is not of its column's type " + type;
}

// A table must be an object with a `columns` array and a `rows` array. Column names must be
// unique, every row needs one cell per column, and each cell must fit its column's type. The first
// problem found is returned, or an empty text.
std::string tableProblem(const rapidjson::Value& v) {
    if (!v.IsObject() || !v.HasMember("columns") || !v["columns"].IsArray() ||
        !v.HasMember("rows") || !v["rows"].IsArray())
        return "not a table";
    std::vector<std::string> types;
    std::set<std::string> names;
    for (const auto& c : v["columns"].GetArray()) {
        if (!c.IsObject() || !c.HasMember("name") || !c["name"].IsString() ||
            !c.HasMember("type") || !c["type"].IsString())
            return "a column without name or type";
        // `insert` reports false on a name already seen, which catches a duplicated column.
        if (!names.insert(c["name"].GetString()).second)
            return std::string("the column ") + c["name"].GetString() + " twice";
        types.push_back(c["type"].GetString());
    }
    for (const auto& row : v["rows"].GetArray()) {
        if (!row.IsArray() || row.Size() != types.size())
            return "a row without one cell per column";
        for (rapidjson::SizeType i = 0; i < row.Size(); ++i) {
            if (auto p = cellProblem(types[i], row[i]); !p.empty())
                return p;
        }
    }
    return {};
}

// Why a value is not of the catalogue's type (empty when it is). Records and streams may be
// null only where `nullAllowed`.
std::string valueProblem(ValueType t, std::string_view recordType, const rapidjson::Value& v,
                         bool nullAllowed) {
    // Each case returns an empty text on a match. Void results and callbacks must be null. An
    // int64 check also accepts small integers, since rapidjson reports them as fitting int64.
    switch (t) {
        case ValueType::None:
        case ValueType::Callback:
            return v.IsNull() ? "" : "not null";
        case ValueType::Text:
            return v.IsString() ? "" : "not a text";
        case ValueType::Int32:
            return v.IsInt() ? "" : "not an int32";
        case ValueType::Int64:
            return v.IsInt64() ? "" : "not an int64";
        case ValueType::Double:
            return v.IsNumber() ? "" : "not a number";
        case ValueType::Boolean:
            return v.IsBool() ? "" : "not a boolean";
        case ValueType::JsonArray:
            return v.IsArray() ? "" : "not an array";
        case ValueType::Stream:
            if (v.IsNull())
                return nullAllowed ? "" : "no stream";
            return isBase64(v) ? "" : "not base64";
        case ValueType::Record:
            if (v.IsNull())
                return nullAllowed ? "" : "no record";
            // A record must carry a string type, an integer id and an object of fields, and its
            // type must equal the expected one.
            if (!v.IsObject() || !v.HasMember("type") || !v["type"].IsString() ||
                !v.HasMember("id") || !v["id"].IsInt() || !v.HasMember("fields") ||
                !v["fields"].IsObject())
                return "not a record";
            return std::string_view(v["type"].GetString()) == recordType
                       ? ""
                       : std::string("a record of type ") + v["type"].GetString();
        case ValueType::Table:
            return tableProblem(v);
    }
    // Reached only for a type value outside the cases above.
    return "unknown type";
}

// Whether a parameter names the account a call acts for, as the dispatcher reads it.
bool namesAccount(const MethodSpec& m, const ParamSpec& p) {
    // The three names under which an account number arrives as a plain value.
    if (p.name == "carino" || p.name == "cario" || p.name == "_carino")
        return true;
    // For this method the `idnosu` value is the account, as `value` also supplies it.
    if (m.name == "MobilSiparisKaydet" && p.name == "idnosu")
        return true;
    // Every login record names an account, except in this one method.
    return p.type == ValueType::Record && p.recordType == remote::kTSonucBilgisi &&
           m.name != "TusSonuclariVer";
}

// The methods open without a session.
const std::set<std::string_view> kOpen = {"BuyukGetir", "EchoString", "ReverseString",
                                          "MailGonserCari", "SifremiUnuttum"};

// The fixture prepares one account's order, basket and ledger entries once per test, so each
// method has real rows to act on.
class Conformance : public ::testing::Test {
  protected:
    // The server starts with a 4096-byte file passed as its update file, and the admin banner
    // command must exit with 0 before signing in as the second representative.
    void SetUp() override {
        QFile update(dir.filePath(QStringLiteral("KaveltrimDornep.exe")));
        ASSERT_TRUE(update.open(QIODevice::WriteOnly));
        update.write(QByteArray(4096, 'x'));
        update.close();
        server.start({QStringLiteral("--update-file"), update.fileName()});
        int code = -1;
        server.admin({QStringLiteral("set-banner"), QStringLiteral(KV_DEMO_BANNER)}, &code);
        ASSERT_EQ(code, 0);
        RawHttp::sessionToken =
            RawHttp::signIn(server.port(), test::kRep2Workstation, "TEMSILCI2", "2222");
        ASSERT_FALSE(RawHttp::sessionToken.empty());

        // The lowest-numbered item with a picture supplies the item number, its list price in lira
        // (kuruş divided by 100) as text, and its barcode.
        const QStringList item =
            server
                .query(QStringLiteral(
                    "SELECT stokno, listefiyat_kr / 100.0, barkod FROM stoklar WHERE "
                    "resim = 1 ORDER BY stokno LIMIT 1"))
                .split(QLatin1Char('|'));
        stokno = item[0].toInt();
        fiyat = item[1].toStdString();
        barkod = item[2].toStdString();
        // An order of the account with three lines, one for each balance change.
        for (int i = 0; i < 3; ++i)
            addLine();
        ASSERT_EQ(call("SiparisKaydet",
                       "[" + login(kAccount) + "," + std::to_string(kAccount) + R"(,2,3,"",0,301])")
                      .body,
                  R"({"result":true,"out":[]})");
        // The newest order of the account is taken as the one just saved, and its line numbers are
        // kept in ascending order.
        order = server
                    .query(QStringLiteral("SELECT max(sirano) FROM siparisler WHERE carino = %1")
                               .arg(kAccount))
                    .toStdString();
        for (const QString& l :
             server
                 .query(QStringLiteral("SELECT sirano FROM siparis_satirlari WHERE siparisno = %1 "
                                       "ORDER BY sirano")
                            .arg(QString::fromStdString(order)))
                 .split(QLatin1Char('\n')))
            orderLines.push_back(l.toStdString());
        ASSERT_EQ(orderLines.size(), 3u);
        // The account's first invoice and first collection entry, and the first document, serve
        // the methods that look one up by number.
        invoice = server
                      .query(QStringLiteral("SELECT min(id) FROM cari_hareketler WHERE carino "
                                            "= %1 AND tur = 'fatura'")
                                 .arg(kAccount))
                      .toStdString();
        collection = server
                         .query(QStringLiteral("SELECT min(id) FROM cari_hareketler WHERE "
                                               "carino = %1 AND tur = 'tahsilat'")
                                    .arg(kAccount))
                         .toStdString();
        document = server.query(QStringLiteral("SELECT min(sirano) FROM belgeler")).toStdString();
    }
    void TearDown() override { RawHttp::sessionToken.clear(); }

    // Opens a new connection for every call. An empty token sends the call without a session. When
    // no answer comes, the test fails and a default answer is returned, so the caller still gets a
    // value to check.
    HttpAnswer call(std::string_view method, const std::string& params,
                    const std::string& token = RawHttp::sessionToken) {
        RawHttp http(server.port());
        EXPECT_TRUE(http.connected());
        http.send(RawHttp::post(std::string(method), R"({"params":)" + params + "}", token));
        auto a = http.answer();
        EXPECT_TRUE(a) << "no answer to " << method;
        return a.value_or(HttpAnswer{});
    }

    // A basket line of the account; its number.
    std::string addLine() {
        const HttpAnswer a =
            call("SepetEkle", "[" + login(kAccount) + "," + std::to_string(kAccount) + "," +
                                  std::to_string(stokno) + R"(,"","",2,20,)" + fiyat + ",0,0,0]");
        EXPECT_EQ(a.body, R"({"result":1,"out":[]})");
        return server
            .query(QStringLiteral("SELECT max(sirano) FROM sepet WHERE carino = %1").arg(kAccount))
            .toStdString();
    }

    // A valid value for an in-parameter, by its name.
    std::string value(const MethodSpec& m, const ParamSpec& p) {
        // Picks a value by the parameter's type first, then by its name. The same name can get
        // different values in different types, as Adet does (1 as a double, 10 as an int32).
        const std::string_view n = p.name;
        const std::string account = std::to_string(kAccount);
        switch (p.type) {
            case ValueType::Record:
                // A login record gets the account's record; any other record type is sent as null.
                return p.recordType == remote::kTSonucBilgisi ? login(kAccount) : "null";
            case ValueType::Callback:
                return "null";
            case ValueType::Double:
                if (n == "TARIH1" || n == "tarih1")
                    return "43831.5";  // 1.1.2020 at noon
                if (n == "TARIH2" || n == "tarih2")
                    return "47848";  // 1.1.2031
                return n == "miktar" || n == "Adet" || n == "Bakiye" ? "1"
                       : n == "kdv"                                  ? "20"
                       : n == "fiyat"                                ? fiyat
                                                                     : "0";
            case ValueType::Text:
                if (n == "carino")
                    return json(account);
                if (n == "idsi" || n == "_idsi")
                    return json(test::kRep2Workstation);
                if (n == "kod" || n == "s")
                    return json("FL");
                if (n == "saticiadi")
                    return json(".");
                if (n == "mail")
                    return json("bayi@example.com");
                if (n == "barkod")
                    return json(barkod);
                return json("Şule Ağaoğlu İç Çamlıca");
            case ValueType::Int32:
                if (n == "carino" || n == "cario" || n == "_carino")
                    return account;
                if (n == "stokno")
                    return std::to_string(stokno);
                if (n == "idnosu" || n == "siranosu") {
                    // The same number name points at different rows per method: the invoice for
                    // the two invoice methods, the collection for Tahsilat, the account for
                    // MobilSiparisKaydet, and the order for all others.
                    return m.name == "FaturaGetir" || m.name == "FaturaAltGetir" ? invoice
                           : m.name == "Tahsilat"                                ? collection
                           : m.name == "MobilSiparisKaydet"                      ? account
                                                                                 : order;
                }
                if (n == "sirano" && (m.name == "BelgeIndir" || m.name == "BelgeIndir2"))
                    return document;
                if (n == "raporno" || n == "bolum")
                    return "6";
                if (n == "nekadar")
                    return "50";
                if (n == "Adet")
                    return "10";
                if (n == "gn" || n == "secim" || n == "n")
                    return "1";
                if (n == "satici")
                    return "2";
                return "0";
            default:
                // An in-parameter of any other type has no value here, so meeting one fails the
                // test instead of sending a guess.
                ADD_FAILURE() << "no valid value for " << m.name << "." << n;
                return "null";
        }
    }

    // The valid in-parameters of a method; the basket and balance methods get lines of their
    // own to act on.
    std::vector<std::string> validParams(const MethodSpec& m) {
        // Only in-parameters are sent, in catalogue order, so the indices below count
        // in-parameters alone.
        std::vector<std::string> v;
        for (std::size_t i = 0; i < m.paramCount; ++i) {
            if (m.params[i].direction == Direction::In)
                v.push_back(value(m, m.params[i]));
        }
        // Each call of `validParams` for these methods adds a fresh basket line, so a line removed
        // or changed by one call does not leave the next one without a line.
        if (m.name == "SepetGuncelle")
            v[10] = addLine();
        if (m.name == "SepetSatirSil")
            v[1] = addLine();
        if (m.name == "SepetSecimGuncelle")
            v[0] = addLine();
        if (m.name == "BakiyeDuzenle" || m.name == "BakiyeDegistir" ||
            m.name == "BakiyeFiyatDegistir") {
            // Each balance method takes its own order line, in both line slots, together with its
            // own pair of values.
            const std::string& line = orderLines[m.name == "BakiyeDuzenle"    ? 0
                                                 : m.name == "BakiyeDegistir" ? 1
                                                                              : 2];
            v[2] = v[3] = line;
            v[4] = v[5] = m.name == "BakiyeDegistir" ? "1" : "2";
        }
        return v;
    }

    // Builds a JSON array: a comma goes before every item but the first, and an empty list gives
    // "[]".
    static std::string joined(const std::vector<std::string>& v) {
        std::string s = "[";
        for (const auto& x : v)
            s += (s.size() > 1 ? "," : "") + x;
        return s + "]";
    }

    // Declared before the server, so it is destroyed after it and the update file outlasts the
    // running server.
    QTemporaryDir dir;
    test::TestServer server{2000, true};
    int stokno = 0;
    std::string fiyat, barkod, order, invoice, collection, document;
    std::vector<std::string> orderLines;
};

TEST_F(Conformance, EveryMethodAnswersAValidCallWithTheCatalogueTypes) {
    int answered = 0;
    // Every catalogue method is called with valid values and must answer 200 with a `result` and
    // an `out` array.
    for (const MethodSpec& m : remote::kMethodCatalogue) {
        SCOPED_TRACE(std::string(m.name));
        const HttpAnswer a = call(m.name, joined(validParams(m)));
        ASSERT_EQ(a.status, 200) << a.message();
        rapidjson::Document d;
        ASSERT_FALSE(d.Parse(a.body.c_str()).HasParseError());
        ASSERT_TRUE(d.IsObject() && d.HasMember("result") && d.HasMember("out") &&
                    d["out"].IsArray());
        // Null passes as a result only when the method returns nothing.
        EXPECT_EQ(
            valueProblem(m.result, m.resultRecordType, d["result"], m.result == ValueType::None),
            "");
        // There must be one out value per out-parameter, matched in order to the out-parameters as
        // they come in the list.
        ASSERT_EQ(d["out"].Size(), m.outCount());
        rapidjson::SizeType o = 0;
        for (std::size_t i = 0; i < m.paramCount; ++i) {
            if (m.params[i].direction != Direction::Out)
                continue;
            SCOPED_TRACE(std::string(m.params[i].name));
            EXPECT_EQ(valueProblem(m.params[i].type, {}, d["out"][o++], false), "");
        }
        ++answered;
    }
    // Counts the methods answered; every one of the 83 entries must get through.
    EXPECT_EQ(answered, 83);
}

TEST_F(Conformance, CallsAgainstTheCatalogueRulesAreRefused) {
    for (const MethodSpec& m : remote::kMethodCatalogue) {
        SCOPED_TRACE(std::string(m.name));
        std::vector<std::string> params = validParams(m);

        // An argument too many, and one too few.
        std::vector<std::string> more = params;
        // One extra argument must be refused, and so must a missing last one, whose message names
        // the expected count.
        more.push_back("0");
        EXPECT_EQ(call(m.name, joined(more)).status, 400);
        if (!params.empty()) {
            std::vector<std::string> fewer(params.begin(), params.end() - 1);
            const HttpAnswer a = call(m.name, joined(fewer));
            EXPECT_EQ(a.status, 400);
            EXPECT_NE(a.message().find("parametre bekliyor"), std::string::npos) << a.message();
        }

        // Each in-parameter in turn of a type it cannot be.
        std::size_t at = 0;
        for (std::size_t i = 0; i < m.paramCount; ++i) {
            const ParamSpec& p = m.params[i];
            if (p.direction != Direction::In)
                continue;
            std::vector<std::string> wrong = params;
            // A number is wrong for a text or callback, and a string is wrong for every other
            // type. `at` tracks the slot among in-parameters only, and the message must name the
            // parameter.
            wrong[at++] =
                p.type == ValueType::Text || p.type == ValueType::Callback ? "7" : R"("yedi")";
            const HttpAnswer a = call(m.name, joined(wrong));
            EXPECT_EQ(a.status, 400) << p.name;
            EXPECT_NE(a.message().find(std::string(p.name)), std::string::npos) << a.message();
        }

        // No session: only the open methods answer.
        if (!kOpen.count(m.name)) {
            // Any method outside the open set must answer 401 when called with no token.
            EXPECT_EQ(call(m.name, joined(params), std::string()).status, 401);
        }
    }
}

TEST_F(Conformance, EveryAccountAMethodNamesMustBeOneTheSessionMayActFor) {
    int checked = 0;
    for (const MethodSpec& m : remote::kMethodCatalogue) {
        // Each account parameter is tried in turn with another representative's customer and with
        // an account that does not exist.
        const std::vector<std::string> params = validParams(m);
        std::size_t at = 0;
        for (std::size_t i = 0; i < m.paramCount; ++i) {
            const ParamSpec& p = m.params[i];
            if (p.direction != Direction::In)
                continue;
            const std::size_t slot = at++;
            if (!namesAccount(m, p))
                continue;
            for (const int other : {kOtherAccount, kNoAccount}) {
                SCOPED_TRACE(std::string(m.name) + "." + std::string(p.name) + " = " +
                             std::to_string(other));
                std::vector<std::string> wrong = params;
                // The foreign account is written in the parameter's own form: a login record, a
                // JSON string or a bare number.
                wrong[slot] = p.type == ValueType::Record ? login(other)
                              : p.type == ValueType::Text ? json(std::to_string(other))
                                                          : std::to_string(other);
                const HttpAnswer a = call(m.name, joined(wrong));
                EXPECT_EQ(a.status, 403) << a.body;
            }
            // Counts parameters, not calls: each one is tried with both accounts.
            ++checked;
        }
    }
    // The 49 account parameters of the catalogue (of 48 methods) were all tried.
    EXPECT_EQ(checked, 49);
    // Nothing was added to the other account's basket on the way.
    EXPECT_EQ(
        server.query(
            QStringLiteral("SELECT count(*) FROM sepet WHERE carino = %1").arg(kOtherAccount)),
        QStringLiteral("0"));
}

// A line of another account is refused by the selection change, as by every basket change,
// and keeps its selection.
TEST_F(Conformance, SelectionChangeRefusesAnotherAccountsLine) {
    // The representative's token is kept while a dealer session adds a line to account 1001, and
    // then it is restored.
    const std::string token = RawHttp::sessionToken;
    RawHttp::sessionToken =
        RawHttp::signIn(server.port(), test::kDealerWorkstation, "DEMO", "1234");
    const HttpAnswer added =
        call("SepetEkle", "[" + login(kOtherAccount) + "," + std::to_string(kOtherAccount) + "," +
                              std::to_string(stokno) + R"(,"","",1,20,1,0,0,0])");
    ASSERT_EQ(added.body, R"({"result":1,"out":[]})");
    const std::string line =
        server
            .query(QStringLiteral("SELECT max(sirano) FROM sepet WHERE carino = %1")
                       .arg(kOtherAccount))
            .toStdString();
    RawHttp::sessionToken = token;
    // The line belongs to account 1001, so the representative's selection change must be refused.
    // The line's `sec` must still read 1 afterwards.
    const HttpAnswer a = call("SepetSecimGuncelle", "[" + line + ",0]");
    EXPECT_EQ(a.status, 403) << a.body;
    EXPECT_EQ(server.query(QStringLiteral("SELECT sec FROM sepet WHERE sirano = %1")
                               .arg(QString::fromStdString(line))),
              QStringLiteral("1"));
    // The session's own line changes.
    EXPECT_EQ(call("SepetSecimGuncelle", "[" + addLine() + ",0]").status, 200);
}

}  // namespace

// A record naming its account twice was checked on the first value and acted on with the
// last. Every body naming one member twice, at any depth, is refused before anything runs.
TEST_F(Conformance, ABodyNamingAMemberTwiceIsRefusedBeforeAnythingRuns) {
    // The other account has a basket line that a doubled record must not reach.
    const std::string dealer =
        RawHttp::signIn(server.port(), test::kDealerWorkstation, "DEMO", "1234");
    // The dealer's token is passed to this one call only, so the shared session stays the
    // representative's.
    ASSERT_FALSE(dealer.empty());
    ASSERT_EQ(call("SepetEkle",
                   "[" + login(kOtherAccount) + "," + std::to_string(kOtherAccount) + "," +
                       std::to_string(stokno) + R"(,"","",1,20,)" + fiyat + ",0,0,0]",
                   dealer)
                  .body,
              R"({"result":1,"out":[]})");
    const auto otherBasket = [&] {
        return server.query(
            QStringLiteral("SELECT count(*) FROM sepet WHERE carino = %1").arg(kOtherAccount));
    };
    ASSERT_EQ(otherBasket(), QStringLiteral("1"));

    const std::string own = std::to_string(kAccount), other = std::to_string(kOtherAccount);
    const std::string doubled[] = {
        R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":)" + own +
            R"(,"FCARINO":)" + other + "}}",
        R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":)" + other +
            R"(,"FCARINO":)" + own + "}}",
        // An escaped spelling is the same name.
        R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":)" + own +
            R"(,"FCARIN\u004F":)" + other + "}}",
        R"({"type":"baglantiu.TSonucBilgisi","type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":)" +
            own + "}}",
    };
    int records = 0;
    for (const MethodSpec& m : remote::kMethodCatalogue) {
        SCOPED_TRACE(std::string(m.name));
        const std::vector<std::string> params = validParams(m);
        // The parameter list itself named twice.
        const std::string body = R"({"params":)" + joined(params) + R"(,"params":[]})";
        {
            RawHttp http(server.port());
            http.send(RawHttp::post(std::string(m.name), body));
            const auto a = http.answer();
            ASSERT_TRUE(a);
            EXPECT_EQ(a->status, 400) << a->body;
            EXPECT_NE(a->message().find("\"params\""), std::string::npos) << a->message();
        }
        std::size_t at = 0;
        for (std::size_t i = 0; i < m.paramCount; ++i) {
            const ParamSpec& p = m.params[i];
            if (p.direction != Direction::In)
                continue;
            const std::size_t slot = at++;
            // Only login-record parameters get the doubled records; `at` still counts every
            // in-parameter so that `slot` stays right.
            if (p.type != ValueType::Record || p.recordType != remote::kTSonucBilgisi)
                continue;
            ++records;
            for (const std::string& record : doubled) {
                std::vector<std::string> twice = params;
                twice[slot] = record;
                const HttpAnswer a = call(m.name, joined(twice));
                EXPECT_EQ(a.status, 400) << record << " " << a.body;
            }
        }
    }
    // More than 20 login-record parameters must have been tried, and the foreign basket must still
    // hold only its one line.
    EXPECT_GT(records, 20);
    EXPECT_EQ(otherBasket(), QStringLiteral("1"));

    // A sign-in naming its user twice.
    RawHttp http(server.port());
    // A sign-in body naming `user` twice is refused with 400 as well.
    http.send(RawHttp::session(
        R"({"workstation":"KVDEMO-BAYI-0","user":"YOK","user":"DEMO","password":"1234"})"));
    const auto a = http.answer();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 400) << a->body;
}
