// The one kind of connection every remote call starts from: the parameters of the
// application server connection, and while open one TCP socket to it over which all calls
// of this connection travel (HTTP/1.1, keep-alive). One thread at a time uses an object.
//
// A connection and its clones share one session: the token the server gave at sign-in, which
// every call carries, and the name and password it was opened with, kept in memory for this
// run only so that a lost token (expired, or gone with a server restart) can be replaced
// without asking the user again. Clones work on other threads; the session is guarded.
#pragma once

#include <QString>
#include <memory>
#include <string>

namespace kv::remote {

struct ConnectionParams {
    QString connectionName = QStringLiteral("DataSnapCONNECTION");
    QString driverName = QStringLiteral("DataSnap");
    QString driverUnit = QStringLiteral("Data.DBXDataSnap");
    QString communicationProtocol = QStringLiteral("tcp/ip");
    QString hostName = QStringLiteral("localhost");
    QString port = QStringLiteral("9090");
    QString datasnapContext = QStringLiteral("datasnap/");
    QString dsProxyPort = QStringLiteral("8090");
    QString filters = QStringLiteral("{}");
    bool loginPrompt = false;
    int connectTimeoutMs = 3000;  // a connect attempt gives up after this
    int readTimeoutMs = 60000;    // a call waits this long for its answer
    // HTTPS: the server's certificate must chain to an authority of `caFile` (PEM; empty: the
    // system's store), be valid now and name `hostName`; TLS 1.2 or 1.3.
    bool tls = false;
    QString caFile;
    // Plain HTTP to an address that is not this computer's carries the password and the token
    // in clear text: refused unless the deployment allows it.
    bool allowPlainHttp = false;
};

class ServerConnection;

// What a sign-in shows the server: the workstation, the user's name and either the password
// typed or the key of a remembered sign-in that the server gave this workstation earlier.
struct SignIn {
    QString workstation;
    QString user;
    QString password;
    QString device;         // signs in with this key in place of the password when not empty
    bool remember = false;  // asks the server for a key to sign in with next time
};

// A main connection as a worker thread finds it: the connection's identity, its parameters and
// its session as they stood when a call was started. Copyable; holds no socket.
class ConnectionRef {
  public:
    // This thread's kept connection for the main connection: a clone sharing its session,
    // made on first use and kept (and its socket kept open) for the next calls of this thread;
    // made anew when the main connection's address changed. Kept connections of main
    // connections that are gone are closed here. Never on the UI thread.
    ServerConnection& onThisThread() const;

  private:
    friend class ServerConnection;
    struct Data;
    std::shared_ptr<const Data> d_;
};

class ServerConnection {
  public:
    ServerConnection();
    explicit ServerConnection(ConnectionParams params);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    ConnectionParams& params() { return params_; }
    const ConnectionParams& params() const { return params_; }
    void setHostName(const QString& host) { params_.hostName = host; }
    void setPort(const QString& port) { params_.port = port; }

    // A new, unopened connection with all current parameters of this one, sharing its
    // session.
    std::unique_ptr<ServerConnection> clone() const;
    // This connection as the workers' kept connections find it (see ConnectionRef).
    ConnectionRef ref() const;

    // Connects the socket (and, over HTTPS, verifies the server and agrees the keys, resuming
    // this connection's last TLS session when the server still has it); throws ConnectFailed
    // when the server cannot be reached, UnsafeConnection when it cannot be reached safely.
    // Opening an open connection does nothing.
    void open();
    // Closes the socket; harmless when closed.
    void close();
    bool isOpen() const;

    // Signs in: POSTs the workstation, name and password (or remembered key) to
    // <context>session (opening the connection first when it is closed) and keeps the token
    // and the credentials for this connection and its clones. Returns the key the server gave
    // for a remembered sign-in when `remember` asked for one (empty otherwise). Throws
    // SessionRefused with the server's message when the server refuses (401 a wrong
    // workstation, name, password or key; 403 the right password of a user who may not sign
    // in; 429 too many attempts), RemoteError for any other answer or a transport failure; a
    // refused sign-in leaves the session as it was.
    QString openSession(const SignIn& signIn);
    void openSession(const QString& workstation, const QString& user, const QString& password) {
        openSession(SignIn{workstation, user, password, {}, false});
    }
    // Whether a token is held (the server may have forgotten it meanwhile).
    bool hasSession() const;
    // Sessions opened through this connection's session, by sign-in or renewal, counted with
    // its clones; lets tests see a renewal.
    int sessionsOpened() const;

    // One call: POSTs the JSON body to <context>call/TServerMethods1.<method>, with the
    // session's token when one is held, and returns the answer's status and body. A call
    // answered 401 (nothing changed) while credentials are held is repeated once on a new
    // session, opened with them unless another clone has already replaced the token; when
    // the server refuses that session, its refusal is the answer (and a 401 refusal makes the
    // session forget the credentials, so they are not tried again). Throws RemoteError on any
    // transport failure (and closes the connection then, since the socket's state is
    // unknown). A kept socket that the server has closed since the last call is opened again
    // before anything is written. When the connection breaks during a call on a kept socket,
    // the call is sent once more on a new one if none of the request had been written, or if
    // the method only reads (remote::methodWrites): a write that may have reached the server
    // is never sent twice, unless it carries an idempotency key (non-empty `idempotencyKey`,
    // the request's Idempotency-Key header): such a write is sent once more on a new
    // connection whenever its answer is lost (but not when it timed out), since the server
    // answers a repeat of the key with what the first request did.
    struct Reply {
        int status = 0;
        std::string body;
    };
    Reply post(const std::string& method, const std::string& jsonBody,
               const std::string& idempotencyKey = {});

    // Number of sockets this object has connected; lets tests see that calls share one.
    int connectCount() const { return connectCount_; }
    // Whether the TLS session of the open connection was resumed, not agreed anew.
    bool tlsResumed() const;

  private:
    friend class ConnectionRef;
    struct Socket;
    struct Session;
    // `resendable`: the exchange may be sent again on a new connection after the request
    // went out (the call only reads).
    Reply exchange(const std::string& target, const std::string& jsonBody, const std::string& token,
                   bool resendable = false, const std::string& key = {});
    Reply exchangeOnce(const std::string& target, const std::string& jsonBody,
                       const std::string& token, bool resendable, const std::string& key,
                       bool& sendAgain);
    std::string sessionTarget() const;
    static QString connectFailure(const ConnectionParams& p, const QString& reason);
    // Over HTTPS: verifies the server and agrees the keys; throws as open() does.
    void handshake(Socket& s);
    void keepTlsSession(Socket& s);
    Reply requestSession(const SignIn& signIn);
    // After a 401 to a call that carried `rejected`: whether a newer token is held now, by a
    // clone or by a new session opened here with the remembered credentials. When not,
    // `answer` is what the caller gets (the server's refusal of the new session, if any).
    bool renewSession(const std::string& rejected, Reply& answer);

    ConnectionParams params_;
    std::shared_ptr<Session> session_;
    std::unique_ptr<Socket> socket_;
    int connectCount_ = 0;
    // The last TLS session agreed, offered again by the next connection (SSL_SESSION).
    std::shared_ptr<void> tlsSession_;
    // Alive as long as this object: the workers' kept connections for it end with it.
    std::shared_ptr<const char> life_ = std::make_shared<const char>('\0');
};

}  // namespace kv::remote
