/*
 * Routes each remote method call from its JSON body to a registered handler, writes the JSON
 * answer, and opens sessions. `dispatch` looks up the method's catalogue spec and declaration,
 * settles the session before reading the body, validates the body with `readCallBody`, checks
 * every account-role parameter against the session, then runs the handler through a `Call`. `Call`
 * gives handlers typed access to in-parameters by name, keeps out-values as ready-made JSON text,
 * and remembers accounts granted during the call. Exceptions from handlers become a status and an
 * `errorBody`; storage failures go through `failure`. `openSession` checks a password or a
 * remembered-device key and counts wrong attempts against the address and the account.
 */
#include "methods/Dispatcher.h"

#include <QDateTime>
#include <cmath>
#include <limits>

#include "core/WorkBudget.h"
#include "methods/JsonShape.h"
#include "methods/TextLimits.h"
#include "platform/PasswordHash.h"
#include "remote/JsonNumbers.h"
#include "remote/baglantiu.h"
#include "storage/Storage.h"

namespace kv::server {

using remote::Direction;
using remote::ValueType;

namespace {

// The length is passed explicitly, so the view need not end in a NUL.
QString u(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The text goes through the wire's own JSON writer, so its escaping matches every other answer;
// the result includes the surrounding quotes and can be spliced into JSON directly.
std::string jsonString(const QString& s) {
    rapidjson::StringBuffer sb;
    remote::JsonWriter w(sb);
    remote::detail::writeValue(w, s);
    return std::string(sb.GetString(), sb.GetSize());
}

// '=' may appear only at the end, at most twice, and the length must be a multiple of 4. For
// example, "QQ==" passes, while "Q=Q=" fails because 'Q' follows a pad. An empty string passes.
bool isBase64(std::string_view s) {
    if (s.size() % 4 != 0)
        return false;
    std::size_t pad = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '=') {
            ++pad;
            continue;
        }
        const bool alnum =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (pad > 0 || !(alnum || c == '+' || c == '/'))
            return false;
    }
    return pad <= 2;
}

// Why a parameter value does not fit its declared type, or empty when it fits.
QString typeProblem(const remote::ParamSpec& p, const rapidjson::Value& v) {
    // Each message is a fragment that `readCallBody` appends after the method and parameter name.
    // An Int32 accepts only what rapidjson holds as a 32-bit int, while Double accepts any number,
    // including whole ones.
    switch (p.type) {
        case ValueType::Text:
            return v.IsString() ? QString() : QStringLiteral("metin olmalı");
        case ValueType::Int32:
            return v.IsInt() ? QString() : QStringLiteral("32 bitlik tam sayı olmalı");
        case ValueType::Int64:
            return v.IsInt64() ? QString() : QStringLiteral("64 bitlik tam sayı olmalı");
        case ValueType::Double:
            return v.IsNumber() ? QString() : QStringLiteral("sayı olmalı");
        case ValueType::Boolean:
            return v.IsBool() ? QString() : QStringLiteral("true ya da false olmalı");
        case ValueType::Callback:
            return v.IsNull() ? QString() : QStringLiteral("null olmalı");
        case ValueType::JsonArray:
            return v.IsArray() ? QString() : QStringLiteral("dizi olmalı");
        case ValueType::Stream:
            if (v.IsNull())
                return QString();
            if (!v.IsString() || !isBase64(std::string_view(v.GetString(), v.GetStringLength())))
                return QStringLiteral("base64 metin ya da null olmalı");
            return QString();
        // A record may be null; otherwise it must be an object with a string "type". That type
        // must equal the spec's record type when the spec names one, and the whole object is read
        // once here, so a malformed record is refused with 400 before any handler sees it.
        case ValueType::Record: {
            if (v.IsNull())
                return QString();
            if (!v.IsObject())
                return QStringLiteral("nesne ya da null olmalı");
            const auto t = v.FindMember("type");
            if (t == v.MemberEnd() || !t->value.IsString()) {
                return QStringLiteral("\"type\" üyesi olan bir nesne olmalı");
            }
            const std::string_view tn(t->value.GetString(), t->value.GetStringLength());
            if (!p.recordType.empty() && tn != p.recordType) {
                return QStringLiteral("%1 türünde olmalı, %2 geldi").arg(u(p.recordType), u(tn));
            }
            try {
                remote::readTransferObject(v);
            } catch (const remote::RecordFormatError& e) {
                return QString::fromUtf8(e.what());
            }
            return QString();
        }
        // Types with no case here, such as None, can never be sent in; an in-parameter declared
        // with one refuses every call.
        default:
            return QStringLiteral("bu yönde taşınamaz");
    }
}

// These texts go to the caller as the message of the error body.
const QString kNoSession =
    QStringLiteral("Oturum açılmamış ya da süresi dolmuş; lütfen yeniden giriş yapın");
const QString kClosedAccount =
    QStringLiteral("Hesabınız kullanıma kapalı; lütfen firmamızla görüşün");
const QString kWrongSignIn = QStringLiteral("İstasyon, kullanıcı adı ya da şifre hatalı");
const QString kNotYourAccount = QStringLiteral("Bu cari hesap adına işlem yapma yetkiniz yok");

// The longest password a session request may carry.
constexpr int kMaxPassword = 1024;

// The account a login record names (FCARINO; a record without it names account 0), read by
// the same reader the method reads the record with, so that the account checked is the
// account acted for.
int recordAccount(const rapidjson::Value& v) {
    const auto record = remote::readRecord<remote::TSonucBilgisi>(v);
    // Account 0 then has to pass `requireAccount` like any other number.
    return record ? record->CARINO() : 0;
}

// The refusal of a body that names one member twice in an object, or nothing.
std::optional<DispatchResult> repeatedMemberRefusal(const rapidjson::Document& d,
                                                    std::string_view what) {
    // The repeated name is cut to 64 characters in the message, so a very long key does not bloat
    // the answer.
    const auto name = repeatedMember(d);
    if (!name)
        return std::nullopt;
    return DispatchResult{400,
                          errorBody(QStringLiteral("İstek gövdesinde \"%1\" adı aynı nesnede "
                                                   "birden çok kez geçiyor; istek işlenmedi (%2)")
                                        .arg(u(*name).left(64), u(what)))};
}

// The account a parameter of the Account role names; a text one must be a whole number.
std::optional<int> paramAccount(const remote::ParamSpec& p, const rapidjson::Value& v) {
    // `readCallBody` has already checked the type, and `add` allows only Int32 or Text for account
    // roles. Text is trimmed and must be a whole number: " 42 " gives 42, while "42a" gives
    // nullopt, which `dispatch` refuses with 403.
    if (p.type == ValueType::Int32)
        return v.GetInt();
    bool ok = false;
    const int n = u(std::string_view(v.GetString(), v.GetStringLength())).trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

// The wait is rounded up to whole minutes, with at least 1: 61 s gives (61+59)/60 = 2, and 0 s
// gives 0, raised to 1.
QString tooManyAttempts(std::chrono::seconds wait) {
    const auto minutes = std::max<long long>(1, (wait.count() + 59) / 60);
    return QStringLiteral(
               "Bu adresten çok fazla hatalı deneme yapıldı; lütfen %1 dakika sonra "
               "yeniden deneyin")
        .arg(minutes);
}

// Uses the same rounding as `tooManyAttempts`, for the request-rate limit that `Call::take`
// applies.
QString tooManyRequests(std::chrono::seconds wait) {
    const auto minutes = std::max<long long>(1, (wait.count() + 59) / 60);
    return QStringLiteral("Çok fazla istek gönderildi; lütfen %1 dakika sonra yeniden deneyin")
        .arg(minutes);
}

// Every refusal and failure answer has this shape, with a fixed class name and only the message
// varying.
std::string errorBody(const QString& message) {
    return "{\"error\":{\"class\":\"EServerMethodError\",\"message\":" + jsonString(message) + "}}";
}

// The checks run in this order: shape (depth, lone surrogates) on the raw text, NUL bytes, the
// validating parse, repeated members, the "params" array, the in-parameter count, then each
// in-parameter's type. On success the returned pointer points into `d`, so `d` must outlive its
// use; on refusal the pointer is null.
CallBody readCallBody(const remote::MethodSpec& spec, std::string_view body,
                      rapidjson::Document& d) {
    const auto refuse = [](const QString& why) { return CallBody{nullptr, {400, errorBody(why)}}; };
    switch (checkJsonShape(body)) {
        case JsonShape::Fits:
            break;
        case JsonShape::TooDeep:
            return refuse(QStringLiteral("İstek gövdesi çok derin iç içe geçmiş (en çok %1 düzey); "
                                         "istek işlenmedi (%2)")
                              .arg(kMaxJsonDepth)
                              .arg(u(spec.name)));
        case JsonShape::LoneSurrogate:
            return refuse(QStringLiteral("İstek gövdesinde geçersiz metin var: eşi olmayan bir "
                                         "UTF-16 vekil kodu (%1)")
                              .arg(u(spec.name)));
    }
    // This message is shared by a NUL byte, a failed parse, a non-object body and a missing or
    // non-array "params".
    const auto notJson = [&spec] {
        return QStringLiteral("İstek gövdesi {\"params\": [...]} biçiminde JSON olmalı (%1)")
            .arg(u(spec.name));
    };
    // JSON holds no NUL byte; the parser would take one for the end of the body and read only
    // what stands before it.
    if (body.find('\0') != std::string_view::npos)
        return refuse(notJson());
    // Strings must be valid UTF-8: they end up in the database and in other answers. The
    // parse copies them out of the body: parsed in place, the check of a character cut off by
    // the body's end would read past the end.
    const rapidjson::ParseResult parsed =
        remote::parseExact<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(
            d, body);
    // Repeated members are looked for only in a parsed document; a failed parse falls through to
    // the "not JSON" refusal.
    if (parsed) {
        if (auto refusal = repeatedMemberRefusal(d, spec.name))
            return {nullptr, std::move(*refusal)};
    }
    const rapidjson::Value* args = nullptr;
    if (parsed && d.IsObject()) {
        const auto it = d.FindMember("params");
        if (it != d.MemberEnd() && it->value.IsArray())
            args = &it->value;
    }
    if (!args)
        return refuse(notJson());
    // Only in-parameters travel in the array; out-parameters are not sent, so they are not
    // counted.
    if (args->Size() != spec.inCount()) {
        return refuse(QStringLiteral("%1 metodu %2 parametre bekliyor, %3 geldi")
                          .arg(u(spec.name))
                          .arg(spec.inCount())
                          .arg(args->Size()));
    }
    // `i` walks the JSON array while `p` walks every declared parameter; skipping out-parameters
    // keeps the two aligned. For (a in, b out, c in), a is checked against [0] and c against [1].
    rapidjson::SizeType i = 0;
    for (std::size_t p = 0; p < spec.paramCount; ++p) {
        const remote::ParamSpec& ps = spec.params[p];
        if (ps.direction != Direction::In)
            continue;
        const QString problem = typeProblem(ps, (*args)[i++]);
        if (!problem.isEmpty()) {
            return refuse(QStringLiteral("%1 metodunun \"%2\" parametresi %3")
                              .arg(u(spec.name), u(ps.name), problem));
        }
    }
    // An empty refusal goes with a non-null params pointer.
    return {args, {}};
}

Call::Call(const remote::MethodSpec& spec, const MethodDeclaration& declaration,
           const rapidjson::Value& params, remote::JsonWriter& w, CallContext context)
    : spec_(spec), declaration_(declaration), params_(params), w_(w), ctx_(std::move(context)) {
    // Maps each spec position to its slot. For (in, out, in, out), `inIndex_` is 0,-1,1,-1 and
    // `outIndex_` is -1,0,-1,1, with -1 marking the other direction.
    int in = 0, out = 0;
    for (std::size_t i = 0; i < spec.paramCount; ++i) {
        const bool isIn = spec.params[i].direction == Direction::In;
        inIndex_.push_back(isIn ? in++ : -1);
        outIndex_.push_back(isIn ? -1 : out++);
    }
    // An out value the handler never sets is answered as JSON null.
    outs_.assign(std::size_t(out), "null");
}

// In a method open to all, the handler must not ask for the user; the `logic_error` reaches
// `dispatch`'s catch of `std::exception`, which logs it and answers 500.
const SessionUser& Call::user() const {
    if (!ctx_.user)
        throw std::logic_error("a method open to all has no user");
    return *ctx_.user;
}

// `limit.take` answers a wait only when the key is over its limit; the wait becomes a 429 stated
// in minutes.
void Call::take(AttemptLimiter& limit, const std::string& key) {
    if (const auto wait = limit.take(key))
        throw AccessError(429, tooManyRequests(*wait));
}

// The session's own account and accounts already granted in this call pass without a storage
// lookup. A representative with `saticiNo` 0 is never matched. A granted account is cached in
// `allowed_`, so the next check for it in the same call asks storage nothing. Any other account is
// refused with 403.
void Call::requireAccount(int carino) {
    const SessionUser& u = user();
    if (carino == u.carino || std::find(allowed_.begin(), allowed_.end(), carino) != allowed_.end())
        return;
    // A representative acts for the accounts whose representative it is.
    if (u.representative() && u.saticiNo != 0 &&
        ctx_.storage.accountRepresentative(carino) == std::optional<int>(u.saticiNo)) {
        allowed_.push_back(carino);
        return;
    }
    throw AccessError(403, kNotYourAccount);
}

// Finds the first parameter with this name whose type matches, where None matches any type. A name
// the spec lacks is a programming fault and ends as a logged 500.
std::size_t Call::position(std::string_view name, ValueType type) const {
    for (std::size_t i = 0; i < spec_.paramCount; ++i) {
        const remote::ParamSpec& p = spec_.params[i];
        if (p.name == name && (type == ValueType::None || p.type == type))
            return i;
    }
    throw std::logic_error("the method " + std::string(spec_.name) + " has no parameter " +
                           std::string(name) + " of that type");
}

// Naming an out-parameter here throws; in-parameters map to their index in the JSON array.
const rapidjson::Value& Call::value(std::string_view name, ValueType type) const {
    const std::size_t pos = position(name, type);
    if (inIndex_[pos] < 0)
        throw std::logic_error("not an in-parameter: " + std::string(name));
    return params_[rapidjson::SizeType(inIndex_[pos])];
}

// Only a parameter declared FreeText is checked by `requireStorableText`, against its role's
// limit; other text is returned as sent.
QString Call::text(std::string_view name) const {
    const auto& v = value(name, ValueType::Text);
    QString s = QString::fromUtf8(v.GetString(), qsizetype(v.GetStringLength()));
    if (const ParamRole* r = declaration_.role(name); r && r->role == Role::FreeText)
        requireStorableText(s, u(r->what), r->maxChars);
    return s;
}
// `readCallBody` has already checked the type, so `GetInt` is valid.
qint32 Call::integer(std::string_view name) const {
    return value(name, ValueType::Int32).GetInt();
}
double Call::real(std::string_view name) const {
    return value(name, ValueType::Double).GetDouble();
}
bool Call::boolean(std::string_view name) const {
    return value(name, ValueType::Boolean).GetBool();
}
// Matches the name with any type, so it works for records, streams and callbacks alike.
bool Call::isNull(std::string_view name) const {
    return value(name).IsNull();
}

// An in-parameter's name, or a position past the spec, throws instead of writing a wrong slot.
std::size_t Call::outSlot(std::size_t pos) const {
    if (pos >= outIndex_.size() || outIndex_[pos] < 0)
        throw std::logic_error("not an out-parameter");
    return std::size_t(outIndex_[pos]);
}
// The name matches any out type. Only an Int32 out-parameter is range-checked: 3000000000 into one
// throws `MethodError` and answers 500, while an Int64 out takes it as is.
void Call::setOut(std::string_view name, qint64 v) {
    const std::size_t pos = position(name, ValueType::None);
    const std::size_t slot = outSlot(pos);
    if (spec_.params[pos].type == ValueType::Int32 &&
        (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())) {
        throw MethodError(QStringLiteral("%1 metodunun \"%2\" çıkış değeri 32 bite sığmıyor")
                              .arg(u(spec_.name), u(spec_.params[pos].name)));
    }
    outs_[slot] = std::to_string(v);
}
void Call::setOut(std::string_view name, double v) {
    const std::size_t pos = position(name, ValueType::None);
    const std::size_t slot = outSlot(pos);
    // The wire has no NaN or infinity; such a value is a fault of the method, not a 0.
    if (!std::isfinite(v))
        throw MethodError(QStringLiteral("%1 metodunun \"%2\" çıkış değeri geçerli bir sayı değil")
                              .arg(u(spec_.name), u(spec_.params[pos].name)));
    // Writing through `JsonWriter` gives the same number format as the rest of the answer.
    rapidjson::StringBuffer sb;
    remote::JsonWriter w(sb);
    w.Double(v);
    outs_[slot] = sb.GetString();
}
void Call::setOut(std::string_view name, const QString& v) {
    // The slot holds the quoted, escaped JSON string.
    outs_[outSlot(position(name, ValueType::Text))] = jsonString(v);
}
void Call::setOut(std::string_view name, bool v) {
    outs_[outSlot(position(name, ValueType::Boolean))] = v ? "true" : "false";
}

// Bytes go out as a base64 JSON string, the same form `isBase64` accepts for Stream parameters
// coming in.
void Call::resultStream(const QByteArray& bytes) {
    const QByteArray b64 = bytes.toBase64();
    result().String(b64.constData(), rapidjson::SizeType(b64.size()));
}

// Only references are kept: the storage, session table and limits must outlive the dispatcher.
Dispatcher::Dispatcher(Storage& storage, SessionTable& sessions, CallerLimits& limits)
    : storage_(storage), sessions_(sessions), limits_(limits) {}

// A method must be both in the catalogue and declared. Each declared role must name an
// in-parameter of a type that fits: Account or AccountOrNone needs Int32 or Text, a login or
// unchecked record needs a `TSonucBilgisi` Record, FreeText needs Text with a positive `maxChars`,
// and every other role needs Int32. A mismatch throws when the method is added, not on a call.
void Dispatcher::add(std::string_view method, Handler h) {
    const remote::MethodSpec* spec = remote::findMethod(method);
    const MethodDeclaration* declaration = findDeclaration(method);
    if (!spec || !declaration)
        throw std::logic_error("method not in the catalogue or not declared: " +
                               std::string(method));
    for (const ParamRole& r : declaration->roles) {
        const remote::ParamSpec* p = nullptr;
        for (std::size_t i = 0; i < spec->paramCount; ++i) {
            if (spec->params[i].name == r.name && spec->params[i].direction == Direction::In)
                p = &spec->params[i];
        }
        const bool fits =
            p && (r.role == Role::Account || r.role == Role::AccountOrNone
                      ? p->type == ValueType::Int32 || p->type == ValueType::Text
                  : r.role == Role::LoginRecord || r.role == Role::UncheckedRecord
                      ? p->type == ValueType::Record && p->recordType == remote::kTSonucBilgisi
                  : r.role == Role::FreeText ? p->type == ValueType::Text && r.maxChars > 0
                                             : p->type == ValueType::Int32);
        if (!fits)
            throw std::logic_error("the declaration of " + std::string(method) +
                                   " names no in-parameter " + std::string(r.name) +
                                   " of a type its role fits");
    }
    // Adding the same method twice keeps the later handler.
    methods_.insert_or_assign(std::string(method), Method{spec, declaration, std::move(h)});
}

// An empty token skips the lookup. The user is read again from storage on every call and compared
// with the session's credential generation. On refusal, `refusal` holds the 401 answer and the
// result is nullopt.
std::optional<SessionUser> Dispatcher::signedIn(const Caller& caller, DispatchResult& refusal) {
    const std::optional<OpenSession> session =
        caller.token.empty() ? std::nullopt : sessions_.find(caller.token);
    if (!session) {
        refusal = {401, errorBody(kNoSession)};
        return std::nullopt;
    }
    std::optional<SessionUser> user = storage_.sessionUser(session->user);
    if (!user || !user->aktif || user->nesil != session->generation) {
        // An account closed, a password changed (or a user removed) since the session opened
        // ends the session.
        sessions_.close(caller.token);
        // Only a known but inactive user hears that the account is closed; a missing user or a
        // changed generation gets the no-session text.
        refusal = {401, errorBody(user && !user->aktif ? kClosedAccount : kNoSession)};
        return std::nullopt;
    }
    return user;
}

// For open methods the refusal text is dropped. A stale token only means "no user", though
// `signedIn` still closes that session.
std::optional<SessionUser> Dispatcher::sessionIfAny(const Caller& caller) {
    if (caller.token.empty())
        return std::nullopt;
    DispatchResult ignored;
    return signedIn(caller, ignored);
}

// The body is parsed separately just for the user name, and any problem gives no delay. The byte
// bound is four times the character limit, since a UTF-8 character takes up to 4 bytes, so any
// name `openSession` would accept is looked up. The key is the name text, which equals the
// `account->adi` that `openSession` counts failures under.
std::chrono::milliseconds Dispatcher::signInDelay(std::string_view body) {
    rapidjson::Document d;
    d.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(body.data(),
                                                                                    body.size());
    if (d.HasParseError() || !d.IsObject())
        return {};
    const auto m = d.FindMember("user");
    if (m == d.MemberEnd() || !m->value.IsString() ||
        m->value.GetStringLength() > 4 * kMaxSessionField)
        return {};
    return limits_.accounts.delay(std::string(m->value.GetString(), m->value.GetStringLength()));
}

DispatchResult Dispatcher::openSession(std::string body, const std::string& peer) {
    rapidjson::Document d;  // stays null, and the request is refused, for a body with a NUL byte
    // A string body guarantees `c_str` ends after `size` bytes. A NUL byte leaves `d` unparsed;
    // `d` then fails `IsObject` and is refused below.
    if (body.find('\0') == std::string::npos) {
        d.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(
            body.c_str(), body.size());
    }
    if (!d.HasParseError()) {
        if (auto refusal = repeatedMemberRefusal(d, "session"))
            return std::move(*refusal);
    }
    // A missing, non-string or too-long member counts as absent. An over-long password thus makes
    // the request look like it has neither credential, and it is refused with 400.
    const auto text = [&d](const char* name, int limit) -> std::optional<QString> {
        if (d.HasParseError() || !d.IsObject())
            return std::nullopt;
        const auto m = d.FindMember(name);
        if (m == d.MemberEnd() || !m->value.IsString())
            return std::nullopt;
        const QString v = u(std::string_view(m->value.GetString(), m->value.GetStringLength()));
        return v.size() <= limit ? std::optional<QString>(v) : std::nullopt;
    };
    const auto workstation = text("workstation", kMaxSessionField);
    const auto name = text("user", kMaxSessionField);
    // Either the typed password or the key of a remembered sign-in, never both.
    const auto password = text("password", kMaxPassword);
    const auto device = text("device", kMaxSessionField);
    // `remember`: give this workstation a key to sign in with next time.
    bool remember = false, rememberRead = true;
    if (!d.HasParseError() && d.IsObject()) {
        const auto m = d.FindMember("remember");
        if (m != d.MemberEnd()) {
            rememberRead = m->value.IsBool();
            remember = rememberRead && m->value.GetBool();
        }
    }
    // Equal `has_value` results mean both a password and a device key were sent, or neither.
    if (!workstation || !name || password.has_value() == device.has_value() || !rememberRead) {
        return {400, errorBody(QStringLiteral("Oturum isteği {\"workstation\": ..., \"user\": ..., "
                                              "\"password\": ...} ya da şifre yerine "
                                              "{\"device\": ...} biçiminde olmalı"))};
    }
    // A wrong attempt counts against the caller's address, and a wrong password also against
    // the account. An address over its limit is refused every wrong attempt, never the right
    // password of a known workstation: strangers cannot lock a dealer out of its own office.
    const auto wrong = [&] {
        // A blocked address gets a 429 and this attempt is not counted again. Otherwise the
        // failure is recorded, a log line names the address and the workstation cut to 64
        // characters (never the password), and the caller gets the same 401 text whatever was
        // wrong.
        if (const auto wait = limits_.failures.blocked(peer))
            return DispatchResult{429, errorBody(tooManyAttempts(*wait))};
        limits_.failures.failed(peer);
        logServerError("oturum", "hatalı giriş denemesi, adres " + peer + ", istasyon " +
                                     workstation->left(64).toStdString());
        return DispatchResult{401, errorBody(kWrongSignIn)};
    };
    try {
        const auto account = storage_.workstationAccount(*workstation);
        // An unknown workstation and a user name that does not match it get the same answer, so
        // the reply does not tell which was wrong.
        if (!account || account->adi != *name)
            return wrong();
        const std::string accountKey = account->adi.toStdString();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        if (device) {
            // A remembered sign-in holds for its workstation and user, under the credential
            // generation it was given in (a new password or a closed account ends it), until it
            // expires. A key is random: a wrong one is no guess at the password, so it counts
            // against the address only.
            const auto key =
                storage_.deviceKey(QString::fromStdString(secretDigest(device->toStdString())));
            if (!key || key->kimlik != *workstation || key->sirano != account->sirano ||
                key->nesil != account->nesil || key->bitis <= now) {
                return wrong();
            }
        } else {
            // The hash takes a tenth of a second: sign-ins run on a small pool of their own
            // (HttpServer), never on the workers of the other calls.
            if (!platform::passwordMatches(account->sifre, *password)) {
                // A wrong password counts against the account here and against the address inside
                // `wrong()`.
                limits_.accounts.failed(accountKey);
                return wrong();
            }
            limits_.accounts.succeeded(accountKey);
        }
        // Closure is checked only after the credentials pass, so only a holder of the password or
        // key learns that the account is closed.
        if (account->aktif != 1)
            return {403, errorBody(kClosedAccount)};
        SessionEvent e;
        e.olay =
            device ? QStringLiteral("oturum-acildi-hatirlanan") : QStringLiteral("oturum-acildi");
        e.sirano = account->sirano;
        e.carino = account->carino;
        e.kimlik = *workstation;
        e.adres = peer;
        storage_.logSession(e);
        // The token is tied to the user and credential generation, so `signedIn` ends it once the
        // generation changes.
        std::string answer =
            "{\"token\":\"" + sessions_.open(account->sirano, account->nesil) + "\"";
        // Signing in with a device key never issues a new key. The raw key goes only to the
        // client; storage keeps its digest, the workstation, the generation and the expiry.
        if (remember && !device) {
            const std::string key = newSecret();
            DeviceKey k;
            k.ozet = QString::fromStdString(secretDigest(key));
            k.sirano = account->sirano;
            k.kimlik = *workstation;
            k.nesil = account->nesil;
            k.verilis = now;
            k.bitis = now + std::chrono::seconds(kDeviceKeyLifetime).count();
            storage_.storeDeviceKey(k);
            answer += ",\"device\":\"" + key + "\"";
        }
        return {200, answer + "}"};
    } catch (const StorageError& e) {
        // A storage failure during sign-in is answered like any other, under the name "session".
        return failure("session", e);
    }
}

bool Dispatcher::has(std::string_view method) const {
    return methods_.count(method) > 0;
}

bool Dispatcher::runsInline(std::string_view method) const {
    const auto m = methods_.find(method);
    // A method with no handler counts as inline.
    return m == methods_.end() || m->second.declaration->runs == Runs::Inline;
}

// The answer to a failed storage call. The storage's own text names tables and statements:
// it goes to the server's log, never to the caller.
DispatchResult Dispatcher::failure(std::string_view method, const StorageError& e) const {
    using Kind = StorageError::Kind;
    // The current work budget, when there is one, tells why work was stopped; an interruption
    // means something different when the server is stopping or the caller has gone.
    const WorkBudget* b = currentWorkBudget();
    const WorkBudget::Stop why = b ? b->stopped : WorkBudget::Stop::None;
    // While the server stops, an interrupted or busy statement is answered 503, so the client can
    // reconnect later.
    if (why == WorkBudget::Stop::ServerStopping &&
        (e.kind() == Kind::Interrupted || e.kind() == Kind::Busy)) {
        return {503, errorBody(QStringLiteral("Sunucu kapanıyor; lütfen biraz sonra yeniden "
                                              "bağlanın"))};
    }
    switch (e.kind()) {
        case Kind::Busy:
        case Kind::Locked:
            return {503, errorBody(QStringLiteral("Veritabanı şu anda başka bir işlem tarafından "
                                                  "kilitli; lütfen biraz sonra yeniden deneyin"))};
        case Kind::Interrupted:
            if (why == WorkBudget::Stop::CallerGone)
                return {500, errorBody(QStringLiteral("İstemci bağlantıyı kapattı"))};
            return {500, errorBody(QStringLiteral("İşlem süre sınırını aştığı için durduruldu; "
                                                  "aramayı daraltıp yeniden deneyin"))};
        case Kind::Full:
            logServerError(method, e.what());
            return {500, errorBody(QStringLiteral("Sunucunun diski dolu; kayıt yapılamadı"))};
        // A refusal's own text is passed to the caller unchanged; `Full` and `Other` are logged
        // instead.
        case Kind::Refused:
            return {500, errorBody(QString::fromStdString(e.what()))};
        case Kind::Other:
            break;
    }
    logServerError(method, e.what());
    return {500, errorBody(QStringLiteral("Sunucuda bir veritabanı hatası oluştu"))};
}

DispatchResult Dispatcher::dispatch(std::string_view method, std::string body,
                                    const Caller& caller) {
    const remote::MethodSpec* spec = remote::findMethod(method);
    // A method unknown to the catalogue is refused before any session check.
    if (!spec)
        return {400, errorBody(QStringLiteral("Bilinmeyen metod: %1").arg(u(method)))};
    const auto h = methods_.find(method);
    const MethodDeclaration* declaration = h != methods_.end() ? h->second.declaration : nullptr;
    // Who calls is settled before the body is read: a caller without a session learns nothing
    // of the method's parameters.
    std::optional<SessionUser> user;
    // A catalogue method without a handler still has its body validated, and then answers 500.
    const bool needsSession = declaration && declaration->access == Access::Session;
    if (needsSession) {
        DispatchResult refusal;
        try {
            user = signedIn(caller, refusal);
        } catch (const StorageError& e) {
            return failure(method, e);
        }
        if (!user)
            return refusal;
    }

    rapidjson::Document d;
    CallBody read = readCallBody(*spec, body, d);
    if (!read.params)
        return std::move(read.refusal);
    const auto& args = *read.params;

    if (!declaration) {
        return {500, errorBody(QStringLiteral("Bu metod henüz hizmette değil"))};
    }

    // The answer object is opened before the handler runs; the handler writes the value after the
    // "result" key through `c.result()`.
    rapidjson::StringBuffer sb;
    remote::JsonWriter w(sb);
    w.StartObject();
    w.Key("result");
    // An open method learns of the caller's session too, when it sent a live one (the lookup
    // answers its own user more than a stranger).
    if (!needsSession && declaration->runs != Runs::Inline) {
        try {
            user = sessionIfAny(caller);
        } catch (const StorageError& e) {
            return failure(method, e);
        }
    }
    const bool signedInCall = needsSession;
    // The token is passed on only together with a known user.
    std::string token = user ? caller.token : std::string();
    Call call(*spec, *declaration, args, w,
              CallContext{storage_, caller.peer, std::move(user), &limits_, std::move(token),
                          caller.idempotencyKey});
    try {
        // Every account the parameters name, by number or by login record, must be one the
        // session may act for: the parameters' declared roles say which do.
        rapidjson::SizeType a = 0;
        // Accounts are checked only for methods that need a session, walking the in-parameters
        // with the same parallel index as `readCallBody`. An AccountOrNone of 0 is skipped. A
        // LoginRecord is checked only when it is an object, so a null one passes; UncheckedRecord
        // is never checked here.
        for (std::size_t p = 0; signedInCall && p < spec->paramCount; ++p) {
            const remote::ParamSpec& ps = spec->params[p];
            if (ps.direction != Direction::In)
                continue;
            const rapidjson::Value& v = args[a++];
            const ParamRole* r = declaration->role(ps.name);
            if (!r)
                continue;
            if (r->role == Role::Account || r->role == Role::AccountOrNone) {
                const auto carino = paramAccount(ps, v);
                if (!carino)
                    throw AccessError(403, kNotYourAccount);
                if (!(r->role == Role::AccountOrNone && *carino == 0))
                    call.requireAccount(*carino);
            } else if (r->role == Role::LoginRecord && v.IsObject()) {
                call.requireAccount(recordAccount(v));
            }
        }
        h->second.handler(call);
    } catch (const AccessError& e) {
        return {e.status(), errorBody(QString::fromUtf8(e.what()))};
    } catch (const RequestError& e) {
        return {400, errorBody(QString::fromUtf8(e.what()))};
    } catch (const MethodError& e) {
        return {500, errorBody(QString::fromUtf8(e.what()))};
    } catch (const StorageError& e) {
        return failure(method, e);
    } catch (const std::exception& e) {
        logServerError(method, e.what());
        return {500, errorBody(QStringLiteral("Sunucuda beklenmeyen bir hata oluştu"))};
    }
    // A handler that wrote no result answers null.
    if (!call.resultWritten())
        w.Null();
    // The out values are already JSON; they are spliced in after the result.
    w.Key("out");
    w.StartArray();
    w.EndArray();
    w.EndObject();
    std::string out(sb.GetString(), sb.GetSize());
    if (!call.outs().empty()) {
        std::string list;
        for (const auto& o : call.outs())
            list += (list.empty() ? "" : ",") + o;
        out.insert(out.size() - 2, list);  // before the closing "]}"
    }
    return {200, std::move(out)};
}

}  // namespace kv::server
