// Stock search latency on a large catalogue: a fixed set of realistic queries (part codes with
// and without dashes, OEM numbers, brand and name words) sent through the client's proxy to
// the real server on loopback, next to the bare round trip of an EchoString call. The time
// of a call includes the server's search, the transfer and decoding into the in-memory table.
// Then the time from Enter in the search box to a painted stock grid for a result of about
// 10 000 rows, through the real stock tab (on the offscreen platform when there is no display).
//
//   search_bench [--items N] [--db FILE]   (default 500 000 items, a temporary database)
#include <sqlite3.h>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "catalogue/StokListesi.h"
#include "platform/MemTable.h"
#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Stats {
    double median, p95, max;
};
Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back()};
}

QStringList sampleCodes(const QString& db) {
    sqlite3* h = nullptr;
    QStringList out;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT barkod, oem1, ureticikodu FROM stoklar WHERE stokno % 9973 = 0 "
                       "LIMIT 20",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < 3; ++i)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

}  // namespace

// Enter in the search box of a real stock tab until the grid has painted the result.
std::vector<double> enterToGrid(const QString& query, int port, int rounds, int* rowsOut) {
    kv::remote::ServerConnection bagc;
    bagc.setHostName(QStringLiteral("127.0.0.1"));
    bagc.setPort(QString::number(port));
    bagc.openSession(QStringLiteral("KVDEMO-BAYI-0"), QStringLiteral("DEMO"),
                     QStringLiteral("1234"));
    kv::remote::TSonucBilgisi sbilgi;
    sbilgi.setCARINO(1001);
    QTabWidget tabs;
    auto* page = new QWidget;
    tabs.addTab(page, QStringLiteral("Stok Listesi"));
    QLineEdit araedit;
    QLabel gif;
    kv::catalogue::StokListesiBaglami b;
    b.sekmeler = &tabs;
    b.araedit = &araedit;
    b.gifstokara = &gif;
    kv::service::KatalogServisi katalog(bagc, sbilgi);
    b.katalog = &katalog;
    b.pencereGenisligi = [] { return 1344; };
    auto* list = new kv::catalogue::StokListesi(b, page);
    QObject::connect(&araedit, &QLineEdit::returnPressed, list,
                     &kv::catalogue::StokListesi::AramaBaslat);
    tabs.resize(1344, 800);
    list->resize(1344, 760);
    tabs.show();
    araedit.show();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        araedit.setText(query);
        QEventLoop loop;
        QObject::connect(list, &kv::catalogue::StokListesi::aramaBitti, &loop, &QEventLoop::quit);
        const auto t0 = Clock::now();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&araedit, &enter);
        loop.exec();
        list->cxGrid1DBTableView1->viewport()->repaint();
        times.push_back(ms(Clock::now() - t0));
        *rowsOut = list->stok.rowCount();
    }
    return times;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(platform);
    QStringList args = app.arguments();
    int items = 500000;
    QString db;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--items"))
            items = args[i + 1].toInt();
        if (args[i] == QLatin1String("--db"))
            db = args[i + 1];
    }
    const QString serverExe =
        QCoreApplication::applicationDirPath() + QStringLiteral("/kaveltrim-server");
    QTemporaryDir dir;
    if (db.isEmpty()) {
        db = dir.filePath(QStringLiteral("bench.db"));
        std::printf("creating a catalogue of %d items...\n", items);
        std::fflush(stdout);
        const auto t0 = Clock::now();
        QProcess init;
        init.start(serverExe, {QStringLiteral("init-demo"), QStringLiteral("--db"), db,
                               QStringLiteral("--items"), QString::number(items)});
        init.waitForFinished(-1);
        if (init.exitCode() != 0) {
            std::fprintf(stderr, "init-demo failed\n");
            return 1;
        }
        std::printf("  made in %.1f s\n", ms(Clock::now() - t0) / 1000);
    }

    QProcess server;
    server.start(serverExe, {QStringLiteral("serve"), QStringLiteral("--db"), db,
                             QStringLiteral("--port"), QStringLiteral("0")});
    QByteArray out;
    static const QRegularExpression re(QStringLiteral("listening on [0-9.]+:(\\d+)"));
    int port = 0;
    while (!port && server.waitForReadyRead(30000)) {
        out += server.readAllStandardOutput();
        const auto m = re.match(QString::fromUtf8(out));
        if (m.hasMatch())
            port = m.captured(1).toInt();
    }
    if (!port)
        return 1;

    kv::remote::ServerConnection conn;
    conn.setHostName(QStringLiteral("127.0.0.1"));
    conn.setPort(QString::number(port));
    conn.openSession(QStringLiteral("KVDEMO-BAYI-0"), QStringLiteral("DEMO"),
                     QStringLiteral("1234"));
    kv::remote::TServerMethods1Client proxy(&conn);

    std::vector<double> echo;
    for (int i = 0; i < 200; ++i) {
        const auto t0 = Clock::now();
        proxy.EchoString(QStringLiteral("x"));
        echo.push_back(ms(Clock::now() - t0));
    }

    QStringList queries = sampleCodes(db);
    // The same codes as a clerk types them: without dashes, blanks and dots.
    const int n = int(queries.size());
    for (int i = 0; i < n; ++i) {
        QString s = queries[i];
        queries << s.remove(QRegularExpression(QStringLiteral("[-. ]")));
    }
    queries << QStringLiteral("FREN BALATASI ON") << QStringLiteral("AMORTISOR ARKA GOLF")
            << QStringLiteral("BOSCH BUJI") << QStringLiteral("TRIGER SETI DOBLO")
            << QStringLiteral("YAG FILTRESI MANN") << QStringLiteral("DEBRIYAJ SETI LUK")
            << QStringLiteral("RADYATOR CLIO") << QStringLiteral("FL-0104")
            << QStringLiteral("7701");

    std::vector<double> search;
    std::size_t rows = 0;
    for (int round = 0; round < 3; ++round) {
        for (const QString& q : queries) {
            auto bilgi = std::make_unique<kv::remote::TSonucBilgisi>();
            bilgi->setCARINO(1001);
            const auto t0 = Clock::now();
            const auto& t = proxy.Kaveltrim(q, std::move(bilgi));
            search.push_back(ms(Clock::now() - t0));
            rows += std::size_t(t.rowCount());
        }
    }

    // A broad search, as a dealer's "YAG FILTRESI": the call and the copy into the tab's table
    // (what the background part of a search does before the grid is bound again).
    std::vector<double> broad;
    int broadRows = 0;
    kv::platform::MemTable stok;
    for (int i = 0; i < 5; ++i) {
        auto bilgi = std::make_unique<kv::remote::TSonucBilgisi>();
        bilgi->setCARINO(1001);
        const auto t0 = Clock::now();
        const auto& t = proxy.Kaveltrim(QStringLiteral("YAG FILTRESI"), std::move(bilgi));
        stok.copyFrom(t);
        broad.push_back(ms(Clock::now() - t0));
        broadRows = stok.rowCount();
    }

    // A result of about 10 000 rows: the candidate whose count comes closest.
    QString gridQuery;
    int best = -1;
    for (const char* q : {"FILTRE", "FILTRESI", "BALATA", "AMORTISOR", "BOSCH", "RULMAN", "CONTA",
                          "HORTUM", "SENSOR", "KAYIS", "LAMBA", "BUJI", "SETI", "ARKA", "ON "}) {
        auto bilgi = std::make_unique<kv::remote::TSonucBilgisi>();
        bilgi->setCARINO(1001);
        const int n = proxy.Kaveltrim(QString::fromLatin1(q), std::move(bilgi)).rowCount();
        if (best < 0 || std::abs(n - 10000) < std::abs(best - 10000)) {
            best = n;
            gridQuery = QString::fromLatin1(q);
        }
    }
    int gridRows = 0;
    const std::vector<double> grid = enterToGrid(gridQuery, port, 7, &gridRows);

    const Stats e = stats(echo), s = stats(search);
    std::printf("catalogue: %d items, %lld queries x 3 rounds, %.0f rows per query on average\n",
                items, static_cast<long long>(queries.size()),
                double(rows) / double(search.size()));
    std::printf("EchoString round trip:   median %.3f ms, p95 %.3f ms\n", e.median, e.p95);
    std::printf("Kaveltrim search call:   median %.2f ms, p95 %.2f ms, max %.2f ms\n", s.median,
                s.p95, s.max);
    std::printf("  (server side is the call less the round trip: median about %.2f ms)\n",
                s.median - e.median);

    std::printf("broad search of %d rows, call and copy into the table: median %.1f ms\n",
                broadRows, stats(broad).median);

    const Stats g = stats(grid);
    std::printf("Enter to a painted stock grid, \"%s\" with %d rows: median %.1f ms, max %.1f ms\n",
                gridQuery.toUtf8().constData(), gridRows, g.median, g.max);

    server.terminate();
    server.waitForFinished(10000);
    return 0;
}
