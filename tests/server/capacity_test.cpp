// The real server under load that once held everyone up: slow searches and held database
// locks (the transport keeps answering, the storage work is bounded), callers that go away,
// bodies that fill memory, connections that use up the descriptors, and a stop while work
// still runs.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "server/RawHttp.h"
#include "support/TestServer.h"

using kv::test::HttpAnswer;
using kv::test::RawHttp;
using namespace std::chrono_literals;

namespace {

const std::string kLogin = R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":1001}})";

// A search that finds the most rows the server gives.
std::string broadSearch() {
    return RawHttp::post("Kaveltrim", R"({"params":["0",)" + kLogin + "]}");
}

std::string order(int carino) {
    return RawHttp::post("SiparisKaydet",
                         R"({"params":[null,)" + std::to_string(carino) + R"(,2,3,"",0,301]})");
}

// Another process's write transaction on the database, as long as the object lives.
class WriteLock {
  public:
    explicit WriteLock(const QString& path) {
        sqlite3_open(path.toUtf8().constData(), &db_);
        held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() { release(); }
    bool held() const { return held_; }
    void release() {
        if (held_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        held_ = false;
        sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// CPU time the process has used, in clock ticks.
long cpuTicks(qint64 pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), {});
    const auto close = s.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(s.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

// The CPU the server uses while nothing is asked of it: a second of wall time.
long idleCpuTicks(qint64 pid) {
    const long before = cpuTicks(pid);
    QThread::msleep(1000);
    return cpuTicks(pid) - before;
}

template <int Items>
class ServerWithCatalogue : public ::testing::Test {
  protected:
    // Starts the server and signs in as representative 1, who acts for the accounts 1001,
    // 1002, 1005 and 1007 that the tests order for.
    void start(const QStringList& args = {}) {
        server.start(args);
        RawHttp::sessionToken =
            RawHttp::signIn(server.port(), "KVDEMO-TEMSILCI-1", "TEMSILCI1", "1111");
        ASSERT_FALSE(RawHttp::sessionToken.empty());
    }
    void TearDown() override { RawHttp::sessionToken.clear(); }
    std::unique_ptr<RawHttp> open(const std::string& request = {}) {
        auto c = std::make_unique<RawHttp>(server.port());
        EXPECT_TRUE(c->connected());
        if (!request.empty())
            c->send(request);
        return c;
    }
    HttpAnswer ask(const std::string& request, std::chrono::milliseconds limit = 20s) {
        auto c = open(request);
        auto a = c->answer(limit);
        EXPECT_TRUE(a) << "no answer within the limit: " << request.substr(0, 120);
        return a.value_or(HttpAnswer{});
    }
    void addSelectedLine(int carino) {
        const std::string item =
            server.query(QStringLiteral("SELECT min(stokno) FROM stoklar")).toStdString();
        ASSERT_EQ(ask(RawHttp::post("SepetEkle", "{\"params\":[null," + std::to_string(carino) +
                                                     "," + item + ",\"\",\"\",1,20,1,0,0,0]}"))
                      .body,
                  R"({"result":1,"out":[]})");
    }
    int orders() const {
        return server.query(QStringLiteral("SELECT count(*) FROM siparisler")).toInt();
    }
    const std::string echo = RawHttp::post("EchoString", R"({"params":["x"]})");
    const std::string ipPage = RawHttp::get("/ip.php");
    kv::test::TestServer server{Items};
};

using Capacity = ServerWithCatalogue<2000>;
// Where a broad search takes tens of milliseconds or more.
using LargeCatalogue = ServerWithCatalogue<50000>;

TEST_F(Capacity, AHeldWriteLockLeavesTheTransportAnsweringAndItsWaitIsBounded) {
    start({"--threads", "2", "--workers", "4", "--lock-timeout-ms", "1500"});
    for (int carino : {1001, 1002, 1005, 1007})
        addSelectedLine(carino);
    WriteLock lock(server.dbPath());
    ASSERT_TRUE(lock.held());

    // More orders waiting for the lock than there are io threads.
    std::vector<std::unique_ptr<RawHttp>> waiting;
    for (int carino : {1001, 1002, 1005, 1007})
        waiting.push_back(open(order(carino)));
    QThread::msleep(100);  // let them reach the lock

    EXPECT_EQ(ask(echo, 10s).body, R"({"result":"x","out":[]})");
    EXPECT_EQ(ask(ipPage, 10s).body, "127.0.0.1");
    EXPECT_EQ(ask(RawHttp::get("/"), 10s).status, 200);
    for (auto& c : waiting)
        EXPECT_FALSE(c->answerWaiting()) << "the orders were still waiting for the lock";

    // The lock is still held: each wait ends with a clear answer, nothing written.
    for (auto& c : waiting) {
        const auto a = c->answer(20s);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->status, 503);
        EXPECT_EQ(a->message(),
                  "Veritabanı şu anda başka bir işlem tarafından kilitli; lütfen biraz sonra "
                  "yeniden deneyin");
    }
    lock.release();
    EXPECT_EQ(orders(), 0);
    EXPECT_EQ(ask(order(1001)).body, R"({"result":true,"out":[]})");
}

TEST_F(Capacity, WorkOfACallerThatHasGoneAwayStops) {
    start({"--workers", "1", "--lock-timeout-ms", "30000"});
    addSelectedLine(1001);
    WriteLock lock(server.dbPath());
    ASSERT_TRUE(lock.held());
    auto leaving = open(order(1001));
    QThread::msleep(100);
    leaving->close();

    // With one worker, the next call runs only after the order's work has ended; it ends
    // while the lock is still held, so the order cannot have been written.
    EXPECT_EQ(ask(RawHttp::post("TeslimVer", R"({"params":[]})"), 15s).status, 200);
    lock.release();
    // Had the order still been waiting, it would take the free lock at once.
    for (int i = 0; i < 10; ++i) {
        QThread::msleep(100);
        ASSERT_EQ(orders(), 0);
    }
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM sepet WHERE sec = 1")),
              QStringLiteral("1"));
}

TEST_F(LargeCatalogue, SlowSearchesRunApartFromTheTransportAndStopAtTheirBudget) {
    start({"--threads", "1", "--workers", "1"});
    std::vector<std::unique_ptr<RawHttp>> searches;
    for (int i = 0; i < 6; ++i)
        searches.push_back(open(broadSearch()));
    EXPECT_EQ(ask(echo, 10s).body, R"({"result":"x","out":[]})");
    int answeredBefore = 0;
    for (auto& c : searches)
        answeredBefore += c->answerWaiting() ? 1 : 0;
    EXPECT_EQ(answeredBefore, 0) << "EchoString was answered while the searches were running";
    for (auto& c : searches) {
        const auto a = c->answer(60s);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->status, 200);
    }

    // The same search with a budget far below its cost is stopped and says so.
    start({"--call-budget-ms", "10"});
    const HttpAnswer stopped = ask(broadSearch());
    EXPECT_EQ(stopped.status, 500);
    EXPECT_EQ(stopped.message(),
              "İşlem süre sınırını aştığı için durduruldu; aramayı daraltıp yeniden deneyin");
    EXPECT_EQ(ask(echo).status, 200);
}

TEST_F(Capacity, AFullQueueIsAnsweredBusy) {
    start({"--workers", "1", "--queue", "1", "--lock-timeout-ms", "30000"});
    WriteLock lock(server.dbPath());
    ASSERT_TRUE(lock.held());
    auto running = open(order(1001));  // waits for the lock on the one worker
    QThread::msleep(100);
    auto queued = open(order(1002));  // waits in the queue
    QThread::msleep(100);
    const HttpAnswer refused = ask(order(1005), 10s);
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.message(), "Sunucu şu anda çok yoğun; lütfen biraz sonra yeniden deneyin");
    EXPECT_EQ(ask(echo).status, 200);
    lock.release();
    for (auto* c : {running.get(), queued.get()}) {
        const auto a = c->answer(20s);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->body, R"({"result":false,"out":[]})") << "no lines in these baskets";
    }
}

// The budget holds the body bytes that have arrived: a body that would take it past its
// size is refused as its bytes come.
TEST_F(Capacity, BodiesInFlightShareOneBudget) {
    start({"--body-budget-kb", "1024"});
    // A body of exactly the largest size, 1 MiB: the whole budget.
    const std::string big = R"({"params":[")" + std::string(1048561, 'g') + R"("]})";
    ASSERT_EQ(big.size(), 1048576u);
    const std::string head =
        "POST /datasnap/call/TServerMethods1.EchoString HTTP/1.1\r\n"
        "Host: t\r\nContent-Length: " +
        std::to_string(big.size()) + "\r\n\r\n";
    auto first = open(head + big.substr(0, big.size() - 500));  // all but 500 bytes held
    QThread::msleep(300);
    auto second = open(head + big.substr(0, 1000));
    const auto refused = second->answer(10s);
    ASSERT_TRUE(refused) << "a body over the budget is answered at once";
    EXPECT_EQ(refused->status, 503);
    EXPECT_EQ(refused->message(),
              "Sunucu şu anda çok sayıda istek alıyor; lütfen biraz sonra yeniden deneyin");
    EXPECT_TRUE(refused->closes);
    EXPECT_EQ(ask(echo).status, 200) << "a small body still fits";

    first->send(big.substr(big.size() - 500));
    const auto whole = first->answer();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, R"({"result":")" + std::string(1048561, 'g') + R"(","out":[]})");
    EXPECT_EQ(ask(head + big).status, 200) << "the budget is free again";

    // One byte over the body limit is too large; the largest real call fits.
    EXPECT_EQ(ask("POST /datasnap/call/TServerMethods1.EchoString HTTP/1.1\r\nHost: t\r\n"
                  "Content-Length: 1048577\r\n\r\n")
                  .status,
              413);
    std::string mail = R"({"params":[)";
    for (int i = 0; i < 17; ++i) {
        const int chars = i == 1 ? 200 : i == 16 ? 5000 : 250;
        std::string value;
        for (int k = 0; k < chars; ++k)
            value += "\\ud834\\udd1e";  // one character, escaped as two code units
        mail += std::string(i ? "," : "") + "\"" + value + "\"";
    }
    mail += "]}";
    EXPECT_EQ(ask(RawHttp::post("MailGonserCariNormal", mail)).body, R"({"result":1,"out":[]})");
}

TEST_F(Capacity, ConnectionsStayBelowTheDescriptorLimit) {
    server.setDescriptorLimit(128, 128);
    start({"--workers", "2", "--request-timeout-ms", "1500"});
    // Connections in the middle of their request (none waits for one, so none is closed to
    // make room) up to the cap.
    std::vector<std::unique_ptr<RawHttp>> idle;
    for (int i = 0; i < 150; ++i)
        idle.push_back(open("POST /datasnap/call/TServerMethods1.EchoString HTTP/1.1\r\n"));
    // Over the cap a new connection is told so at once instead of waiting unaccepted.
    auto late = open();
    const auto refused = late->answer(10s);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_EQ(refused->message(),
              "Sunucu şu anda bağlantı sınırında; lütfen biraz sonra yeniden deneyin");
    EXPECT_LT(idleCpuTicks(server.pid()), 50) << "the accept loop does not spin";

    // Connections that send no whole request are closed after the request time-out.
    for (auto& c : idle)
        EXPECT_TRUE(c->closedByServer(10s));
    EXPECT_EQ(ask(echo).body, R"({"result":"x","out":[]})");
}

TEST_F(Capacity, AcceptWaitsWhenDescriptorsRunOut) {
#if defined(__SANITIZE_ADDRESS__)
    // UBSan checks a dynamic type it has not met before by probing memory through a pipe of
    // its own; in a process without a free descriptor that probe fails and the check reports
    // a false fault. The sanitizer build leaves this case to the plain one.
    GTEST_SKIP() << "needs a process with no free descriptor, which the sanitizers cannot run";
#endif
    server.setDescriptorLimit(256, 2048);
    start();
    rlimit limit{};
    ASSERT_EQ(prlimit(pid_t(server.pid()), RLIMIT_NOFILE, nullptr, &limit), 0);
    EXPECT_EQ(limit.rlim_cur, 2048u) << "the soft limit is raised to the hard one";

    // The limit lowered under the running server: accept fails for want of descriptors.
    const rlimit low{64, 64};
    ASSERT_EQ(prlimit(pid_t(server.pid()), RLIMIT_NOFILE, &low, nullptr), 0);
    std::vector<std::unique_ptr<RawHttp>> held;
    for (int i = 0; i < 100; ++i)
        held.push_back(open());
    EXPECT_LT(idleCpuTicks(server.pid()), 50) << "the accept loop does not spin";
    held.clear();
    EXPECT_EQ(ask(echo).body, R"({"result":"x","out":[]})") << "accepting again";
}

TEST_F(Capacity, StopEndsWithinItsGraceWhateverRuns) {
    QTemporaryDir dir;
    const QString pause = dir.filePath(QStringLiteral("pause"));
    kv::test::TestEnvironment env;
    env.set("KAVELTRIM_TEST_ORDER_PAUSE", QStringLiteral("before-commit:") + pause);
    start({"--stop-grace-ms", "500"});
    addSelectedLine(1001);
    auto stuck = open(order(1001));
    for (int i = 0; i < 1000 && !QFile::exists(pause); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(pause)) << "the order waits before its commit";

    EXPECT_EQ(server.stop(), 1) << "stopped at the end of the grace, not when the work ended";
    EXPECT_EQ(orders(), 0);
    EXPECT_EQ(server.query(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

}  // namespace
