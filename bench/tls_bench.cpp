// What TLS costs a call, against two real servers on loopback started from one demo database,
// one plain and one with a throw-away certificate (made here with the openssl command):
//  (a) a call on a kept connection (EchoString: no storage work, so the figure is the wire's);
//  (b) a call on a new connection: plain; TLS with a full handshake (a new client each time);
//      TLS resuming the previous connection's session.
// Prints the median and the 95th percentile of each, in milliseconds.
//
//   tls_bench [--calls N] [--connections N]   (defaults 2000 and 200)
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double median = 0;
    double p95 = 0;
};

// Times n calls of once, one after another, then sorts them. The median is the element at n / 2
// and the 95th percentile the one at n × 95 / 100, capped at the last: for 200 calls these are
// indexes 100 and 190. n must be at least 1, and main keeps both counts at 10 or more.
Figures measure(int n, const std::function<void()>& once) {
    std::vector<double> ms;
    ms.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const auto t0 = Clock::now();
        once();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

// Runs a program to completion within 120 s; on a timeout or a non-zero exit it prints the
// program's stderr and returns false.
bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     p.readAllStandardError().constData());
        return false;
    }
    return true;
}

// A server on a free loopback port; its port, or 0.
int startServer(QProcess& p, const QString& exe, const QStringList& args) {
    // Reads stdout until the "listening on" line gives the port. It returns 0 after 30 s, or as
    // soon as one second passes with no output.
    p.start(exe, args);
    static const QRegularExpression re(QStringLiteral("listening on [0-9.]+:(\\d+)"));
    QByteArray out;
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until && p.waitForReadyRead(1000)) {
        out += p.readAllStandardOutput();
        const auto m = re.match(QString::fromUtf8(out));
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    return 0;
}

kv::remote::ConnectionParams params(int port, bool tls, const QString& ca) {
    kv::remote::ConnectionParams p;
    // localhost matches the subject and alternative name of the certificate made in main. The
    // certificate file itself is passed as the CA because it is self-signed.
    p.hostName = QStringLiteral("localhost");
    p.port = QString::number(port);
    p.tls = tls;
    p.caFile = ca;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int calls = 2000, connections = 200;
    const QStringList a = app.arguments();
    // Options are read as name and value pairs, and both counts are at least 10.
    for (int i = 1; i + 1 < a.size(); ++i) {
        if (a[i] == QLatin1String("--calls"))
            calls = std::max(10, a[i + 1].toInt());
        if (a[i] == QLatin1String("--connections"))
            connections = std::max(10, a[i + 1].toInt());
    }
    QTemporaryDir dir;
    const QString exe =
        QCoreApplication::applicationDirPath() + QStringLiteral("/kaveltrim-server");
    const QString db = dir.filePath(QStringLiteral("d.db"));
    const QString cert = dir.filePath(QStringLiteral("c.pem"));
    const QString key = dir.filePath(QStringLiteral("k.pem"));
    if (!run(QStringLiteral("/usr/bin/openssl"),
             {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
              QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
              QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
              QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"),
              QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
              QStringLiteral("-addext"),
              QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")}) ||
        !run(exe, {QStringLiteral("init-demo"), QStringLiteral("--db"), db,
                   QStringLiteral("--items"), QStringLiteral("2000")})) {
        return 1;
    }
    QProcess plainServer, tlsServer;
    // Both servers use the same database, which EchoString does not touch.
    const int plainPort = startServer(plainServer, exe,
                                      {QStringLiteral("serve"), QStringLiteral("--db"), db,
                                       QStringLiteral("--port"), QStringLiteral("0")});
    const int tlsPort =
        startServer(tlsServer, exe,
                    {QStringLiteral("serve"), QStringLiteral("--db"), db, QStringLiteral("--port"),
                     QStringLiteral("0"), QStringLiteral("--tls-cert"), cert,
                     QStringLiteral("--tls-key"), key});
    if (plainPort == 0 || tlsPort == 0) {
        std::fprintf(stderr, "the servers did not start\n");
        return 1;
    }

    // A wrong echo throws and ends the bench, so figures are printed only from correct answers.
    const auto echo = [](kv::remote::ServerConnection& c) {
        kv::remote::TServerMethods1Client proxy(&c);
        if (proxy.EchoString(QStringLiteral("x")) != QLatin1String("x"))
            throw std::runtime_error("wrong echo");
    };
    std::printf("TLS cost per call on loopback (EchoString), ms: median / p95\n");
    for (const bool tls : {false, true}) {
        kv::remote::ServerConnection c(params(tls ? tlsPort : plainPort, tls, cert));
        echo(c);  // connected (and the handshake done) before the timing
        const Figures f = measure(calls, [&] { echo(c); });
        // connectCount shows whether the kept connection really stayed a single connection for all
        // calls.
        std::printf("  kept connection, %-28s %7.3f / %7.3f  (%d calls, %d connection)\n",
                    tls ? "TLS:" : "plain:", f.median, f.p95, calls, c.connectCount());
    }
    {
        kv::remote::ServerConnection c(params(plainPort, false, {}));
        // The connection is closed before each call, so each timed echo includes connecting again.
        const Figures f = measure(connections, [&] {
            c.close();
            echo(c);
        });
        std::printf("  new connection, %-29s %7.3f / %7.3f  (%d)\n", "plain:", f.median, f.p95,
                    connections);
    }
    {
        const Figures f = measure(connections, [&] {
            // A new ServerConnection each time means no earlier TLS session can be reused, so each
            // call pays a full handshake.
            kv::remote::ServerConnection c(params(tlsPort, true, cert));
            echo(c);
        });
        std::printf("  new connection, %-29s %7.3f / %7.3f  (%d)\n",
                    "TLS, full handshake:", f.median, f.p95, connections);
    }
    {
        kv::remote::ServerConnection c(params(tlsPort, true, cert));
        // The first, untimed echo completes a full handshake whose session the timed reconnects
        // can resume, and resumed counts how many did.
        echo(c);
        int resumed = 0;
        const Figures f = measure(connections, [&] {
            c.close();
            echo(c);
            resumed += c.tlsResumed() ? 1 : 0;
        });
        std::printf("  new connection, %-29s %7.3f / %7.3f  (%d, %d resumed)\n",
                    "TLS, session resumed:", f.median, f.p95, connections, resumed);
    }
    // Both servers are asked to stop before either is waited on, so their shutdowns overlap.
    plainServer.terminate();
    tlsServer.terminate();
    plainServer.waitForFinished(10000);
    tlsServer.waitForFinished(10000);
    return 0;
}
