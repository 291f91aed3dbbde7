#include "remote/ServerConnection.h"

#include <openssl/ssl.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/UiThreadGuard.h"
#include "remote/MaybeTlsStream.h"
#include "remote/MethodCatalogue.h"
#include "remote/RemoteError.h"
#include "remote/TlsClient.h"

namespace kv::remote {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Why a request or its answer broke off, in the words a dealer reads; the transport's own
// words for what is rarer.
QString brokenExchangeReason(const beast::error_code& ec) {
    if (ec == beast::error::timeout)
        return QStringLiteral("cevap zaman aşımına uğradı");
    if (ec == http::error::end_of_stream || ec == asio::error::eof)
        return QStringLiteral("sunucu bağlantıyı cevap vermeden kapattı");
    if (ec == http::error::partial_message || ec == asio::ssl::error::stream_truncated)
        return QStringLiteral("cevap yarıda kaldı");
    if (ec == asio::error::connection_reset || ec == asio::error::broken_pipe ||
        ec == asio::error::connection_aborted)
        return QStringLiteral("bağlantı koptu");
    if (ec.category() == beast::error_code(http::error::end_of_stream).category())
        return QStringLiteral("cevap okunamadı (%1)").arg(QString::fromStdString(ec.message()));
    return QStringLiteral("bağlantı hatası (%1)").arg(QString::fromStdString(ec.message()));
}

}  // namespace

// Blocking use of an asynchronous stream: every operation is started, then the private
// io_context is run until it completes or its deadline expires (which closes the socket).
struct ServerConnection::Socket {
    asio::io_context ioc;
    std::unique_ptr<asio::ssl::context> tlsContext;  // outlives the stream that uses it
    std::optional<MaybeTlsStream> stream;
    beast::flat_buffer buffer;
    int exchanges = 0;  // answers read on this socket: above 0 it is a kept one

    template <class Op>
    beast::error_code run(Op&& start, std::size_t* transferred = nullptr) {
        std::optional<beast::error_code> result;
        start([&result, transferred](beast::error_code ec, auto&&... rest) {
            result = ec;
            if constexpr (sizeof...(rest) == 1) {
                if constexpr ((std::is_convertible_v<decltype(rest), std::size_t> && ...)) {
                    if (transferred)
                        ((*transferred = rest), ...);
                }
            }
        });
        ioc.restart();
        ioc.run();
        return result.value_or(asio::error::operation_aborted);
    }

    // Whether the peer has closed a kept socket (or sent what nobody asked for): a look at
    // what is waiting to be read, without waiting.
    bool closedByPeer() {
        auto& sock = stream->tcp().socket();
        beast::error_code ec;
        sock.non_blocking(true, ec);
        char byte;
        sock.receive(asio::buffer(&byte, 1), tcp::socket::message_peek, ec);
        beast::error_code ignored;
        sock.non_blocking(false, ignored);
        return ec != asio::error::would_block;
    }
};

// The session a connection shares with its clones, used from their threads.
struct ServerConnection::Session {
    std::mutex mutex;  // guards the fields below
    std::string token;
    QString workstation;
    QString user;
    QString password;
    QString device;
    bool remembered = false;  // the four above hold the last accepted sign-in
    int opened = 0;
    // Held while a session is being opened, so that clones that lose their token together
    // open one new session between them.
    std::mutex opening;

    std::string currentToken() {
        std::lock_guard lock(mutex);
        return token;
    }
};

ServerConnection::ServerConnection() : ServerConnection(ConnectionParams{}) {}
ServerConnection::ServerConnection(ConnectionParams params)
    : params_(std::move(params)), session_(std::make_shared<Session>()) {}
ServerConnection::~ServerConnection() {
    close();
}

std::unique_ptr<ServerConnection> ServerConnection::clone() const {
    auto c = std::make_unique<ServerConnection>(params_);
    c->session_ = session_;
    return c;
}

struct ConnectionRef::Data {
    std::weak_ptr<const char> owner;
    ConnectionParams params;
    std::shared_ptr<ServerConnection::Session> session;
};

ConnectionRef ServerConnection::ref() const {
    ConnectionRef r;
    r.d_ =
        std::make_shared<const ConnectionRef::Data>(ConnectionRef::Data{life_, params_, session_});
    return r;
}

ServerConnection& ConnectionRef::onThisThread() const {
    platform::ensureOffUiThread("a remote call on a kept connection");
    struct Kept {
        std::weak_ptr<const char> owner;
        std::unique_ptr<ServerConnection> connection;
    };
    // The pool's threads live as long as the program; so do their kept connections, but for
    // those whose main connection is gone, closed as the thread next calls.
    thread_local std::vector<Kept> kept;
    std::erase_if(kept, [](const Kept& k) { return k.owner.expired(); });
    const auto fresh = [this] {
        auto c = std::make_unique<ServerConnection>(d_->params);
        c->session_ = d_->session;
        return c;
    };
    for (Kept& k : kept) {
        if (k.owner.owner_before(d_->owner) || d_->owner.owner_before(k.owner))
            continue;
        ConnectionParams& p = k.connection->params_;
        if (p.hostName != d_->params.hostName || p.port != d_->params.port ||
            p.tls != d_->params.tls || p.caFile != d_->params.caFile ||
            k.connection->session_ != d_->session) {
            k.connection = fresh();
        } else {
            p = d_->params;  // the time-outs as they stand now
        }
        return *k.connection;
    }
    kept.push_back({d_->owner, fresh()});
    return *kept.back().connection;
}

bool ServerConnection::isOpen() const {
    return socket_ != nullptr;
}

void ServerConnection::handshake(Socket& s) {
    SSL* ssl = s.stream->tls().native_handle();
    expectServerName(ssl, params_.hostName);
    if (tlsSession_)
        SSL_set_session(ssl, static_cast<SSL_SESSION*>(tlsSession_.get()));
    s.stream->tcp().expires_after(std::chrono::milliseconds(params_.connectTimeoutMs));
    const beast::error_code ec = s.run([&](auto handler) {
        s.stream->tls().async_handshake(asio::ssl::stream_base::client, handler);
    });
    if (ec) {
        throwHandshakeFailure(ssl, params_.hostName, ec,
                              connectFailure(params_, QStringLiteral("TLS el sıkışması zaman "
                                                                     "aşımına uğradı")));
    }
    keepTlsSession(s);
}

void ServerConnection::keepTlsSession(Socket& s) {
    if (SSL_SESSION* session = SSL_get1_session(s.stream->tls().native_handle())) {
        tlsSession_ = std::shared_ptr<void>(
            session, [](void* p) { SSL_SESSION_free(static_cast<SSL_SESSION*>(p)); });
    }
}

bool ServerConnection::tlsResumed() const {
    return socket_ && socket_->stream->secure() &&
           SSL_session_reused(socket_->stream->tls().native_handle()) == 1;
}

QString ServerConnection::connectFailure(const ConnectionParams& p, const QString& reason) {
    return QStringLiteral("Sunucuya bağlanılamadı (%1:%2): %3").arg(p.hostName, p.port, reason);
}

void ServerConnection::open() {
    if (socket_)
        return;
    bool portOk = false;
    const uint port = params_.port.toUInt(&portOk);
    if (!portOk || port == 0 || port > 65535) {
        throw ConnectFailed(connectFailure(params_, QStringLiteral("geçersiz port")));
    }
    const QString host = params_.hostName;
    if (!params_.tls && !params_.allowPlainHttp && !isLoopbackHost(host))
        throw UnsafeConnection(plainHttpRefusal(host));
    auto s = std::make_unique<Socket>();
    if (params_.tls)
        s->tlsContext = clientTlsContext(params_.caFile);
    s->stream.emplace(s->ioc, s->tlsContext.get());
    beast::error_code ec;
    tcp::resolver resolver(s->ioc);
    const auto endpoints =
        resolver.resolve(params_.hostName.toStdString(), std::to_string(port), ec);
    if (ec)
        throw ConnectFailed(connectFailure(params_, QString::fromStdString(ec.message())));

    s->stream->tcp().expires_after(std::chrono::milliseconds(params_.connectTimeoutMs));
    ec = s->run([&](auto handler) { s->stream->tcp().async_connect(endpoints, handler); });
    if (ec) {
        const QString reason = ec == beast::error::timeout ? QStringLiteral("zaman aşımı")
                                                           : QString::fromStdString(ec.message());
        throw ConnectFailed(connectFailure(params_, reason));
    }
    s->stream->tcp().socket().set_option(tcp::no_delay(true), ec);
    if (s->stream->secure())
        handshake(*s);
    socket_ = std::move(s);
    ++connectCount_;
}

void ServerConnection::close() {
    if (!socket_)
        return;
    beast::error_code ec;
    // An orderly end as far as TLS is concerned (no close_notify is waited for): OpenSSL
    // would otherwise count the session as broken and never offer it again.
    if (socket_->stream->secure())
        SSL_set_shutdown(socket_->stream->tls().native_handle(), SSL_SENT_SHUTDOWN);
    socket_->stream->tcp().socket().shutdown(tcp::socket::shutdown_both, ec);
    socket_->stream->tcp().close();
    socket_.reset();
}

ServerConnection::Reply ServerConnection::exchange(const std::string& target,
                                                   const std::string& jsonBody,
                                                   const std::string& token, bool resendable,
                                                   const std::string& key) {
    if (!socket_)
        throw RemoteError(QStringLiteral("Bağlantı açık değil."));
    if (socket_->exchanges > 0 && socket_->closedByPeer()) {
        // The server closed the kept socket while it was idle: nothing of this call has gone.
        close();
        open();
    }
    bool sendAgain = false;
    try {
        return exchangeOnce(target, jsonBody, token, resendable, key, sendAgain);
    } catch (const RemoteError&) {
        if (!sendAgain)
            throw;
    }
    open();
    bool never = false;
    return exchangeOnce(target, jsonBody, token, false, key, never);
}

ServerConnection::Reply ServerConnection::exchangeOnce(const std::string& target,
                                                       const std::string& jsonBody,
                                                       const std::string& token, bool resendable,
                                                       const std::string& key, bool& sendAgain) {
    Socket& s = *socket_;
    const bool kept = s.exchanges > 0;
    // A write with an idempotency key may go again whenever its answer was lost: the server
    // answers a repeat of the key with what the first request did.
    const bool keyed = !key.empty();

    http::request<http::string_body> req{http::verb::post, target, 11};
    req.set(http::field::host, params_.hostName.toStdString() + ":" + params_.port.toStdString());
    req.set(http::field::content_type, "application/json; charset=utf-8");
    if (!token.empty())
        req.set(http::field::authorization, "Bearer " + token);
    if (keyed)
        req.set("Idempotency-Key", key);
    req.keep_alive(true);
    req.body() = jsonBody;
    req.prepare_payload();

    const auto fail = [this](const beast::error_code& ec) -> RemoteError {
        close();
        return RemoteError(
            QStringLiteral("Sunucu ile bağlantı kesildi: %1").arg(brokenExchangeReason(ec)));
    };

    s.stream->tcp().expires_after(std::chrono::milliseconds(params_.readTimeoutMs));
    std::size_t written = 0;
    beast::error_code ec =
        s.run([&](auto handler) { http::async_write(*s.stream, req, handler); }, &written);
    if (ec) {
        // A kept socket broken before any of the request went: the call is sent again.
        sendAgain =
            ec != beast::error::timeout && ((kept && (written == 0 || resendable)) || keyed);
        throw fail(ec);
    }

    http::response_parser<http::string_body> parser;
    parser.body_limit(1024ull * 1024 * 1024);
    ec = s.run([&](auto handler) { http::async_read(*s.stream, s.buffer, parser, handler); });
    if (ec) {
        // The request went out: only a call that reads, or a keyed write, may go again.
        sendAgain =
            ec != beast::error::timeout && ((kept && resendable && !parser.got_some()) || keyed);
        throw fail(ec);
    }
    s.stream->tcp().expires_never();
    if (s.stream->secure())
        keepTlsSession(s);
    ++s.exchanges;

    auto res = parser.release();
    Reply reply;
    reply.status = static_cast<int>(res.result_int());
    reply.body = std::move(res.body());
    if (!res.keep_alive())
        close();
    return reply;
}

namespace {

std::string sessionBody(const SignIn& in) {
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    w.StartObject();
    const bool byKey = !in.device.isEmpty();
    for (const auto& [key, value] :
         {std::pair{"workstation", &in.workstation},
          {"user", &in.user},
          byKey ? std::pair{"device", &in.device} : std::pair{"password", &in.password}}) {
        const QByteArray utf8 = value->toUtf8();
        w.Key(key);
        w.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
    }
    if (in.remember && !byKey) {
        w.Key("remember");
        w.Bool(true);
    }
    w.EndObject();
    return std::string(sb.GetString(), sb.GetSize());
}

// A member of an accepted sign-in's answer; it travels in a header or a file, so only visible
// ASCII will do. Empty when the answer has none.
std::string visibleMember(const std::string& body, const char* name) {
    rapidjson::Document d;
    d.Parse(body.data(), body.size());
    if (!d.HasParseError() && d.IsObject()) {
        const auto t = d.FindMember(name);
        if (t != d.MemberEnd() && t->value.IsString()) {
            std::string value(t->value.GetString(), t->value.GetStringLength());
            const bool visible =
                std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7f; });
            if (value.size() <= 4096 && visible)
                return value;
        }
    }
    return {};
}

std::string tokenOf(const std::string& body) {
    std::string token = visibleMember(body, "token");
    if (token.empty())
        throw RemoteError(QStringLiteral("Sunucunun cevabı okunamadı: oturum anahtarı yok"));
    return token;
}

}  // namespace

std::string ServerConnection::sessionTarget() const {
    return "/" + params_.datasnapContext.toStdString() + "session";
}

ServerConnection::Reply ServerConnection::requestSession(const SignIn& signIn) {
    open();
    Reply reply = exchange(sessionTarget(), sessionBody(signIn), {});
    if (reply.status == 200) {
        std::string token = tokenOf(reply.body);
        const QString device = QString::fromStdString(visibleMember(reply.body, "device"));
        std::lock_guard lock(session_->mutex);
        session_->token = std::move(token);
        session_->workstation = signIn.workstation;
        session_->user = signIn.user;
        session_->password = signIn.device.isEmpty() ? signIn.password : QString();
        session_->device = signIn.device.isEmpty() ? device : signIn.device;
        session_->remembered = true;
        ++session_->opened;
    }
    return reply;
}

QString ServerConnection::openSession(const SignIn& signIn) {
    std::lock_guard opening(session_->opening);
    const Reply reply = requestSession(signIn);
    if (reply.status == 200) {
        // The key requestSession kept from this answer; a sign-in by key gets none.
        std::lock_guard lock(session_->mutex);
        return signIn.device.isEmpty() ? session_->device : QString();
    }
    const QString message = answerMessage(reply.status, reply.body);
    if (reply.status == 401 || reply.status == 403 || reply.status == 429)
        throw SessionRefused(message, reply.status);
    throw RemoteError(message, reply.status);
}

bool ServerConnection::hasSession() const {
    std::lock_guard lock(session_->mutex);
    return !session_->token.empty();
}

int ServerConnection::sessionsOpened() const {
    std::lock_guard lock(session_->mutex);
    return session_->opened;
}

bool ServerConnection::renewSession(const std::string& rejected, Reply& answer) {
    std::lock_guard opening(session_->opening);
    SignIn again;
    {
        std::lock_guard lock(session_->mutex);
        if (!session_->token.empty() && session_->token != rejected)
            return true;  // a clone has opened a new session meanwhile
        if (!session_->remembered)
            return false;
        // The password typed in this run when there is one, otherwise the remembered key.
        again.workstation = session_->workstation;
        again.user = session_->user;
        again.password = session_->password;
        if (again.password.isEmpty())
            again.device = session_->device;
    }
    Reply reply = requestSession(again);
    if (reply.status == 200)
        return true;
    if (reply.status == 401 || reply.status == 403) {
        // The credentials no longer hold (an account made inactive, a password changed):
        // trying them again would only count as failed sign-ins against this address.
        std::lock_guard lock(session_->mutex);
        session_->token.clear();
        session_->password.clear();
        session_->device.clear();
        session_->remembered = false;
    }
    answer = std::move(reply);
    return false;
}

ServerConnection::Reply ServerConnection::post(const std::string& method,
                                               const std::string& jsonBody,
                                               const std::string& idempotencyKey) {
    const std::string target =
        "/" + params_.datasnapContext.toStdString() + "call/TServerMethods1." + method;
    const bool reads = !methodWrites(method);
    const std::string sent = session_->currentToken();
    Reply reply = exchange(target, jsonBody, sent, reads, idempotencyKey);
    if (reply.status == 401 && renewSession(sent, reply)) {
        open();  // the server may have closed the connection after an answer
        reply = exchange(target, jsonBody, session_->currentToken(), reads, idempotencyKey);
    }
    return reply;
}

}  // namespace kv::remote
