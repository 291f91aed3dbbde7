// HTTP/1.1 on one port for both the remote calls (POST /datasnap/call/...) and the web host
// (the address echo, the pictures, the update file, the home page); which request goes where
// is WebRoutes.h.
//
// The io threads only read, parse and write; storage work (every call but the inline ones,
// and the pictures) runs on a WorkPool of its own, so that a slow search or a held database
// lock never keeps other connections from being answered.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "http/WebRoutes.h"

namespace kv::server {

class Dispatcher;
class WorkPool;

// What one request and all of them together may hold of the server.
struct HttpLimits {
    // The largest request body: the largest real call (a request mail with every field at
    // its limit, escaped as \uXXXX throughout) is under 150 KiB.
    std::size_t maxBody = 1024 * 1024;
    // Bytes of request bodies being received or worked on at once, over all connections.
    std::size_t bodyBudget = 64 * 1024 * 1024;
    // Open connections; more are answered 503 and closed. Once nine tenths are open, each new
    // connection closes the one that has waited longest for a request.
    std::size_t maxConnections = 1000;
    // Open connections from one address; more from it are answered 503 and closed.
    std::size_t connectionsPerAddress = 256;
    // From the first byte of a request (or from the connection's opening) to its last byte.
    std::chrono::milliseconds requestTimeout{20000};
    // A kept-alive connection waiting for its next request.
    std::chrono::milliseconds idleTimeout{std::chrono::minutes(5)};
    // Once stopping, how long answers still being computed or written may take.
    std::chrono::milliseconds stopGrace{10000};
    int workers = 4;
    std::size_t queueLimit = 256;  // calls waiting for a worker; more are answered 503
    // Sign-ins check a password hash (a tenth of a second, 64 MiB each): they have workers
    // and a queue of their own, so that a flood of them never holds up the other calls.
    int signInWorkers = 2;
    std::size_t signInQueueLimit = 64;
    // How long the reads of one call may run before they are stopped.
    std::chrono::milliseconds callBudget{5000};
};

// The certificate chain and private key (PEM files) to serve HTTPS with.
struct TlsFiles {
    std::string certificateChain;
    std::string privateKey;
};

class HttpServer {
  public:
    // With `tls`, every connection speaks TLS 1.2 or 1.3 (sessions resumed by ticket or by
    // the server's session cache); a file that cannot be read or a key that does not match the
    // certificate throws std::runtime_error with the reason.
    HttpServer(Dispatcher& dispatcher, WebHostConfig web, const std::string& address,
               unsigned short port, HttpLimits limits = {},
               const std::optional<TlsFiles>& tls = std::nullopt);
    ~HttpServer();

    unsigned short port() const;
    // Serves on `threads` io threads until stop().
    void start(int threads);
    // Stops accepting, closes idle connections, stops the reads of calls in progress, lets
    // the answers being written finish (within the stop grace) and joins the threads.
    void stop();

    // What the sessions share with the server (dispatcher, web host, limits, counters).
    struct Shared;

  private:
    void accept();
    void acceptLater();
    // Whether the address has as many connections open as one address may.
    bool addressFull(const std::string& peer);
    // Closes the connection that has waited longest for a request, if any waits.
    void closeLongestIdle();

    boost::asio::io_context ioc_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptPause_;
    std::chrono::milliseconds acceptBackoff_;
    std::unique_ptr<WorkPool> pool_;
    std::unique_ptr<WorkPool> signInPool_;
    std::shared_ptr<Shared> shared_;
    std::vector<std::thread> threads_;
};

}  // namespace kv::server
