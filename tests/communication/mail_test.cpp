// The mail window against the real server: what reaches the server's outbox, the checks
// before a send, and the window while a send runs.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "communication/Tmailform.h"
#include "support/DialogWatcher.h"
#include "support/SignIn.h"
#include "support/SmtpSink.h"
#include "support/TestServer.h"

using namespace kv;
using communication::Tmailform;

namespace {

// Each test gets its own server from ServerTest. It also gets a connection signed in as the dealer
// workstation and a login record for user DEMO on the dealer account. outbox() reads back what the
// server stored, and send() drives one send from the window.
class Mail : public test::ServerTest {
  protected:
    void SetUp() override {
        test::ServerTest::SetUp();
        // The stored mail's idsi field is expected to equal this same workstation id.
        env.set("KAVELTRIM_WORKSTATION_ID", QString::fromLatin1(test::kDealerWorkstation));
        bagc.setHostName(server.host());
        bagc.setPort(QString::number(server.port()));
        // Signing in uses the host and port set just above, so it has to come after them.
        test::signIn(bagc, test::kDealerWorkstation);
        // ADI is stored as the mail's kullaniciadi field; the company name comes from the server
        // for the account number.
        bilgi.setADI(QStringLiteral("DEMO"));
        bilgi.setCARINO(test::kDealerAccount);
    }
    // The mails in the server's outbox: subject and the named fields.
    struct Stored {
        QString baslik;
        // Every stored field keyed by its name, the subject among them.
        std::map<std::string, std::string> alanlar;
    };
    // Reads the alanlar column of every 'mail' row in id order, so the first send comes first.
    // Each row is a JSON array of name and value pairs, and an empty outbox gives an empty vector.
    std::vector<Stored> outbox() const {
        std::vector<Stored> out;
        const QString rows = server.query(
            QStringLiteral("SELECT alanlar FROM posta_kutusu WHERE tur = 'mail' ORDER BY id"));
        // The query returns one row per line; empty lines are skipped.
        for (const QString& row : rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            rapidjson::Document d;
            const QByteArray json = row.toUtf8();
            d.Parse(json.constData());
            Stored s;
            // Both members of each pair must be strings, since GetString is called on both.
            for (const auto& p : d.GetArray())
                s.alanlar[p[0].GetString()] = p[1].GetString();
            // operator[] inserts an empty baslik when a row has none, which would add one to the
            // field count checked later.
            s.baslik = QString::fromStdString(s.alanlar["baslik"]);
            out.push_back(s);
        }
        return out;
    }
    bool send(Tmailform& w) {
        // The spy is connected before the click, so a gonderildi emitted during the click is still
        // caught. Because it is created per call, its first emission belongs to this send.
        QSignalSpy done(&w, &Tmailform::gonderildi);
        w.Button2->click();
        if (!done.wait(30000))
            return false;
        // Returns false on a 30 s timeout, otherwise the signal's first argument.
        return done.front().front().toBool();
    }

    remote::ServerConnection bagc;
    remote::TSonucBilgisi bilgi;
    // Records the text of each message box the window shows.
    test::DialogWatcher watcher;
};

}  // namespace

// After a successful send the button is enabled again and the window stays open, so a second send
// with the same texts stores a second, identical mail.
TEST_F(Mail, TwoSendsReachTheServerWithTheAccountAndTheLinesAsCommaText) {
    std::unique_ptr<Tmailform> w(Tmailform::Ac(nullptr, bilgi, bagc));
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Mail Gönder"));
    w->baslik->setText(QStringLiteral(" Sipariş hakkında "));
    w->konu->setPlainText(QStringLiteral("Merhaba\nFren balatası ne zaman gelir?"));
    ASSERT_TRUE(send(*w));
    EXPECT_EQ(watcher.texts(), QStringList{QStringLiteral("Mail Gönderildi !")});
    EXPECT_TRUE(w->Button2->isEnabled());
    EXPECT_TRUE(w->isVisible());
    // Sends the subject and body left in the window from the first send.
    ASSERT_TRUE(send(*w));

    const auto mails = outbox();
    ASSERT_EQ(mails.size(), 2u);
    for (const auto& m : mails) {
        EXPECT_EQ(m.baslik, QStringLiteral(" Sipariş hakkında "));  // as typed
        auto a = m.alanlar;
        EXPECT_EQ(a["idsi"], test::kDealerWorkstation);
        // The body lines "Merhaba" and "Fren balatası ne zaman gelir?" become Merhaba,"Fren
        // balatası ne zaman gelir?"; only the second is quoted, because it holds blanks.
        EXPECT_EQ(a["konu"], "Merhaba,\"Fren balatası ne zaman gelir?\"");
        EXPECT_EQ(QString::fromStdString(a["firmaadi"]),
                  QStringLiteral("ÖZTÜRK OTO YEDEK PARÇA LTD. ŞTİ."));
        EXPECT_EQ(a["kullaniciadi"], "DEMO");
        EXPECT_EQ(a["kargoambar"], "");
        EXPECT_EQ(a.size(), 17u);
    }
}

// With both fields blank only the subject message appears. A body of only blanks and line breaks
// counts as blank too.
TEST_F(Mail, ABlankSubjectOrBodySendsNothing) {
    std::unique_ptr<Tmailform> w(Tmailform::Ac(nullptr, bilgi, bagc));
    w->show();
    // The subject is checked first, whatever the body holds.
    w->baslik->setText(QStringLiteral("   "));
    w->konu->setPlainText(QString());
    w->Button2->click();
    // The second click comes only after the first message has been seen, so the two messages keep
    // their order.
    ASSERT_TRUE(watcher.waitFor(1));
    w->baslik->setText(QStringLiteral("Konu"));
    w->konu->setPlainText(QStringLiteral(" \n \n"));
    w->Button2->click();
    ASSERT_TRUE(watcher.waitFor(2));
    EXPECT_EQ(watcher.texts(), (QStringList{QStringLiteral("Lütfen Başlık Giriniz !"),
                                            QStringLiteral("Lütfen Konu Giriniz !")}));
    EXPECT_TRUE(outbox().empty());
}

TEST_F(Mail, KapatWaitsForTheSendAndAFailedSendKeepsTheTexts) {
    std::unique_ptr<Tmailform> w(Tmailform::Ac(nullptr, bilgi, bagc));
    w->show();
    w->baslik->setText(QStringLiteral("Konu"));
    w->konu->setPlainText(QStringLiteral("Metin"));
    QSignalSpy done(w.get(), &Tmailform::gonderildi);
    w->Button2->click();
    // The send button is off as soon as the send starts.
    EXPECT_FALSE(w->Button2->isEnabled());
    // Kapat does nothing while a send runs; once gonderildi has come, it hides the window.
    w->Button1->click();  // while the send runs
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(done.wait(30000));
    w->Button1->click();
    EXPECT_FALSE(w->isVisible());

    // With the server gone the send fails after the connection message, and can be retried.
    server.stop();
    w->show();
    ASSERT_FALSE(send(*w));
    // mid(1) drops the success message of the first send. A failed send shows the connection
    // message first, then the send error.
    EXPECT_EQ(watcher.texts().mid(1),
              (QStringList{QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"),
                           QStringLiteral("Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !")}));
    EXPECT_EQ(w->baslik->text(), QStringLiteral("Konu"));
    EXPECT_EQ(w->konu->toPlainText(), QStringLiteral("Metin"));
    EXPECT_TRUE(w->Button2->isEnabled());
}

// From the window to the distributor's mailbox: the server configured with a relay delivers
// what the dealer typed, Turkish letters of subject and lines intact.
TEST_F(Mail, AMailFromTheWindowArrivesAtTheRelay) {
    test::SmtpSink sink;
    sink.start();
    // The server is restarted with relay options pointing at the sink, which was started first so
    // its url is known.
    server.stop();
    server.startOnFreePort({QStringLiteral("--smtp-url"), sink.url(), QStringLiteral("--smtp-from"),
                            QStringLiteral("b2b@kaveltrim.com.tr"), QStringLiteral("--smtp-to"),
                            QStringLiteral("siparis@kaveltrim.com.tr"),
                            QStringLiteral("--smtp-retry-ms"), QStringLiteral("100")});
    env.pointAt(server);
    // The restarted server listens on a new port, so the connection is pointed at it and signed in
    // again.
    bagc.setPort(QString::number(server.port()));
    test::signIn(bagc, test::kDealerWorkstation);

    std::unique_ptr<Tmailform> w(Tmailform::Ac(nullptr, bilgi, bagc));
    w->show();
    const QString subject = QStringLiteral("Çarşamba teslimatı için öğle saati");
    const QStringList lines = {QStringLiteral("İyi günler,"),
                               QStringLiteral("Şişli deposuna ığdır plakalı araçla gelinecek.")};
    w->baslik->setText(subject);
    w->konu->setPlainText(lines.join(QLatin1Char('\n')));
    ASSERT_TRUE(send(*w));
    // The relay delivers after gonderildi has come, so the sink is polled for up to 30 s, and its
    // error output is printed on failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.messages().size() == 1; }, 30000))
        << sink.standardError().toStdString();
    const QJsonObject m = sink.messages()[0];
    EXPECT_EQ(m[QStringLiteral("subject")].toString(), subject);
    const QString body = m[QStringLiteral("body")].toString();
    // Each line must appear whole, with a line break before and after it.
    for (const QString& line : lines)
        EXPECT_TRUE(body.contains(QLatin1Char('\n') + line + QLatin1Char('\n')))
            << body.toStdString();
}
