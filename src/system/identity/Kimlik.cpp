/*
 * Gathers what identifies this workstation and its user, finds the external address by fetching a
 * page, and locates the data, documents and desktop folders. The computer id prefers the disk
 * serial and falls back to a hardware network address. The external address comes from fetchOnce,
 * a single blocking HTTP or HTTPS GET driven step by step on its own io_context, and DisIpAl
 * retries it. Each folder can be set by an environment variable, which wins over the platform's
 * folder.
 */
#include "system/identity/Kimlik.h"

#include <QDir>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "platform/SystemInfo.h"
#include "remote/MaybeTlsStream.h"
#include "remote/RemoteError.h"
#include "remote/TlsClient.h"
#include "system/settings/Dagitim.h"

namespace kv::system::identity {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

QString envOr(const char* name, const QString& fallback) {
    const QString v = qEnvironmentVariable(name);
    // An empty variable counts as unset, so the fallback is used.
    return v.isEmpty() ? fallback : v;
}

QString withoutTrailingSeparator(QString p) {
    // The root "/" is kept as it is; "/a//" becomes "/a".
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// One GET of the page's body, over HTTPS for an https address (the server verified as the
// calls verify it); throws on any failure. Plain HTTP goes only to this computer unless the
// deployment allows it.
QString fetchOnce(const QUrl& url) {
    const bool tls = url.scheme() == QLatin1String("https");
    const QString host = url.host();
    if (!tls && !settings::sifresizHttpIzinli() && !remote::isLoopbackHost(host))
        throw remote::UnsafeConnection(remote::plainHttpRefusal(host));
    const int defaultPort = tls ? 443 : 80;
    asio::io_context ioc;
    std::unique_ptr<asio::ssl::context> ctx;
    if (tls)
        ctx = remote::clientTlsContext(settings::guvenilenSertifikalar());
    remote::MaybeTlsStream stream(ioc, ctx.get());
    // Starts one asynchronous step and runs the context until that step ends. restart is needed
    // because run has already returned once before. A step whose handler never ran reports
    // operation_aborted.
    const auto run = [&](auto start) {
        std::optional<beast::error_code> result;
        start([&result](beast::error_code ec, auto&&...) { result = ec; });
        ioc.restart();
        ioc.run();
        return result.value_or(asio::error::operation_aborted);
    };
    const auto check = [](const beast::error_code& ec) {
        if (ec)
            throw std::runtime_error(ec.message());
    };
    asio::ip::tcp::resolver resolver(ioc);
    const auto endpoints =
        resolver.resolve(host.toStdString(), std::to_string(url.port(defaultPort)));
    // Each step gets its own deadline just before it starts: 15 s to connect, 5 s for the
    // handshake, and 1.5 s each to write and to read.
    stream.tcp().expires_after(std::chrono::milliseconds(15000));
    check(run([&](auto h) { stream.tcp().async_connect(endpoints, h); }));
    if (tls) {
        SSL* ssl = stream.tls().native_handle();
        remote::expectServerName(ssl, host);
        stream.tcp().expires_after(std::chrono::milliseconds(5000));
        const beast::error_code ec =
            run([&](auto h) { stream.tls().async_handshake(asio::ssl::stream_base::client, h); });
        if (ec)
            remote::throwHandshakeFailure(ssl, host, ec, QStringLiteral("zaman aşımı"));
    }
    // The path and query are sent as they are encoded in the URL; an empty path becomes "/".
    QString target = url.path(QUrl::FullyEncoded);
    if (target.isEmpty())
        target = QStringLiteral("/");
    if (url.hasQuery())
        target += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    http::request<http::empty_body> req{http::verb::get, target.toStdString(), 11};
    const int port = url.port(defaultPort);
    // The port is named only when it is not the scheme's default, so https on port 8443 sends
    // "host:8443".
    req.set(http::field::host,
            (port == defaultPort ? host : host + QLatin1Char(':') + QString::number(port))
                .toStdString());
    // The server is asked to close after the answer, since this connection carries just one
    // request.
    req.keep_alive(false);
    stream.tcp().expires_after(std::chrono::milliseconds(1500));
    check(run([&](auto h) { http::async_write(stream, req, h); }));
    beast::flat_buffer buf;
    http::response<http::string_body> res;
    stream.tcp().expires_after(std::chrono::milliseconds(1500));
    check(run([&](auto h) { http::async_read(stream, buf, res, h); }));
    beast::error_code ec;
    // The shutdown's own error is left in ec and not checked, because the answer has already been
    // read.
    stream.tcp().socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    // Only 200 counts; any other status throws with its number, and the body is dropped.
    if (res.result_int() != 200)
        throw std::runtime_error("HTTP " + std::to_string(res.result_int()));
    return QString::fromUtf8(res.body().data(), qsizetype(res.body().size()));
}

}  // namespace

QString DiskSeriNoAl(const QString& sysRoot, const QString& udevRoot) {
    // Uppercased, so the id does not depend on the letter case the platform reports.
    return platform::firstDiskSerial(sysRoot, udevRoot).toUpper();
}

QString MacAdresiAl(const QString& sysRoot) {
    // Six two-digit groups; tunnels and other links with longer or shorter addresses are
    // not adapters with a hardware address, and an all-zero address identifies nothing.
    static const QRegularExpression kAdres(QStringLiteral("^[0-9A-F]{2}(:[0-9A-F]{2}){5}$"));
    for (const QString& a : platform::adapterAddresses(sysRoot)) {
        const QString u = a.trimmed().toUpper();
        if (!kAdres.match(u).hasMatch())
            continue;
        // Colons become dashes, so AA:BB:CC:DD:EE:FF becomes AA-BB-CC-DD-EE-FF.
        const QString adres = QString(u).replace(QLatin1Char(':'), QLatin1Char('-'));
        if (adres != QLatin1String("00-00-00-00-00-00"))
            return adres;
    }
    // Reached when no address passes both checks, including when no adapter is listed.
    throw std::runtime_error("sıfırdan farklı adresli ağ bağdaştırıcısı bulunamadı");
}

QString BilgisayarIdAl(const QString& sysRoot, const QString& udevRoot) {
    QString id;
    try {
        id = DiskSeriNoAl(sysRoot, udevRoot).trimmed();
        // Whitespace inside the serial is removed too, not only at the ends.
        id.remove(QRegularExpression(QStringLiteral("\\s")));
    } catch (const std::exception&) {
        id.clear();
    }
    // An empty serial and a failed read both fall back to the network address; if that also fails,
    // the id is empty.
    if (id.trimmed().isEmpty()) {
        try {
            id = MacAdresiAl(sysRoot).trimmed();
        } catch (const std::exception&) {
            id.clear();
        }
    }
    return id;
}

QString BilgisayarIdAl() {
    const QString fixed = qEnvironmentVariable("KAVELTRIM_WORKSTATION_ID");
    // A non-empty environment value fixes the id, and no disk or adapter is read.
    if (!fixed.isEmpty())
        return fixed;
    return BilgisayarIdAl(QStringLiteral("/sys"), QStringLiteral("/run/udev/data"));
}

QString BilgisayarAdiAl() {
    return platform::hostName();
}
QString KullaniciAdiAl() {
    return platform::userName();
}
QString IcIpAl() {
    return platform::hostAddress();
}

QString DisIpAl(const QString& adres, int turlar) {
    return DisIpAl(adres, nullptr, turlar);
}

QString DisIpAl(const QString& adres, QString* guvensizlik, int turlar) {
    const QUrl url(adres);
    // A turlar of 0 or less makes no request and returns an empty string.
    for (int i = 0; i < turlar; ++i) {
        try {
            return fetchOnce(url).trimmed();
        } catch (const remote::UnsafeConnection& e) {
            if (guvensizlik)
                *guvensizlik = e.message();
            return QString();
        } catch (const std::exception&) {
            // The one-second pause comes only between tries, never after the last one, so three
            // failing tries add two seconds of pauses.
            if (i + 1 < turlar)
                QThread::msleep(1000);
        }
    }
    return QString();
}

QString VeriKlasoru() {
    const QString dir = withoutTrailingSeparator(
        envOr("KAVELTRIM_DATA_DIR", platform::configFolder() + QStringLiteral("/kaveltrimdornep")));
    // mkpath also makes any missing parent folders, and the path is returned either way.
    QDir().mkpath(dir);
    return dir;
}

QString BelgelerKlasoru() {
    return withoutTrailingSeparator(envOr("KAVELTRIM_DOCUMENTS_DIR", platform::documentsFolder()));
}

QString MasaustuKlasoru() {
    return withoutTrailingSeparator(envOr("KAVELTRIM_DESKTOP_DIR", platform::desktopFolder()));
}

}  // namespace kv::system::identity
