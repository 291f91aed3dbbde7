// kaveltrim-server: the reference application server and its administration commands.
#include <pthread.h>
#include <sys/resource.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <sodium.h>

#include "admin/ContentCommands.h"
#include "demo/DemoData.h"
#include "http/HttpServer.h"

#include <boost/asio/ip/address.hpp>
#include "mail/MailDelivery.h"
#include "mail/MailMessage.h"
#include "methods/Dispatcher.h"
#include "methods/Methods.h"
#include "pictures/StockPicture.h"
#include "platform/PasswordHash.h"
#include "sessions/Sessions.h"
#include "sqlite/ContentStore.h"
#include "sqlite/Sqlite.h"
#include "sqlite/SqliteStorage.h"
#include "storage/Storage.h"

using namespace kv::server;

namespace {

// Written to standard error by usage() for any line the parser or a command rejects. Keep it in
// step with takesValue, the flag list in parse and kCommands.
const char* const kUsage =
    "Kullanım:\n"
    "  kaveltrim-server init-demo --db DOSYA [--items N] [--seed S] [--force]\n"
    "                             [--no-order-history]\n"
    "  kaveltrim-server serve --db DOSYA [--listen ADRES] [--port N] [--threads N]\n"
    "                         [--update-file DOSYA] [--workers N] [--queue N]\n"
    "                         [--max-connections N] [--body-budget-kb N]\n"
    "                         [--request-timeout-ms N] [--idle-timeout-ms N]\n"
    "                         [--call-budget-ms N] [--lock-timeout-ms N] [--stop-grace-ms N]\n"
    "                         [--session-idle-seconds N] [--attempt-limit N]\n"
    "                         [--attempt-window-seconds N] [--connections-per-address N]\n"
    "                         [--account-requests-per-day N]\n"
    "                         [--tls-cert ZINCIR.pem --tls-key ANAHTAR.pem | --plain-http]\n"
    "                         [--smtp-url smtp://SUNUCU[:PORT] --smtp-from ADRES --smtp-to ADRES\n"
    "                          [--smtp-starttls] [--smtp-user AD --smtp-password-file DOSYA]\n"
    "                          [--smtp-ca-file DOSYA] [--smtp-timeout-ms N] [--smtp-retry-ms N]\n"
    "                          [--smtp-retry-max-ms N] [--smtp-max-attempts N]]\n"
    "  kaveltrim-server list-users --db DOSYA\n"
    "  kaveltrim-server register-workstation --db DOSYA --id KIMLIK --user AD\n"
    "  kaveltrim-server set-client-version --db DOSYA N\n"
    "  kaveltrim-server set-update --db DOSYA PROGRAM   (güncellemeyi SHA-256 özetiyle yayımlar)\n"
    "  kaveltrim-server set-rates --db DOSYA USD EUR\n"
    "  kaveltrim-server set-news-line --db DOSYA METIN     (boş metin kayan yazıyı kaldırır)\n"
    "  kaveltrim-server set-banner --db DOSYA GIF | --clear\n"
    "  kaveltrim-server add-announcement --db DOSYA JPEG --title BASLIK [--search ARAMA]\n"
    "                                    [--position SIRA]\n"
    "  kaveltrim-server add-advert --db DOSYA JPEG --title BASLIK [--search ARAMA]\n"
    "                              [--position SIRA]\n"
    "  kaveltrim-server remove-announcement --db DOSYA NO\n"
    "  kaveltrim-server remove-advert --db DOSYA NO\n"
    "  kaveltrim-server add-document --db DOSYA BELGE --description ACIKLAMA [--name DOSYAADI]\n"
    "  kaveltrim-server remove-document --db DOSYA NO\n"
    "  kaveltrim-server list-content --db DOSYA\n"
    "  kaveltrim-server set-active --db DOSYA --user AD 0|1\n"
    "  kaveltrim-server set-password --db DOSYA --user AD      (yeni şifre standart girdiden)\n"
    "  kaveltrim-server set-password --db DOSYA --user AD --from-mail NO  (istekteki şifre)\n"
    "  kaveltrim-server reset-password --db DOSYA --user AD    (yeni şifreyi üretir ve yazar)\n"
    "  kaveltrim-server revoke-devices --db DOSYA --user AD    (hatırlanan girişleri iptal eder)\n"
    "  kaveltrim-server set-representative --db DOSYA --user AD SATICINO\n"
    "  kaveltrim-server outbox --db DOSYA\n"
    "  kaveltrim-server requeue-mail --db DOSYA [POSTANO]   (bırakılan postalar yeniden kuyruğa)\n"
    "  kaveltrim-server orders --db DOSYA\n"
    "  kaveltrim-server record-delivery --db DOSYA --line SATIRNO MIKTAR\n"
    "  kaveltrim-server set-order-status --db DOSYA --order SIPARISNO DURUM\n"
    "  kaveltrim-server invoice-order --db DOSYA --order SIPARISNO\n";

// The SHA-256 of a file in lower-case hexadecimal; nullopt when it cannot be read.
std::optional<QString> fileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash h(QCryptographicHash::Sha256);
    // addData reads the whole device. A read error partway through gives nullopt rather than a
    // digest of part of the file.
    if (!h.addData(&f))
        return std::nullopt;
    return QString::fromLatin1(h.result().toHex());
}

// A parsed command line: the command word, each --option with its value (flags get "1"), and the
// remaining words in their order.
struct Args {
    std::string command;
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;
};

// Options that take a value; any other "--name" is a flag.
bool takesValue(const std::string& o) {
    // An option that takes a value must be listed here. Otherwise parse treats it as a flag, and
    // since it is not a known flag, rejects the whole line.
    static const char* const kValued[] = {"--db",
                                          "--items",
                                          "--seed",
                                          "--listen",
                                          "--tls-cert",
                                          "--tls-key",
                                          "--port",
                                          "--id",
                                          "--line",
                                          "--order",
                                          "--user",
                                          "--threads",
                                          "--update-file",
                                          "--workers",
                                          "--queue",
                                          "--max-connections",
                                          "--body-budget-kb",
                                          "--request-timeout-ms",
                                          "--idle-timeout-ms",
                                          "--call-budget-ms",
                                          "--lock-timeout-ms",
                                          "--stop-grace-ms",
                                          "--session-idle-seconds",
                                          "--attempt-limit",
                                          "--attempt-window-seconds",
                                          "--connections-per-address",
                                          "--account-requests-per-day",
                                          "--title",
                                          "--search",
                                          "--position",
                                          "--description",
                                          "--name",
                                          "--smtp-url",
                                          "--smtp-from",
                                          "--smtp-to",
                                          "--smtp-user",
                                          "--smtp-password-file",
                                          "--smtp-ca-file",
                                          "--smtp-timeout-ms",
                                          "--smtp-retry-ms",
                                          "--smtp-retry-max-ms",
                                          "--smtp-max-attempts",
                                          "--from-mail"};
    for (const char* v : kValued) {
        if (o == v)
            return true;
    }
    return false;
}

std::optional<Args> parse(int argc, char** argv) {
    if (argc < 2)
        return std::nullopt;
    Args a;
    a.command = argv[1];
    // Options and positionals may be mixed in any order after the command; a repeated option keeps
    // its last value.
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        // rfind at position 0 is a prefix test, so any word starting with "--", including a bare
        // "--", is an option.
        if (s.rfind("--", 0) == 0) {
            if (takesValue(s)) {
                // A valued option at the end of the line, with nothing after it, fails the whole
                // parse and so shows the usage.
                if (i + 1 >= argc)
                    return std::nullopt;
                a.options[s] = argv[++i];
            } else if (s == "--force" || s == "--no-order-history" || s == "--clear" ||
                       s == "--smtp-starttls") {
                // Flags are stored as "1"; every caller tests only their presence with count.
                a.options[s].assign(1, '1');
            } else {
                return std::nullopt;
            }
        } else {
            a.positional.push_back(s);
        }
    }
    return a;
}

// Exit code 2 marks a malformed call; fail uses 1 for a call that was understood but could not be
// carried out.
int usage() {
    std::cerr << kUsage;
    return 2;
}

int fail(const std::string& message) {
    std::cerr << "Hata: " << message << "\n";
    return 1;
}

// Passes only when stoll consumes the whole string and the value lies in [lo, hi]. For example,
// "12x" fails because 2 of 3 characters are used. An empty string or overflow makes stoll throw,
// which gives false.
bool toInt(const std::string& s, long long lo, long long hi, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size() && out >= lo && out <= hi;
    } catch (...) {
        return false;
    }
}

int initDemo(const Args& a, const std::string& db) {
    long long items = 50000, seed = 20261210;
    if (a.options.count("--items") && !toInt(a.options.at("--items"), 0, 5000000, items)) {
        return fail("--items 0 ile 5000000 arasında bir sayı olmalı");
    }
    if (a.options.count("--seed") && !toInt(a.options.at("--seed"), 0, LLONG_MAX, seed)) {
        return fail("--seed negatif olmayan bir sayı olmalı");
    }
    const QFileInfo fi(QString::fromStdString(db));
    // A zero-byte file counts as absent, so it can be filled without --force.
    const bool dbThere = fi.exists() && fi.size() > 0;
    // The documents' files live beside the database and go with it.
    QDir documents(documentFolder(db));
    const bool documentsThere =
        documents.exists() && !documents.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot);
    // --force removes the database, its -wal and -shm side files and the documents folder before
    // filling. std::remove simply fails on a file that is not there.
    if (dbThere || documentsThere) {
        if (!a.options.count("--force")) {
            return fail((dbThere ? "Veritabanı zaten var: " + db
                                 : "Belge klasörü zaten var: " + documents.path().toStdString()) +
                        " (üzerine yazmak için --force)");
        }
        for (const char* suffix : {"", "-wal", "-shm"})
            std::remove((db + suffix).c_str());
        documents.removeRecursively();
    }
    // A half-filled database would be refused by the next init-demo; nothing is left behind.
    try {
        // Creating the storage builds the schema first. The bulk fills then go through the
        // Database connection d, while fillDemoContent goes through the Storage interface.
        auto storage = openSqliteStorage(db, true);
        Database d(db, false);
        fillDemoData(d, std::uint64_t(seed), int(items));
        fillDemoStock(d, std::uint64_t(seed), int(items));
        if (!a.options.count("--no-order-history"))
            fillDemoOrders(d, std::uint64_t(seed));
        fillDemoLedger(d, std::uint64_t(seed));
        fillDemoContent(d, *storage);
    } catch (...) {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::remove((db + suffix).c_str());
        documents.removeRecursively();
        throw;
    }
    std::cout << "Demo veritabanı hazır: " << db << "\n";
    return 0;
}

// The soft descriptor limit raised to the hard one; returns the limit now in force.
rlim_t raiseDescriptorLimit() {
    // When the limit cannot be read, 1024 is assumed.
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) != 0)
        return 1024;
    // Only the soft limit moves. If setrlimit refuses, the old soft limit is returned unchanged.
    if (r.rlim_cur < r.rlim_max) {
        rlimit raised = r;
        raised.rlim_cur = r.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            r = raised;
    }
    return r.rlim_cur;
}

// Connections the descriptor limit leaves room for: the standard streams, the event loop,
// the listening socket and two or three files per database connection stay free, so that a
// full house of connections never starves the server of the descriptors it works with.
std::size_t connectionRoom(rlim_t limit, long long workers) {
    // Example: a limit of 1024 with 4 workers reserves 32 + 12 = 44, leaving 980 connections. A
    // limit of reserved + 1 or less leaves 1, and the result never exceeds 1,000,000.
    const rlim_t reserved = 32 + 3 * rlim_t(workers);
    return limit > reserved + 1 ? std::size_t(std::min<rlim_t>(limit - reserved, 1000000)) : 1;
}

// The relay of serve's --smtp-* options (none without --smtp-url) and a readable account of
// it; an error text in Turkish when they do not make one.
struct SmtpChoice {
    std::optional<SmtpSettings> settings;
    QString description;
    std::string error;
};

SmtpChoice readSmtpOptions(const Args& a) {
    SmtpChoice c;
    const auto option = [&](const char* name) -> QString {
        const auto it = a.options.find(name);
        return it == a.options.end() ? QString() : QString::fromStdString(it->second);
    };
    // Without --smtp-url, any other --smtp-* option is an error rather than being ignored. With
    // none of them, the choice is empty and mail stays queued.
    if (!a.options.count("--smtp-url")) {
        for (const auto& [name, value] : a.options) {
            if (name.rfind("--smtp-", 0) == 0) {
                c.error = name + " yalnızca --smtp-url ile birlikte verilebilir";
                return c;
            }
        }
        return c;
    }
    SmtpSettings s;
    // StrictMode rejects malformed text. Only the smtp and smtps schemes with a host and no query
    // or fragment pass.
    const QUrl url(option("--smtp-url"), QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("smtp") && url.scheme() != QLatin1String("smtps")) ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment()) {
        c.error = "--smtp-url smtp://SUNUCU[:PORT] ya da smtps://SUNUCU[:PORT] biçiminde olmalı";
        return c;
    }
    // Credentials inside the URL are refused, so they come only from --smtp-user and the password
    // file.
    if (!url.userInfo().isEmpty()) {
        c.error =
            "--smtp-url kullanıcı adı ya da şifre içeremez (--smtp-user ve "
            "--smtp-password-file kullanın)";
        return c;
    }
    // The option text is kept as given, not the parsed QUrl's rendering of it.
    s.url = a.options.at("--smtp-url");
    s.from = option("--smtp-from");
    s.to = option("--smtp-to");
    if (!isMailAddress(s.from) || !isMailAddress(s.to)) {
        c.error = "--smtp-from ve --smtp-to, ad@alan.uzantı biçiminde posta adresleri olmalı";
        return c;
    }
    s.requireTls = a.options.count("--smtp-starttls") > 0;
    const bool user = a.options.count("--smtp-user") > 0;
    // The user and the password file must come together; one without the other is refused.
    if (user != (a.options.count("--smtp-password-file") > 0)) {
        c.error = "--smtp-user ve --smtp-password-file birlikte verilmeli";
        return c;
    }
    if (user) {
        s.user = a.options.at("--smtp-user");
        // The password is read from a file, so that it shows in no process list: its first
        // line, without the line break.
        QFile f(option("--smtp-password-file"));
        if (!f.open(QIODevice::ReadOnly)) {
            c.error = "Şifre dosyası okunamadı: " + a.options.at("--smtp-password-file");
            return c;
        }
        // At most 4096 bytes are read. The password is the first line with a trailing CR removed,
        // so a file saved with CRLF line ends gives the same password.
        QByteArray line = f.read(4096);
        if (const qsizetype nl = line.indexOf('\n'); nl >= 0)
            line.truncate(nl);
        if (line.endsWith('\r'))
            line.chop(1);
        if (s.user.empty() || line.isEmpty()) {
            c.error = "SMTP kullanıcı adı ve şifre dosyasındaki şifre boş olamaz";
            return c;
        }
        s.password = line.toStdString();
    }
    if (a.options.count("--smtp-ca-file")) {
        s.caFile = a.options.at("--smtp-ca-file");
        if (!QFileInfo(QString::fromStdString(s.caFile)).isReadable()) {
            c.error = "Sertifika dosyası okunamadı: " + s.caFile;
            return c;
        }
    }
    // The description names relay, sender, recipient, STARTTLS and user name, but never the
    // password. serve stores it for the outbox listing.
    c.description = QStringLiteral("%1 (gönderen %2, alıcı %3%4%5)")
                        .arg(url.toString(), s.from, s.to,
                             s.requireTls ? QStringLiteral(", STARTTLS zorunlu") : QString(),
                             user ? QStringLiteral(", kullanıcı ") + QString::fromStdString(s.user)
                                  : QString());
    c.settings = std::move(s);
    return c;
}

int serve(const Args& a, const std::string& db) {
    HttpLimits limits;
    // Defaults come from HttpLimits and OpenLimits, so an option left out keeps their values.
    // connections stays 0 when --max-connections is not given.
    long long port = 9090, threads = 4, workers = limits.workers,
              queue = (long long)limits.queueLimit, connections = 0,
              bodyBudgetKb = (long long)(limits.bodyBudget / 1024),
              requestMs = limits.requestTimeout.count(), idleMs = limits.idleTimeout.count(),
              budgetMs = limits.callBudget.count(), lockMs = kDefaultLockTimeoutMs,
              graceMs = limits.stopGrace.count(), sessionIdle = 1800, attemptLimit = 10,
              attemptWindow = 600, smtpTimeoutMs = 60000, retryMs = 60000, retryMaxMs = 3600000,
              permanentAttempts = 5, perAddress = (long long)limits.connectionsPerAddress,
              accountRequests = OpenLimits{}.accountRequestsPerDay;
    // Each numeric option with its inclusive range and the variable it overwrites. They are
    // checked in table order, and the first bad one stops the start with its range in the message.
    const struct {
        const char* name;
        long long lo, hi;
        long long* value;
    } numbers[] = {
        {"--port", 0, 65535, &port},
        {"--threads", 1, 64, &threads},
        {"--workers", 1, 64, &workers},
        {"--queue", 1, 100000, &queue},
        {"--max-connections", 1, 1000000, &connections},
        {"--body-budget-kb", 1024, 64 * 1024 * 1024, &bodyBudgetKb},
        {"--request-timeout-ms", 100, 3600000, &requestMs},
        {"--idle-timeout-ms", 100, 86400000, &idleMs},
        {"--call-budget-ms", 10, 3600000, &budgetMs},
        {"--lock-timeout-ms", 0, 600000, &lockMs},
        {"--stop-grace-ms", 100, 600000, &graceMs},
        {"--session-idle-seconds", 1, 7 * 86400, &sessionIdle},
        {"--attempt-limit", 1, 1000000, &attemptLimit},
        {"--attempt-window-seconds", 1, 86400, &attemptWindow},
        {"--connections-per-address", 1, 1000000, &perAddress},
        {"--account-requests-per-day", 1, 1000000, &accountRequests},
        {"--smtp-timeout-ms", 1000, 3600000, &smtpTimeoutMs},
        {"--smtp-retry-ms", 10, 86400000, &retryMs},
        {"--smtp-retry-max-ms", 10, 7 * 86400000LL, &retryMaxMs},
        {"--smtp-max-attempts", 1, 1000, &permanentAttempts},
    };
    for (const auto& n : numbers) {
        if (a.options.count(n.name) && !toInt(a.options.at(n.name), n.lo, n.hi, *n.value)) {
            return fail(std::string(n.name) + " " + std::to_string(n.lo) + " ile " +
                        std::to_string(n.hi) + " arasında olmalı");
        }
    }
    // Without --listen, the server binds to the IPv4 loopback.
    const std::string listen = a.options.count("--listen") ? a.options.at("--listen") : "127.0.0.1";
    // HTTPS wherever the network is; plain HTTP on the loopback, or elsewhere when told.
    if (a.options.count("--tls-cert") != a.options.count("--tls-key"))
        return fail("--tls-cert ve --tls-key birlikte verilmeli");
    // Without TLS, the listen text must parse as a loopback address. A host name fails
    // make_address and is refused too, unless --plain-http is given.
    if (!a.options.count("--tls-cert") && !a.options.count("--plain-http")) {
        boost::system::error_code ec;
        const auto address = boost::asio::ip::make_address(listen, ec);
        if (ec || !address.is_loopback()) {
            return fail(
                "Şifresiz HTTP yalnızca yerel adreste sunulur: --tls-cert ve --tls-key "
                "verin ya da bilerek --plain-http deyin");
        }
    }
    SmtpChoice smtp = readSmtpOptions(a);
    if (!smtp.error.empty())
        return fail(smtp.error);
    if (smtp.settings) {
        smtp.settings->timeout = std::chrono::milliseconds(smtpTimeoutMs);
        // The two retry intervals are compared only when a relay is configured.
        if (retryMaxMs < retryMs)
            return fail("--smtp-retry-max-ms, --smtp-retry-ms'den küçük olamaz");
    }
    const RetryPolicy retry{std::chrono::milliseconds(retryMs),
                            std::chrono::milliseconds(retryMaxMs), int(permanentAttempts)};
    // serve never creates the database; init-demo must have made it first.
    if (!QFileInfo::exists(QString::fromStdString(db))) {
        return fail("Veritabanı yok: " + db + " (önce init-demo)");
    }
    const std::size_t room = connectionRoom(raiseDescriptorLimit(), workers);
    // The smaller of --max-connections and the descriptor room; without the option, the room alone
    // is used.
    limits.maxConnections = connections > 0 ? std::min(std::size_t(connections), room) : room;
    limits.workers = int(workers);
    limits.queueLimit = std::size_t(queue);
    limits.bodyBudget = std::size_t(bodyBudgetKb) * 1024;
    limits.requestTimeout = std::chrono::milliseconds(requestMs);
    limits.idleTimeout = std::chrono::milliseconds(idleMs);
    limits.callBudget = std::chrono::milliseconds(budgetMs);
    limits.stopGrace = std::chrono::milliseconds(graceMs);
    limits.connectionsPerAddress = std::size_t(perAddress);

    // The signals are taken by this thread alone, with sigwait below.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    // The mask is set before any other thread starts, so threads created later inherit it and the
    // two signals reach only the sigwait below.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    auto storage = openSqliteStorage(db, false, int(lockMs));
    // The outbox is delivered by a thread of its own when a relay is configured; without one
    // the mails stay queued (and the outbox listing says why).
    std::optional<SmtpLibrary> smtpLibrary;
    std::unique_ptr<MailDelivery> delivery;
    if (smtp.settings) {
        // smtpLibrary is declared before delivery, so it is destroyed after the MailDelivery that
        // uses it.
        smtpLibrary.emplace();
        delivery = std::make_unique<MailDelivery>(*storage, *smtp.settings, retry);
    } else {
        std::cerr << "SMTP aktarıcısı verilmedi (--smtp-url): postalar gönderilmeden kuyrukta "
                     "bekleyecek"
                  << std::endl;
    }
    // Stored even when empty, so the outbox command can tell that the last start had no relay.
    storage->setMailRelay(smtp.description);
    // An attempt cut short by a crash is made again (due at once).
    if (const int n = storage->resetInterruptedMails()) {
        std::cerr << "Posta: yarıda kalmış " << n << " gönderim yeniden denenecek" << std::endl;
    }
    // Sessions idle longer than --session-idle-seconds expire; the default is 1800 seconds.
    SessionTable sessions{std::chrono::seconds(sessionIdle)};
    OpenLimits open;
    open.accountRequestsPerDay = int(accountRequests);
    CallerLimits callerLimits{int(attemptLimit), std::chrono::seconds(attemptWindow), open};
    Dispatcher dispatcher(*storage, sessions, callerLimits);
    // The update: the file named here (its digest taken now), or the one set-update published
    // (with the digest it had then, so that a file changed since is refused by the clients).
    WebHostConfig web;
    // --update-file takes the place of the published update. If the file cannot be read now, the
    // digest stays empty.
    if (a.options.count("--update-file")) {
        web.updateFile = a.options.at("--update-file");
        if (const auto digest = fileDigest(QString::fromStdString(web.updateFile)))
            web.updateDigest = digest->toStdString();
    } else if (const auto update = storage->publishedUpdate()) {
        web.updateFile = update->dosya.toStdString();
        web.updateDigest = update->ozet.toStdString();
    }
    MethodOptions methodOptions;
    // The wake callback is set only when a delivery thread exists. delivery is declared before
    // dispatcher, so the captured pointer outlives every call that can use it.
    if (delivery)
        methodOptions.mailStored = [d = delivery.get()] { d->wake(); };
    methodOptions.updateFile = web.updateFile;
    registerMethods(dispatcher, methodOptions);
    // A stock picture is looked up in storage on each request, and its bytes and content type are
    // handed to the HTTP layer as std::strings; nullopt when the item has none.
    web.picture =
        [&storage](long long stokno) -> std::optional<std::pair<std::string, std::string>> {
        const std::optional<Picture> pic = stockPicture(*storage, stokno);
        if (!pic)
            return std::nullopt;
        return std::make_pair(pic->bytes.toStdString(), pic->contentType.toStdString());
    };
    std::optional<TlsFiles> tls;
    if (a.options.count("--tls-cert"))
        tls = TlsFiles{a.options.at("--tls-cert"), a.options.at("--tls-key")};
    HttpServer server(dispatcher, web, listen, static_cast<unsigned short>(port), limits, tls);
    if (delivery)
        delivery->start();
    server.start(int(threads));
    // The printed port is what server.port() reports, not the option text.
    std::cout << "listening on " << listen << ":" << server.port() << std::endl;

    int sig = 0;
    // The main thread sleeps here until SIGTERM or SIGINT arrives.
    sigwait(&set, &sig);
    // Whatever still runs when the grace is over, the process ends (SQLite's journal keeps
    // the database whole; an unfinished write is rolled back on the next start).
    std::thread([grace = limits.stopGrace] {
        // The detached watchdog waits the grace plus one second. _Exit then ends the process at
        // once, without destructors or atexit handlers.
        std::this_thread::sleep_for(grace + std::chrono::seconds(1));
        std::cerr << "Sunucu süresi içinde durmadı; kapatılıyor" << std::endl;
        std::_Exit(1);
    }).detach();
    if (delivery)
        delivery->requestStop();
    server.stop();
    if (delivery)
        delivery->stop();
    std::cerr << "Sunucu durduruldu" << std::endl;
    return 0;
}

// A new password for a user: read from the standard input (one line, so that it shows in no
// process list), or made up and printed once when `generate` is set. Only its hash is stored.
// The password a request of the outbox asked for, kept there only as its hash, becomes the
// user's.
int setPasswordFromMail(Storage& storage, const QString& user, const std::string& mail) {
    // The mail number must be a whole number from 1 up; anything else shows the usage.
    long long id = 0;
    if (!toInt(mail, 1, LLONG_MAX, id))
        return usage();
    // Only the mail with that id is examined. The first "sifre" field holding a hash is stored as
    // the user's hash unchanged, so no plain password passes through here.
    for (const MailRow& m : storage.outbox()) {
        if (m.id != id)
            continue;
        for (const auto& [k, v] : m.alanlar) {
            if (k == QLatin1String("sifre") && kv::platform::isPasswordHash(v)) {
                storage.setPassword(user, v);
                return 0;
            }
        }
        // The mail exists but has no hashed "sifre" field, so nothing is changed.
        return fail("#" + mail + " numaralı postada istenen bir şifre yok");
    }
    return fail("#" + mail + " numaralı posta yok");
}

int setPassword(Storage& storage, const QString& user, bool generate) {
    QString password;
    if (generate) {
        // Letters and digits that cannot be mistaken for one another when read aloud or typed.
        static const char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzACDEFGHJKLMNPQRSTUVWXYZ23456789";
        // Ten characters, each drawn uniformly with randombytes_uniform. The "- 1" keeps the
        // terminating NUL out of the draw.
        for (int i = 0; i < 10; ++i)
            password += QLatin1Char(kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)]);
    } else {
        std::string line;
        if (!std::getline(std::cin, line))
            return fail("Yeni şifre standart girdiden okunamadı");
        // A trailing CR is dropped, so input from a CRLF source gives the same password.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        password = QString::fromStdString(line);
        // The 1024 limit counts UTF-16 code units of the decoded line.
        if (password.isEmpty() || password.size() > 1024)
            return fail("Şifre boş olamaz ve en çok 1024 karakter olabilir");
    }
    storage.setPassword(user, kv::platform::hashPassword(password));
    // A generated password is printed once, only after its hash is stored.
    if (generate)
        std::cout << password.toStdString() << "\n";
    return 0;
}

QString localTime(qint64 msSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toString(Qt::ISODate);
}

// Where a mail stands: queued, being sent, delivered (when), failing (attempts, last error,
// next attempt) or given up.
std::string mailState(const MailRow& m) {
    QString s;
    switch (m.durum) {
        case MailState::Queued:
            // A queued mail with no attempt yet is shown as plainly queued. After failures it
            // shows the count, the last error and the next attempt's time, or "hemen" when
            // sonrakiDeneme is 0 or less.
            s = m.deneme == 0
                    ? QStringLiteral("kuyrukta")
                    : QStringLiteral("gönderilemiyor: %1 deneme, son hata: %2; sonraki deneme %3")
                          .arg(m.deneme)
                          .arg(m.sonHata, m.sonrakiDeneme > 0 ? localTime(m.sonrakiDeneme)
                                                              : QStringLiteral("hemen"));
            break;
        case MailState::Sending:
            s = QStringLiteral("gönderiliyor (%1. deneme)").arg(m.deneme);
            break;
        case MailState::Delivered:
            s = QStringLiteral("gönderildi %1 (%2. denemede)").arg(m.gonderimZamani).arg(m.deneme);
            break;
        case MailState::Failed:
            s = QStringLiteral(
                    "bırakıldı: %1 deneme, son hata: %2 (yeniden denemek için "
                    "requeue-mail %3)")
                    .arg(m.deneme)
                    .arg(m.sonHata)
                    .arg(m.id);
            break;
    }
    return s.toStdString();
}

// The relay the server was last started with, then each mail: a head line, its state and its
// fields as sent.
void printOutbox(Storage& storage) {
    // An empty relay text means the last serve start had no --smtp-url.
    const QString relay = storage.mailRelay();
    std::cout << "Aktarıcı: "
              << (relay.isEmpty() ? std::string("yok (sunucu SMTP ayarı olmadan başlatıldı; "
                                                "postalar kuyrukta bekler)")
                                  : relay.toStdString() + " (sunucunun son başlatılışında)")
              << '\n';
    for (const MailRow& m : storage.outbox()) {
        std::cout << "#" << m.id << '\t' << m.zaman.toStdString() << '\t' << m.tur.toStdString()
                  << '\t' << m.kimlik.toStdString() << '\t' << m.baslik.toStdString() << '\n';
        std::cout << "  durum: " << mailState(m) << '\n';
        for (const auto& [k, v] : m.alanlar) {
            // A requested password is kept only as its hash, which is not shown.
            const std::string value =
                k == QLatin1String("sifre") && kv::platform::isPasswordHash(v)
                    ? "(özet olarak saklı; uygulamak için: set-password --user KULLANICI "
                      "--from-mail " +
                          std::to_string(m.id) + ")"
                    : v.toStdString();
            std::cout << "  " << k.toStdString() << ": " << value << '\n';
        }
    }
}

// One line per order (number, time, account, status, delivery, cargo type, company, giver),
// its note indented below it with its line breaks kept, then one line per order line.
void printOrders(const std::vector<OrderSummary>& orders) {
    for (const OrderSummary& o : orders) {
        std::cout << "#" << o.sirano << '\t' << o.zaman.toStdString() << '\t' << o.carino << '\t'
                  << o.durum.toStdString() << '\t' << o.teslim.toStdString() << '\t'
                  << o.kargoTuru.toStdString() << '\t' << o.kargoFirma.toStdString() << '\t'
                  << "veren " << o.verenid << '\n';
        if (!o.aciklama.isEmpty()) {
            QString note = o.aciklama;
            // CRLF is turned into LF first, so each line of the note gets exactly one four-space
            // indent and no stray CR.
            note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            note.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
            std::cout << "  Açıklama: " << note.toStdString() << '\n';
        }
        for (const OrderLineSummary& l : o.satirlar) {
            // Prices are whole hundredths printed with two decimals, e.g. 12345 as 123.45. The
            // discount is in ten-thousandths, so 1250 prints as %12.5.
            std::cout << "  " << l.sirano << '\t' << l.barkod.toStdString() << '\t'
                      << l.stokadi.toStdString() << '\t' << l.miktar << '\t'
                      << QString::number(double(l.birimFiyatKr) / 100, 'f', 2).toStdString() << '\t'
                      << "%" << QString::number(l.indirimOnbinde / 100.0).toStdString() << '\t'
                      << QString::number(double(l.netTutarKr) / 100, 'f', 2).toStdString() << '\n';
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto args = parse(argc, argv);
    if (!args)
        return usage();
    const Args& a = *args;
    // Content commands are recognised apart from this table by isContentCommand. Every command,
    // init-demo included, needs --db, or the usage is shown.
    static const char* const kCommands[] = {
        "init-demo",          "serve",           "list-users",       "register-workstation",
        "set-client-version", "set-update",      "set-active",       "outbox",
        "requeue-mail",       "orders",          "set-rates",        "set-news-line",
        "set-banner",         "set-password",    "reset-password",   "revoke-devices",
        "set-representative", "record-delivery", "set-order-status", "invoice-order"};
    if ((std::find(std::begin(kCommands), std::end(kCommands), a.command) == std::end(kCommands) &&
         !isContentCommand(a.command)) ||
        !a.options.count("--db")) {
        return usage();
    }
    const std::string db = a.options.at("--db");

    try {
        // init-demo and serve check the database file themselves. Every other command needs an
        // existing file and opens it without creating it.
        if (a.command == "init-demo")
            return initDemo(a, db);
        if (a.command == "serve")
            return serve(a, db);

        if (!QFileInfo::exists(QString::fromStdString(db)))
            return fail("Veritabanı yok: " + db);
        auto storage = openSqliteStorage(db, false);
        if (a.command == "list-users") {
            for (const UserRow& u : storage->users()) {
                std::cout << u.adi.toStdString() << '\t' << u.musteriTipi << '\t' << u.carino
                          << '\t' << u.aktif << '\n';
            }
            return 0;
        }
        if (a.command == "register-workstation") {
            if (!a.options.count("--id") || !a.options.count("--user"))
                return usage();
            storage->registerWorkstation(QString::fromStdString(a.options.at("--id")),
                                         QString::fromStdString(a.options.at("--user")));
            std::cout << "İstasyon " << a.options.at("--id") << " -> " << a.options.at("--user")
                      << "\n";
            return 0;
        }
        if (a.command == "set-update") {
            if (a.positional.size() != 1)
                return usage();
            // The absolute path is stored, so serve finds the file from whatever directory it is
            // started in.
            const QString path =
                QFileInfo(QString::fromStdString(a.positional[0])).absoluteFilePath();
            const std::optional<QString> digest = fileDigest(path);
            if (!digest)
                return fail("Dosya okunamadı: " + a.positional[0]);
            storage->publishUpdate({path, *digest});
            std::cout << "Güncelleme yayımlandı: " << path.toStdString() << "\nSHA-256 "
                      << digest->toStdString() << "\n";
            return 0;
        }
        if (a.command == "set-client-version") {
            long long v = 0;
            if (a.positional.size() != 1 || !toInt(a.positional[0], 1, 1000000, v))
                return usage();
            storage->setExpectedClientVersion(int(v));
            return 0;
        }
        if (a.command == "set-rates") {
            // Rates in TL with a point for the decimals, e.g. set-rates 42.35 49.1.
            Storage::ExchangeRates r;
            bool okUsd = false, okEur = false;
            if (a.positional.size() == 2) {
                r.usd = QString::fromStdString(a.positional[0]).toDouble(&okUsd);
                r.eur = QString::fromStdString(a.positional[1]).toDouble(&okEur);
            }
            // Written as !(x > 0 && x < 1e6) so that a NaN fails as well as zero, negatives and
            // huge values.
            if (!okUsd || !okEur || !(r.usd > 0 && r.usd < 1e6) || !(r.eur > 0 && r.eur < 1e6))
                return usage();
            storage->setExchangeRates(r);
            return 0;
        }
        if (a.command == "set-news-line") {
            if (a.positional.size() != 1)
                return usage();
            const QString text = QString::fromStdString(a.positional[0]);
            // The length counts UTF-16 code units; an embedded NUL is refused with the same
            // message.
            if (text.size() > 4000 || text.contains(QChar(0)))
                return fail("Kayan yazı en çok 4000 karakter olabilir");
            storage->setNewsLine(text);
            return 0;
        }
        if (a.command == "set-banner") {
            // --clear with no file stores an empty picture. --clear together with a file falls
            // through, and the file is used.
            if (a.options.count("--clear") && a.positional.empty()) {
                storage->setBannerPicture({});
                return 0;
            }
            if (a.positional.size() != 1)
                return usage();
            QFile f(QString::fromStdString(a.positional[0]));
            if (!f.open(QIODevice::ReadOnly))
                return fail("Dosya okunamadı: " + a.positional[0]);
            // One byte more than the limit is read, so a file over 2 MB can be told apart from one
            // of exactly 2 MB. The GIF signature is checked before the size.
            const QByteArray gif = f.read(2 * 1024 * 1024 + 1);
            if (!gif.startsWith("GIF87a") && !gif.startsWith("GIF89a"))
                return fail("Afiş bir GIF resmi olmalı: " + a.positional[0]);
            if (gif.size() > 2 * 1024 * 1024)
                return fail("Afiş en çok 2 MB olabilir: " + a.positional[0]);
            storage->setBannerPicture(gif);
            return 0;
        }
        if (isContentCommand(a.command)) {
            // A nonzero result means the options did not fit the command, shown as usage; refusals
            // arrive as exceptions instead.
            if (runContentCommand(*storage, a.command, a.options, a.positional, std::cout) != 0)
                return usage();
            return 0;
        }
        if (a.command == "set-active") {
            if (!a.options.count("--user") || a.positional.size() != 1 ||
                (a.positional[0] != "0" && a.positional[0] != "1")) {
                return usage();
            }
            storage->setActive(QString::fromStdString(a.options.at("--user")),
                               a.positional[0] == "1");
            return 0;
        }
        // The --from-mail form is checked before the plain set-password branch below, which would
        // otherwise take it.
        if (a.command == "set-password" && a.options.count("--from-mail")) {
            if (!a.options.count("--user") || !a.positional.empty())
                return usage();
            return setPasswordFromMail(*storage, QString::fromStdString(a.options.at("--user")),
                                       a.options.at("--from-mail"));
        }
        if (a.command == "set-password" || a.command == "reset-password") {
            if (!a.options.count("--user") || !a.positional.empty())
                return usage();
            return setPassword(*storage, QString::fromStdString(a.options.at("--user")),
                               a.command == "reset-password");
        }
        if (a.command == "revoke-devices") {
            if (!a.options.count("--user") || !a.positional.empty())
                return usage();
            const int n = storage->revokeDeviceKeys(QString::fromStdString(a.options.at("--user")));
            std::cout << n << " hatırlanan giriş iptal edildi\n";
            return 0;
        }
        if (a.command == "set-representative") {
            long long no = 0;
            // Representative number 0 passes the range check and is handed to setRepresentative as
            // given.
            if (!a.options.count("--user") || a.positional.size() != 1 ||
                !toInt(a.positional[0], 0, INT_MAX, no)) {
                return usage();
            }
            storage->setRepresentative(QString::fromStdString(a.options.at("--user")), int(no));
            return 0;
        }
        if (a.command == "outbox") {
            printOutbox(*storage);
            return 0;
        }
        if (a.command == "requeue-mail") {
            long long id = 0;
            // With no number, id stays 0 and is passed as is. A given number must be from 1 up,
            // and more than one shows the usage.
            if (a.positional.size() > 1 ||
                (a.positional.size() == 1 && !toInt(a.positional[0], 1, LLONG_MAX, id))) {
                return usage();
            }
            const int n = storage->requeueMails(id);
            std::cout << n << " posta yeniden kuyruğa alındı\n";
            return 0;
        }
        if (a.command == "orders") {
            printOrders(storage->orders());
            return 0;
        }
        if (a.command == "record-delivery") {
            // The quantity with a point for the decimals, e.g. record-delivery --line 7 2.5.
            long long satir = 0;
            bool ok = false;
            const double miktar = a.positional.size() == 1
                                      ? QString::fromStdString(a.positional[0]).toDouble(&ok)
                                      : 0;
            if (!a.options.count("--line") || !ok ||
                !toInt(a.options.at("--line"), 1, LLONG_MAX, satir)) {
                return usage();
            }
            storage->recordDelivery(satir, miktar);
            return 0;
        }
        if (a.command == "set-order-status" || a.command == "invoice-order") {
            long long siparis = 0;
            // set-order-status takes the status as its one positional. invoice-order takes none
            // and prints whatever invoiceOrder returns.
            const std::size_t positional = a.command == "set-order-status" ? 1 : 0;
            if (!a.options.count("--order") || a.positional.size() != positional ||
                !toInt(a.options.at("--order"), 1, LLONG_MAX, siparis)) {
                return usage();
            }
            if (positional == 0) {
                std::cout << storage->invoiceOrder(siparis).toStdString() << "\n";
                return 0;
            }
            storage->setOrderStatus(siparis, QString::fromStdString(a.positional[0]));
            return 0;
        }
        return usage();
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
