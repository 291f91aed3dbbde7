// Who may call what: sessions, the accounts a session may act for, passwords kept only as
// hashes, prices the server sets, and the limit on failed sign-ins; over raw HTTP on the
// real server.
#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <thread>

#include "RawHttp.h"
#include "support/ChildProcess.h"
#include "support/TestServer.h"

using namespace kv;
using test::HttpAnswer;
using test::RawHttp;

namespace {

constexpr int kDemo = 1001;    // DEMO's account; TEMSILCI1 (representative 1) serves it too
constexpr int kSahin = 1002;   // SAHIN's account, also a customer of representative 1
constexpr int kCagdas = 1003;  // a customer of representative 2 only

std::string rec(int carino) {
    return R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":)" +
           std::to_string(carino) + "}}";
}

HttpAnswer send(const test::TestServer& server, const std::string& request) {
    RawHttp http(server.port());
    EXPECT_TRUE(http.send(request));
    return http.answer().value_or(HttpAnswer{});
}

HttpAnswer call(const test::TestServer& server, const std::string& method,
                const std::string& params, const std::string& token) {
    return send(server, RawHttp::post(method, R"({"params":[)" + params + "]}", token));
}

HttpAnswer signInAnswer(const test::TestServer& server, const std::string& ws,
                        const std::string& user, const std::string& password) {
    return send(server, RawHttp::session(R"({"workstation":")" + ws + R"(","user":")" + user +
                                         R"(","password":")" + password + R"("})"));
}

// The token of a sign-in that must succeed.
std::string signIn(const test::TestServer& server, const std::string& ws, const std::string& user,
                   const std::string& password) {
    const HttpAnswer a = signInAnswer(server, ws, user, password);
    EXPECT_EQ(a.status, 200) << a.body;
    rapidjson::Document d;
    d.Parse(a.body.c_str());
    return d.IsObject() && d.HasMember("token") ? d["token"].GetString() : std::string();
}

// Everything of the accounts that a refused call could have changed.
QString accountData(const test::TestServer& server) {
    return server.query(QStringLiteral(
        "SELECT 'sepet', sirano, carino, stokno, miktar, birimfiyat_kr, indirim1_onbinde, sec, "
        "verenid FROM sepet UNION ALL SELECT 'siparis', sirano, carino, verenid, aciklama, 0, 0, "
        "0, 0 FROM siparisler UNION ALL SELECT 'silinen', id, carino, sepetsirano, silen, 0, 0, "
        "0, 0 FROM sepet_silinenler UNION ALL SELECT 'satir', sirano, siparisno, stokno, miktar, "
        "bakiye, birimfiyat_kr, indirim1_onbinde, 0 FROM siparis_satirlari UNION ALL SELECT "
        "'cikis', count(*), 0, 0, 0, 0, 0, 0, 0 "
        "FROM oturum_kayitlari WHERE olay = 'cikis' ORDER BY 1, 2"));
}

class Access : public test::ServerTest {
  protected:
    void SetUp() override {
        test::ServerTest::SetUp();
        item = server
                   .query(QStringLiteral("SELECT stokno FROM stoklar WHERE kampanyali = 0 "
                                         "ORDER BY stokno LIMIT 1"))
                   .toStdString();
        demo = signIn(server, test::kDealerWorkstation, "DEMO", "1234");
        sahin = signIn(server, test::kKind3Workstation, "SAHIN", "3333");
    }
    // A line of the account's basket added by the account's own session; its number.
    std::string addLine(const std::string& token, int carino) {
        const HttpAnswer a = call(
            server, "SepetEkle",
            rec(carino) + "," + std::to_string(carino) + "," + item + R"(,"","",2,20,10,0,0,0)",
            token);
        EXPECT_EQ(a.body, R"({"result":1,"out":[]})");
        return server
            .query(QStringLiteral("SELECT max(sirano) FROM sepet WHERE carino = %1").arg(carino))
            .toStdString();
    }
    // An order of the account's own session with one line; its number.
    std::string placeOrder(const std::string& token, int carino) {
        addLine(token, carino);
        const HttpAnswer a =
            call(server, "SiparisKaydet",
                 rec(carino) + "," + std::to_string(carino) + R"(,2,3,"",0,301)", token);
        EXPECT_EQ(a.body, R"({"result":true,"out":[]})");
        return server
            .query(
                QStringLiteral("SELECT max(sirano) FROM siparisler WHERE carino = %1").arg(carino))
            .toStdString();
    }
    std::string item, demo, sahin;
};

TEST_F(Access, CallsForAnotherAccountWithoutASessionOrWithAForgedRecordChangeNothing) {
    const std::string ownOrder = placeOrder(demo, kDemo);
    const std::string victimsOrder = placeOrder(sahin, kSahin);
    const std::string own = addLine(demo, kDemo);
    const std::string victims = addLine(sahin, kSahin);
    const std::string line = R"(,"","",3,20,0.01,100,0,)";
    // The first invoice and collection of an account in the ledger.
    const auto document = [this](int carino, const char* tur) {
        return server
            .query(QStringLiteral("SELECT min(id) FROM cari_hareketler WHERE carino = %1 AND "
                                  "tur = '%2'")
                       .arg(carino)
                       .arg(QLatin1String(tur)))
            .toStdString();
    };
    const std::string ownInvoice = document(kDemo, "fatura");
    const std::string victimsInvoice = document(kSahin, "fatura");
    const std::string ownCollection = document(kDemo, "tahsilat");
    // The order line of an order and the balance change that names it, as the balances
    // window sends it: login record, item, line twice, quantities, barcode.
    const auto orderLine = [this](const std::string& siparis) {
        return server
            .query(QStringLiteral("SELECT sirano FROM siparis_satirlari WHERE siparisno = %1")
                       .arg(QString::fromStdString(siparis)))
            .toStdString();
    };
    const std::string barkod =
        server
            .query(QStringLiteral("SELECT barkod FROM stoklar WHERE stokno = %1")
                       .arg(QString::fromStdString(item)))
            .toStdString();
    const auto balance = [&](int carino, const std::string& satir, const char* adet,
                             const char* bakiye) {
        return rec(carino) + "," + item + "," + satir + "," + satir + "," + adet + "," + bakiye +
               ",\"" + barkod + "\"";
    };
    const std::string ownLine = orderLine(ownOrder), victimsLine = orderLine(victimsOrder);
    const std::string victimsCollection = document(kSahin, "tahsilat");
    struct Case {
        const char* method;
        std::string mine;    // the session's own call, accepted as before
        std::string other;   // another account by number (or by its line)
        std::string forged;  // the own number with a login record of another account
    } cases[] = {
        {"SepetVer", "1001", "1002", ""},
        {"YenilerVer", "1001", "1002", ""},
        {"KampanyaliVer", "1001,0", "1002,0", ""},
        {"Kaveltrim", R"("FREN",)" + rec(kDemo), "", R"("FREN",)" + rec(kSahin)},
        {"MobilCariBilgisiGetir", R"(0,"KVDEMO-BAYI-0")", R"(0,"KVDEMO-BAYI-3")", ""},
        {"SepetEkle", rec(kDemo) + ",1001," + item + line + "0",
         rec(kSahin) + ",1002," + item + line + "0", rec(kSahin) + ",1001," + item + line + "0"},
        {"SepetGuncelle", rec(kDemo) + ",1001," + item + line + own,
         rec(kSahin) + ",1002," + item + line + victims,
         rec(kSahin) + ",1001," + item + line + victims},
        {"SepetSecimGuncelle", own + ",1", victims + ",0", ""},
        {"SiparisKaydet", rec(kDemo) + R"(,1001,2,3,"",0,301)",
         rec(kDemo) + R"(,1002,2,3,"",0,301)", rec(kSahin) + R"(,1001,2,3,"",0,301)"},
        {"SepetSatirSil", rec(kDemo) + "," + own + R"(,"")", "",
         rec(kSahin) + "," + victims + R"(,"")"},
        {"SepetHepsiniSil", rec(kDemo), "", rec(kSahin)},
        {"CikisGonder", rec(kDemo), "", rec(kSahin)},
        {"KurlariAl", "", "", ""},
        {"KayanYaziGetir", "", "", ""},
        {"BannerResimVer", "", "", ""},
        // Published content: the adverts, announcements and documents are the same for every
        // session; the tab counts and a download name the account of their login record.
        {"AcilisReklamAdet", "", "", ""},
        {"AcilisREklamVer", "0", "", ""},
        {"AcilisEkranlarVer2", "", "", ""},
        {"BalonGetir", rec(kDemo), rec(kSahin), ""},
        {"DosyaListesi", "", "", ""},
        {"BelgeIndir2", "1," + rec(kDemo), "1," + rec(kSahin), ""},
        {"CariEkstreVer", "1001", "1002", ""},
        {"FaturaGetir", "1001," + ownInvoice, "1002," + victimsInvoice, ""},
        {"FaturaGetir", "1001," + ownInvoice, "1001," + victimsInvoice, ""},
        {"FaturaAltGetir", ownInvoice, victimsInvoice, ""},
        {"Tahsilat", ownCollection, victimsCollection, ""},
        // The customer summary report of an account on 31.12.2025.
        {"RaporGetir", R"(6,6,0,1001,"",46022,46022)", R"(6,6,0,1002,"",46022,46022)", ""},
        {"TeslimVer", "", "", ""},
        // The customer desk lists the session's own customers; its record names the customer
        // chosen last, and the counters come with a newly created record (account 0).
        {"CariAra", rec(kDemo) + R"(,"")", rec(kSahin) + R"(,"")", ""},
        {"CariSepetVer", rec(kDemo) + ",1", rec(kSahin) + ",1", ""},
        {"SepetSayisi", rec(kDemo), rec(kSahin), ""},
        {"TusSonuclariVer", rec(0), "", ""},
        {"TumSiparislerVer", "1001,0", "1002,0", ""},
        // Orders named by their number: another account's order is refused with its own
        // account's number too.
        {"OncekiSiparisler2", "1001", "1002", ""},
        {"SiparisAyrintisi", "1001," + ownOrder, "1002," + victimsOrder, "1001," + victimsOrder},
        {"SiparisAytintisiDip", "1001," + ownOrder, "1002," + victimsOrder, "1001," + victimsOrder},
        // The balances window names the order only (account 0).
        {"SiparisAytintisiDip", "0," + ownOrder, "0," + victimsOrder, ""},
        // Balances: a line of another account is refused with the own login record too.
        {"BakiyelerVer", "1001", "1002", ""},
        {"BakiyeDegistir", balance(kDemo, ownLine, "1", "1"),
         balance(kSahin, victimsLine, "1", "1"), balance(kDemo, victimsLine, "1", "1")},
        {"BakiyeDuzenle", balance(kDemo, ownLine, "2", "1"), balance(kSahin, victimsLine, "2", "2"),
         balance(kDemo, victimsLine, "2", "2")},
    };
    const QString before = accountData(server);
    const std::string expired(64, 'a');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(call(server, c.method, c.mine, "").status, 401);
        EXPECT_EQ(call(server, c.method, c.mine, expired).status, 401);
        if (!c.other.empty()) {
            const HttpAnswer a = call(server, c.method, c.other, demo);
            EXPECT_EQ(a.status, 403) << a.body;
            EXPECT_EQ(a.message(), "Bu cari hesap adına işlem yapma yetkiniz yok");
        }
        if (!c.forged.empty()) {
            EXPECT_EQ(call(server, c.method, c.forged, demo).status, 403);
        }
    }
    EXPECT_EQ(accountData(server), before);

    // The same calls with the right session are answered as before, in the table's order.
    for (const Case& c : cases) {
        const HttpAnswer a = call(server, c.method, c.mine, demo);
        EXPECT_EQ(a.status, 200) << c.method << ": " << a.body;
    }
    // The victim's line is where it was; the dealer's basket went into an order and away.
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM sepet WHERE carino = 1002")), "1");
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM siparisler WHERE carino = 1001")),
              "2");
}

// The methods of the catalogue whose account parameter (by number, as text or in a login
// record) the table above does not call: each is refused for another account with the
// account's own refusal, and served for the session's own.
TEST_F(Access, EveryAccountParameterNamesOnlyAnAccountTheSessionMayActFor) {
    const struct Case {
        const char* method;
        std::string mine;
        std::string other;
    } cases[] = {
        {"OncekiSiparisler", "1001", "1002"},
        {"Oncekiler", "1001", "1002"},
        {"CariEkstreVer2", "1001,46000,46022", "1002,46000,46022"},
        {"CariEkstreVer2Baslik", "1001,46000", "1002,46000"},
        {"QuovYenilerVer", "1001", "1002"},
        {"YenilerVerMobile", "1001", "1002"},
        {"QuovKampanyaliVer", "1001,0", "1002,0"},
        {"KampanyaliVermMobil", "1001,0", "1002,0"},
        {"SepetMobilVer", "1001", "1002"},
        {"BalonGetir2", "1001", "1002"},
        {"StokAra", R"("FREN","1001",0)", R"("FREN","1002",0)"},
        {"StokAra", R"("FREN"," 1001 ",0)", R"("FREN","1002x",0)"},
        {"StokAraTilso", R"("FREN",)" + rec(kDemo), R"("FREN",)" + rec(kSahin)},
        {"StokAraQuov", R"("FREN",)" + rec(kDemo), R"("FREN",)" + rec(kSahin)},
        {"MobilStokara", R"("FREN",)" + rec(kDemo) + ",0,5", R"("FREN",)" + rec(kSahin) + ",0,5"},
        {"MobilStokaraGeri", R"("FREN",)" + rec(kDemo) + ",0,5,null",
         R"("FREN",)" + rec(kSahin) + ",0,5,null"},
        {"MobilStokaraAdimli", R"("FREN",)" + rec(kDemo) + ",0,5,0,5",
         R"("FREN",)" + rec(kSahin) + ",0,5,0,5"},
        {"MobilStokNoAra", item + "," + rec(kDemo), item + "," + rec(kSahin)},
        {"RaporAlinanSiparisler", rec(kDemo) + ",46000,46022", rec(kSahin) + ",46000,46022"},
        {"RaporEnCokSatilanStoklar", rec(kDemo) + ",46000,46022", rec(kSahin) + ",46000,46022"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const HttpAnswer refused = call(server, c.method, c.other, demo);
        EXPECT_EQ(refused.status, 403) << refused.body;
        EXPECT_EQ(refused.message(), "Bu cari hesap adına işlem yapma yetkiniz yok");
        const HttpAnswer served = call(server, c.method, c.mine, demo);
        EXPECT_EQ(served.status, 200) << served.body;
    }
}

TEST_F(Access, InactiveAccountsCannotSignInAndAClosedAccountEndsItsSession) {
    // The right password of an inactive account: 403, apart from a wrong one.
    const HttpAnswer pasif = signInAnswer(server, test::kInactiveWorkstation, "PASIF", "5555");
    EXPECT_EQ(pasif.status, 403);
    EXPECT_EQ(pasif.message(), "Hesabınız kullanıma kapalı; lütfen firmamızla görüşün");
    for (const auto& [user, password] : {std::pair{"DEMO", "12345"}, std::pair{"SAHIN", "1234"}}) {
        const HttpAnswer a = signInAnswer(server, test::kDealerWorkstation, user, password);
        EXPECT_EQ(a.status, 401) << user;
        EXPECT_EQ(a.message(), "İstasyon, kullanıcı adı ya da şifre hatalı");
    }

    addLine(demo, kDemo);
    const QString before = accountData(server);
    server.admin({QStringLiteral("set-active"), QStringLiteral("--user"), QStringLiteral("DEMO"),
                  QStringLiteral("0")});
    EXPECT_EQ(call(server, "SepetVer", "1001", demo).status, 401);
    EXPECT_EQ(call(server, "SepetHepsiniSil", rec(kDemo), demo).status, 401);
    EXPECT_EQ(accountData(server), before);
    // Opened again, the account needs a new session: the old one has ended.
    server.admin({QStringLiteral("set-active"), QStringLiteral("--user"), QStringLiteral("DEMO"),
                  QStringLiteral("1")});
    EXPECT_EQ(call(server, "SepetVer", "1001", demo).status, 401);
    EXPECT_EQ(
        call(server, "SepetVer", "1001", signIn(server, test::kDealerWorkstation, "DEMO", "1234"))
            .status,
        200);
}

// The demo passwords, as server/README.md lists them.
const std::pair<const char*, const char*> kDemoPasswords[] = {
    {test::kDealerWorkstation, "1234"}, {test::kRep1Workstation, "1111"},
    {test::kRep2Workstation, "2222"},   {test::kKind3Workstation, "3333"},
    {test::kKind4Workstation, "4444"},  {test::kInactiveWorkstation, "5555"},
    {test::kBdmWorkstation, "6666"}};

QString dump(const test::TestServer& server) {
    test::ChildProcess p;
    p.start(QStringLiteral("/usr/bin/sqlite3"), {server.dbPath(), QStringLiteral(".dump")});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0);
    return QString::fromUtf8(p.standardOutput());
}

// Before sign-in the lookup tells only whether the workstation is known and the version the
// server expects; in the session of the workstation's own user it tells the whole record.
// Neither ever carries a password or its hash.
TEST_F(Access, NoAnswerAndNoDatabaseTextCarriesAPassword) {
    const auto fields = [](const HttpAnswer& a) {
        auto d = std::make_shared<rapidjson::Document>();
        d->Parse(a.body.c_str());
        EXPECT_TRUE(d->IsObject() && (*d)["result"].IsObject()) << a.body;
        return d;
    };
    for (const auto& [ws, password] : kDemoPasswords) {
        SCOPED_TRACE(ws);
        const HttpAnswer a = call(server, "BuyukGetir", std::string("\"") + ws + "\"", "");
        ASSERT_EQ(a.status, 200) << a.body;
        const auto d = fields(a);
        const auto& f = (*d)["result"]["fields"];
        EXPECT_TRUE(f["FVarmi"].GetBool());
        EXPECT_EQ(f["FVersion"].GetInt(), 1);
        for (const char* text : {"FSIFRE", "FADI", "FCariAdi", "Fcarikod", "FSaticiAdi",
                                 "FSaticiTelefon", "FSaticiMail", "FKullanicimail"})
            EXPECT_STREQ(f[text].GetString(), "") << text;
        for (const char* number : {"FCARINO", "FSirano", "FSaticiNo"})
            EXPECT_EQ(f[number].GetInt(), 0) << number;
        EXPECT_EQ(a.body.find("argon2"), std::string::npos);
    }
    // In DEMO's session, DEMO's workstation is answered whole; another user's is not.
    const HttpAnswer own = call(server, "BuyukGetir", R"("KVDEMO-BAYI-0")", demo);
    const auto d = fields(own);
    const auto& f = (*d)["result"]["fields"];
    EXPECT_STREQ(f["FADI"].GetString(), "DEMO");
    EXPECT_EQ(f["FCARINO"].GetInt(), kDemo);
    EXPECT_STRNE(f["FCariAdi"].GetString(), "");
    EXPECT_STREQ(f["FSIFRE"].GetString(), "");
    const HttpAnswer other = call(server, "BuyukGetir", R"("KVDEMO-BAYI-3")", demo);
    EXPECT_EQ(other.body.find("SAHIN"), std::string::npos) << other.body;
    EXPECT_EQ((*fields(other))["result"]["fields"]["FCARINO"].GetInt(), 0);
    const HttpAnswer card = call(server, "MobilCariBilgisiGetir", R"(0,"KVDEMO-BAYI-0")", demo);
    ASSERT_EQ(card.status, 200);
    EXPECT_NE(card.body.find(R"("FSIFRE":"")"), std::string::npos) << card.body;

    const QString text = dump(server);
    ASSERT_TRUE(text.contains(QStringLiteral("CREATE TABLE kullanicilar")));
    for (const auto& [ws, password] : kDemoPasswords)
        EXPECT_FALSE(text.contains(QStringLiteral("'%1'").arg(password))) << password;
}

TEST_F(Access, PlainPasswordsOfAnOlderDatabaseAreHashedAndAdminsSetNewOnes) {
    server.stop();
    // A database of the time before hashes: its password in plain text.
    test::ChildProcess p;
    p.start(QStringLiteral("/usr/bin/sqlite3"),
            {server.dbPath(), QStringLiteral("UPDATE kullanicilar SET sifre = '1234' WHERE adi = "
                                             "'DEMO'")});
    p.waitForFinished(30000);
    ASSERT_EQ(p.exitCode(), 0);
    server.start();
    EXPECT_FALSE(dump(server).contains(QStringLiteral("'1234'")));
    EXPECT_FALSE(signIn(server, test::kDealerWorkstation, "DEMO", "1234").empty());

    // Each new password ends the sessions opened before it, although the command runs as a
    // process of its own while the server holds the sessions; other users' stay.
    const std::string old = signIn(server, test::kDealerWorkstation, "DEMO", "1234");
    const std::string other = signIn(server, test::kKind3Workstation, "SAHIN", "3333");
    ASSERT_EQ(call(server, "SepetVer", "1001", old).status, 200);
    int code = -1;
    const QString made = server.admin(
        {QStringLiteral("reset-password"), QStringLiteral("--user"), QStringLiteral("DEMO")},
        &code);
    ASSERT_EQ(code, 0);
    const std::string fresh = made.trimmed().toStdString();
    EXPECT_EQ(fresh.size(), 10u);
    EXPECT_EQ(call(server, "SepetVer", "1001", old).status, 401);
    EXPECT_EQ(call(server, "SepetVer", "1002", other).status, 200);
    EXPECT_EQ(signInAnswer(server, test::kDealerWorkstation, "DEMO", "1234").status, 401);
    const std::string afterReset = signIn(server, test::kDealerWorkstation, "DEMO", fresh);
    EXPECT_EQ(call(server, "SepetVer", "1001", afterReset).status, 200);

    test::ChildProcess set;
    set.start(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"), QStringLiteral("printf 'Yeni Şifre 1\\n' | '%1' set-password "
                                                    "--db '%2' --user DEMO")
                                         .arg(QStringLiteral(KV_SERVER_EXE), server.dbPath())});
    set.waitForFinished(30000);
    ASSERT_EQ(set.exitCode(), 0) << set.standardError().toStdString();
    EXPECT_EQ(call(server, "SepetVer", "1001", afterReset).status, 401);
    EXPECT_FALSE(signIn(server, test::kDealerWorkstation, "DEMO", "Yeni Şifre 1").empty());
}

// The stored price of the account's newest line: unit price in kuruş | discount in
// hundredths of a percent | VAT in hundredths | giver.
QString newestLine(const test::TestServer& server, int carino) {
    return server.query(
        QStringLiteral("SELECT birimfiyat_kr, indirim1_onbinde, kdv_onbinde, verenid "
                       "FROM sepet WHERE carino = %1 ORDER BY sirano DESC LIMIT 1")
            .arg(carino));
}

TEST_F(Access, ADealersLineGetsTheAccountsPriceAndARepresentativesItsOwnWithinBounds) {
    const QString demoUser =
        server.query(QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = 'DEMO'"));
    const QString rep =
        server.query(QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = 'TEMSILCI1'"));
    const QStringList plain =
        server
            .query(QStringLiteral("SELECT stokno, listefiyat_kr, round(kdv * 100) FROM "
                                  "stoklar WHERE kampanyali = 0 ORDER BY stokno LIMIT 1"))
            .split(QLatin1Char('|'));
    const QStringList campaign =
        server
            .query(QStringLiteral(
                "SELECT stokno, kampfiyat_kr, maliyet_kr FROM stoklar "
                "WHERE kampanyali = 1 AND maliyet_para = '$' ORDER BY stokno LIMIT 1"))
            .split(QLatin1Char('|'));
    ASSERT_EQ(plain.size(), 3);
    ASSERT_EQ(campaign.size(), 3);
    const auto add = [&](const std::string& token, int carino, const QString& stokno,
                         const char* fiyat, const char* indirim) {
        return call(server, "SepetEkle",
                    rec(carino) + "," + std::to_string(carino) + "," + stokno.toStdString() +
                        R"(,"","",1,0,)" + fiyat + "," + indirim + ",77,0",
                    token)
            .body;
    };
    const std::string ok = R"({"result":1,"out":[])"
                           "}";

    // A dealer names 0,01 TL at 100 %, a VAT of 0 and a giver of 77: the server's values win.
    EXPECT_EQ(add(demo, kDemo, plain[0], "0.01", "100"), ok);
    EXPECT_EQ(newestLine(server, kDemo), QStringLiteral("%1|1250|%2|%3")
                                             .arg(plain[1].toDouble(), 0, 'f', 0)
                                             .arg(plain[2].toDouble(), 0, 'f', 0)
                                             .arg(demoUser));
    EXPECT_EQ(add(demo, kDemo, campaign[0], "0.01", "100"), ok);
    EXPECT_TRUE(newestLine(server, kDemo)
                    .startsWith(QStringLiteral("%1|0|").arg(campaign[1].toDouble(), 0, 'f', 0)));
    // An account whose code holds "BDM" gets a campaign item at its cost price.
    const std::string bdm = signIn(server, test::kBdmWorkstation, "BDM", "6666");
    server.admin({QStringLiteral("set-rates"), QStringLiteral("40"), QStringLiteral("45")});
    // 12,50 $ at 40 TL less the flat 18 % VAT: 500 ÷ 1,18 = 423,728... → 423,73.
    server.exec(QStringLiteral("UPDATE stoklar SET maliyet_kr = 1250, maliyet_para = '$' "
                               "WHERE stokno = %1")
                    .arg(campaign[0]));
    EXPECT_EQ(add(bdm, 1007, campaign[0], "0.01", "100"), ok);
    EXPECT_TRUE(newestLine(server, 1007).startsWith(QStringLiteral("42373|0|")))
        << newestLine(server, 1007).toStdString();

    // A representative sets price and discount for a customer, within the bounds.
    const std::string temsilci = signIn(server, test::kRep1Workstation, "TEMSILCI1", "1111");
    EXPECT_EQ(add(temsilci, kSahin, plain[0], "55.5", "7.5"), ok);
    EXPECT_TRUE(newestLine(server, kSahin).startsWith(QStringLiteral("5550|750|")));
    EXPECT_TRUE(newestLine(server, kSahin).endsWith(QLatin1Char('|') + rep));
    // The highest discount that is stored as less than 100 %.
    EXPECT_EQ(add(temsilci, kSahin, plain[0], "10", "99.994"), ok);
    EXPECT_TRUE(newestLine(server, kSahin).startsWith(QStringLiteral("1000|9999|")));
    const QString tenfold = QString::number(plain[1].toDouble() / 10 + 1, 'f', 2);
    for (const auto& [fiyat, indirim] : {std::pair<std::string, const char*>{"0.001", "0"},
                                         {"10", "100"},
                                         {"0", "0"},
                                         {tenfold.toStdString(), "0"},
                                         {"10", "-1"},
                                         {"10", "99.995"}}) {
        EXPECT_EQ(add(temsilci, kSahin, plain[0], fiyat.c_str(), indirim),
                  R"({"result":-1,"out":[])"
                  "}")
            << fiyat << " " << indirim;
    }
    // Not a customer of this representative.
    EXPECT_EQ(call(server, "SepetVer", std::to_string(kCagdas), temsilci).status, 403);

    // An order's giver is the session's user too.
    ASSERT_EQ(
        call(server, "SiparisKaydet", rec(kSahin) + R"(,1002,2,3,"",77,301)", temsilci).status,
        200);
    EXPECT_EQ(server.query(QStringLiteral("SELECT verenid FROM siparisler WHERE carino = 1002")),
              rep);
}

TEST(AccessLimits, FailedSignInsAndUnknownLookupsAreLimitedPerAddress) {
    test::TestServer server;
    server.start({QStringLiteral("--attempt-limit"), QStringLiteral("3")});
    EXPECT_EQ(signInAnswer(server, test::kDealerWorkstation, "DEMO", "0000").status, 401);
    EXPECT_EQ(signInAnswer(server, "KVDEMO-YOK", "DEMO", "1234").status, 401);
    EXPECT_EQ(call(server, "BuyukGetir", R"("KVDEMO-YOK-2")", "").status, 200);
    // Three failures: the address is refused every wrong attempt and unknown workstation...
    const HttpAnswer refused = signInAnswer(server, test::kDealerWorkstation, "DEMO", "0001");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(
        refused.message(),
        "Bu adresten çok fazla hatalı deneme yapıldı; lütfen 10 dakika sonra yeniden deneyin");
    EXPECT_EQ(signInAnswer(server, "KVDEMO-YOK", "DEMO", "1234").status, 429);
    EXPECT_EQ(call(server, "BuyukGetir", R"("KVDEMO-YOK-3")", "").status, 429);
    // ... but never the dealer's own workstation and right password: strangers at the same
    // address cannot lock it out.
    EXPECT_EQ(call(server, "BuyukGetir", R"("KVDEMO-BAYI-0")", "").status, 200);
    EXPECT_EQ(signInAnswer(server, test::kDealerWorkstation, "DEMO", "1234").status, 200);
    // Another address is not concerned.
    RawHttp other(server.port(), "127.0.0.2");
    other.send(
        RawHttp::session(R"({"workstation":"KVDEMO-BAYI-0","user":"DEMO","password":"0002"})"));
    EXPECT_EQ(other.answer().value_or(HttpAnswer{}).status, 401);
}

// Forgotten-password requests are limited on their own and never count as failed sign-ins.
TEST(AccessLimits, AForgottenPasswordDoesNotLockTheOfficeOut) {
    test::TestServer server;
    server.start({QStringLiteral("--attempt-limit"), QStringLiteral("2")});
    const auto forgot = [&](const char* ws) {
        return call(server, "SifremiUnuttum", std::string("\"") + ws + "\"", "");
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(forgot(test::kDealerWorkstation).status, 200) << i;
    // The workstation's fourth request of the day is refused, and nothing more is queued.
    EXPECT_EQ(forgot(test::kDealerWorkstation).status, 429);
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM posta_kutusu WHERE tur = 'sifre'")),
              QStringLiteral("3"));
    // A wrong password is still a first failure (401, not 429), the right one signs in.
    EXPECT_EQ(signInAnswer(server, test::kDealerWorkstation, "DEMO", "0000").status, 401);
    EXPECT_EQ(signInAnswer(server, test::kDealerWorkstation, "DEMO", "1234").status, 200);
}

TEST(AccessLimits, AnIdleSessionExpires) {
    test::TestServer server;
    server.start({QStringLiteral("--session-idle-seconds"), QStringLiteral("1")});
    const std::string token = signIn(server, test::kDealerWorkstation, "DEMO", "1234");
    EXPECT_EQ(call(server, "SepetVer", "1001", token).status, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    EXPECT_EQ(call(server, "SepetVer", "1001", token).status, 401);
}

}  // namespace
