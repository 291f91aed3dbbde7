#include "http/HttpServer.h"

#include <openssl/ssl.h>
#include <sys/socket.h>
#include <algorithm>
#include <atomic>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>

#include "core/WorkBudget.h"
#include "http/RequestParser.h"
#include "http/WorkPool.h"
#include "methods/Dispatcher.h"
#include "remote/MaybeTlsStream.h"

namespace kv::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// After a failed accept for want of descriptors or memory, the first pause and the longest.
constexpr auto kFirstAcceptPause = std::chrono::milliseconds(50);
constexpr auto kLongestAcceptPause = std::chrono::milliseconds(1000);
// Near the connection cap, connections that have waited this long for a request are closed
// to make room, the longest waiting first.
constexpr auto kIdleBeforeClosing = std::chrono::seconds(1);

}  // namespace

class HttpSession;

struct HttpServer::Shared {
    Shared(asio::io_context& i, Dispatcher& d, WebHostConfig w, HttpLimits l, WorkPool& p,
           WorkPool& s)
        : ioc(i), dispatcher(d), web(std::move(w)), limits(l), pool(p), signInPool(s) {}
    asio::io_context& ioc;
    Dispatcher& dispatcher;
    const WebHostConfig web;
    const HttpLimits limits;
    WorkPool& pool;
    WorkPool& signInPool;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> connections{0};
    std::atomic<std::size_t> bodyBytes{0};  // request bodies being received or worked on
    std::mutex mutex;
    std::list<std::weak_ptr<HttpSession>> sessions;  // guarded by mutex
    std::mutex addressMutex;                         // apart from `mutex`: a session's end takes it
    std::unordered_map<std::string, std::size_t> perAddress;  // open connections; by addressMutex
    std::shared_ptr<asio::ssl::context> tls;                  // an HTTPS server's; null: plain
};

namespace {

using Shared = HttpServer::Shared;
using Response = http::response<http::string_body>;
using Clock = std::chrono::steady_clock;

// The address as the caller would write it: an IPv4 peer on an IPv6 socket without ::ffff:.
std::string peerAddress(const tcp::endpoint& ep) {
    const auto a = ep.address();
    if (a.is_v6() && a.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6()).to_string();
    return a.to_string();
}

Response simple(http::status status, const std::string& text,
                const char* type = "text/plain; charset=utf-8") {
    Response res{status, 11};
    res.set(http::field::content_type, type);
    res.body() = text;
    return res;
}

Response json(http::status status, std::string body) {
    Response res{status, 11};
    res.set(http::field::content_type, "application/json; charset=utf-8");
    res.body() = std::move(body);
    return res;
}

Response jsonError(http::status status, const QString& message) {
    return json(status, errorBody(message));
}

RequestMethod requestMethod(http::verb v) {
    switch (v) {
        case http::verb::get:
            return RequestMethod::Get;
        case http::verb::head:
            return RequestMethod::Head;
        case http::verb::post:
            return RequestMethod::Post;
        default:
            return RequestMethod::Other;
    }
}

Response response(WebAnswer a) {
    Response res{http::status(a.status), 11};
    res.set(http::field::content_type, a.contentType);
    if (!a.allow.empty())
        res.set(http::field::allow, a.allow);
    res.body() = std::move(a.body);
    return res;
}

Response internalError() {
    return jsonError(http::status::internal_server_error,
                     QStringLiteral("Sunucuda beklenmeyen bir hata oluştu"));
}

// Bytes of the shared body budget held by one request: the body bytes received so far, from
// the first until the call that reads them has finished. Only bytes that have arrived count,
// so that callers announcing large bodies and sending them slowly hold no more than they sent.
class BodyHold {
  public:
    BodyHold(std::atomic<std::size_t>& counter, std::size_t budget)
        : counter_(counter), budget_(budget) {}
    ~BodyHold() { counter_.fetch_sub(bytes_); }
    BodyHold(const BodyHold&) = delete;
    BodyHold& operator=(const BodyHold&) = delete;

    // Holds `total` bytes in all; false when the budget has no room for the growth.
    bool growTo(std::size_t total) {
        if (total <= bytes_)
            return true;
        const std::size_t more = total - bytes_;
        std::size_t held = counter_.load();
        do {
            if (held + more > budget_)
                return false;
        } while (!counter_.compare_exchange_weak(held, held + more));
        bytes_ = total;
        return true;
    }

  private:
    std::atomic<std::size_t>& counter_;
    const std::size_t budget_;
    std::size_t bytes_ = 0;
};

// A read that ended because the caller went away or was too slow: nothing to answer.
bool callerEnded(const beast::error_code& ec) {
    return ec == http::error::end_of_stream || ec == asio::error::operation_aborted ||
           ec == beast::error::timeout || ec == asio::error::connection_reset ||
           ec == asio::error::eof;
}

}  // namespace

// One client connection: requests are read and answered one after the other (keep-alive).
// Everything of a session runs on its own strand; storage work goes to the work pool and its
// answer comes back to the strand.
namespace {

// TLS 1.2 and 1.3 only, with the chain and key of the files; sessions resume by ticket (both
// versions) or from the server's cache (1.2).
std::shared_ptr<asio::ssl::context> tlsContext(const TlsFiles& files) {
    auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
    ctx->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                     asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                     asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
    SSL_CTX* native = ctx->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    const auto use = [](const std::string& what, const std::string& file, auto&& load) {
        beast::error_code ec;
        load(ec);
        if (ec) {
            throw std::runtime_error(what + " okunamadı: " + file + " (" + ec.message() + ")");
        }
    };
    use("TLS sertifikası", files.certificateChain, [&](beast::error_code& ec) {
        ctx->use_certificate_chain_file(files.certificateChain, ec);
    });
    use("TLS anahtarı", files.privateKey, [&](beast::error_code& ec) {
        ctx->use_private_key_file(files.privateKey, asio::ssl::context::pem, ec);
    });
    if (SSL_CTX_check_private_key(native) != 1) {
        throw std::runtime_error("TLS anahtarı sertifikaya uymuyor: " + files.privateKey);
    }
    SSL_CTX_set_session_cache_mode(native, SSL_SESS_CACHE_SERVER);
    static const unsigned char kContext[] = "kaveltrim";
    SSL_CTX_set_session_id_context(native, kContext, sizeof kContext - 1);
    return ctx;
}

}  // namespace

class HttpSession : public std::enable_shared_from_this<HttpSession> {
  public:
    HttpSession(tcp::socket&& socket, std::shared_ptr<Shared> shared, std::string peer)
        : stream_(std::move(socket), shared->tls.get()),
          shared_(std::move(shared)),
          signInWait_(stream_.get_executor()),
          peer_(std::move(peer)) {
        ++shared_->connections;
        std::lock_guard lock(shared_->addressMutex);
        ++shared_->perAddress[peer_];
    }
    ~HttpSession() {
        --shared_->connections;
        std::lock_guard lock(shared_->addressMutex);
        const auto it = shared_->perAddress.find(peer_);
        if (it != shared_->perAddress.end() && --it->second == 0)
            shared_->perAddress.erase(it);
    }

    // Since when the connection has waited for a request (its first, or the next one on a
    // kept-alive connection); 0 while a request is being received or answered.
    Clock::rep idleSince() const { return idleSince_.load(); }

    // Closes the connection when it is still waiting for a request: the server nears its cap.
    void closeIfIdle() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->busy_ && self->idleSince_.load() != 0)
                self->close();
        });
    }

    void run() {
        {
            std::lock_guard lock(shared_->mutex);
            auto& list = shared_->sessions;
            list.remove_if([](const std::weak_ptr<HttpSession>& w) { return w.expired(); });
            list.push_back(weak_from_this());
        }
        asio::dispatch(stream_.get_executor(),
                       beast::bind_front_handler(&HttpSession::start, shared_from_this()));
    }

    // On stop: a connection waiting for (or still receiving) its next request is closed; one
    // whose request is being answered finishes the answer and closes afterwards.
    void shutdown() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            self->signInWait_.cancel();
            if (self->busy_)
                self->stream_.tcp().expires_after(self->shared_->limits.stopGrace);
            else
                self->close();
        });
    }

  private:
    const HttpLimits& limits() const { return shared_->limits; }

    // Over TLS the handshake comes first, within the request time-out (a handshake that
    // stalls holds the connection no longer than a request that does).
    void start() {
        if (!stream_.secure()) {
            awaitRequest();
            return;
        }
        stream_.tcp().expires_after(limits().requestTimeout);
        stream_.tls().async_handshake(asio::ssl::stream_base::server,
                                      [self = shared_from_this()](beast::error_code ec) {
                                          if (ec || self->shared_->stopping) {
                                              self->close();
                                              return;
                                          }
                                          self->awaitRequest();
                                      });
    }

    // Waits for the first byte of the next request. A connection that has not yet sent a
    // whole request has the request time-out for it, a kept-alive one the idle time-out.
    void awaitRequest() {
        if (shared_->stopping) {
            close();
            return;
        }
        busy_ = false;
        bodyHold_.reset();  // the last request is answered
        parser_.emplace();
        limitRequest(*parser_, limits());
        if (buffer_.size() > 0) {
            readHeader();
            return;
        }
        idleSince_ = std::max<Clock::rep>(Clock::now().time_since_epoch().count(), 1);
        stream_.tcp().expires_after(served_ ? limits().idleTimeout : limits().requestTimeout);
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->buffer_.commit(n);
                                    if (ec) {
                                        self->close();
                                        return;
                                    }
                                    self->readHeader();
                                });
    }

    // From its first byte, the whole request must arrive within the request time-out.
    void readHeader() {
        idleSince_ = 0;
        stream_.tcp().expires_after(limits().requestTimeout);
        http::async_read_header(
            stream_, buffer_, *parser_,
            beast::bind_front_handler(&HttpSession::onHeader, shared_from_this()));
    }

    void onHeader(beast::error_code ec, std::size_t) {
        if (callerEnded(ec) || !stream_.tcp().socket().is_open()) {
            close();
            return;
        }
        if (ec == http::error::body_limit) {
            refuse(http::status::payload_too_large, "İstek çok büyük");
            return;
        }
        if (ec) {
            refuse(http::status::bad_request, "Geçersiz HTTP isteği");
            return;
        }
        if (parser_->chunked()) {
            refuse(http::status::length_required, "İstek gövdesi Content-Length ile gönderilmeli");
            return;
        }
        bodyHold_ = std::make_shared<BodyHold>(shared_->bodyBytes, limits().bodyBudget);
        readBody();
    }

    // The body arrives in parts; each part is held in the budget as it comes.
    void readBody() {
        if (parser_->is_done()) {
            onBody();
            return;
        }
        http::async_read_some(
            stream_, buffer_, *parser_,
            beast::bind_front_handler(&HttpSession::onBodyPart, shared_from_this()));
    }

    void onBodyPart(beast::error_code ec, std::size_t) {
        if (callerEnded(ec) || !stream_.tcp().socket().is_open()) {
            close();
            return;
        }
        if (ec) {
            refuse(http::status::bad_request, "Geçersiz HTTP isteği");
            return;
        }
        if (!bodyHold_->growTo(parser_->get().body().size())) {
            bodyHold_.reset();
            busy_ = true;
            reply(jsonError(http::status::service_unavailable,
                            QStringLiteral("Sunucu şu anda çok sayıda istek alıyor; lütfen biraz "
                                           "sonra yeniden deneyin")),
                  false);
            return;
        }
        readBody();
    }

    void onBody() {
        busy_ = true;
        served_ = true;
        auto req = parser_->release();
        const bool head = req.method() == http::verb::head;
        const bool keepAlive = req.keep_alive();
        std::optional<Response> res;
        try {
            res = route(req, keepAlive, head);
        } catch (const std::exception& e) {
            logServerError("http", e.what());
            res = internalError();
        }
        if (res)
            reply(std::move(*res), keepAlive, head);
    }

    // A request refused before its body was read: the connection closes after the answer.
    void refuse(http::status status, const char* text) {
        bodyHold_.reset();
        busy_ = true;
        reply(simple(status, text), false);
    }

    // The answer, or nothing when the request went to the work pool (which answers later).
    std::optional<Response> route(Request& req, bool keepAlive, bool head) {
        Route r = server::route(requestMethod(req.method()), std::string(req.target()),
                                shared_->web, peer_);
        switch (r.kind) {
            case Route::Kind::Call: {
                std::optional<std::string> key = idempotencyKey(req);
                if (!key) {
                    bodyHold_.reset();
                    return json(http::status::bad_request,
                                errorBody(QStringLiteral("Idempotency-Key başlığı 1 ile 128 "
                                                         "arası görünür ASCII karakter olmalı")));
                }
                return call(r.method, std::move(req.body()), bearerToken(req), std::move(*key),
                            keepAlive);
            }
            case Route::Kind::Session: {
                // The password check costs a tenth of a second: it runs on the work pool. An
                // account that has failed too often waits first, on a timer, holding no worker.
                auto shared = shared_;
                const auto wait = shared->dispatcher.signInDelay(req.body());
                auto text = std::make_shared<std::string>(std::move(req.body()));
                auto work = [shared, text, peer = peer_] {
                    DispatchResult r = shared->dispatcher.openSession(std::move(*text), peer);
                    return json(http::status(r.status), std::move(r.body));
                };
                if (wait.count() <= 0) {
                    runOnPool(std::move(work), keepAlive, false, &shared->signInPool);
                    return std::nullopt;
                }
                signInWait_.expires_after(wait);
                signInWait_.async_wait([self = shared_from_this(), work = std::move(work),
                                        keepAlive](beast::error_code ec) mutable {
                    if (ec || self->shared_->stopping) {
                        self->close();
                        return;
                    }
                    self->runOnPool(std::move(work), keepAlive, false, &self->shared_->signInPool);
                });
                return std::nullopt;
            }
            case Route::Kind::Picture: {
                auto shared = shared_;
                runOnPool(
                    [shared, id = r.pictureId] { return response(pictureAnswer(shared->web, id)); },
                    keepAlive, head);
                return std::nullopt;
            }
            case Route::Kind::Answer:
                break;
        }
        return response(std::move(r.answer));
    }

    // The token of "Authorization: Bearer <token>", or empty.
    static std::string bearerToken(const Request& req) {
        const auto it = req.find(http::field::authorization);
        if (it == req.end())
            return {};
        const beast::string_view v = it->value();
        const beast::string_view scheme = "Bearer ";
        if (v.size() <= scheme.size() || !beast::iequals(v.substr(0, scheme.size()), scheme))
            return {};
        const beast::string_view token = v.substr(scheme.size());
        return std::string(token.data(), token.size());
    }

    // The value of "Idempotency-Key": empty when the request has none, nullopt when it is not
    // 1 to 128 visible ASCII characters (or is given twice).
    static std::optional<std::string> idempotencyKey(const Request& req) {
        const auto range = req.equal_range("Idempotency-Key");
        if (range.first == range.second)
            return std::string();
        if (std::next(range.first) != range.second)
            return std::nullopt;
        const beast::string_view v = range.first->value();
        if (v.empty() || v.size() > 128 ||
            !std::all_of(v.begin(), v.end(), [](char c) { return c > ' ' && c < 0x7f; })) {
            return std::nullopt;
        }
        return std::string(v.data(), v.size());
    }

    std::optional<Response> call(const std::string& method, std::string body, std::string token,
                                 std::string key, bool keepAlive) {
        Dispatcher& d = shared_->dispatcher;
        Caller caller{peer_, std::move(token), std::move(key)};
        if (d.runsInline(method)) {
            DispatchResult r = d.dispatch(method, std::move(body), caller);
            bodyHold_.reset();
            return json(http::status(r.status), std::move(r.body));
        }
        auto shared = shared_;
        auto text = std::make_shared<std::string>(std::move(body));
        runOnPool(
            [shared, method, text, caller = std::move(caller)] {
                DispatchResult r = shared->dispatcher.dispatch(method, std::move(*text), caller);
                return json(http::status(r.status), std::move(r.body));
            },
            keepAlive, false);
        return std::nullopt;
    }

    // Hands the work to the pool; its answer is written from the session's strand. Meanwhile
    // the connection is watched so that the work stops when the caller goes away.
    void runOnPool(std::function<Response()> work, bool keepAlive, bool head,
                   WorkPool* pool = nullptr) {
        auto gone = std::make_shared<std::atomic<bool>>(false);
        // The io threads keep running while the pool works for this session.
        auto guard = std::make_shared<asio::executor_work_guard<asio::io_context::executor_type>>(
            shared_->ioc.get_executor());
        auto job = [self = shared_from_this(), work = std::move(work), gone, guard,
                    hold = std::move(bodyHold_), keepAlive, head]() mutable {
            WorkBudget budget;
            budget.deadline = Clock::now() + self->limits().callBudget;
            budget.callerGone = gone;
            budget.serverStopping = &self->shared_->stopping;
            Response res;
            if (budget.check() == WorkBudget::Stop::None) {
                BudgetScope scope(budget);
                try {
                    res = work();
                } catch (const std::exception& e) {
                    logServerError("iş", e.what());
                    res = internalError();
                }
            } else {
                res = jsonError(http::status::service_unavailable,
                                QStringLiteral("Sunucu kapanıyor; lütfen biraz sonra yeniden "
                                               "bağlanın"));
            }
            hold.reset();
            asio::post(self->stream_.get_executor(),
                       [self, res = std::move(res), keepAlive, head]() mutable {
                           self->finishPooled(std::move(res), keepAlive, head);
                       });
            guard.reset();
        };
        if (!(pool ? *pool : shared_->pool).trySubmit(std::move(job))) {
            reply(jsonError(http::status::service_unavailable,
                            QStringLiteral("Sunucu şu anda çok yoğun; lütfen biraz sonra yeniden "
                                           "deneyin")),
                  keepAlive, head);
            return;
        }
        callerGone_ = std::move(gone);
        watchCaller();
    }

    // Readable while the answer is being computed: either the caller has closed (end of
    // stream or reset: the work is stopped) or its next request is already coming.
    void watchCaller() {
        stream_.tcp().socket().async_wait(
            tcp::socket::wait_read,
            [self = shared_from_this(), gone = callerGone_](beast::error_code ec) {
                if (ec || gone != self->callerGone_)
                    return;
                char c = 0;
                const auto n = ::recv(self->stream_.tcp().socket().native_handle(), &c, 1,
                                      MSG_PEEK | MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                    self->watchCaller();
                    return;
                }
                if (n <= 0)
                    gone->store(true);
            });
    }

    void finishPooled(Response res, bool keepAlive, bool head) {
        callerGone_.reset();
        beast::error_code ec;
        stream_.tcp().socket().cancel(ec);  // the watch
        reply(std::move(res), keepAlive, head);
    }

    // Writes the answer; the connection stays open for the next request only when both
    // sides want it and the server is not stopping.
    void reply(Response res, bool keepAlive, bool headOnly = false) {
        res.keep_alive(keepAlive && !shared_->stopping);
        res.prepare_payload();
        stream_.tcp().expires_after(shared_->stopping ? limits().stopGrace : limits().idleTimeout);
        if (headOnly) {
            // The headers of the GET answer, Content-Length included, without the body.
            auto sp = std::make_shared<http::response<http::empty_body>>(std::move(res.base()));
            http::async_write(stream_, *sp,
                              [self = shared_from_this(), sp](beast::error_code ec, std::size_t) {
                                  self->afterWrite(ec, sp->keep_alive());
                              });
            return;
        }
        auto sp = std::make_shared<Response>(std::move(res));
        http::async_write(stream_, *sp,
                          [self = shared_from_this(), sp](beast::error_code ec, std::size_t) {
                              self->afterWrite(ec, sp->keep_alive());
                          });
    }

    void afterWrite(beast::error_code ec, bool keepAlive) {
        if (ec || !keepAlive) {
            close();
            return;
        }
        awaitRequest();
    }

    void close() {
        busy_ = false;
        bodyHold_.reset();
        beast::error_code ec;
        // Ended in order as far as TLS is concerned, so that the session may be resumed.
        if (stream_.secure())
            SSL_set_shutdown(stream_.tls().native_handle(), SSL_SENT_SHUTDOWN);
        stream_.tcp().socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.tcp().close();
    }

    remote::MaybeTlsStream stream_;
    beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::shared_ptr<Shared> shared_;
    asio::steady_timer signInWait_;                  // a sign-in waiting for its account's delay
    std::shared_ptr<BodyHold> bodyHold_;             // the body budget of the request being read
    std::shared_ptr<std::atomic<bool>> callerGone_;  // set while the pool works for us
    std::string peer_;
    std::atomic<Clock::rep> idleSince_{Clock::now().time_since_epoch().count()};
    bool busy_ = false;    // a request is being answered
    bool served_ = false;  // a whole request has arrived on this connection
};

namespace {

// A connection over the cap: a short 503, written without waiting, then closed.
void turnAway(tcp::socket& s) {
    static const std::string answer = [] {
        const std::string body =
            errorBody(QStringLiteral("Sunucu şu anda bağlantı sınırında; lütfen biraz sonra "
                                     "yeniden deneyin"));
        return "HTTP/1.1 503 Service Unavailable\r\n"
               "Content-Type: application/json; charset=utf-8\r\n"
               "Content-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }();
    beast::error_code ec;
    s.non_blocking(true, ec);
    s.write_some(asio::buffer(answer), ec);
    s.shutdown(tcp::socket::shutdown_send, ec);
    s.close(ec);
}

bool outOfResources(const beast::error_code& ec) {
    return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
           ec == asio::error::no_memory ||
           (ec.category() == asio::error::get_system_category() && ec.value() == ENFILE);
}

}  // namespace

HttpServer::HttpServer(Dispatcher& dispatcher, WebHostConfig web, const std::string& address,
                       unsigned short port, HttpLimits limits, const std::optional<TlsFiles>& tls)
    : acceptor_(asio::make_strand(ioc_)),
      acceptPause_(acceptor_.get_executor()),
      acceptBackoff_(kFirstAcceptPause),
      pool_(std::make_unique<WorkPool>(limits.workers, limits.queueLimit)),
      signInPool_(std::make_unique<WorkPool>(limits.signInWorkers, limits.signInQueueLimit)),
      shared_(std::make_shared<Shared>(ioc_, dispatcher, std::move(web), limits, *pool_,
                                       *signInPool_)) {
    if (tls)
        shared_->tls = tlsContext(*tls);
    const tcp::endpoint ep(asio::ip::make_address(address), port);
    acceptor_.open(ep.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(ep);
    acceptor_.listen(asio::socket_base::max_listen_connections);
}

HttpServer::~HttpServer() {
    stop();
}

unsigned short HttpServer::port() const {
    return acceptor_.local_endpoint().port();
}

void HttpServer::accept() {
    acceptor_.async_accept(asio::make_strand(ioc_), [this](beast::error_code ec, tcp::socket s) {
        if (ec == asio::error::operation_aborted || !acceptor_.is_open())
            return;
        if (outOfResources(ec)) {
            // Retrying at once would spin: the waiting connection stays in the backlog until
            // a descriptor is free again.
            acceptLater();
            return;
        }
        acceptBackoff_ = kFirstAcceptPause;
        if (!ec) {
            beast::error_code peerError;
            const auto ep = s.remote_endpoint(peerError);
            std::string peer = peerError ? std::string() : peerAddress(ep);
            const std::size_t open = shared_->connections.load();
            const auto& limits = shared_->limits;
            if (open >= limits.maxConnections || addressFull(peer)) {
                turnAway(s);
            } else {
                if (open + 1 >= limits.maxConnections - limits.maxConnections / 10)
                    closeLongestIdle();
                // Answers and TLS handshake messages go out as they are written: with Nagle's
                // wait a handshake's second flight sits out the client's delayed ACK (40 ms).
                s.set_option(tcp::no_delay(true), peerError);
                std::make_shared<HttpSession>(std::move(s), shared_, std::move(peer))->run();
            }
        }
        accept();
    });
}

bool HttpServer::addressFull(const std::string& peer) {
    std::lock_guard lock(shared_->addressMutex);
    const auto it = shared_->perAddress.find(peer);
    return it != shared_->perAddress.end() && it->second >= shared_->limits.connectionsPerAddress;
}

void HttpServer::closeLongestIdle() {
    // Only a connection that has waited a while counts as idle: one just opened whose first
    // bytes are on their way is not.
    const Clock::rep before = (Clock::now() - kIdleBeforeClosing).time_since_epoch().count();
    std::shared_ptr<HttpSession> longest;
    Clock::rep since = 0;
    {
        std::lock_guard lock(shared_->mutex);
        auto& list = shared_->sessions;
        for (auto it = list.begin(); it != list.end();) {
            auto s = it->lock();
            if (!s) {
                it = list.erase(it);
                continue;
            }
            const Clock::rep idle = s->idleSince();
            if (idle != 0 && idle <= before && (since == 0 || idle < since)) {
                since = idle;
                longest = std::move(s);
            }
            ++it;
        }
    }
    if (longest)
        longest->closeIfIdle();
}

void HttpServer::acceptLater() {
    if (acceptBackoff_ == kFirstAcceptPause)
        logServerError("accept", "dosya tanıtıcısı ya da bellek kalmadı; kabul bekletiliyor");
    acceptPause_.expires_after(acceptBackoff_);
    acceptBackoff_ = std::min(acceptBackoff_ * 2, kLongestAcceptPause);
    acceptPause_.async_wait([this](beast::error_code ec) {
        if (!ec && acceptor_.is_open())
            accept();
    });
}

void HttpServer::start(int threads) {
    accept();
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { ioc_.run(); });
}

void HttpServer::stop() {
    if (threads_.empty())
        return;
    shared_->stopping = true;
    asio::post(acceptor_.get_executor(), [this] {
        beast::error_code ec;
        acceptor_.close(ec);
        acceptPause_.cancel();
    });
    std::vector<std::shared_ptr<HttpSession>> live;
    {
        std::lock_guard lock(shared_->mutex);
        for (const auto& w : shared_->sessions) {
            if (auto s = w.lock())
                live.push_back(std::move(s));
        }
    }
    for (const auto& s : live)
        s->shutdown();
    live.clear();
    // run() returns once the last session has closed; the pool has handed back every answer
    // by then (a session waiting for one keeps run() going).
    for (auto& t : threads_)
        t.join();
    threads_.clear();
    pool_->stop();
    signInPool_->stop();
}

}  // namespace kv::server
