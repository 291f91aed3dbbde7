// The reference server under load on loopback: EchoString throughput next to a bare
// Boost.Beast echo server built here (the cost of the server's own transport, parsing and
// dispatch), then the latency of a mixed load of stock searches, basket additions and orders
// at 10, 50 and 200 connections, with the acknowledged orders counted against the database and
// the latency of a lone EchoString caller beside the load.
//
//   server_load_bench [--items N] [--seconds S]   (defaults: 50 000 items, 3 s per phase)
#include <sqlite3.h>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// The bare echo: every POST is answered with its own body, keep-alive, on a few io threads.
class BareEcho {
  public:
    explicit BareEcho(int threads) : acceptor_(ioc_, {asio::ip::make_address("127.0.0.1"), 0}) {
        accept();
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] { ioc_.run(); });
    }
    // Stopping the io_context makes every run() return, so the joins finish even while connections
    // are still open.
    ~BareEcho() {
        ioc_.stop();
        for (auto& t : threads_)
            t.join();
    }
    int port() const { return acceptor_.local_endpoint().port(); }

  private:
    // Each session owns its socket and stays alive only through the shared_ptr its pending handler
    // holds. read and answer hand it back and forth, and the first error ends the chain, so the
    // last reference goes and the connection closes.
    struct Session : std::enable_shared_from_this<Session> {
        explicit Session(tcp::socket s) : stream(std::move(s)) {}
        void read() {
            // Starts each request from an empty message. The buffer is kept because it may already
            // hold bytes of the next request on the same connection.
            req = {};
            http::async_read(stream, buffer, req, [self = shared_from_this()](auto ec, auto) {
                if (!ec)
                    self->answer();
            });
        }
        void answer() {
            // The 11 is HTTP/1.1. The request body is moved into the answer, so req must not be
            // read again until the next read resets it.
            res = {http::status::ok, 11};
            res.set(http::field::content_type, "application/json; charset=utf-8");
            res.body() = std::move(req.body());
            // Mirrors the client's keep-alive. Caller always sends HTTP/1.1, so connections stay
            // open between calls.
            res.keep_alive(req.keep_alive());
            res.prepare_payload();
            http::async_write(stream, res, [self = shared_from_this()](auto ec, auto) {
                if (!ec)
                    self->read();
            });
        }
        beast::tcp_stream stream;
        beast::flat_buffer buffer;
        http::request<http::string_body> req;
        http::response<http::string_body> res;
    };
    void accept() {
        // Each connection gets its own strand, so its handlers never run at the same time on two
        // io threads. The next accept is queued whatever the outcome, so one failed accept does
        // not stop the listener.
        acceptor_.async_accept(asio::make_strand(ioc_), [this](auto ec, tcp::socket s) {
            if (!ec)
                std::make_shared<Session>(std::move(s))->read();
            accept();
        });
    }
    asio::io_context ioc_;
    tcp::acceptor acceptor_;
    std::vector<std::thread> threads_;
};

// One keep-alive connection making calls one after the other, with a session's token when
// it has one.
class Caller {
  public:
    // A private io_context used only for synchronous calls; nothing runs it. A failed connect
    // throws and ends the thread that built the Caller.
    explicit Caller(int port, std::string token = {}) : socket_(ioc_), token_(std::move(token)) {
        socket_.connect({asio::ip::make_address("127.0.0.1"), (unsigned short)port});
        // Without no-delay, small requests could be held back by Nagle's algorithm and add delay
        // to each measured call.
        socket_.set_option(tcp::no_delay(true));
    }
    // The answer's status and body.
    std::pair<int, std::string> call(const std::string& method, const std::string& body) {
        return post("/datasnap/call/TServerMethods1." + method, body);
    }
    // Writes the request and then reads the answer, both synchronously; a transport or parse error
    // throws rather than returning a status. buffer_ persists so bytes read past one answer are
    // kept for the next.
    std::pair<int, std::string> post(const std::string& path, const std::string& body) {
        http::request<http::string_body> req{http::verb::post, path, 11};
        req.set(http::field::host, "127.0.0.1");
        req.set(http::field::content_type, "application/json; charset=utf-8");
        if (!token_.empty())
            req.set(http::field::authorization, "Bearer " + token_);
        req.body() = body;
        req.prepare_payload();
        http::write(socket_, req);
        http::response_parser<http::string_body> parser;
        // Raised above Beast's default body limit so the parser does not refuse large answers such
        // as big search results.
        parser.body_limit(256 * 1024 * 1024);
        http::read(socket_, buffer_, parser);
        return {parser.get().result_int(), std::move(parser.get().body())};
    }

  private:
    asio::io_context ioc_;
    tcp::socket socket_;
    beast::flat_buffer buffer_;
    std::string token_;
};

// A session of a demo representative; the token, or empty when the sign-in failed.
std::string signIn(int port, const std::string& workstation, const std::string& user,
                   const std::string& password) {
    // Uses a connection of its own with no token, which closes when the function returns.
    Caller c(port);
    const auto [status, body] =
        c.post("/datasnap/session", R"({"workstation":")" + workstation + R"(","user":")" + user +
                                        R"(","password":")" + password + R"("})");
    // The token is taken as the 64 characters after the nine-character "token":" marker. A non-200
    // status or a missing marker yields an empty string, which main treats as a failed sign-in.
    const auto at = body.find("\"token\":\"");
    if (status != 200 || at == std::string::npos)
        return {};
    return body.substr(at + 9, 64);
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Sorts v in place, so the caller's vector comes back sorted. The index is nearest-rank, floored
// and capped: for 200 values p = 0.99 gives index 198, and for one value any p gives index 0. An
// empty vector gives 0.
double percentile(std::vector<double>& v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(double(v.size()) * p))];
}

// EchoString calls per second over `connections` connections for `seconds`.
double echoRate(int port, int connections, double seconds) {
    // Only completed calls are counted. Each thread checks the clock before a call, so the last
    // call can end after the deadline, and the rate divides by the planned seconds, not the
    // measured time.
    std::atomic<long> calls{0};
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int i = 0; i < connections; ++i) {
        threads.emplace_back([&] {
            Caller c(port);
            while (Clock::now() < until) {
                c.call("EchoString", R"({"params":["Şanzıman dişlisi"]})");
                ++calls;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    return double(calls) / seconds;
}

// Opens its own read-only connection for each query, so it sees what the server has committed. The
// result stays -1 when the query cannot be prepared or returns no row.
long long scalar(const QString& db, const char* sql) {
    sqlite3* h = nullptr;
    long long v = -1;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(h);
    return v;
}

// Returns column 0 of every row as text, using one read-only connection per call. Nothing is
// returned if preparing fails, since stepping a null statement yields no row.
std::vector<std::string> column(const QString& db, const char* sql) {
    sqlite3* h = nullptr;
    std::vector<std::string> out;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

struct MixedResult {
    std::vector<double> search, add, order, all;
    std::vector<double> echo;  // a lone EchoString caller beside the load, every 10 ms
    long acknowledged = 0;     // orders answered true
    long busy = 0;             // answers 503
    long failed = 0;           // other answers that are not 200
};

// Each connection, for its own account: six searches, three basket additions, one order, over
// and over (each connection starting elsewhere in the round), until the time is up.
MixedResult mixedLoad(int port, int connections, double seconds,
                      const std::vector<std::string>& searches,
                      const std::vector<std::string>& items,
                      const std::vector<std::string>& accounts,
                      const std::vector<std::string>& tokens) {
    MixedResult total;
    std::mutex m;
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int i = 0; i < connections; ++i) {
        threads.emplace_back([&, i] {
            MixedResult mine;
            // Seeded from the connection index, so each connection draws the same picks on every
            // run while differing from the others.
            std::mt19937 rng(unsigned(i) * 7919u + 1);
            // accounts and tokens are parallel vectors as main builds them, so the same index
            // picks an account and its representative's session. Both, and also searches and
            // items, must be non-empty for the modulo picks.
            const std::string carino = accounts[std::size_t(i) % accounts.size()];
            const std::string& token = tokens[std::size_t(i) % tokens.size()];
            const std::string login =
                R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":)" + carino + "}}";
            Caller c(port, token);
            // Starting the step at i spreads the connections over the round: with ten connections
            // each begins on a different kind, so the orders do not all arrive together. Kinds 0–5
            // are searches, 6–8 are basket additions and 9 is the order.
            for (int step = i; Clock::now() < until; ++step) {
                const int kind = step % 10;
                std::string method, body;
                if (kind < 6) {
                    method = "Kaveltrim";
                    body = R"({"params":[")" + searches[rng() % searches.size()] + R"(",)" + login +
                           "]}";
                } else if (kind < 9) {
                    method = "SepetEkle";
                    body = "{\"params\":[null," + carino + "," + items[rng() % items.size()] +
                           R"(,"","",2,20,125.5,5,0,0]})";
                } else {
                    method = "SiparisKaydet";
                    body = R"({"params":[)" + login + "," + carino + R"(,2,3,"yük testi",0,301]})";
                }
                // Only the call itself is timed; building the body happens outside the timing.
                const auto t0 = Clock::now();
                const auto [status, answer] = c.call(method, body);
                const double t = ms(Clock::now() - t0);
                auto& kindTimes = kind < 6 ? mine.search : kind < 9 ? mine.add : mine.order;
                kindTimes.push_back(t);
                mine.all.push_back(t);
                // A 503 counts as busy and any other non-200 status as failed. An order counts as
                // acknowledged only when the answer has "result":true right after its opening
                // brace, at position 1.
                if (status == 503)
                    ++mine.busy;
                else if (status != 200)
                    ++mine.failed;
                else if (method == "SiparisKaydet" && answer.find("\"result\":true") == 1)
                    ++mine.acknowledged;
            }
            // Each thread gathers results in its own MixedResult and merges them once under the
            // lock after its time is up, so the lock is not contended during the load.
            std::lock_guard lock(m);
            for (auto [from, to] : {std::pair{&mine.search, &total.search},
                                    {&mine.add, &total.add},
                                    {&mine.order, &total.order},
                                    {&mine.all, &total.all}})
                to->insert(to->end(), from->begin(), from->end());
            total.acknowledged += mine.acknowledged;
            total.busy += mine.busy;
            total.failed += mine.failed;
        });
    }
    // One thread beyond the connections: a lone caller on its own connection sends EchoString
    // every 10 ms, so a 3 s phase gives at most about 300 samples. Its latency shows how much the
    // load delays an unrelated, cheap call.
    threads.emplace_back([&] {
        Caller c(port);
        std::vector<double> times;
        while (Clock::now() < until) {
            const auto t0 = Clock::now();
            c.call("EchoString", R"({"params":["x"]})");
            times.push_back(ms(Clock::now() - t0));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard lock(m);
        total.echo = std::move(times);
    });
    for (auto& t : threads)
        t.join();
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int items = 50000;
    double seconds = 3;
    // Options are read as name and value pairs, and a name in the last position with no value is
    // ignored. --items is taken as given, while --seconds is clamped to 0.5–60.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--items"))
            items = args[i + 1].toInt();
        if (args[i] == QLatin1String("--seconds"))
            seconds = std::clamp(args[i + 1].toDouble(), 0.5, 60.0);
    }
    const QString serverExe =
        QCoreApplication::applicationDirPath() + QStringLiteral("/kaveltrim-server");
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("load.db"));
    QProcess init;
    init.start(serverExe, {QStringLiteral("init-demo"), QStringLiteral("--db"), db,
                           QStringLiteral("--items"), QString::number(items)});
    // The demo database is built first, with up to 300 s allowed; a timeout or a non-zero exit
    // stops the bench.
    if (!init.waitForFinished(300000) || init.exitCode() != 0) {
        std::fprintf(stderr, "init-demo failed\n");
        return 1;
    }
    QProcess server;
    // The server's stderr goes to a file in the temporary directory, so its log does not mix with
    // the table printed here.
    server.setStandardErrorFile(dir.filePath(QStringLiteral("server.log")));
    server.start(serverExe, {QStringLiteral("serve"), QStringLiteral("--db"), db,
                             QStringLiteral("--port"), QStringLiteral("0")});
    int port = 0;
    QByteArray out;
    static const QRegularExpression re(QStringLiteral("listening on [0-9.]+:(\\d+)"));
    // Port 0 lets the server pick a free port, and its stdout is gathered until the "listening on"
    // line gives that port. Each wait allows 20 s of silence; a server that prints nothing for
    // that long ends the loop with port still 0.
    while (!port && server.waitForReadyRead(20000)) {
        out += server.readAllStandardOutput();
        if (const auto match = re.match(QString::fromUtf8(out)); match.hasMatch())
            port = match.captured(1).toInt();
    }
    if (!port) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("loopback, %u cores, %d items, %.1f s per phase\n\n", cores, items, seconds);
    std::printf("EchoString, 8 connections (calls/s)\n");
    {
        // The bare echo exists only inside this block, so its four threads are stopped and joined
        // before the real server is measured and do not compete with it.
        BareEcho bare(4);
        std::printf("  bare Boost.Beast echo    %9.0f\n", echoRate(bare.port(), 8, seconds));
    }
    std::printf("  kaveltrim-server         %9.0f\n\n", echoRate(port, 8, seconds));

    // What dealers type: the distributor's codes, OEM numbers as the car maker writes them,
    // and the first two words of a part's name.
    const auto searches =
        column(db,
               "SELECT barkod FROM stoklar WHERE stokno % 997 = 0 UNION ALL "
               "SELECT oem1 FROM stoklar WHERE stokno % 991 = 0 AND oem1 <> '' UNION ALL "
               "SELECT substr(adi, 1, instr(substr(adi, instr(adi, ' ') + 1) || ' ', ' ') + "
               "instr(adi, ' ') - 1) FROM stoklar WHERE stokno % 1999 = 0");
    // Every 101st stock number, used as the items added to baskets.
    const auto stock = column(db, "SELECT stokno FROM stoklar WHERE stokno % 101 = 0");
    // Each connection works as the representative of its account, whose session may act for
    // it (the bench's calls set prices, which only representatives may).
    std::vector<std::string> accounts, tokens;
    // Two representatives are signed in, and the bench stops if either gets no token.
    const std::string rep[] = {signIn(port, "KVDEMO-TEMSILCI-1", "TEMSILCI1", "1111"),
                               signIn(port, "KVDEMO-TEMSILCI-2", "TEMSILCI2", "2222")};
    if (rep[0].empty() || rep[1].empty()) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    // Each representative's accounts, in account order, are paired at the same index with that
    // representative's token; mixedLoad relies on this pairing.
    for (int n : {1, 2}) {
        for (const std::string& a : column(db, ("SELECT carino FROM cariler WHERE saticino = " +
                                                std::to_string(n) + " ORDER BY carino")
                                                   .c_str())) {
            accounts.push_back(a);
            tokens.push_back(rep[n - 1]);
        }
    }
    std::printf("mixed load: 6 searches, 3 basket additions, 1 order per round (ms)\n");
    std::printf(
        "  conns   calls   p50 all  p99 all  p50 srch p99 srch p50 add  p99 add  "
        "p50 ord  p99 ord  p50 echo p99 echo  503  other  orders ok / in db\n");
    bool consistent = true;
    for (int connections : {10, 50, 200}) {
        // The orders stored during a phase are the row count after it minus the count before it.
        // Every call is synchronous and all threads have joined, so any stored order not answered
        // true, or the reverse, makes the two numbers differ.
        const long long before = scalar(db, "SELECT count(*) FROM siparisler");
        MixedResult r = mixedLoad(port, connections, seconds, searches, stock, accounts, tokens);
        const long long stored = scalar(db, "SELECT count(*) FROM siparisler") - before;
        consistent = consistent && stored == r.acknowledged;
        std::printf(
            "  %5d %7zu %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.2f %8.2f %5ld %6ld "
            "%8ld / %lld\n",
            connections, r.all.size(), percentile(r.all, 0.5), percentile(r.all, 0.99),
            percentile(r.search, 0.5), percentile(r.search, 0.99), percentile(r.add, 0.5),
            percentile(r.add, 0.99), percentile(r.order, 0.5), percentile(r.order, 0.99),
            percentile(r.echo, 0.5), percentile(r.echo, 0.99), r.busy, r.failed, r.acknowledged,
            stored);
        // Flushed after each phase, so each row appears while the next phase runs.
        std::fflush(stdout);
    }
    server.terminate();
    server.waitForFinished(30000);
    std::printf("\nacknowledged orders %s the orders in the database\n",
                consistent ? "equal" : "DO NOT EQUAL");
    // The exit status is 1 when the counts differed in any phase.
    return consistent ? 0 : 1;
}
