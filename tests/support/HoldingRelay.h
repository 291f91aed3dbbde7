// A relay between the client and the test server that can hold the server's answers back:
// a call that stays in flight for as long as a test needs, as a slow or hung server would
// keep it. Everything else passes as it is, the session's token in the calls' headers and the
// sign-ins too. Runs on the test's event loop.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace kv::test {

class HoldingRelay : public QTcpServer {
  public:
    // Holds the answers of calls of the named methods (of every call when the list is empty);
    // sign-ins always pass.
    explicit HoldingRelay(int serverPort, QStringList methods = {});

    // Lets the held answers through, those of the earliest calls first (the order the
    // requests came in, whatever order the answers came back in); `count` < 0 for all of
    // them, after which later answers pass at once.
    void release(int count = -1);
    // Drops the earliest held answers (`count` < 0: all held so far) and cuts their
    // connections, as a line that breaks after the server has answered; later answers are
    // held as before.
    void cut(int count = -1);
    // Answers held back so far and not yet released.
    int heldCount() const { return int(held_.size()); }
    // Calls of the named methods that have reached the relay.
    int callsSeen() const { return calls_; }

  private:
    struct Held {
        QPointer<QTcpSocket> client;
        QByteArray bytes;                 // what has come of the answer so far
        std::shared_ptr<bool> holdingIt;  // the connection's mark, cleared on release
        int call = 0;                     // the number of the call it answers
    };
    bool heldMethod(const QByteArray& request) const;

    int port_;
    QStringList methods_;
    bool holding_ = true;
    int calls_ = 0;
    QList<Held> held_;
};

}  // namespace kv::test
