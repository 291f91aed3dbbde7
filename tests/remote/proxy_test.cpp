/*
 * Runs the client proxy and connection against a running test server. A proxy refuses a null
 * connection. It prepares one command per method and reuses it and the socket. It turns server
 * errors and broken sockets into RemoteError, and takes ownership of record arguments. ProxyTest
 * starts a server and signs in before each test, so every TEST_F works on a connection that
 * already holds a session. The Connection test needs no server: it uses a port that refuses, and
 * checks what a clone carries.
 */
#include <gtest/gtest.h>

#include "platform/MemTable.h"
#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"
#include "support/Refusal.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv::remote;

namespace {

class ProxyTest : public ::testing::Test {
  protected:
    // Host and port must be set before signIn, which signs in over this connection and leaves the
    // session on it for the test.
    void SetUp() override {
        server.start();
        conn.setHostName(server.host());
        conn.setPort(QString::number(server.port()));
        kv::test::signIn(conn, kv::test::kDealerWorkstation);
    }
    kv::test::TestServer server;
    ServerConnection conn;
};

}  // namespace

TEST(Proxy, MissingConnectionIsRefusedWithThePlatformText) {
    try {
        TServerMethods1Client proxy(nullptr);
        FAIL() << "a proxy without a connection was made";
    } catch (const RemoteError& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("Connection cannot be nil.  Make sure the connection has been opened."));
    }
}

TEST_F(ProxyTest, SecondCallReusesThePreparedCommandAndTheSocket) {
    TServerMethods1Client proxy(&conn);
    EXPECT_EQ(proxy.preparedCommandCount(), 0);
    // No command exists before the first call; the first EchoString prepares the one that later
    // EchoString calls reuse.
    EXPECT_EQ(proxy.command("EchoString"), nullptr);

    EXPECT_EQ(proxy.EchoString(QStringLiteral("Şanzıman dişlisi")),
              QStringLiteral("Şanzıman dişlisi"));
    const ServerMethodCommand* first = proxy.command("EchoString");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "TServerMethods1.EchoString");

    EXPECT_EQ(proxy.ReverseString(QStringLiteral("çığ")), QStringLiteral("ğıç"));
    EXPECT_EQ(proxy.EchoString(QString()), QString());
    EXPECT_EQ(proxy.command("EchoString"), first);
    // Two EchoString calls ran on the same command, so it counts 2 runs. ReverseString prepared
    // the second command, which gives the count of 2 below.
    EXPECT_EQ(first->executeCount(), 2);
    EXPECT_EQ(proxy.preparedCommandCount(), 2);
    EXPECT_EQ(conn.connectCount(), 1) << "every call of an open connection shares its socket";
}

TEST_F(ProxyTest, LoginRecordOfAKnownAndAnUnknownWorkstation) {
    TServerMethods1Client proxy(&conn);
    const TSonucBilgisi* known = proxy.BuyukGetir(QString::fromUtf8(kv::test::kDealerWorkstation));
    ASSERT_NE(known, nullptr);
    EXPECT_TRUE(known->Varmi());
    EXPECT_FALSE(known->ADI().isEmpty());
    EXPECT_GT(known->CARINO(), 0);
    EXPECT_EQ(known->Version(), 1);

    TSonucBilgisi mine;
    mine.Kopyala(*known);  // the caller's own copy outlives the proxy's result

    const TSonucBilgisi* unknown = proxy.BuyukGetir(QStringLiteral("BOYLE-BIR-ISTASYON-YOK"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_FALSE(unknown->Varmi());
    EXPECT_TRUE(mine.Varmi());
}

TEST_F(ProxyTest, ServerFailureSurfacesWithTheServersText) {
    TServerMethods1Client proxy(&conn);
    try {
        // A null login record makes the server answer 500, and its own text reaches the caller
        // unchanged.
        proxy.Kaveltrim(QStringLiteral("FL"), nullptr);
        FAIL() << "a search without its login record returned";
    } catch (const RemoteError& e) {
        EXPECT_EQ(e.httpStatus(), 500);
        EXPECT_EQ(e.message(), QStringLiteral("Arama için giriş bilgisi gerekli"));
    }
    // The connection stays usable after a server-side error.
    EXPECT_EQ(proxy.EchoString(QStringLiteral("x")), QStringLiteral("x"));
}

TEST_F(ProxyTest, AbsentRecordArgumentTravelsAsNullAndConsumedRecordIsGone) {
    TServerMethods1Client proxy(&conn);
    // A null login record passes the server's checks and the method runs (and logs nothing).
    const QString exits = QStringLiteral(
        "SELECT olay, sirano, carino, kimlik FROM "
        "oturum_kayitlari WHERE olay = 'cikis'");
    EXPECT_NO_THROW(proxy.CikisGonder(nullptr));
    EXPECT_EQ(server.query(exits), QString());

    TSonucBilgisi mine;
    mine.setSirano(7);
    mine.setCARINO(1001);
    mine.setBILGISAYARID(QStringLiteral("KVDEMO-BAYI-0"));
    auto copy = mine.kopya();
    proxy.CikisGonder(std::move(copy));
    EXPECT_EQ(copy, nullptr) << "the proxy consumes the record it is given";
    EXPECT_EQ(mine.Sirano(), 7) << "the caller's own record is untouched";
    // Logged for the session's user, whatever user the record names.
    const QString demo =
        server.query(QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi='DEMO'"));
    // The sirano column holds DEMO's number from kullanicilar, not the 7 set on the record, while
    // carino and kimlik come from the record.
    EXPECT_EQ(server.query(exits), QStringLiteral("cikis|%1|1001|KVDEMO-BAYI-0").arg(demo));
}

TEST_F(ProxyTest, BrokenServerConnectionIsAnException) {
    TServerMethods1Client proxy(&conn);
    EXPECT_EQ(proxy.EchoString(QStringLiteral("a")), QStringLiteral("a"));
    server.kill();
    // The kept socket is found broken; a read is sent again on a new one, which the stopped
    // server refuses.
    EXPECT_REFUSED(proxy.EchoString(QStringLiteral("b")), 0, "Sunucuya bağlanılamadı");
    // After the refused reconnect the connection reports itself closed, so a later call has to
    // open it again.
    EXPECT_FALSE(conn.isOpen());
}

TEST(Connection, RefusedPortFailsAtOnceAndCloneCarriesParameters) {
    ServerConnection conn;
    conn.setHostName(QStringLiteral("127.0.0.1"));
    conn.setPort(QStringLiteral("1"));
    // Status 0 means no HTTP answer came, and the message names the host and port that were tried.
    EXPECT_REFUSED(conn.open(), 0, "Sunucuya bağlanılamadı (127.0.0.1:1)");
    EXPECT_FALSE(conn.isOpen());

    conn.setHostName(QStringLiteral("sunucu.example"));
    const auto c = conn.clone();
    EXPECT_EQ(c->params().hostName, QStringLiteral("sunucu.example"));
    EXPECT_EQ(c->params().port, QStringLiteral("1"));
    // The clone carries the default context too, although this test never set it.
    EXPECT_EQ(c->params().datasnapContext, QStringLiteral("datasnap/"));
    EXPECT_FALSE(c->isOpen());
}
