// An HTTP request read the way the server reads one from a connection (http/RequestParser.h):
// the head with Beast's read_header, then the body part by part with read_some, through the
// server's parser type and limits. The socket is a Beast test stream that hands out the bytes
// a few at a time.
//
// Input: the first byte is how many bytes each read of the socket returns (0: all at once);
// the rest is what the caller sends.
//
// Checked: an accepted head is at most the head limit long and announces no body over the
// body limit; a whole body is exactly the announced bytes that followed the head; the head,
// written out again, reads back to the same method, target, version and fields.
#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "http/RequestParser.h"

namespace beast = boost::beast;
namespace http = beast::http;
using kv::server::HttpLimits;
using kv::server::RequestParser;

namespace {

struct Head {
    std::string method;
    std::string target;
    unsigned version = 0;
    std::vector<std::pair<std::string, std::string>> fields;
    bool operator==(const Head&) const = default;
};

Head headOf(const RequestParser& p) {
    const auto& req = p.get();
    Head h{std::string(req.method_string()), std::string(req.target()), req.version(), {}};
    for (const auto& f : req)
        h.fields.emplace_back(std::string(f.name_string()), std::string(f.value()));
    return h;
}

// Reads a head from `bytes` as the server does; the error of the read, if any.
beast::error_code readHead(std::size_t readSize, beast::test::stream& s, beast::flat_buffer& buffer,
                           RequestParser& p) {
    s.read_size(readSize);
    s.close_remote();  // past the bytes, the caller has closed the connection
    kv::server::limitRequest(p, HttpLimits{});
    beast::error_code ec;
    http::read_header(s, buffer, p, ec);
    return ec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t readSize = data[0] == 0 ? bytes.size() + 1 : data[0];
    const HttpLimits limits;

    boost::asio::io_context ioc;
    beast::test::stream s(ioc, beast::string_view(bytes.data(), bytes.size()));
    beast::flat_buffer buffer;
    RequestParser p;
    if (readHead(readSize, s, buffer, p))
        return 0;  // answered 400 or 413, or the caller went away: nothing more is read
    KV_CHECK(p.is_header_done());

    // The head is the bytes up to the first empty line.
    const std::size_t blank = bytes.find("\r\n\r\n");
    KV_CHECK(blank != std::string_view::npos);
    const std::size_t headSize = blank + 4;
    KV_CHECK(headSize <= kv::server::kMaxRequestHead);
    const auto length = p.content_length();
    KV_CHECK(!length || *length <= limits.maxBody);

    // Written out again, the head reads back the same.
    const Head head = headOf(p);
    std::ostringstream out;
    out << p.get().base();
    const std::string again = out.str();
    {
        beast::test::stream s2(ioc, beast::string_view(again.data(), again.size()));
        beast::flat_buffer buffer2;
        RequestParser p2;
        const beast::error_code ec = readHead(again.size() + 1, s2, buffer2, p2);
        KV_CHECK_MSG(!ec, QString::fromStdString(ec.message() + ": " + again));
        KV_CHECK_MSG(headOf(p2) == head, QString::fromStdString(again));
    }

    if (p.chunked())
        return 0;  // answered 411: the server takes bodies with a length only
    beast::error_code ec;
    while (!p.is_done()) {
        http::read_some(s, buffer, p, ec);
        if (ec)
            return 0;  // the caller went away before the whole body came
    }
    const std::string& body = p.get().body();
    KV_CHECK(body.size() <= limits.maxBody);
    KV_CHECK(body == bytes.substr(headSize, length.value_or(0)));
    return 0;
}
