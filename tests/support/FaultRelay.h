// A relay between the client and the test server that breaks answers the ways a bad line, a
// proxy in between or a failing server breaks them: the connection closed before or cut in the
// middle of an answer, a body shorter than its length, garbled bytes, an HTML error page in
// place of the server's answer, an answer that never comes, a peer that accepts and then says
// nothing (a TLS handshake that stalls). The fault in force when a request arrives is the one
// it meets; sign-ins pass untouched unless the fault is set for them too. Runs on the test's
// event loop.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

namespace kv::test {

class FaultRelay : public QTcpServer {
  public:
    enum class Fault {
        None,               // everything passes
        CloseBeforeAnswer,  // the request is read, the connection closed without an answer
        CutMidAnswer,       // the first half of the answer, then the connection is reset
        TruncatedBody,      // the head and half the body, then the connection is closed
        GarbledBody,        // the head as it was, every byte of the body changed
        ServerError500,     // "500 Internal Server Error" with an HTML page, not forwarded
        BadGateway502,      // "502 Bad Gateway" with an HTML page, as a proxy answers
        Hold,               // forwarded, the server's answer never passed on
        Silent,             // new connections are accepted and never spoken to
    };
    static constexpr Fault kAnswerFaults[] = {
        Fault::CloseBeforeAnswer, Fault::CutMidAnswer,  Fault::TruncatedBody, Fault::GarbledBody,
        Fault::ServerError500,    Fault::BadGateway502, Fault::Hold,          Fault::Silent};
    static QString name(Fault f);
    // Whether the server sees the request under the fault (the rest never reach it).
    static bool reachesServer(Fault f);

    explicit FaultRelay(int serverPort);

    // The fault for the requests from now on; `signInsToo`: sign-ins meet it as well.
    void setFault(Fault f, bool signInsToo = false);

  private:
    struct Link;
    void relay(class QTcpSocket* client);

    int port_;
    Fault fault_ = Fault::None;
    bool signInsToo_ = false;
};

}  // namespace kv::test
