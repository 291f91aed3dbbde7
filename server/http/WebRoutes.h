// Which request goes where: the remote calls (POST /datasnap/call/TServerMethods1.<method>),
// the sign-in (POST /datasnap/session)
// and the web host's paths (the address echo, the home page, the pictures, the update file).
// It knows no sockets and no HTTP library: the transport (HttpServer.h) asks it for a route
// and carries out the answer.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace kv::server {

struct WebHostConfig {
    std::string updateFile;  // served as /exe/KaveltrimDornep.exe when set
    // The update's SHA-256 as recorded when it was published (64 lower-case hexadecimal
    // digits), served as /exe/KaveltrimDornep.exe.sha256: what the client checks the file it
    // downloaded against before it runs it.
    std::string updateDigest;
    // The picture of a stock number: its bytes and content type, or nothing (404).
    std::function<std::optional<std::pair<std::string, std::string>>(long long stokno)> picture;
};

enum class RequestMethod { Get, Head, Post, Other };

// An answer of the web host: status, content type, body, and the methods a 405 allows.
struct WebAnswer {
    int status = 200;
    std::string contentType;
    std::string body;
    std::string allow;
};

struct Route {
    enum class Kind {
        Answer,   // answered at once with `answer`
        Call,     // a remote call of `method`, body in the request
        Picture,  // the picture of `pictureId`, read from storage (pictureAnswer)
        Session,  // a sign-in that opens a session, body in the request
    };
    Kind kind = Kind::Answer;
    WebAnswer answer;
    std::string method;
    long long pictureId = -1;
};

// The route of a request by its method and target (path and query); `peer` is the
// caller's address, which /ip.php echoes.
Route route(RequestMethod method, const std::string& target, const WebHostConfig& web,
            const std::string& peer);

// The answer to a Picture route: the picture, or 404.
WebAnswer pictureAnswer(const WebHostConfig& web, long long id);

}  // namespace kv::server
