/*
 * Turns a request's method and target into a Route that the transport carries out. Paths under
 * /datasnap/ are checked and handed back as Call or Session routes for the server to run. The
 * picture path becomes a Picture route whose bytes pictureAnswer fetches later through the
 * configured callback. Every other known path is answered at once with a WebAnswer. Unknown paths
 * end in 404, and a wrong method ends in 405 with the allowed methods filled in.
 */
#include "http/WebRoutes.h"

#include <QString>
#include <fstream>
#include <iterator>

#include "http/HomePage.h"
#include "methods/Dispatcher.h"

namespace kv::server {

namespace {

// A call path must begin with this prefix and carry at least one character after it; that
// remainder becomes Route::method.
const std::string kCallPrefix = "/datasnap/call/TServerMethods1.";
const std::string kSessionPath = "/datasnap/session";

WebAnswer simple(int status, std::string text, const char* type = "text/plain; charset=utf-8") {
    return {status, type, std::move(text), {}};
}

// Errors of the remote-call paths carry the JSON content type, with the body that errorBody makes
// of the message.
WebAnswer jsonError(int status, const QString& message) {
    return {status, "application/json; charset=utf-8", errorBody(message), {}};
}

Route answer(WebAnswer a) {
    Route r;
    r.answer = std::move(a);
    return r;
}

// The stock number of /resimgoster.ashx?id=N, or -1 when there is none.
long long pictureId(const std::string& target) {
    // Only the text after the first "?id=" counts, and it must be a number to its very end.
    // "?id=42" gives 42. "?id=42&x=1" gives -1, because stoll stops at '&' and `used` (2) is
    // shorter than the text. A text that is not a number makes stoll throw, which also gives -1.
    const auto q = target.find("?id=");
    if (q == std::string::npos)
        return -1;
    try {
        std::size_t used = 0;
        const std::string v = target.substr(q + 4);
        const long long id = std::stoll(v, &used);
        return used == v.size() ? id : -1;
    } catch (...) {
        return -1;
    }
}

}  // namespace

Route route(RequestMethod method, const std::string& target, const WebHostConfig& web,
            const std::string& peer) {
    // The query is cut off before matching, so "/ip.php?x=1" still reaches the address echo;
    // without a '?', find gives npos and substr keeps the whole target.
    const std::string path = target.substr(0, target.find('?'));
    if (path.rfind("/datasnap/", 0) == 0) {
        const bool session = path == kSessionPath;
        // The bare prefix ends here too, since it would leave an empty method name.
        if (!session && (path.rfind(kCallPrefix, 0) != 0 || path.size() == kCallPrefix.size())) {
            return answer(jsonError(
                404, QStringLiteral("Bilinmeyen adres: %1").arg(QString::fromStdString(path))));
        }
        // The path is checked before the method, so an unknown call path gets 404 even when it was
        // not POSTed.
        if (method != RequestMethod::Post) {
            WebAnswer a = jsonError(405, QStringLiteral("Uzak metodlar POST ile çağrılır"));
            a.allow = "POST";
            return answer(std::move(a));
        }
        Route r;
        r.kind = session ? Route::Kind::Session : Route::Kind::Call;
        if (!session)
            r.method = path.substr(kCallPrefix.size());
        return r;
    }
    if (method != RequestMethod::Get && method != RequestMethod::Head) {
        WebAnswer a = simple(405, "İzin verilmeyen istek");
        a.allow = "GET, HEAD";
        return answer(std::move(a));
    }
    if (path == "/ip.php")
        return answer(simple(200, peer, "text/plain"));
    if (path == "/" || path == "/index.html")
        return answer(simple(200, kHomePage, "text/html; charset=utf-8"));
    // Without a picture callback, this path falls through to the final 404 like any unknown path;
    // a negative id also answers 404.
    if (path == "/resimgoster.ashx" && web.picture) {
        const long long id = pictureId(target);
        if (id < 0)
            return answer(simple(404, "Resim yok"));
        Route r;
        r.kind = Route::Kind::Picture;
        r.pictureId = id;
        return r;
    }
    // The digest is served only while an update file is configured as well.
    if (path == "/exe/KaveltrimDornep.exe.sha256" && !web.updateFile.empty() &&
        !web.updateDigest.empty()) {
        return answer(simple(200, web.updateDigest + "\n", "text/plain"));
    }
    if (path == "/exe/KaveltrimDornep.exe" && !web.updateFile.empty()) {
        // The whole file is read into the body on each request; if it cannot be opened, the
        // request falls through to the 404 below.
        std::ifstream f(web.updateFile, std::ios::binary);
        if (f) {
            return answer(simple(200, std::string(std::istreambuf_iterator<char>(f), {}),
                                 "application/octet-stream"));
        }
    }
    return answer(simple(404, "Bulunamadı"));
}

// This is the only place the picture callback runs; route only marks the request as a Picture
// route, so the storage read happens wherever the caller runs this.
WebAnswer pictureAnswer(const WebHostConfig& web, long long id) {
    if (auto pic = web.picture(id))
        return simple(200, std::move(pic->first), pic->second.c_str());
    return simple(404, "Resim yok");
}

}  // namespace kv::server
