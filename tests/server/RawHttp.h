// A plain HTTP/1.1 client over one loopback socket for tests that need what the client
// library hides: requests written in parts, many connections at once, answers waited for
// with a limit, and whether an answer has come yet.
#pragma once

#include <rapidjson/document.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <optional>
#include <string>

namespace kv::test {

struct HttpAnswer {
    int status = 0;
    std::string body;
    bool closes = false;  // the server said it closes the connection after this answer

    // The message of an error body, or the whole body when it is not one.
    std::string message() const {
        rapidjson::Document d;
        d.Parse(body.c_str());
        if (d.IsObject() && d.HasMember("error") && d["error"].IsObject() &&
            d["error"].HasMember("message") && d["error"]["message"].IsString()) {
            return d["error"]["message"].GetString();
        }
        return body;
    }
};

class RawHttp {
  public:
    // A connection to the server on 127.0.0.1; from another loopback address (127.0.0.2,
    // 127.0.0.3, ...) when `from` names one, to play callers at several addresses.
    explicit RawHttp(int port, const std::string& from = {}) : socket_(ioc_) {
        boost::system::error_code ec;
        if (!from.empty()) {
            socket_.open(boost::asio::ip::tcp::v4(), ec);
            if (!ec)
                socket_.bind({boost::asio::ip::make_address(from), 0}, ec);
        }
        if (!ec)
            socket_.connect({boost::asio::ip::make_address("127.0.0.1"), (unsigned short)port}, ec);
        connected_ = !ec;
    }
    bool connected() const { return connected_; }

    // The token calls carry unless they name another (empty: none); set by a fixture that
    // signs in once for all of its calls.
    static inline std::string sessionToken;

    // A call; with a token it carries the session's "Authorization: Bearer" header.
    static std::string post(const std::string& method, const std::string& body,
                            const std::string& token = sessionToken) {
        return postTo("/datasnap/call/TServerMethods1." + method, body, token);
    }
    // A sign-in: {"workstation", "user", "password"} to the session path.
    static std::string session(const std::string& body) {
        return postTo("/datasnap/session", body, {});
    }
    static std::string postTo(const std::string& path, const std::string& body,
                              const std::string& token) {
        return "POST " + path + " HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n" +
               (token.empty() ? std::string() : "Authorization: Bearer " + token + "\r\n") +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    static std::string get(const std::string& path) {
        return "GET " + path + " HTTP/1.1\r\nHost: t\r\n\r\n";
    }

    // Signs in on a new connection; the session's token, or empty when refused.
    static std::string signIn(int port, const std::string& workstation, const std::string& user,
                              const std::string& password) {
        RawHttp http(port);
        http.send(session(R"({"workstation":")" + workstation + R"(","user":")" + user +
                          R"(","password":")" + password + R"("})"));
        const auto a = http.answer();
        rapidjson::Document d;
        if (!a || a->status != 200 || d.Parse(a->body.c_str()).HasParseError() || !d.IsObject() ||
            !d.HasMember("token") || !d["token"].IsString())
            return {};
        return d["token"].GetString();
    }

    bool send(const std::string& bytes) {
        boost::system::error_code ec;
        boost::asio::write(socket_, boost::asio::buffer(bytes), ec);
        return !ec;
    }

    // The next answer, or nothing when none came within the limit (or the connection ended).
    std::optional<HttpAnswer> answer(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        namespace http = boost::beast::http;
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        bool done = false;
        boost::system::error_code result;
        http::async_read(socket_, buffer_, parser, [&](boost::system::error_code ec, std::size_t) {
            done = true;
            result = ec;
        });
        if (!runUntil(done, limit) || result)
            return std::nullopt;
        HttpAnswer a;
        a.status = parser.get().result_int();
        a.body = parser.get().body();
        a.closes = !parser.get().keep_alive();
        return a;
    }

    // Whether the server closes the connection within the limit (reading and dropping any
    // bytes that come first).
    bool closedByServer(std::chrono::milliseconds limit) {
        bool done = false;
        boost::system::error_code result;
        boost::asio::async_read(socket_, buffer_, boost::asio::transfer_all(),
                                [&](boost::system::error_code ec, std::size_t) {
                                    done = true;
                                    result = ec;
                                });
        return runUntil(done, limit) && result;
    }

    // Whether bytes of an answer have arrived and wait to be read.
    bool answerWaiting() {
        boost::system::error_code ec;
        return buffer_.size() > 0 || socket_.available(ec) > 0;
    }

    void close() {
        boost::system::error_code ec;
        socket_.close(ec);
    }

  private:
    // Runs the pending operation until it is done or the limit is over (then cancelled).
    bool runUntil(bool& done, std::chrono::milliseconds limit) {
        ioc_.restart();
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done && std::chrono::steady_clock::now() < until)
            ioc_.run_one_until(until);
        if (!done) {
            boost::system::error_code ec;
            socket_.cancel(ec);
            ioc_.restart();
            ioc_.run();
            return false;
        }
        return true;
    }

    boost::asio::io_context ioc_;
    boost::asio::ip::tcp::socket socket_;
    boost::beast::flat_buffer buffer_;
    bool connected_ = false;
};

}  // namespace kv::test
