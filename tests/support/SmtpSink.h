// A local SMTP sink for the tests of the server's mail delivery: support/smtp_sink.py (Debian's
// python3-aiosmtpd) as a child process, storing every message it accepts in a folder together
// with what Python's own e-mail parser reads from it. Header only, for the server's tests.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "support/ChildProcess.h"

namespace kv::test {

class SmtpSink {
  public:
    // Starts listening (on `port`, or a free port the first time); `options` are the sink's
    // own (--refuse N, --stall N, --refuse-while FILE, --auth USER:PASSWORD, --tls-cert ...).
    void start(const QStringList& options = {}, int port = 0) {
        stop();
        proc_ = std::make_unique<ChildProcess>();
        QStringList args{QStringLiteral(KV_SMTP_SINK), QStringLiteral("--dir"), dir_.path(),
                         QStringLiteral("--port"), QString::number(port ? port : port_)};
        args += options;
        ASSERT_TRUE(proc_->start(QStringLiteral(KV_SINK_PYTHON), args)) << "sink did not start";
        static const QRegularExpression re(QStringLiteral("listening on [0-9.]+:(\\d+)"));
        int found = 0;
        const bool up = proc_->waitForOutput(
            [&](const QByteArray& out) {
                const auto m = re.match(QString::fromUtf8(out));
                found = m.hasMatch() ? m.captured(1).toInt() : 0;
                return found != 0;
            },
            30000);
        ASSERT_TRUE(up) << "sink did not listen: " << proc_->standardError().toStdString();
        port_ = found;
    }
    void stop() {
        if (proc_) {
            proc_->terminate();
            proc_->waitForFinished(10000);
            proc_.reset();
        }
    }
    ~SmtpSink() { stop(); }

    int port() const { return port_; }
    QString url() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(port_); }
    // A path inside the sink's own temporary folder (for its control files).
    QString file(const QString& name) const { return dir_.filePath(name); }

    // What the parser read from every message stored so far, in the order they came.
    std::vector<QJsonObject> messages() const {
        std::vector<QJsonObject> out;
        const QStringList names =
            QDir(dir_.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        for (const QString& n : names) {
            QFile f(dir_.filePath(n));
            if (f.open(QIODevice::ReadOnly))
                out.push_back(QJsonDocument::fromJson(f.readAll()).object());
        }
        return out;
    }
    // How many recipients it has left without an answer (--stall).
    int stalls() const {
        return int(QDir(dir_.path()).entryList({QStringLiteral("stall-*")}, QDir::Files).size());
    }
    QString standardError() const {
        return proc_ ? QString::fromUtf8(proc_->standardError()) : QString();
    }

  private:
    QTemporaryDir dir_;
    std::unique_ptr<ChildProcess> proc_;
    int port_ = 0;
};

}  // namespace kv::test
