/*
 * Relays each client connection to the server's port and can hold back the answers to chosen
 * calls. A request whose read starts with "POST " decides, through heldMethod, whether the answer
 * on that connection is held; held calls are numbered in the order their requests arrived. Held
 * answers gather in held_, one entry per client connection, until release() writes them out or
 * cut() aborts their connections, both taking the lowest call numbers first.
 */
#include "support/HoldingRelay.h"

#include <algorithm>

namespace kv::test {

HoldingRelay::HoldingRelay(int serverPort, QStringList methods)
    : port_(serverPort), methods_(std::move(methods)) {
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* client = nextPendingConnection()) {
            auto* up = new QTcpSocket(client);
            up->connectToHost(QHostAddress::LocalHost, quint16(port_));
            // Whether the answer now coming on this connection belongs to a held call.
            auto holdThis = std::make_shared<bool>(false);
            auto callNo = std::make_shared<int>(0);
            connect(client, &QTcpSocket::readyRead, up, [this, client, up, holdThis, callNo] {
                const QByteArray request = client->readAll();
                if (request.startsWith("POST ")) {
                    *holdThis = heldMethod(request);
                    // Only held calls take a number, so calls_ counts them alone.
                    if (*holdThis)
                        *callNo = ++calls_;
                }
                up->write(request);
            });
            connect(up, &QTcpSocket::readyRead, client, [this, client, up, holdThis, callNo] {
                const QByteArray answer = up->readAll();
                // Answers pass straight through once holding is off or when the connection's
                // current call is not held.
                if (!holding_ || !*holdThis) {
                    client->write(answer);
                    return;
                }
                // Each client has at most one entry; later pieces of its answer are appended to
                // it.
                for (Held& h : held_) {
                    if (h.client == client) {
                        h.bytes += answer;  // the rest of an answer already held
                        return;
                    }
                }
                held_.append({client, answer, holdThis, *callNo});
            });
            connect(up, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        }
    });
}

bool HoldingRelay::heldMethod(const QByteArray& request) const {
    const QByteArray line = request.left(request.indexOf('\n'));
    if (!line.contains("/call/TServerMethods1."))
        return false;  // a sign-in, which a test never waits for
    if (methods_.isEmpty())
        return true;
    for (const QString& m : methods_) {
        // The trailing space keeps a name from matching a longer one that begins with it, such as
        // "Get" within "GetAll".
        if (line.contains("TServerMethods1." + m.toLatin1() + ' '))
            return true;
    }
    return false;
}

void HoldingRelay::release(int count) {
    // A negative count never reaches 0, so the loop drains every entry.
    if (count < 0)
        holding_ = false;
    std::sort(held_.begin(), held_.end(),
              [](const Held& a, const Held& b) { return a.call < b.call; });
    while (!held_.isEmpty() && count != 0) {
        const Held h = held_.takeFirst();
        *h.holdingIt = false;  // the rest of this answer follows as it comes
        // The client may already be gone, leaving the QPointer null.
        if (h.client)
            h.client->write(h.bytes);
        --count;
    }
}

void HoldingRelay::cut(int count) {
    std::sort(held_.begin(), held_.end(),
              [](const Held& a, const Held& b) { return a.call < b.call; });
    while (!held_.isEmpty() && count != 0) {
        const Held h = held_.takeFirst();
        if (h.client)
            h.client->abort();
        --count;
    }
}

}  // namespace kv::test
