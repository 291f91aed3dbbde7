// A connection's byte stream: plain TCP, or TLS over it, chosen when the connection is made.
// Beast's HTTP reads and writes take it as they take either stream; time-outs, the socket and
// closing belong to the TCP layer (tcp()). The client's connections and the server's
// sessions both use it.
#pragma once

#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <optional>
#include <utility>

namespace kv::remote {

class MaybeTlsStream {
  public:
    using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;
    using executor_type = boost::beast::tcp_stream::executor_type;

    // Over the socket; with a context, TLS (the handshake is the owner's to run).
    template <class Socket>
    MaybeTlsStream(Socket&& socket, boost::asio::ssl::context* tls) {
        if (tls)
            tls_.emplace(std::forward<Socket>(socket), *tls);
        else
            tcp_.emplace(std::forward<Socket>(socket));
    }

    executor_type get_executor() { return tcp().get_executor(); }
    boost::beast::tcp_stream& tcp() { return tls_ ? tls_->next_layer() : *tcp_; }
    bool secure() const { return tls_.has_value(); }
    TlsStream& tls() { return *tls_; }

    template <class Buffers, class Handler>
    void async_read_some(const Buffers& buffers, Handler&& handler) {
        if (tls_)
            tls_->async_read_some(buffers, std::forward<Handler>(handler));
        else
            tcp_->async_read_some(buffers, std::forward<Handler>(handler));
    }
    template <class Buffers, class Handler>
    void async_write_some(const Buffers& buffers, Handler&& handler) {
        if (tls_)
            tls_->async_write_some(buffers, std::forward<Handler>(handler));
        else
            tcp_->async_write_some(buffers, std::forward<Handler>(handler));
    }

  private:
    std::optional<boost::beast::tcp_stream> tcp_;
    std::optional<TlsStream> tls_;
};

}  // namespace kv::remote
