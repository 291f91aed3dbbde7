// How the server reads a request from the bytes of a connection: Beast's request parser over a
// body that grows with the bytes that arrive, with the server's limits on the head and the
// body.
#pragma once

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/optional.hpp>
#include <cstdint>
#include <cstring>
#include <string>

#include "http/HttpServer.h"

namespace kv::server {

// A request body held in a string that grows with the bytes that arrive. Beast's string body
// reserves the whole announced length at once, so that a caller announcing large bodies and
// sending nothing would hold the memory all the same.
struct GrowingBody {
    using value_type = std::string;
    static std::uint64_t size(const value_type& body) { return body.size(); }

    class reader {
      public:
        template <bool isRequest, class Fields>
        reader(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}
        void init(const boost::optional<std::uint64_t>& length, boost::beast::error_code& ec) {
            ec = length && *length > body_.max_size() ? boost::beast::http::error::buffer_overflow
                                                      : boost::beast::error_code();
        }
        template <class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence& buffers, boost::beast::error_code& ec) {
            const std::size_t extra = boost::asio::buffer_size(buffers);
            const std::size_t size = body_.size();
            if (extra > body_.max_size() - size) {
                ec = boost::beast::http::error::buffer_overflow;
                return 0;
            }
            body_.resize(size + extra);
            char* dest = body_.data() + size;
            for (const auto b : boost::beast::buffers_range_ref(buffers)) {
                std::memcpy(dest, b.data(), b.size());
                dest += b.size();
            }
            ec = {};
            return extra;
        }
        void finish(boost::beast::error_code& ec) { ec = {}; }

      private:
        value_type& body_;
    };
    using writer = boost::beast::http::string_body::writer;
};

using Request = boost::beast::http::request<GrowingBody>;
using RequestParser = boost::beast::http::request_parser<GrowingBody>;

// The longest request head (the request line and the fields) a caller may send: Beast's own
// default, written down here.
inline constexpr std::uint32_t kMaxRequestHead = 8 * 1024;

// The server's limits on a parser made for the next request of a connection. A longer body
// ends the read with http::error::body_limit, a longer head with http::error::header_limit.
inline void limitRequest(RequestParser& parser, const HttpLimits& limits) {
    parser.header_limit(kMaxRequestHead);
    parser.body_limit(limits.maxBody);
}

}  // namespace kv::server
