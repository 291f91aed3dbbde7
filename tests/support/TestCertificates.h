// Throw-away certificates for the HTTPS tests, made once per test program with the openssl
// command: a test authority and, signed by it, a server certificate for localhost and
// 127.0.0.1, one that expired in 2020 and one for another host; and a certificate for
// localhost from an authority nobody trusts.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "support/ChildProcess.h"

namespace kv::test {

class TestCertificates {
  public:
    static const TestCertificates& get() {
        static const TestCertificates c;
        return c;
    }
    QString authority() const { return path("ca.pem"); }
    // An authority that issued none of the server certificates but "unknown".
    QString strangerAuthority() const { return path("stranger.pem"); }
    // The server's options for a certificate: "good", "expired", "otherhost" or "unknown".
    QStringList serverArgs(const char* which) const {
        return {QStringLiteral("--tls-cert"), path(std::string(which) + ".pem"),
                QStringLiteral("--tls-key"), path(std::string(which) + ".key")};
    }
    bool made() const { return made_; }

  private:
    TestCertificates() {
        made_ = authorityOf("ca") && authorityOf("stranger") &&
                leaf("good", "ca", "DNS:localhost,IP:127.0.0.1", false) &&
                leaf("expired", "ca", "DNS:localhost,IP:127.0.0.1", true) &&
                leaf("otherhost", "ca", "DNS:elsewhere.example", false) &&
                leaf("unknown", "stranger", "DNS:localhost,IP:127.0.0.1", false);
        EXPECT_TRUE(made_) << "the test certificates could not be made";
    }
    QString path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name));
    }
    bool run(const QStringList& args) const {
        ChildProcess p;
        // In the folder, where the authority's files are named relative to it.
        p.start(
            QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("cd \"$0\" && exec /usr/bin/openssl \"$@\""), dir_.path()} +
                args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            ADD_FAILURE() << "openssl " << args.join(' ').toStdString() << ": "
                          << p.standardError().toStdString();
            return false;
        }
        return true;
    }
    static QStringList ecKey() {
        return {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    }
    bool authorityOf(const char* name) const {
        const QString n = QString::fromLatin1(name);
        return run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey() +
                   QStringList{QStringLiteral("-keyout"), n + ".key", QStringLiteral("-out"),
                               n + ".pem", QStringLiteral("-days"), QStringLiteral("30"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=Deneme %1").arg(n),
                               QStringLiteral("-addext"),
                               QStringLiteral("basicConstraints=critical,CA:TRUE"),
                               QStringLiteral("-addext"),
                               QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    }
    // A server certificate with the names, signed by the authority; an expired one through
    // the `ca` command, which alone sets dates in the past.
    bool leaf(const char* name, const char* by, const char* names, bool expired) const {
        const QString n = QString::fromLatin1(name);
        const QString ca = QString::fromLatin1(by);
        {
            QFile ext(path(std::string(name) + ".ext"));
            if (!ext.open(QIODevice::WriteOnly))
                return false;
            ext.write(QByteArray("subjectAltName=") + names +
                      "\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n");
        }
        if (!run(QStringList{QStringLiteral("req")} + ecKey() +
                 QStringList{QStringLiteral("-keyout"), n + ".key", QStringLiteral("-out"),
                             n + ".csr", QStringLiteral("-subj"), QStringLiteral("/CN=%1").arg(n)}))
            return false;
        if (!expired) {
            return run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                        n + ".csr", QStringLiteral("-CA"), ca + ".pem", QStringLiteral("-CAkey"),
                        ca + ".key", QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                        n + ".pem", QStringLiteral("-days"), QStringLiteral("30"),
                        QStringLiteral("-extfile"), n + ".ext"});
        }
        QFile conf(path("ca.cnf"));
        if (!conf.open(QIODevice::WriteOnly))
            return false;
        conf.write(
            "[ca]\ndefault_ca = t\n[t]\ndatabase = index.txt\nnew_certs_dir = .\n"
            "serial = serial\ndefault_md = sha256\npolicy = p\n[p]\ncommonName = "
            "supplied\n");
        conf.close();
        QFile(path("index.txt")).open(QIODevice::WriteOnly);
        QFile serial(path("serial"));
        serial.open(QIODevice::WriteOnly);
        serial.write("1000\n");
        serial.close();
        return run({QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-config"),
                    QStringLiteral("ca.cnf"), QStringLiteral("-cert"), ca + ".pem",
                    QStringLiteral("-keyfile"), ca + ".key", QStringLiteral("-in"), n + ".csr",
                    QStringLiteral("-out"), n + ".pem", QStringLiteral("-notext"),
                    QStringLiteral("-startdate"), QStringLiteral("20200101000000Z"),
                    QStringLiteral("-enddate"), QStringLiteral("20200201000000Z"),
                    QStringLiteral("-extfile"), n + ".ext"});
    }

    QTemporaryDir dir_;
    bool made_ = false;
};

}  // namespace kv::test
