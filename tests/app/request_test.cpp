/*
 * Drives the request window Tkullanicikayit against the test server. Yeni opens a blank new-user
 * request and Ac a password-change request prefilled from the server; Button2Click checks the
 * required fields and sends. Sent requests are read back through outbox() from the server's
 * posta_kutusu table, each row a JSON array of [name, value] pairs, and through the admin outbox
 * listing. SetUp points the connection at the server and fixes the workstation id in the
 * environment, which the window shows and sends as idsi. A DialogWatcher records every warning and
 * confirmation box.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "communication/Tkullanicikayit.h"
#include "platform/PasswordHash.h"
#include "support/DialogWatcher.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv;
using communication::Tkullanicikayit;

namespace {

class Request : public test::ServerTest {
  protected:
    void SetUp() override {
        test::ServerTest::SetUp();
        // Set before any window is created; the window shows it in lblid and sends it as idsi.
        env.set("KAVELTRIM_WORKSTATION_ID", QString::fromLatin1(test::kDealerWorkstation));
        bagc.setHostName(server.host());
        bagc.setPort(QString::number(server.port()));
        bilgi.setADI(QStringLiteral("DEMO"));
        bilgi.setCariAdi(QStringLiteral("ÖZTÜRK OTO YEDEK PARÇA LTD. ŞTİ."));
    }
    // Fills exactly the nine checked fields; adres2, fax, vd, vn and kargoambar stay empty and are
    // sent as "".
    static void fillRequired(Tkullanicikayit& w) {
        w.firmaadi->setText(QStringLiteral("Yıldız Oto Yedek Parça"));
        w.adres1->setText(QStringLiteral("Sanayi Sitesi 4. Blok No: 12"));
        w.ilce->setText(QStringLiteral("Çankaya"));
        w.sehir->setText(QStringLiteral("ANKARA"));
        w.telefon->setText(QStringLiteral("0312 555 12 12"));
        w.yetkili->setText(QStringLiteral("Şükrü Yıldız"));
        w.kullaniciadi->setText(QStringLiteral("YILDIZ"));
        w.sifre->setText(QStringLiteral("gizli 1"));
        w.mail->setText(QStringLiteral("info@yildizoto.com.tr"));
    }
    // The requests in the server's outbox, each as its list of (name, value).
    std::vector<std::vector<std::pair<std::string, std::string>>> outbox() {
        std::vector<std::vector<std::pair<std::string, std::string>>> out;
        const QString rows =
            server.query(QStringLiteral("SELECT alanlar FROM posta_kutusu ORDER BY id"));
        // One row per line; dropping empty parts makes an empty outbox an empty vector.
        for (const QString& row : rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            rapidjson::Document d;
            const QByteArray json = row.toUtf8();
            d.Parse(json.constData());
            std::vector<std::pair<std::string, std::string>> fields;
            // Each element is a two-item array, name then value, both strings.
            for (const auto& p : d.GetArray())
                fields.emplace_back(p[0].GetString(), p[1].GetString());
            out.push_back(fields);
        }
        return out;
    }

    remote::ServerConnection bagc;
    remote::TSonucBilgisi bilgi;
    test::DialogWatcher watcher;
};

}  // namespace

TEST_F(Request, RequiredFieldsAreCheckedInOrder) {
    std::unique_ptr<Tkullanicikayit> w(Tkullanicikayit::Yeni(nullptr, bilgi, bagc));
    w->show();
    struct Case {
        // Pointer to member, so one loop can blank each field in turn.
        QLineEdit* Tkullanicikayit::*field;
        const char* message;
    } cases[] = {
        {&Tkullanicikayit::firmaadi, "Firma Adı boş olamaz !"},
        {&Tkullanicikayit::adres1, "Adres boş olamaz !"},
        {&Tkullanicikayit::ilce, "İlçe Adı boş olamaz !"},
        {&Tkullanicikayit::sehir, "Şehir Adı boş olamaz !"},
        {&Tkullanicikayit::telefon, "Telefon  boş olamaz !"},
        {&Tkullanicikayit::yetkili, "Yetkili  boş olamaz !"},
        {&Tkullanicikayit::kullaniciadi, "Kullanıcı  boş olamaz !"},
        {&Tkullanicikayit::sifre, "Şifre  boş olamaz !"},
        {&Tkullanicikayit::mail, "Mail  boş olamaz !"},
    };
    // Every required field filled but one (blanks only count as empty).
    for (const Case& c : cases) {
        fillRequired(*w);
        (w.get()->*c.field)->setText(QStringLiteral("   "));
        const int before = int(watcher.seen().size());
        w->Button2Click();
        ASSERT_EQ(int(watcher.seen().size()), before + 1);
        EXPECT_EQ(watcher.seen().last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(watcher.seen().last().title, QStringLiteral("Uyarı"));
        // The warning also moves focus to the offending field.
        EXPECT_EQ(w->focusWidget(), w.get()->*c.field) << c.message;
    }
    // The first empty field wins.
    w->firmaadi->clear();
    // With two fields empty, the earlier one in check order is reported.
    w->mail->clear();
    w->Button2Click();
    EXPECT_EQ(watcher.seen().last().text, QStringLiteral("Firma Adı boş olamaz !"));
    // No failed check sends anything.
    EXPECT_TRUE(outbox().empty());
}

TEST_F(Request, NewUserRequestSendsTheSixteenTextsAsTypedTwice) {
    std::unique_ptr<Tkullanicikayit> w(Tkullanicikayit::Yeni(nullptr, bilgi, bagc));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("B2B İstek Formu"));
    EXPECT_EQ(w->lblid->text(), QStringLiteral("Bilgisayar ID: KVDEMO-BAYI-0"));
    EXPECT_TRUE(w->firmaadi->text().isEmpty());
    fillRequired(*w);
    // Surrounding blanks pass the check yet are sent unchanged.
    w->firmaadi->setText(QStringLiteral("  Yıldız Oto  "));
    w->Button2Click();
    // The window stays usable after a send, so a second click sends a second request.
    w->Button2Click();
    ASSERT_EQ(watcher.seen().size(), 2);
    EXPECT_EQ(watcher.seen()[0].text, QStringLiteral("İsteğiniz Gönderildi!"));
    EXPECT_EQ(watcher.seen()[0].title, QStringLiteral("Bilgi"));

    const auto mails = outbox();
    ASSERT_EQ(mails.size(), 2u) << "two requests from one window";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"idsi", "KVDEMO-BAYI-0"},
        {"baslik", "B2B Yeni Kullanıcı İstek"},
        {"firmaadi", "  Yıldız Oto  "},
        {"adres1", "Sanayi Sitesi 4. Blok No: 12"},
        {"adres2", ""},
        {"ilce", "Çankaya"},
        {"sehir", "ANKARA"},
        {"telefon", "0312 555 12 12"},
        {"fax", ""},
        {"vd", ""},
        {"vn", ""},
        {"yetkili", "Şükrü Yıldız"},
        {"kullaniciadi", "YILDIZ"},
        {"sifre", "(özet)"},
        {"mail", "info@yildizoto.com.tr"},
        {"kargoambar", ""},
    };
    // The requested password is kept only as its hash, a fresh one each time.
    for (auto mail : mails) {
        ASSERT_EQ(mail.size(), expected.size());
        // Index 13 is sifre in the expected order.
        const QString hash = QString::fromStdString(mail[13].second);
        EXPECT_TRUE(platform::passwordMatches(hash, QStringLiteral("gizli 1"))) << mail[13].second;
        // The hash is checked above and then replaced, so the rest compares exactly.
        mail[13].second = "(özet)";
        EXPECT_EQ(mail, expected);
    }
    // The same password gives two different hashes, so each send hashes anew.
    EXPECT_NE(mails[0][13].second, mails[1][13].second);
    EXPECT_TRUE(server.admin({QStringLiteral("outbox")})
                    .contains(QStringLiteral("B2B Yeni Kullanıcı İstek")));
}

TEST_F(Request, PasswordChangeIsPrefilledFromTheServer) {
    // Ac fetches the account's details over this signed-in connection.
    test::signIn(bagc, test::kDealerWorkstation);
    std::unique_ptr<Tkullanicikayit> w(Tkullanicikayit::Ac(nullptr, bilgi, bagc));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Şifre Değiştirme İsteği"));
    EXPECT_EQ(w->kullaniciadi->text(), QStringLiteral("DEMO"));
    EXPECT_EQ(w->firmaadi->text(), QStringLiteral("ÖZTÜRK OTO YEDEK PARÇA LTD. ŞTİ."));
    // Address and tax fields come from the server's demo account, not from bilgi.
    EXPECT_EQ(w->adres1->text(), QStringLiteral("Sanayi Mah. 12. Sok. No: 4"));
    EXPECT_EQ(w->ilce->text(), QStringLiteral("Yenimahalle"));
    EXPECT_EQ(w->sehir->text(), QStringLiteral("ANKARA"));
    EXPECT_EQ(w->telefon->text(), QStringLiteral("0312 385 11 20"));
    EXPECT_EQ(w->vd->text(), QStringLiteral("Ostim"));
    EXPECT_EQ(w->vn->text(), QStringLiteral("6780012345"));
    EXPECT_TRUE(w->yetkili->text().isEmpty());
    EXPECT_TRUE(w->sifre->text().isEmpty());

    w->yetkili->setText(QStringLiteral("Hüseyin Öztürk"));
    w->sifre->setText(QStringLiteral("YENI1"));
    w->mail->setText(QStringLiteral("h@ozturkoto.com.tr"));
    w->Button2Click();
    const auto mails = outbox();
    ASSERT_EQ(mails.size(), 1u);
    // Index 1 is baslik, which names the kind of request.
    EXPECT_EQ(mails[0][1].second, "Şifre Değiştirme İsteği");

    // The outbox shows how to apply the password, never the password or its hash; applied,
    // it is the user's.
    const QString listing = server.admin({QStringLiteral("outbox")});
    EXPECT_TRUE(listing.contains(QStringLiteral(
        "sifre: (özet olarak saklı; uygulamak için: set-password --user KULLANICI --from-mail 1)")))
        << listing.toStdString();
    EXPECT_FALSE(listing.contains(QStringLiteral("YENI1")));
    EXPECT_FALSE(listing.contains(QStringLiteral("$argon2id$")));
    int code = -1;
    // Applies the password from mail 1 to user DEMO; the stored hash then matches it.
    server.admin({QStringLiteral("set-password"), QStringLiteral("--user"), QStringLiteral("DEMO"),
                  QStringLiteral("--from-mail"), QStringLiteral("1")},
                 &code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(platform::passwordMatches(
        server.query(QStringLiteral("SELECT sifre FROM kullanicilar WHERE adi = 'DEMO'")),
        QStringLiteral("YENI1")));
    server.admin({QStringLiteral("set-password"), QStringLiteral("--user"), QStringLiteral("DEMO"),
                  QStringLiteral("--from-mail"), QStringLiteral("7")},
                 &code);
    // There is no mail 7, and the command answers with code 1.
    EXPECT_EQ(code, 1) << "no such mail";
}

TEST_F(Request, PasswordChangeWithoutAServerOpensWithNameAndCompanyOnly) {
    server.stop();
    std::unique_ptr<Tkullanicikayit> w(Tkullanicikayit::Ac(nullptr, bilgi, bagc));
    // Without a server, opening reports one connection warning and fills only name and company
    // from bilgi.
    ASSERT_EQ(watcher.seen().size(), 1);
    EXPECT_EQ(watcher.seen()[0].text,
              QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    EXPECT_EQ(w->kullaniciadi->text(), QStringLiteral("DEMO"));
    EXPECT_EQ(w->firmaadi->text(), QStringLiteral("ÖZTÜRK OTO YEDEK PARÇA LTD. ŞTİ."));
    EXPECT_TRUE(w->adres1->text().isEmpty());
}
