// Calls over HTTPS against the real server with throw-away certificates: the sign-in, a
// search and an order go through; a new connection resumes the TLS session; every
// certificate the client must not trust is refused with its reason and nothing is sent; plain
// HTTP carries no password off this computer unless the deployment allows it.
#include <gtest/gtest.h>

#include "platform/MemTable.h"
#include "remote/RemoteError.h"
#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"
#include "support/FaultRelay.h"
#include "support/TestCertificates.h"
#include "support/TestServer.h"

using namespace kv;
using remote::ServerConnection;

namespace {

std::unique_ptr<remote::TSonucBilgisi> login(int carino) {
    auto b = std::make_unique<remote::TSonucBilgisi>();
    b->setCARINO(carino);
    return b;
}

ServerConnection httpsTo(const test::TestServer& server, const QString& host,
                         const QString& caFile) {
    remote::ConnectionParams p;
    p.hostName = host;
    p.port = QString::number(server.port());
    p.tls = true;
    p.caFile = caFile;
    return ServerConnection(p);
}

void signIn(ServerConnection& c) {
    c.openSession(QString::fromLatin1(test::kDealerWorkstation), QStringLiteral("DEMO"),
                  QStringLiteral("1234"));
}

}  // namespace

TEST(Tls, SignInSearchAndOrderGoOverHttpsAndANewConnectionResumesTheSession) {
    const auto& certs = test::TestCertificates::get();
    ASSERT_TRUE(certs.made());
    test::TestServer server;
    server.start(certs.serverArgs("good"));
    for (const QString host : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}) {
        SCOPED_TRACE(host.toStdString());
        ServerConnection conn = httpsTo(server, host, certs.authority());
        signIn(conn);
        EXPECT_FALSE(conn.tlsResumed()) << "the first connection agrees its keys in full";
        remote::TServerMethods1Client proxy(&conn);
        const platform::MemTable& found = proxy.Kaveltrim(QStringLiteral("A"), login(1001));
        EXPECT_GT(found.rowCount(), 0);
        const int item =
            server.query(QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 1"))
                .toInt();
        ASSERT_EQ(
            proxy.SepetEkle(login(1001), 1001, item, QString(), QString(), 1, 20, 10, 0, 0, 0), 1);
        EXPECT_TRUE(proxy.SiparisKaydet(login(1001), 1001, 2, 3, QString(), 0, 301));
        conn.close();
        EXPECT_GT(proxy.TeslimVer().rowCount(), 0);
        EXPECT_TRUE(conn.tlsResumed()) << "the second connection resumes the first's session";
        EXPECT_EQ(conn.connectCount(), 2);
    }
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM siparisler")), QStringLiteral("2"));
}

TEST(Tls, ACertificateTheClientMustNotTrustIsRefusedWithItsReason) {
    const auto& certs = test::TestCertificates::get();
    ASSERT_TRUE(certs.made());
    struct Case {
        const char* certificate;  // the server's
        const char* host;
        const char* reason;
    } cases[] = {
        {"expired", "localhost",
         "Sunucunun kimliği doğrulanamadı: localhost sertifikasının süresi dolmuş. Bağlantı "
         "kurulmadı."},
        {"otherhost", "localhost",
         "Sunucunun kimliği doğrulanamadı: localhost sertifikası localhost adına verilmemiş. "
         "Bağlantı kurulmadı."},
        {"otherhost", "127.0.0.1",
         "Sunucunun kimliği doğrulanamadı: 127.0.0.1 sertifikası 127.0.0.1 adına verilmemiş. "
         "Bağlantı kurulmadı."},
        {"unknown", "localhost",
         "Sunucunun kimliği doğrulanamadı: localhost sertifikası tanınan bir sertifika "
         "makamınca verilmemiş. Bağlantı kurulmadı."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.certificate);
        test::TestServer server;
        server.start(certs.serverArgs(c.certificate));
        ServerConnection conn = httpsTo(server, QString::fromLatin1(c.host), certs.authority());
        try {
            signIn(conn);
            ADD_FAILURE() << "signed in";
        } catch (const remote::UnsafeConnection& e) {
            EXPECT_EQ(e.message().toStdString(), c.reason);
        }
        EXPECT_FALSE(conn.hasSession());
        EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM oturum_kayitlari")),
                  QStringLiteral("0"))
            << "nothing reached the server";
    }
}

TEST(Tls, PlainHttpCarriesNoPasswordOffThisComputerUnlessAllowed) {
    // A plain server asked for TLS: no TLS, nothing sent.
    test::TestServer server;
    server.start();
    ServerConnection conn = httpsTo(server, QStringLiteral("127.0.0.1"), QString());
    try {
        signIn(conn);
        ADD_FAILURE() << "signed in";
    } catch (const remote::UnsafeConnection& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("127.0.0.1 ile güvenli (TLS) bağlantı kurulamadı: ")))
            << e.message().toStdString();
    }

    // An address off this computer (a documentation address: nothing is there) over plain
    // HTTP: refused before any connection; allowed, it is tried (and cannot connect).
    remote::ConnectionParams p;
    p.hostName = QStringLiteral("192.0.2.10");
    p.port = QStringLiteral("9");
    p.connectTimeoutMs = 200;
    for (const bool allowed : {false, true}) {
        p.allowPlainHttp = allowed;
        ServerConnection plain(p);
        try {
            signIn(plain);
            ADD_FAILURE() << "signed in";
        } catch (const remote::UnsafeConnection& e) {
            EXPECT_FALSE(allowed);
            EXPECT_EQ(e.message(),
                      QStringLiteral("192.0.2.10 adresine şifresiz (http) bağlantıya izin "
                                     "verilmiyor: şifre ve oturum anahtarı açıkta giderdi. "
                                     "Sunucu adresi https olmalı."));
        } catch (const remote::ConnectFailed&) {
            EXPECT_TRUE(allowed);
        }
    }
}

// A peer that takes the connection and never answers the TLS handshake (a stalled proxy, a
// server that hangs): the sign-in gives up within the connection's time limit and says so.
TEST(Tls, AStalledHandshakeGivesUpAndSaysSo) {
    test::FaultRelay silent(9);  // never forwards: the server's port does not matter
    silent.setFault(test::FaultRelay::Fault::Silent);
    remote::ConnectionParams p;
    p.hostName = QStringLiteral("127.0.0.1");
    p.port = QString::number(silent.serverPort());
    p.tls = true;
    p.connectTimeoutMs = 300;
    ServerConnection conn(p);
    try {
        signIn(conn);
        ADD_FAILURE() << "signed in";
    } catch (const remote::ConnectFailed& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sunucuya bağlanılamadı (127.0.0.1:%1): TLS el "
                                              "sıkışması zaman aşımına uğradı")
                                   .arg(silent.serverPort()))
            << e.message().toStdString();
    }
    EXPECT_FALSE(conn.hasSession());
}
