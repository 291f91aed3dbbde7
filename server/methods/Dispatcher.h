// Remote calls on the server side: every request is checked against the method catalogue
// (name, number and types of the in-parameters) before a handler sees it, and the answer is
// written in the wire form {"result": R, "out": [...]}.
#pragma once

#include <rapidjson/document.h>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ServerLog.h"
#include "methods/MethodDeclarations.h"
#include "methods/MethodErrors.h"
#include "remote/MethodCatalogue.h"
#include "remote/TransferObject.h"
#include "sessions/CallerLimits.h"
#include "sessions/Sessions.h"
#include "storage/Storage.h"

namespace kv::server {

// Who makes a call: the caller's address and the bearer token it sent (empty for none).
struct Caller {
    std::string peer;
    std::string token;
    std::string idempotencyKey;  // the request's Idempotency-Key header, empty when none
};

// What a method may need besides its parameters.
struct CallContext {
    Storage& storage;
    std::string peer;
    // The session's user. A method open to all has one only when the caller sent the token of
    // a live session.
    std::optional<SessionUser> user;
    CallerLimits* limits = nullptr;
    std::string token;           // the session's token when there is a user
    std::string idempotencyKey;  // the caller's key for this request (Caller)
};

class Call {
  public:
    Call(const remote::MethodSpec& spec, const MethodDeclaration& declaration,
         const rapidjson::Value& params, remote::JsonWriter& w, CallContext context);

    const remote::MethodSpec& spec() const { return spec_; }
    const MethodDeclaration& declaration() const { return declaration_; }
    Storage& storage() { return ctx_.storage; }
    const std::string& peer() const { return ctx_.peer; }
    // The request's idempotency key: a write that honours it does what it did for the first
    // request with the key, once (empty when the request has none).
    const std::string& idempotencyKey() const { return ctx_.idempotencyKey; }
    // The signed-in user of a method that needs a session.
    const SessionUser& user() const;
    // Whether the call came in a live session (always, for a method that needs one).
    bool signedIn() const { return ctx_.user.has_value(); }
    // The session's token; empty without a session.
    const std::string& token() const { return ctx_.token; }
    // Throws AccessError 403 unless the session may act for the account.
    void requireAccount(int carino);
    // What the caller may still do (open methods, mails).
    CallerLimits& limits() { return *ctx_.limits; }
    // Counts one request against a limit; throws AccessError 429 when the key is over it.
    void take(AttemptLimiter& limit, const std::string& key);

    // In-parameters by their name in the catalogue, each read as its declared type. A text
    // declared FreeText is refused (RequestError) when it is over its length or holds a NUL.
    QString text(std::string_view name) const;
    qint32 integer(std::string_view name) const;
    double real(std::string_view name) const;
    bool boolean(std::string_view name) const;
    bool isNull(std::string_view name) const;
    template <class R>
    std::unique_ptr<R> record(std::string_view name) const {
        return remote::readRecord<R>(value(name));
    }

    // The result: a handler writes exactly one JSON value through this writer (methods
    // without a result write nothing).
    remote::JsonWriter& result() {
        resultWritten_ = true;
        return w_;
    }
    bool resultWritten() const { return resultWritten_; }
    // A stream result: the bytes as base64 text.
    void resultStream(const QByteArray& bytes);

    // Out-parameters by their name in the catalogue.
    void setOut(std::string_view name, qint64 v);
    void setOut(std::string_view name, double v);
    void setOut(std::string_view name, const QString& v);
    void setOut(std::string_view name, bool v);
    const std::vector<std::string>& outs() const { return outs_; }

  private:
    // The parameter's position in the catalogue entry; a name the entry does not hold is a
    // fault of the handler.
    std::size_t position(std::string_view name, remote::ValueType type) const;
    const rapidjson::Value& value(std::string_view name,
                                  remote::ValueType type = remote::ValueType::None) const;
    std::size_t outSlot(std::size_t pos) const;

    const remote::MethodSpec& spec_;
    const MethodDeclaration& declaration_;
    const rapidjson::Value& params_;
    remote::JsonWriter& w_;
    CallContext ctx_;
    std::vector<int> allowed_;   // accounts already found allowed in this call
    std::vector<int> inIndex_;   // declared position -> index in params, -1 for out
    std::vector<int> outIndex_;  // declared position -> index in out, -1 for in
    std::vector<std::string> outs_;
    bool resultWritten_ = false;
};

using Handler = std::function<void(Call&)>;

struct DispatchResult {
    int status = 200;
    std::string body;
};

// A call body read and checked against its catalogue entry before anything acts on it.
struct CallBody {
    const rapidjson::Value* params = nullptr;  // the in-parameters, when the body passes
    DispatchResult refusal;                    // else the 400 answer
};

// Reads the body of a call of `spec` into `d` and checks it: nesting and escapes
// (JsonShape.h), valid UTF-8 JSON without a NUL byte, no member named twice in one object, an
// object whose "params" array holds the catalogue's in-parameters, each of its declared type.
// Needs neither a session nor storage.
CallBody readCallBody(const remote::MethodSpec& spec, std::string_view body,
                      rapidjson::Document& d);

class Dispatcher {
  public:
    Dispatcher(Storage& storage, SessionTable& sessions, CallerLimits& limits);
    // Puts a catalogue method in service with its handler; who may call it, where it runs and
    // the roles of its parameters are its declaration's (MethodDeclarations.cpp), which must
    // name parameters the catalogue entry has with types that fit their roles.
    void add(std::string_view method, Handler h);
    bool has(std::string_view method) const;
    // Whether a call of this method is answered without storage work: an inline method, and
    // also an unknown one or one not in service, which are refused at once.
    bool runsInline(std::string_view method) const;
    // The answer to POST .../TServerMethods1.<method> with the given body.
    DispatchResult dispatch(std::string_view method, std::string body, const Caller& caller);
    // The answer to POST /datasnap/session: {"token": T}, or 400, 401 (wrong workstation, name
    // or password), 403 (the right password of a user who may not sign in) or 429.
    DispatchResult openSession(std::string body, const std::string& peer);
    // How long a sign-in with this body waits before its password is checked: the account it
    // names has failed too often (CallerLimits.h). Zero for a body naming no user.
    std::chrono::milliseconds signInDelay(std::string_view body);

  private:
    DispatchResult failure(std::string_view method, const StorageError& e) const;
    // The session's user, or the refusal of the call.
    std::optional<SessionUser> signedIn(const Caller& caller, DispatchResult& refusal);
    // The user of the token the caller sent, when it names a live session; no refusal.
    std::optional<SessionUser> sessionIfAny(const Caller& caller);

    Storage& storage_;
    SessionTable& sessions_;
    CallerLimits& limits_;
    struct Method {
        const remote::MethodSpec* spec;
        const MethodDeclaration* declaration;
        Handler handler;
    };
    std::map<std::string, Method, std::less<>> methods_;
};

// The error body of the wire: {"error": {"class": "EServerMethodError", "message": ...}}.
std::string errorBody(const QString& message);

// The refusal of an address with too many failed attempts, which may try again after `wait`.
QString tooManyAttempts(std::chrono::seconds wait);
// The refusal of a caller over a limit of requests, which may try again after `wait`.
QString tooManyRequests(std::chrono::seconds wait);

}  // namespace kv::server
