#include "support/TestServer.h"

#include <sqlite3.h>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <thread>

namespace kv::test {

namespace {

// The demo database of a kind, made by this build's server: each test is a process of its
// own, so the databases are kept in the build's test cache, named after the server program
// (its path, size and time) and the kind, and made only when missing. A process makes one in
// a folder of its own and renames the folder into place, so no test ever copies a database
// that is still being written; when two make the same one at once, the first rename wins.
QString templateDatabase(int items, bool orderHistory) {
    static std::map<std::pair<int, bool>, QString> paths;
    QString& path = paths[{items, orderHistory}];
    if (!path.isEmpty())
        return path;
    const QFileInfo exe(QStringLiteral(KV_SERVER_EXE));
    const QByteArray id = exe.absoluteFilePath().toUtf8() + '|' + QByteArray::number(exe.size()) +
                          '|' + QByteArray::number(exe.lastModified().toMSecsSinceEpoch());
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(16));
    const QDir cache(QStringLiteral(KV_TEST_CACHE_DIR));
    const QString name =
        QStringLiteral("demo-%1-%2-%3").arg(key).arg(items).arg(orderHistory ? 1 : 0);
    const QString db = QStringLiteral("demo.db");
    if (!QFileInfo::exists(cache.filePath(name + QLatin1Char('/') + db))) {
        if (!QDir().mkpath(cache.path()))
            ADD_FAILURE() << "could not create " << cache.path().toStdString();
        QTemporaryDir work(cache.filePath(name + QStringLiteral("-XXXXXX")));
        work.setAutoRemove(true);
        QStringList args = {QStringLiteral("init-demo"), QStringLiteral("--db"), work.filePath(db),
                            QStringLiteral("--items"), QString::number(items)};
        if (!orderHistory)
            args << QStringLiteral("--no-order-history");
        ChildProcess init;
        init.start(QStringLiteral(KV_SERVER_EXE), args);
        const bool finished = init.waitForFinished(120000);
        if (!finished || init.crashed() || init.exitCode() != 0) {
            ADD_FAILURE() << "init-demo failed: " << init.standardError().toStdString();
        } else if (QDir().rename(work.path(), cache.filePath(name))) {
            work.setAutoRemove(false);
        }
    }
    path = cache.filePath(name + QLatin1Char('/') + db);
    return path;
}

}  // namespace

TestServer::TestServer(int items, bool orderHistory) {
    const QString db = dbPath();
    const QString demo = templateDatabase(items, orderHistory);
    if (!QFile::copy(demo, db))
        ADD_FAILURE() << "could not copy the demo database";
    // The published documents are files in a folder beside the database: they go with it.
    const QDir documents(demo + QStringLiteral(".belgeler"));
    const QString copy = db + QStringLiteral(".belgeler");
    if (documents.exists() && !QDir().mkpath(copy))
        ADD_FAILURE() << "could not create " << copy.toStdString();
    for (const QString& name : documents.entryList(QDir::Files)) {
        if (!QFile::copy(documents.filePath(name), QDir(copy).filePath(name)))
            ADD_FAILURE() << "could not copy the document " << name.toStdString();
    }
}

TestServer::~TestServer() {
    stop();
}

bool TestServer::running() const {
    return proc_ && proc_->running();
}

qint64 TestServer::pid() const {
    return proc_ ? proc_->pid() : 0;
}

void TestServer::setDescriptorLimit(quint64 soft, quint64 hard) {
    descriptorLimit_ = std::make_pair(soft, hard);
}

void TestServer::start(const QStringList& extraArgs) {
    stop();
    proc_ = std::make_unique<ChildProcess>();
    QStringList args{QStringLiteral("serve"),
                     QStringLiteral("--db"),
                     dbPath(),
                     QStringLiteral("--listen"),
                     QStringLiteral("127.0.0.1"),
                     QStringLiteral("--port"),
                     port_ ? QString::number(port_) : QStringLiteral("0")};
    args += extraArgs;
    QString program = QStringLiteral(KV_SERVER_EXE);
    if (descriptorLimit_) {
        // The limit is set between the start and the server's own code by util-linux's prlimit,
        // which runs the server in its own place.
        args.prepend(program);
        args.prepend(QStringLiteral("--"));
        args.prepend(QStringLiteral("--nofile=%1:%2")
                         .arg(descriptorLimit_->first)
                         .arg(descriptorLimit_->second));
        program = QStringLiteral("/usr/bin/prlimit");
    }
    ASSERT_TRUE(proc_->start(program, args)) << "kaveltrim-server did not start";
    static const QRegularExpression re(QStringLiteral("listening on [0-9.]+:(\\d+)"));
    int port = 0;
    const bool reported = proc_->waitForOutput(
        [&](const QByteArray& out) {
            const auto m = re.match(QString::fromUtf8(out));
            port = m.hasMatch() ? m.captured(1).toInt() : 0;
            return port != 0;
        },
        20000);
    ASSERT_TRUE(reported) << "kaveltrim-server did not report its port: "
                          << proc_->standardError().toStdString();
    port_ = port;
}

QByteArray TestServer::log() const {
    return proc_ ? proc_->standardError() : QByteArray();
}

int TestServer::stop() {
    if (!proc_)
        return -1;
    int code = -1;
    if (proc_->running()) {
        proc_->terminate();
        if (proc_->waitForFinished(30000)) {
            if (!proc_->crashed())
                code = proc_->exitCode();
        } else {
            ADD_FAILURE() << "kaveltrim-server did not stop on SIGTERM";
            proc_->kill();
            proc_->waitForFinished(5000);
        }
    }
    proc_.reset();
    return code;
}

void TestServer::kill() {
    if (!proc_)
        return;
    proc_->kill();
    proc_->waitForFinished(5000);
    proc_.reset();
}

QString TestServer::admin(const QStringList& args, int* exitCode) const {
    ChildProcess p;
    QStringList all = args;
    all.insert(1, QStringLiteral("--db"));
    all.insert(2, dbPath());
    p.start(QStringLiteral(KV_SERVER_EXE), all);
    p.waitForFinished(30000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.standardOutput());
}

QString TestServer::query(const QString& sql) const {
    // The server may be writing meanwhile. A read-only connection to a database in WAL mode can
    // be told "busy" even past its busy timeout (while the server's connection rebuilds the
    // WAL index, which a read-only one cannot do itself), so a read that does not run to its
    // end is made again rather than taken for an empty answer.
    const QByteArray q = sql.toUtf8();
    QString problem;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        sqlite3* db = nullptr;
        QStringList rows;
        int rc = sqlite3_open_v2(dbPath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, 10000);
            sqlite3_stmt* st = nullptr;
            rc = sqlite3_prepare_v2(db, q.constData(), int(q.size()), &st, nullptr);
            if (rc == SQLITE_OK) {
                while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                    QStringList cols;
                    for (int i = 0; i < sqlite3_column_count(st); ++i) {
                        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                        cols << (t ? QString::fromUtf8(t) : QString());
                    }
                    rows << cols.join(QLatin1Char('|'));
                }
            }
            sqlite3_finalize(st);
        }
        problem = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        if (rc == SQLITE_DONE)
            return rows.join(QLatin1Char('\n'));
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED && (rc & 0xff) != SQLITE_BUSY)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    ADD_FAILURE() << "query failed: " << problem.toStdString() << " (" << sql.toStdString() << ")";
    return {};
}

void TestServer::exec(const QString& sql) const {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        char* error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << "exec failed: " << (error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
    } else {
        ADD_FAILURE() << "cannot open " << dbPath().toStdString();
    }
    sqlite3_close(db);
}

TestEnvironment::TestEnvironment() {
    QDir(dir_.path()).mkpath(QStringLiteral("veri"));
    QDir(dir_.path()).mkpath(QStringLiteral("belgeler"));
    QDir(dir_.path()).mkpath(QStringLiteral("masaustu"));
    set("KAVELTRIM_DATA_DIR", dataDir());
    set("KAVELTRIM_DOCUMENTS_DIR", documentsDir());
    set("KAVELTRIM_DESKTOP_DIR", desktopDir());
}

TestEnvironment::~TestEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second) {
            qputenv(it->first.c_str(), QByteArray::fromStdString(*it->second));
        } else {
            qunsetenv(it->first.c_str());
        }
    }
}

void TestEnvironment::set(const char* name, const QString& value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    qputenv(name, value.toUtf8());
}

void TestEnvironment::pointAt(const TestServer& server) {
    set("KAVELTRIM_SERVER_HOST", server.host());
    set("KAVELTRIM_SERVER_PORT", QString::number(server.port()));
    set("KAVELTRIM_WEB_URL", server.webUrl());
    set("KAVELTRIM_IP_URL", server.webUrl() + QStringLiteral("ip.php"));
}

}  // namespace kv::test
