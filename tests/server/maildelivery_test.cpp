// The outbox delivered: requests and mails go from the real server through libcurl to a local
// SMTP sink (support/SmtpSink.h), whose own parser reads every message it accepts. Refusals,
// a relay that is down, a server killed or stopped in the middle, and no relay at all.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/CommaText.h"
#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"
#include "remote/mobilstokunit.h"
#include "support/ChildProcess.h"
#include "support/SignIn.h"
#include "support/SmtpSink.h"
#include "support/TestServer.h"

using namespace kv;

namespace {

constexpr const char* kFrom = "b2b@kaveltrim.example";
constexpr const char* kTo = "siparis@dagitici.example";

// Waits (polling) up to a minute for the condition.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class MailDelivery : public ::testing::Test {
  protected:
    // The serve options of a relay at the sink, retried after 100 ms, 200 ms, at most 400 ms.
    QStringList relay(const QStringList& more = {}) const {
        return QStringList{QStringLiteral("--smtp-url"),          sink.url(),
                           QStringLiteral("--smtp-from"),         QString::fromLatin1(kFrom),
                           QStringLiteral("--smtp-to"),           QString::fromLatin1(kTo),
                           QStringLiteral("--smtp-retry-ms"),     QStringLiteral("100"),
                           QStringLiteral("--smtp-retry-max-ms"), QStringLiteral("400")} +
               more;
    }

    // A mail as the mail window sends it: the dealer's card fetched first, then the
    // seventeen texts with the body as comma text.
    void sendMail(const QString& subject, const QString& commaText,
                  const QString& sifre = QString()) {
        remote::ServerConnection conn;
        conn.setHostName(server.host());
        conn.setPort(QString::number(server.port()));
        test::signIn(conn, test::kDealerWorkstation);
        remote::TServerMethods1Client proxy(&conn);
        const QString id = QString::fromLatin1(test::kDealerWorkstation);
        const remote::TMobilCariBilgisi* card = proxy.MobilCariBilgisiGetir(0, id);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(proxy.MailGonserCariNormal(id, subject, card->CARIADI(), card->ADRES1(),
                                             card->ADRES2(), card->ILCE(), card->SEHIR(),
                                             card->TEL1(), card->FAX1(), card->VERGIDAIRESI(),
                                             card->VERGINO(), card->YETKILI(), card->KULLANICIADI(),
                                             sifre, card->MAIL(), QString(), commaText),
                  1);
    }

    // An account request of a workstation the server does not know (no session).
    void sendRequest(const QString& sifre) {
        remote::ServerConnection conn;
        conn.setHostName(server.host());
        conn.setPort(QString::number(server.port()));
        remote::TServerMethods1Client proxy(&conn);
        EXPECT_EQ(proxy.MailGonserCari(
                      QStringLiteral("KV-YENI-7"), QStringLiteral("B2B Yeni Kullanıcı İstek"),
                      QStringLiteral("Yıldız Oto Yedek Parça Şişli Çağlayan Ürünleri Ticaret "
                                     "Limited Şirketi"),
                      QStringLiteral("Sanayi Sitesi 4. Blok No: 12"), QString(),
                      QStringLiteral("Çankaya"), QStringLiteral("ANKARA"),
                      QStringLiteral("0312 555 12 12"), QString(), QStringLiteral("Kavaklıdere"),
                      QStringLiteral("9990001112"), QStringLiteral("Şükrü Yıldız"),
                      QStringLiteral("YILDIZ"), sifre, QStringLiteral(" info@yildizoto.com.tr "),
                      QStringLiteral("Öz Ambar")),
                  1);
    }

    // The mail's delivery columns: durum|deneme|son_hata.
    QString state(int id = 1) const {
        return server.query(
            QStringLiteral("SELECT durum, deneme, son_hata FROM posta_kutusu WHERE id = %1")
                .arg(id));
    }
    int attempts(int id = 1) const {
        return server.query(QStringLiteral("SELECT deneme FROM posta_kutusu WHERE id = %1").arg(id))
            .toInt();
    }
    QString outbox() const { return server.admin({QStringLiteral("outbox")}); }
    bool arrived(std::size_t n) {
        return eventually([&] { return sink.messages().size() >= n; });
    }
    // Once the server has stopped nothing more can come: exactly `n` messages.
    void expectExactly(std::size_t n) {
        EXPECT_EQ(server.stop(), 0);
        EXPECT_EQ(sink.messages().size(), n);
    }

    // The lines of a message's text after "Mesaj:".
    static QStringList messageLines(const QJsonObject& m) {
        const QString body = m[QStringLiteral("body")].toString();
        const qsizetype at = body.indexOf(QStringLiteral("\nMesaj:\n"));
        if (at < 0)
            return {QStringLiteral("<no Mesaj: section>")};
        QStringList lines = body.mid(at + 8).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();  // the text's final line break
        return lines;
    }

    test::SmtpSink sink;
    test::TestServer server;
};

}  // namespace

// The Turkish letters of the subject and of every line survive, whatever the comma text holds;
// the headers are what a mail reader needs, and the password is nowhere in the message.
TEST_F(MailDelivery, AMailArrivesWithItsTurkishSubjectAndLines) {
    sink.start();
    server.startOnFreePort(relay());
    // The body as typed into the mail window, sent as the window sends it.
    const auto typed = [](const char* text) {
        return platform::commaText(platform::textLines(QString::fromUtf8(text)));
    };
    const struct {
        const char* subject;
        QString commaText;
        QStringList lines;
    } cases[] = {
        {"Şubat siparişi: ığüşöç İĞÜŞÖÇ",
         typed("Merhaba\nFren balatası 12 adet, ayna camı 3 adet\n\"Acil\" değil\nTeşekkürler"),
         {"Merhaba", "Fren balatası 12 adet, ayna camı 3 adet", "\"Acil\" değil", "Teşekkürler"}},
        {"Boş satırlar", typed("Birinci\n\n \nSon\n\n"), {"Birinci", "", " ", "Son", ""}},
        {"Tek boş satır", typed("\n"), {""}},
        {"Boş metin", typed(""), {"(boş)"}},
        {"Sekme", typed("a\tb\r\nc"), {"a\tb", "c"}},
        // Not what the mail window writes: shown as it came, nothing lost.
        {"Bozuk",
         QStringLiteral("\"kapanmamış tırnak,ğ"),
         {"(Metin satırlarına ayrılamadı; gönderildiği gibi:)", "\"kapanmamış tırnak,ğ"}},
    };
    EXPECT_EQ(cases[2].commaText, QStringLiteral("\"\""));
    for (const auto& c : cases)
        sendMail(QString::fromUtf8(c.subject), c.commaText, QStringLiteral("Gizli-Şifre-77"));
    const std::size_t n = std::size(cases);
    ASSERT_TRUE(arrived(n)) << outbox().toStdString();
    expectExactly(n);

    // One message per mail, in the order sent (one worker, oldest due first).
    const auto messages = sink.messages();
    QStringList ids;
    for (std::size_t i = 0; i < n; ++i) {
        const QJsonObject& m = messages[i];
        SCOPED_TRACE(cases[i].subject);
        EXPECT_EQ(m[QStringLiteral("subject")].toString(), QString::fromUtf8(cases[i].subject));
        EXPECT_EQ(messageLines(m), cases[i].lines);
        EXPECT_EQ(m[QStringLiteral("defects")].toArray().size(), 0);
        EXPECT_EQ(m[QStringLiteral("mail_from")].toString(), QString::fromLatin1(kFrom));
        EXPECT_EQ(m[QStringLiteral("rcpt_tos")].toArray().toVariantList(),
                  QVariantList{QString::fromLatin1(kTo)});
        EXPECT_EQ(m[QStringLiteral("from")].toString(), QString::fromLatin1(kFrom));
        EXPECT_EQ(m[QStringLiteral("to")].toString(), QString::fromLatin1(kTo));
        EXPECT_EQ(m[QStringLiteral("reply_to_decoded")].toString(),
                  QStringLiteral("ÖZTÜRK OTO YEDEK PARÇA LTD. ŞTİ. <siparis@ozturkoto.com.tr>"));
        EXPECT_EQ(m[QStringLiteral("content_type")].toString(), QStringLiteral("text/plain"));
        EXPECT_EQ(m[QStringLiteral("charset")].toString(), QStringLiteral("utf-8"));
        EXPECT_EQ(m[QStringLiteral("mime_version")].toString(), QStringLiteral("1.0"));
        EXPECT_FALSE(m[QStringLiteral("date")].toString().isEmpty());
        EXPECT_LE(m[QStringLiteral("longest_line")].toInt(), 78);
        EXPECT_EQ(m[QStringLiteral("bare_line_feeds")].toInt(), 0);
        ids << m[QStringLiteral("message_id")].toString();
        // The dealer's fields under their labels, and who was signed in.
        const QString body = m[QStringLiteral("body")].toString();
        for (const char* line :
             {"Firma: ÖZTÜRK OTO YEDEK PARÇA LTD. ŞTİ.", "Adres: Sanayi Mah. 12. Sok. No: 4",
              "İlçe: Yenimahalle", "Şehir: ANKARA", "Telefon: 0312 385 11 20",
              "Vergi Dairesi: Ostim", "Vergi No: 6780012345", "Yetkili: Hüseyin Öztürk",
              "Kullanıcı Adı: DEMO", "E-posta: siparis@ozturkoto.com.tr",
              "Oturum açmış kullanıcı: DEMO (cari 120.01.001 ÖZTÜRK OTO YEDEK PARÇA LTD. ŞTİ.)",
              "Bilgisayar Kimliği: KVDEMO-BAYI-0"}) {
            EXPECT_TRUE(body.contains(QString::fromUtf8(line))) << line;
        }
        EXPECT_FALSE(QJsonDocument(m).toJson().contains("Gizli")) << "the password is sent on";
    }
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), qsizetype(n)) << "every mail has a Message-ID of its own";
    EXPECT_TRUE(ids[0].startsWith(QStringLiteral("<kaveltrim.1.")));
    EXPECT_TRUE(ids[0].endsWith(QStringLiteral("@kaveltrim.example>")));
}

// The account request: its title and company as the subject, the fields the form had, and its
// password left out. The relay's first refusal is retried.
TEST_F(MailDelivery, AnAccountRequestArrivesAfterARefusal) {
    sink.start({QStringLiteral("--refuse"), QStringLiteral("1")});
    server.startOnFreePort(relay());
    sendRequest(QStringLiteral("YeniŞifre-Qx7Z"));
    ASSERT_TRUE(arrived(1)) << outbox().toStdString();
    expectExactly(1);
    EXPECT_EQ(state().section(QLatin1Char('|'), 0, 1), QStringLiteral("gonderildi|2"));

    const QJsonObject m = sink.messages()[0];
    EXPECT_EQ(m[QStringLiteral("subject")].toString(),
              QStringLiteral("B2B Yeni Kullanıcı İstek - Yıldız Oto Yedek Parça Şişli Çağlayan "
                             "Ürünleri Ticaret Limited Şirketi"));
    EXPECT_EQ(m[QStringLiteral("reply_to_decoded")].toString(),
              QStringLiteral("Yıldız Oto Yedek Parça Şişli Çağlayan Ürünleri Ticaret Limited "
                             "Şirketi <info@yildizoto.com.tr>"));
    EXPECT_EQ(m[QStringLiteral("defects")].toArray().size(), 0);
    const QString body = m[QStringLiteral("body")].toString();
    for (const char* line :
         {"B2B Yeni Kullanıcı İstek", "Adres: Sanayi Sitesi 4. Blok No: 12", "İlçe: Çankaya",
          "Telefon: 0312 555 12 12", "Vergi Dairesi: Kavaklıdere", "Vergi No: 9990001112",
          "Yetkili: Şükrü Yıldız", "Kullanıcı Adı: YILDIZ", "E-posta: info@yildizoto.com.tr",
          "Kargo / Ambar: Öz Ambar", "Bilgisayar Kimliği: KV-YENI-7",
          "İstenen şifre güvenlik nedeniyle postaya yazılmaz."}) {
        EXPECT_TRUE(body.contains(QString::fromUtf8(line))) << line;
    }
    EXPECT_FALSE(body.contains(QStringLiteral("Faks"))) << "empty fields are left out";
    EXPECT_FALSE(body.contains(QStringLiteral("Oturum"))) << "a request has no session";
    EXPECT_FALSE(QJsonDocument(m).toJson().contains("Qx7Z")) << "the password is sent on";
}

// While the relay refuses, the mail stays queued with its attempts, the refusal and the next
// attempt in the outbox; once the relay takes mail again it arrives, once.
TEST_F(MailDelivery, ARefusedMailStaysQueuedAndArrivesOnceTheRelayRecovers) {
    const QString refusing = sink.file(QStringLiteral("refuse"));
    QFile flag(refusing);
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.write("451");
    flag.close();
    sink.start({QStringLiteral("--refuse-while"), refusing});
    server.startOnFreePort(relay());
    sendMail(QStringLiteral("Kuyrukta bekleyen"), QStringLiteral("Bir,İki"));

    ASSERT_TRUE(eventually([&] { return attempts() >= 3; })) << state().toStdString();
    const QString now = state();
    EXPECT_TRUE(now.startsWith(QStringLiteral("kuyrukta|")) ||
                now.startsWith(QStringLiteral("gonderiliyor|")))
        << now.toStdString();
    const QString listing = outbox();
    EXPECT_TRUE(listing.contains(QStringLiteral("durum: gönderilemiyor: ")) ||
                listing.contains(QStringLiteral("durum: gönderiliyor")))
        << listing.toStdString();
    EXPECT_TRUE(state().contains(QStringLiteral("451 Su anda alinamiyor")))
        << state().toStdString();
    EXPECT_TRUE(sink.messages().empty());

    ASSERT_TRUE(QFile::remove(refusing));
    ASSERT_TRUE(arrived(1)) << outbox().toStdString();
    expectExactly(1);
    EXPECT_TRUE(state().startsWith(QStringLiteral("gonderildi|")));
    EXPECT_TRUE(outbox().contains(QStringLiteral("durum: gönderildi ")));
    EXPECT_EQ(messageLines(sink.messages()[0]), (QStringList{"Bir", "İki"}));
}

// The state lives in the database: a server killed while its mail waits for a relay that is
// down sends it once both are back.
TEST_F(MailDelivery, AMailQueuedWhenTheServerIsKilledArrivesAfterTheRestart) {
    sink.start();
    sink.stop();
    // The port stays bound without listening: connections to it are refused, and no other
    // test's listener can take it meanwhile.
    const int hold = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(quint16(sink.port()));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(hold, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    server.startOnFreePort(relay());
    sendMail(QStringLiteral("Çöken sunucu"), QStringLiteral("Kaybolmamalı"));
    ASSERT_TRUE(eventually([&] {
        return state().startsWith(QStringLiteral("kuyrukta|")) && attempts() >= 2;
    })) << state().toStdString();
    EXPECT_TRUE(state().contains(QStringLiteral("Aktarıcıya iletilemedi")))
        << state().toStdString();
    server.kill();

    close(hold);
    sink.start({}, sink.port());
    server.startOnFreePort(relay());
    ASSERT_TRUE(arrived(1)) << outbox().toStdString();
    expectExactly(1);
    EXPECT_EQ(sink.messages()[0][QStringLiteral("subject")].toString(),
              QStringLiteral("Çöken sunucu"));
}

// An attempt under way when the server stops is cut short (the stop does not wait for the
// relay) and made again at the next start; one cut short by SIGKILL is made again as well.
TEST_F(MailDelivery, AnAttemptCutShortByAStopOrACrashIsMadeAgain) {
    sink.start({QStringLiteral("--stall"), QStringLiteral("2")});
    server.startOnFreePort(relay());
    sendMail(QStringLiteral("Yarıda kalan"), QStringLiteral("Yine de gelmeli"));
    ASSERT_TRUE(eventually([&] { return sink.stalls() == 1; })) << state().toStdString();
    EXPECT_TRUE(state().startsWith(QStringLiteral("gonderiliyor|1|"))) << state().toStdString();
    EXPECT_EQ(server.stop(), 0);
    EXPECT_TRUE(state().startsWith(QStringLiteral("kuyrukta|1|"))) << state().toStdString();

    server.startOnFreePort(relay());
    ASSERT_TRUE(eventually([&] { return sink.stalls() == 2; })) << state().toStdString();
    EXPECT_TRUE(state().startsWith(QStringLiteral("gonderiliyor|2|"))) << state().toStdString();
    server.kill();
    EXPECT_TRUE(state().startsWith(QStringLiteral("gonderiliyor|2|")));

    server.startOnFreePort(relay());
    ASSERT_TRUE(arrived(1)) << outbox().toStdString();
    expectExactly(1);
    EXPECT_TRUE(state().startsWith(QStringLiteral("gonderildi|3|"))) << state().toStdString();
}

// A permanent refusal (5xx) is retried up to --smtp-max-attempts, then the mail is given up
// and kept; requeue-mail puts it back.
TEST_F(MailDelivery, APermanentlyRefusedMailIsGivenUpAndCanBeRequeued) {
    const QString refusing = sink.file(QStringLiteral("refuse"));
    QFile flag(refusing);
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.write("550");
    flag.close();
    sink.start({QStringLiteral("--refuse-while"), refusing});
    server.startOnFreePort(relay({QStringLiteral("--smtp-max-attempts"), QStringLiteral("2")}));
    sendMail(QStringLiteral("Reddedilen"), QStringLiteral("Kalıcı ret"));
    ASSERT_TRUE(eventually([&] { return state().startsWith(QStringLiteral("basarisiz|2|")); }))
        << state().toStdString();
    EXPECT_TRUE(state().contains(QStringLiteral("550"))) << state().toStdString();
    EXPECT_TRUE(outbox().contains(QStringLiteral("durum: bırakıldı: 2 deneme")));
    EXPECT_EQ(server.stop(), 0);

    int code = -1;
    server.admin({QStringLiteral("requeue-mail"), QStringLiteral("7")}, &code);
    EXPECT_EQ(code, 1) << "no such failed mail";
    ASSERT_TRUE(QFile::remove(refusing));
    EXPECT_TRUE(server.admin({QStringLiteral("requeue-mail"), QStringLiteral("1")}, &code)
                    .contains(QStringLiteral("1 posta")));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(outbox().contains(QStringLiteral("durum: kuyrukta\n")));
    server.startOnFreePort(relay());
    ASSERT_TRUE(arrived(1)) << outbox().toStdString();
    expectExactly(1);
    EXPECT_TRUE(state().startsWith(QStringLiteral("gonderildi|1|"))) << state().toStdString();
}

// Without a relay the mails stay queued, and the outbox says why; a server started later with
// a relay sends them.
TEST_F(MailDelivery, WithoutARelayMailsStayQueued) {
    sink.start();
    server.startOnFreePort();
    sendMail(QStringLiteral("Ayarsız"), QStringLiteral("Bekler"));
    sendRequest(QStringLiteral("x"));
    const QString listing = outbox();
    EXPECT_TRUE(listing.startsWith(QStringLiteral("Aktarıcı: yok"))) << listing.toStdString();
    EXPECT_EQ(listing.count(QStringLiteral("durum: kuyrukta\n")), 2) << listing.toStdString();
    server.stop();
    EXPECT_EQ(state(1), QStringLiteral("kuyrukta|0|"));
    EXPECT_EQ(state(2), QStringLiteral("kuyrukta|0|"));
    EXPECT_TRUE(sink.messages().empty());

    server.startOnFreePort(relay());
    ASSERT_TRUE(arrived(2)) << outbox().toStdString();
    expectExactly(2);
    EXPECT_TRUE(outbox().contains(sink.url() + QStringLiteral(" (gönderen ")));
}

// A relay that asks for STARTTLS and a login: the password comes from a file, the relay's
// certificate is trusted through --smtp-ca-file.
TEST_F(MailDelivery, StartTlsAndLoginWithThePasswordFromAFile) {
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("sink.crt"));
    const QString key = dir.filePath(QStringLiteral("sink.key"));
    test::ChildProcess openssl;
    ASSERT_TRUE(openssl.start(
        QStringLiteral("/usr/bin/openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
         QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
         QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
         QStringLiteral("subjectAltName=IP:127.0.0.1")}));
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.standardError().toStdString();
    const QString passwordFile = dir.filePath(QStringLiteral("smtp-sifre"));
    QFile f(passwordFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("gizli posta şifresi\n");
    f.close();

    sink.start({QStringLiteral("--auth"), QStringLiteral("kaveltrim:gizli posta şifresi"),
                QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key});
    server.startOnFreePort(
        relay({QStringLiteral("--smtp-starttls"), QStringLiteral("--smtp-ca-file"), cert,
               QStringLiteral("--smtp-user"), QStringLiteral("kaveltrim"),
               QStringLiteral("--smtp-password-file"), passwordFile}));
    sendMail(QStringLiteral("Şifreli yol"), QStringLiteral("Gizli kanal"));
    ASSERT_TRUE(arrived(1)) << outbox().toStdString();
    expectExactly(1);
    const QJsonObject m = sink.messages()[0];
    EXPECT_TRUE(m[QStringLiteral("tls")].toBool());
    EXPECT_EQ(m[QStringLiteral("login")].toString(), QStringLiteral("kaveltrim"));
    EXPECT_FALSE(outbox().contains(QStringLiteral("gizli posta")));
}

// Options that make no relay are refused before the server listens, in Turkish.
TEST_F(MailDelivery, OptionsThatMakeNoRelayAreRefused) {
    const QString url = QStringLiteral("smtp://127.0.0.1:2525");
    const QString from = QString::fromLatin1(kFrom), to = QString::fromLatin1(kTo);
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--smtp-url", url, "--smtp-from", from}, "--smtp-from ve --smtp-to"},
        {{"--smtp-url", url, "--smtp-from", "bayi", "--smtp-to", to}, "posta adresleri olmalı"},
        {{"--smtp-url", "http://127.0.0.1", "--smtp-from", from, "--smtp-to", to},
         "smtp://SUNUCU[:PORT]"},
        {{"--smtp-url", "smtp://kullanici:sifre@127.0.0.1", "--smtp-from", from, "--smtp-to", to},
         "kullanıcı adı ya da şifre içeremez"},
        {{"--smtp-url", url, "--smtp-from", from, "--smtp-to", to, "--smtp-user", "u"},
         "birlikte verilmeli"},
        {{"--smtp-url", url, "--smtp-from", from, "--smtp-to", to, "--smtp-user", "u",
          "--smtp-password-file", "/yok/boyle/dosya"},
         "Şifre dosyası okunamadı"},
        {{"--smtp-to", to}, "yalnızca --smtp-url ile"},
        {{"--smtp-url", url, "--smtp-from", from, "--smtp-to", to, "--smtp-retry-ms", "5"},
         "--smtp-retry-ms 10 ile"},
        {{"--smtp-url", url, "--smtp-from", from, "--smtp-to", to, "--smtp-retry-ms", "1000",
          "--smtp-retry-max-ms", "500"},
         "küçük olamaz"},
    };
    for (const auto& c : cases) {
        test::ChildProcess p;
        QStringList args{QStringLiteral("serve"), QStringLiteral("--db"), server.dbPath(),
                         QStringLiteral("--port"), QStringLiteral("0")};
        ASSERT_TRUE(p.start(QStringLiteral(KV_SERVER_EXE), args + c.args));
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 1) << c.message;
        EXPECT_TRUE(QString::fromUtf8(p.standardError()).contains(QString::fromUtf8(c.message)))
            << p.standardError().toStdString();
        EXPECT_TRUE(p.standardOutput().isEmpty());
    }
}
