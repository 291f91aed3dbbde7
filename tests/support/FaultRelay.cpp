/*
 * Relays each client connection on localhost to the server's port and breaks it as the fault set
 * by setFault asks. A Link per connection holds the client socket, its upstream socket and the
 * fault that its current request met. The fault is fixed when a read starts with a request line:
 * sign-ins get None unless signInsToo_ was set. Requests go upstream unless the fault answers or
 * closes at once. Answers are passed on, dropped, or gathered until completeLength finds the whole
 * answer and then cut, truncated or garbled. Under Silent a new connection gets no upstream at
 * all.
 */
#include "support/FaultRelay.h"

#include <QPointer>
#include <QTcpSocket>
#include <memory>
#include <optional>

namespace kv::test {

namespace {

using Fault = FaultRelay::Fault;

// Where an answer's head ends and the whole answer's length, once its head has come (chunked
// answers: once the last chunk has come too).
std::optional<qsizetype> completeLength(const QByteArray& a) {
    // Returns nullopt until the head has come; for "HTTP/1.1 200 OK\r\nContent-Length:
    // 10\r\n\r\n…" with headEnd 15, the answer is whole at 15 + 4 + 10 = 29 bytes.
    const qsizetype headEnd = a.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    // Lowering the head makes the header names match whatever their case.
    const QByteArray head = a.left(headEnd).toLower();
    const qsizetype at = head.indexOf("\r\ncontent-length:");
    if (at >= 0) {
        // 17 is the length of "\r\ncontent-length:", so from points at the value.
        const qsizetype from = at + 17;
        const qsizetype to = head.indexOf("\r\n", from);
        const qsizetype n = head.mid(from, to < 0 ? -1 : to - from).trimmed().toLongLong();
        const qsizetype whole = headEnd + 4 + n;
        return a.size() >= whole ? std::optional(whole) : std::nullopt;
    }
    if (head.contains("transfer-encoding: chunked"))
        return a.endsWith("\r\n0\r\n\r\n") ? std::optional(a.size()) : std::nullopt;
    // Without a length or chunking, the head alone is taken as the whole answer.
    return headEnd + 4;
}

// Builds a complete answer whose Content-Length is the page's exact size, with Connection: close,
// so the client can read the page whole before the close.
QByteArray htmlAnswer(const QByteArray& status) {
    const QByteArray page = "<html><head><title>" + status + "</title></head><body><h1>" + status +
                            "</h1><hr><center>nginx</center></body></html>\r\n";
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(page.size()) + "\r\n\r\n" + page;
}

}  // namespace

QString FaultRelay::name(Fault f) {
    switch (f) {
        case Fault::None:
            return QStringLiteral("none");
        case Fault::CloseBeforeAnswer:
            return QStringLiteral("closed before the answer");
        case Fault::CutMidAnswer:
            return QStringLiteral("cut mid-answer");
        case Fault::TruncatedBody:
            return QStringLiteral("truncated body");
        case Fault::GarbledBody:
            return QStringLiteral("garbled body");
        case Fault::ServerError500:
            return QStringLiteral("500 with an HTML page");
        case Fault::BadGateway502:
            return QStringLiteral("502 with an HTML page");
        case Fault::Hold:
            return QStringLiteral("answer held");
        case Fault::Silent:
            return QStringLiteral("silent peer");
    }
    // Reached only for a value outside the listed faults.
    return {};
}

// Mirrors relay(): these faults write the request upstream, while the others answer or close
// without it.
bool FaultRelay::reachesServer(Fault f) {
    switch (f) {
        case Fault::None:
        case Fault::CutMidAnswer:
        case Fault::TruncatedBody:
        case Fault::GarbledBody:
        case Fault::Hold:
            return true;
        default:
            return false;
    }
}

// One client connection and its connection to the server.
struct FaultRelay::Link {
    // A QPointer, since the client is deleted later once it disconnects.
    QPointer<QTcpSocket> client;
    QTcpSocket* up = nullptr;   // the client's child
    Fault fault = Fault::None;  // the fault the current request met
    // Filled only under CutMidAnswer, TruncatedBody and GarbledBody.
    QByteArray answer;          // the answer so far, under a fault that needs all of it
};

FaultRelay::FaultRelay(int serverPort) : port_(serverPort) {
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection, since one signal may stand for several.
        while (QTcpSocket* client = nextPendingConnection())
            relay(client);
    });
}

void FaultRelay::setFault(Fault f, bool signInsToo) {
    // Takes effect at the next request line on any connection; one already met keeps its fault
    // until then.
    fault_ = f;
    signInsToo_ = signInsToo;
}

void FaultRelay::relay(QTcpSocket* client) {
    // Deleting the client also deletes its child upstream socket.
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    if (fault_ == Fault::Silent) {
        // Whatever comes is read and dropped; nothing is ever said.
        connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
        return;
    }
    auto link = std::make_shared<Link>();
    link->client = client;
    link->up = new QTcpSocket(client);
    link->up->connectToHost(QHostAddress::LocalHost, quint16(port_));

    connect(client, &QTcpSocket::readyRead, link->up, [this, link] {
        const QByteArray request = link->client->readAll();
        // A new request meets the fault now in force; the rest of one meets the same.
        if (request.startsWith("POST ") || request.startsWith("GET ")) {
            // Only the request line is searched, so a body that names the path does not count as a
            // sign-in.
            const bool signIn = request.left(request.indexOf('\n')).contains("/datasnap/session");
            link->fault = signIn && !signInsToo_ ? Fault::None : fault_;
            link->answer.clear();
        }
        switch (link->fault) {
            case Fault::Silent:
                return;  // a kept connection falls silent as well
            case Fault::CloseBeforeAnswer:
                link->client->disconnectFromHost();
                return;
            case Fault::ServerError500:
                link->client->write(htmlAnswer("500 Internal Server Error"));
                link->client->disconnectFromHost();
                return;
            case Fault::BadGateway502:
                link->client->write(htmlAnswer("502 Bad Gateway"));
                link->client->disconnectFromHost();
                return;
            default:
                link->up->write(request);
        }
    });

    // Example: a whole answer of 140 bytes with its head ending at 40 becomes 70 bytes and a reset
    // under CutMidAnswer, 40 + 50 = 90 bytes and an orderly close under TruncatedBody, or all 140
    // with bytes 40 to 139 flipped under GarbledBody.
    connect(link->up, &QTcpSocket::readyRead, client, [link] {
        const QByteArray bytes = link->up->readAll();
        QTcpSocket* c = link->client;
        switch (link->fault) {
            case Fault::None:
                c->write(bytes);
                return;
            case Fault::Hold:
                return;
            case Fault::CutMidAnswer:
            case Fault::TruncatedBody:
            case Fault::GarbledBody:
                break;
            default:
                return;
        }
        link->answer += bytes;
        const auto whole = completeLength(link->answer);
        if (!whole)
            return;
        const QByteArray a = link->answer.left(*whole);
        const qsizetype bodyAt = a.indexOf("\r\n\r\n") + 4;
        // Anything that came after the first whole answer is dropped along with it.
        link->answer.clear();
        if (link->fault == Fault::CutMidAnswer) {
            c->write(a.left(a.size() / 2));
            c->flush();
            // abort resets the connection after the flush instead of closing it in order.
            c->abort();
        } else if (link->fault == Fault::TruncatedBody) {
            c->write(a.left(bodyAt + (a.size() - bodyAt) / 2));
            c->disconnectFromHost();
        } else {
            QByteArray garbled = a;
            for (qsizetype i = bodyAt; i < garbled.size(); ++i)
                garbled[i] = char(garbled[i] ^ 0xA5);
            c->write(garbled);
        }
    });
    // The server closing its side closes the client's side in turn.
    connect(link->up, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
}

}  // namespace kv::test
