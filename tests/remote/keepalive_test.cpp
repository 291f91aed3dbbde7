// One connection per thread, kept open between calls: against the real server the calls of a
// thread share one socket and a connection the server has closed meanwhile is opened again
// before anything is written. A connection that breaks after the request went out is sent
// again only for a call that reads; for that the test needs a peer that answers the first
// request and then drops the connection unanswered, which the server never does on purpose.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QTest>
#include <atomic>
#include <string>
#include <thread>

#include "platform/MemTable.h"
#include "remote/MethodCatalogue.h"
#include "remote/RemoteError.h"
#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv::remote;
namespace test = kv::test;

namespace {

// Answers the first request of every connection with an empty table and drops the connection
// at the second, unanswered; counts the requests it has read.
class DroppingPeer {
  public:
    DroppingPeer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~DroppingPeer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    int port() const { return port_; }
    int requests() const { return requests_; }

  private:
    // Reads one request (head and body); false when the connection ended first.
    static bool readRequest(int c) {
        std::string in;
        char buf[4096];
        for (;;) {
            const auto head = in.find("\r\n\r\n");
            if (head != std::string::npos) {
                const auto cl = in.find("Content-Length: ");
                const std::size_t body =
                    cl == std::string::npos ? 0 : std::stoul(in.substr(cl + 16));
                if (in.size() >= head + 4 + body)
                    return true;
            }
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0)
                return false;
            in.append(buf, std::size_t(n));
        }
    }
    void serve() {
        for (;;) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                return;
            if (readRequest(c)) {
                ++requests_;
                const std::string body = R"({"result":{"columns":[],"rows":[]},"out":[]})";
                const std::string res =
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                    "Content-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body;
                (void)::write(c, res.data(), res.size());
                if (readRequest(c))
                    ++requests_;
            }
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace

TEST(KeptConnection, TheCatalogueKnowsWhichMethodsWrite) {
    const struct {
        const char* method;
        bool writes;
    } cases[] = {
        {"SepetEkle", true},       {"SepetGuncelle", true}, {"SepetSatirSil", true},
        {"SepetHepsiniSil", true}, {"SiparisKaydet", true}, {"BakiyeDuzenle", true},
        {"MailGonserCari", true},  {"SepetVer", false},     {"Kaveltrim", false},
        {"TeslimVer", false},      {"BalonGetir2", false},  {"CariEkstreVer2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(methodWrites(c.method), c.writes) << c.method;
}

// A call that reads is sent again on a new connection when the kept one breaks after the
// request went out; a write is not: its failure is the caller's, sent once.
TEST(KeptConnection, ABrokenKeptConnectionResendsOnlyReads) {
    const struct {
        const char* method;
        int requestsAfterSecondCall;
        bool fails;
    } cases[] = {
        {"SepetVer", 3, false},  // the second request dropped, sent again on a new connection
        {"SiparisKaydet", 2, true},
    };
    for (const auto& c : cases) {
        DroppingPeer peer;
        ServerConnection conn;
        conn.setHostName(QStringLiteral("127.0.0.1"));
        conn.setPort(QString::number(peer.port()));
        conn.open();
        const std::string body =
            c.method == std::string("SepetVer") ? R"({"params":[1001]})" : R"({"params":[]})";
        EXPECT_EQ(conn.post(c.method, body).status, 200);
        EXPECT_EQ(peer.requests(), 1);
        if (c.fails) {
            EXPECT_THROW(conn.post(c.method, body), RemoteError) << c.method;
        } else {
            EXPECT_EQ(conn.post(c.method, body).status, 200) << c.method;
        }
        EXPECT_EQ(peer.requests(), c.requestsAfterSecondCall) << c.method;
        EXPECT_EQ(conn.connectCount(), c.fails ? 1 : 2) << c.method;
    }
}

// Against the real server: the calls of one connection travel on one socket, and after a
// restart of the server (which closed the kept socket) the next call, a write too, opens a
// new one before it writes and goes through once.
TEST(KeptConnection, CallsShareOneSocketAndAClosedOneIsOpenedBeforeWriting) {
    test::TestServer server;
    server.start();
    ServerConnection conn;
    conn.setHostName(server.host());
    conn.setPort(QString::number(server.port()));
    test::signIn(conn, test::kDealerWorkstation);
    TServerMethods1Client proxy(&conn);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(proxy.TeslimVer().rowCount(), 3);
    EXPECT_EQ(conn.connectCount(), 1);

    server.stop();
    server.start();
    test::signIn(conn, test::kDealerWorkstation);  // a restart ends every session
    auto kayit = std::make_unique<TSonucBilgisi>();
    kayit->setCARINO(test::kDealerAccount);
    const int stokno =
        server.query(QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 1")).toInt();
    EXPECT_EQ(proxy.SepetEkle(std::move(kayit), test::kDealerAccount, stokno, QStringLiteral("B"),
                              QStringLiteral("Parça"), 1, 20, 10, 0, 0, 0),
              1);
    EXPECT_EQ(conn.connectCount(), 2);
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM sepet")), QStringLiteral("1"));
}
