#include "HttpServer.h"

#include <sys/socket.h>
#include <atomic>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <list>
#include <mutex>

#include "Dispatcher.h"
#include "WorkBudget.h"
#include "WorkPool.h"

namespace kv::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// After a failed accept for want of descriptors or memory, the first pause and the longest.
constexpr auto kFirstAcceptPause = std::chrono::milliseconds(50);
constexpr auto kLongestAcceptPause = std::chrono::milliseconds(1000);

}  // namespace

class HttpSession;

struct HttpServer::Shared {
    Shared(asio::io_context& i, Dispatcher& d, WebHostConfig w, HttpLimits l, WorkPool& p)
        : ioc(i), dispatcher(d), web(std::move(w)), limits(l), pool(p) {}
    asio::io_context& ioc;
    Dispatcher& dispatcher;
    const WebHostConfig web;
    const HttpLimits limits;
    WorkPool& pool;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> connections{0};
    std::atomic<std::size_t> bodyBytes{0};  // request bodies being received or worked on
    std::mutex mutex;
    std::list<std::weak_ptr<HttpSession>> sessions;  // guarded by mutex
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

// Bytes of the shared body budget, held from the moment a request's header announces its
// body until the call that reads it has finished.
class BodyHold {
  public:
    BodyHold(std::atomic<std::size_t>& counter, std::size_t bytes)
        : counter_(counter), bytes_(bytes) {}
    ~BodyHold() { counter_.fetch_sub(bytes_); }
    BodyHold(const BodyHold&) = delete;
    BodyHold& operator=(const BodyHold&) = delete;

    // A hold on `bytes`, or nothing when the budget has no room for them.
    static std::shared_ptr<BodyHold> take(Shared& shared, std::size_t bytes) {
        std::size_t held = shared.bodyBytes.load();
        do {
            if (held + bytes > shared.limits.bodyBudget)
                return nullptr;
        } while (!shared.bodyBytes.compare_exchange_weak(held, held + bytes));
        return std::make_shared<BodyHold>(shared.bodyBytes, bytes);
    }

  private:
    std::atomic<std::size_t>& counter_;
    std::size_t bytes_;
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
class HttpSession : public std::enable_shared_from_this<HttpSession> {
  public:
    HttpSession(tcp::socket&& socket, std::shared_ptr<Shared> shared)
        : stream_(std::move(socket)), shared_(std::move(shared)) {
        ++shared_->connections;
        beast::error_code ec;
        const auto ep = stream_.socket().remote_endpoint(ec);
        peer_ = ec ? std::string() : peerAddress(ep);
    }
    ~HttpSession() { --shared_->connections; }

    void run() {
        {
            std::lock_guard lock(shared_->mutex);
            auto& list = shared_->sessions;
            list.remove_if([](const std::weak_ptr<HttpSession>& w) { return w.expired(); });
            list.push_back(weak_from_this());
        }
        asio::dispatch(stream_.get_executor(),
                       beast::bind_front_handler(&HttpSession::awaitRequest, shared_from_this()));
    }

    // On stop: a connection waiting for (or still receiving) its next request is closed; one
    // whose request is being answered finishes the answer and closes afterwards.
    void shutdown() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            if (self->busy_)
                self->stream_.expires_after(self->shared_->limits.stopGrace);
            else
                self->close();
        });
    }

  private:
    const HttpLimits& limits() const { return shared_->limits; }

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
        parser_->body_limit(limits().maxBody);
        if (buffer_.size() > 0) {
            readHeader();
            return;
        }
        stream_.expires_after(served_ ? limits().idleTimeout : limits().requestTimeout);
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
        stream_.expires_after(limits().requestTimeout);
        http::async_read_header(
            stream_, buffer_, *parser_,
            beast::bind_front_handler(&HttpSession::onHeader, shared_from_this()));
    }

    void onHeader(beast::error_code ec, std::size_t) {
        if (callerEnded(ec) || !stream_.socket().is_open()) {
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
        const std::size_t length = std::size_t(parser_->content_length().value_or(0));
        if (length > 0 && !(bodyHold_ = BodyHold::take(*shared_, length))) {
            busy_ = true;
            reply(jsonError(http::status::service_unavailable,
                            QStringLiteral("Sunucu şu anda çok sayıda istek alıyor; lütfen biraz "
                                           "sonra yeniden deneyin")),
                  false);
            return;
        }
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&HttpSession::onBody, shared_from_this()));
    }

    void onBody(beast::error_code ec, std::size_t) {
        if (callerEnded(ec) || !stream_.socket().is_open()) {
            close();
            return;
        }
        if (ec) {
            refuse(http::status::bad_request, "Geçersiz HTTP isteği");
            return;
        }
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
    std::optional<Response> route(http::request<http::string_body>& req, bool keepAlive,
                                  bool head) {
        Route r = server::route(requestMethod(req.method()), std::string(req.target()),
                                shared_->web, peer_);
        switch (r.kind) {
            case Route::Kind::Call:
                return call(r.method, std::move(req.body()), bearerToken(req), keepAlive);
            case Route::Kind::Session: {
                // The password check costs a tenth of a second: it runs on the work pool.
                auto shared = shared_;
                auto text = std::make_shared<std::string>(std::move(req.body()));
                runOnPool(
                    [shared, text, peer = peer_] {
                        DispatchResult r = shared->dispatcher.openSession(std::move(*text), peer);
                        return json(http::status(r.status), std::move(r.body));
                    },
                    keepAlive, false);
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
    static std::string bearerToken(const http::request<http::string_body>& req) {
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

    std::optional<Response> call(const std::string& method, std::string body, std::string token,
                                 bool keepAlive) {
        Dispatcher& d = shared_->dispatcher;
        Caller caller{peer_, std::move(token)};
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
    void runOnPool(std::function<Response()> work, bool keepAlive, bool head) {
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
        if (!shared_->pool.trySubmit(std::move(job))) {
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
        stream_.socket().async_wait(
            tcp::socket::wait_read,
            [self = shared_from_this(), gone = callerGone_](beast::error_code ec) {
                if (ec || gone != self->callerGone_)
                    return;
                char c = 0;
                const auto n =
                    ::recv(self->stream_.socket().native_handle(), &c, 1, MSG_PEEK | MSG_DONTWAIT);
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
        stream_.socket().cancel(ec);  // the watch
        reply(std::move(res), keepAlive, head);
    }

    // Writes the answer; the connection stays open for the next request only when both
    // sides want it and the server is not stopping.
    void reply(Response res, bool keepAlive, bool headOnly = false) {
        res.keep_alive(keepAlive && !shared_->stopping);
        res.prepare_payload();
        stream_.expires_after(shared_->stopping ? limits().stopGrace : limits().idleTimeout);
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
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.close();
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<BodyHold> bodyHold_;             // the body budget of the request being read
    std::shared_ptr<std::atomic<bool>> callerGone_;  // set while the pool works for us
    std::string peer_;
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
                       unsigned short port, HttpLimits limits)
    : acceptor_(asio::make_strand(ioc_)),
      acceptPause_(acceptor_.get_executor()),
      acceptBackoff_(kFirstAcceptPause),
      pool_(std::make_unique<WorkPool>(limits.workers, limits.queueLimit)),
      shared_(std::make_shared<Shared>(ioc_, dispatcher, std::move(web), limits, *pool_)) {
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
            if (shared_->connections.load() >= shared_->limits.maxConnections)
                turnAway(s);
            else
                std::make_shared<HttpSession>(std::move(s), shared_)->run();
        }
        accept();
    });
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
}

}  // namespace kv::server
