/*
 * Reads the deployment's addresses and TLS choices from the environment on every call, with
 * nothing cached. When KAVELTRIM_SERVER_URL holds a valid URL with a host, its host, port and
 * scheme take precedence over the separate host and port variables. sunucuAdresiniAyarla copies
 * these values into a ServerConnection and also replaces Qt's process-wide default SSL
 * configuration. The picture base address is the only stored state, a function-local static
 * guarded by a mutex.
 */
#include "system/settings/Dagitim.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>
#include <mutex>

namespace kv::system::settings {

namespace {
// An unset variable and one set to an empty string both give the fallback.
QString env(const char* name, const char* fallback) {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}
std::mutex resimMutex;
// Created on first call; both ResimAdresi and setResimAdresi lock resimMutex around each access.
QString& resimAdresi() {
    static QString s;
    return s;
}
}  // namespace

// KAVELTRIM_SERVER_URL when it is set.
QUrl sunucuUrl() {
    return QUrl(qEnvironmentVariable("KAVELTRIM_SERVER_URL"));
}

QString sunucuHost() {
    const QUrl u = sunucuUrl();
    return u.isValid() && !u.host().isEmpty() ? u.host()
                                              : env("KAVELTRIM_SERVER_HOST", "localhost");
}
QString sunucuPort() {
    const QUrl u = sunucuUrl();
    if (u.isValid() && !u.host().isEmpty())
        return QString::number(u.port(u.scheme() == QLatin1String("https") ? 443 : 80));
    return env("KAVELTRIM_SERVER_PORT", "9090");
}
bool sunucuGuvenli() {
    return sunucuUrl().scheme() == QLatin1String("https");
}
QString guvenilenSertifikalar() {
    return qEnvironmentVariable("KAVELTRIM_CA_FILE");
}
bool sifresizHttpIzinli() {
    return qEnvironmentVariable("KAVELTRIM_ALLOW_PLAIN_HTTP") == QLatin1String("1");
}

QString webAdresi() {
    QString s = env("KAVELTRIM_WEB_URL", "http://localhost:9090/");
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}

QString ipAdresi() {
    return env("KAVELTRIM_IP_URL", "http://localhost:9090/ip.php");
}

QString webSitesiAdi() {
    return QUrl(webAdresi()).host();
}

void sunucuAdresiniAyarla(remote::ServerConnection& baglanti) {
    baglanti.setHostName(sunucuHost());
    baglanti.setPort(sunucuPort());
    baglanti.params().tls = sunucuGuvenli();
    baglanti.params().caFile = guvenilenSertifikalar();
    baglanti.params().allowPlainHttp = sifresizHttpIzinli();
    // Qt's own HTTPS requests trust what the calls trust.
    const QString ca = guvenilenSertifikalar();
    // With no CA file set, the default configuration is left alone and the system's store stays in
    // use.
    if (!ca.isEmpty()) {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setCaCertificates(QSslCertificate::fromPath(ca));
        QSslConfiguration::setDefaultConfiguration(c);
    }
}

QString ResimAdresi() {
    std::lock_guard lock(resimMutex);
    return resimAdresi();
}

void setResimAdresi(const QString& adres) {
    std::lock_guard lock(resimMutex);
    resimAdresi() = adres;
}

}  // namespace kv::system::settings
