/*
 * Implements a client proxy that turns C++ calls into JSON posts to named server methods and turns
 * the replies back into C++ values. Each public method forwards to call<M, Ret>, which first
 * checks at compile time that its argument and result types agree with catalogue entry M. At run
 * time, call() encodes the in-parameters as {"params":[...]}, opens the connection if needed, and
 * posts under the method name with a one-shot idempotency key. It then rejects any status other
 * than 200, writes out-parameters back into the caller's references, and converts the result. One
 * ServerMethodCommand per method is created on first use and owns that method's latest table,
 * stream, record and JSON array. Returned references and pointers point into those objects and
 * stay valid until the same method is called again.
 */
#include "remote/TServerMethods1Client.h"

#include <rapidjson/document.h>
#include <QJsonDocument>
#include <cmath>
#include <type_traits>
#include <utility>

#include "platform/MemTable.h"
#include "remote/ServerConnection.h"
#include "remote/TableJson.h"

namespace kv::remote {

// The table is created eagerly, so a Table-result method always has an object to return a
// reference to. The command text is "TServerMethods1." followed by the catalogue name.
ServerMethodCommand::ServerMethodCommand(const MethodSpec& spec)
    : spec_(spec),
      text_("TServerMethods1." + std::string(spec.name)),
      table_(std::make_unique<platform::MemTable>()) {}

// Defined here, where platform::MemTable is a complete type, so the unique_ptr member can delete
// it.
ServerMethodCommand::~ServerMethodCommand() = default;

// Delegates with AInstanceOwner set to true.
TServerMethods1Client::TServerMethods1Client(ServerConnection* ADBXConnection)
    : TServerMethods1Client(ADBXConnection, true) {}

TServerMethods1Client::TServerMethods1Client(ServerConnection* ADBXConnection, bool AInstanceOwner)
    : connection_(ADBXConnection), instanceOwner_(AInstanceOwner) {
    // A null connection is rejected at construction, so call() can dereference connection_ without
    // checking it.
    if (!connection_) {
        throw RemoteError(
            QStringLiteral("Connection cannot be nil.  Make sure the connection has been opened."));
    }
}

TServerMethods1Client::~TServerMethods1Client() = default;

// Maps a name to its catalogue entry and treats spec->number as 1-based, so entry number 3 is slot
// 2. Returns nullptr for an unknown name, and also for a known method whose command has not been
// created yet.
const ServerMethodCommand* TServerMethods1Client::command(std::string_view method) const {
    const MethodSpec* spec = findMethod(method);
    return spec ? commands_[static_cast<std::size_t>(spec->number - 1)].get() : nullptr;
}

// Counts only the slots that prepare() has filled, meaning methods called at least once on this
// client.
int TServerMethods1Client::preparedCommandCount() const {
    int n = 0;
    for (const auto& c : commands_)
        n += c != nullptr;
    return n;
}

// Creates the command lazily and reuses it on later calls, which is why one call's results survive
// until the next call of the same method. index must be a valid position in both commands_ and
// kMethodCatalogue; call() passes its compile-time M.
ServerMethodCommand& TServerMethods1Client::prepare(std::size_t index) {
    auto& slot = commands_[index];
    if (!slot)
        slot = std::make_unique<ServerMethodCommand>(kMethodCatalogue[index]);
    return *slot;
}

namespace {

// Detects std::unique_ptr<R> and exposes R, so record arguments passed by unique_ptr can be
// matched against a catalogue record type.
template <class T>
struct UniquePtrTraits : std::false_type {};
template <class R>
struct UniquePtrTraits<std::unique_ptr<R>> : std::true_type {
    using element = R;
};

// Whether the C++ argument type A may stand for parameter I of method M.
template <std::size_t M, std::size_t I, class A>
constexpr bool argMatches() {
    // Evaluated entirely at compile time from catalogue entry M. A false result trips the
    // static_assert in call().
    constexpr ParamSpec p = kMethodCatalogue[M].params[I];
    using T = std::remove_cvref_t<A>;
    // Only a non-const lvalue can receive an out-value. unique_ptr lvalues are excluded so that
    // records always go through the in-parameter checks below.
    if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>> &&
                  !UniquePtrTraits<T>::value) {
        // For an in-parameter this branch does nothing and control falls through to the
        // in-parameter checks at the bottom.
        if (p.direction != Direction::Out) {
            // An lvalue of a plain value type is fine for an in-parameter as well.
        } else {
            // Out-parameters need the exact C++ type. For example, a Double out-parameter accepts
            // a double& but not a float&.
            switch (p.type) {
                case ValueType::Int64:
                    return std::is_same_v<T, qint64>;
                case ValueType::Int32:
                    return std::is_same_v<T, qint32>;
                case ValueType::Double:
                    return std::is_same_v<T, double>;
                case ValueType::Text:
                    return std::is_same_v<T, QString>;
                case ValueType::Boolean:
                    return std::is_same_v<T, bool>;
                default:
                    return false;
            }
        }
    }
    // Rvalues and const references reach here, so they can never stand for an out-parameter.
    if (p.direction == Direction::Out)
        return false;
    // The in-parameter table has no Int64 case. A qint64 argument can therefore only match as a
    // non-const lvalue bound to an Int64 out-parameter.
    switch (p.type) {
        case ValueType::Text:
            return std::is_same_v<T, QString>;
        case ValueType::Int32:
            return std::is_same_v<T, qint32>;
        case ValueType::Double:
            return std::is_same_v<T, double>;
        case ValueType::Boolean:
            return std::is_same_v<T, bool>;
        case ValueType::Callback:
            return std::is_same_v<T, ServerCallback*>;
        // Records are passed as unique_ptr. A unique_ptr<TransferObject> matches only a parameter
        // whose recordType is empty, while a derived R matches only when R::kTypeName equals
        // recordType.
        case ValueType::Record:
            if constexpr (UniquePtrTraits<T>::value) {
                using R = typename UniquePtrTraits<T>::element;
                if constexpr (std::is_same_v<R, TransferObject>) {
                    return p.recordType.empty();
                } else {
                    return R::kTypeName == p.recordType;
                }
            } else {
                return false;
            }
        default:
            return false;
    }
}

template <std::size_t M, class Ret>
constexpr bool resultMatches() {
    // Maps the catalogue's result kind to the only return type allowed for it. Table and JsonArray
    // results are const references and Stream results are a const QByteArray pointer, all pointing
    // into the command object.
    constexpr MethodSpec s = kMethodCatalogue[M];
    switch (s.result) {
        case ValueType::None:
            return std::is_void_v<Ret>;
        case ValueType::Text:
            return std::is_same_v<Ret, QString>;
        case ValueType::Int32:
            return std::is_same_v<Ret, qint32>;
        case ValueType::Boolean:
            return std::is_same_v<Ret, bool>;
        case ValueType::Table:
            return std::is_same_v<Ret, const platform::MemTable&>;
        case ValueType::Stream:
            return std::is_same_v<Ret, const QByteArray*>;
        case ValueType::JsonArray:
            return std::is_same_v<Ret, const QJsonArray&>;
        case ValueType::Record:
            // A record result must be a pointer to a strict subclass of TransferObject whose
            // kTypeName matches resultRecordType. A bare TransferObject pointer is refused.
            if constexpr (std::is_pointer_v<Ret>) {
                using R = std::remove_cv_t<std::remove_pointer_t<Ret>>;
                if constexpr (std::is_base_of_v<TransferObject, R> &&
                              !std::is_same_v<R, TransferObject>) {
                    return R::kTypeName == s.resultRecordType;
                }
            }
            return false;
        default:
            return false;
    }
}

// Text goes through detail::writeValue rather than straight to the writer.
void encode(JsonWriter& w, const QString& v) {
    detail::writeValue(w, v);
}
void encode(JsonWriter& w, qint32 v) {
    w.Int(v);
}
[[maybe_unused]] void encode(JsonWriter& w, bool v) {
    w.Bool(v);
}
void encode(JsonWriter& w, double v) {
    // NaN and infinities are refused before anything is posted.
    if (!std::isfinite(v))
        throw RemoteError(QStringLiteral("Geçersiz sayı gönderilemez."));
    w.Double(v);
}
void encode(JsonWriter& w, ServerCallback* cb) {
    // Only a null callback can be sent, and it is encoded as JSON null. A non-null callback aborts
    // the call before the request is built.
    if (cb)
        throw RemoteError(QStringLiteral("Geri çağrı nesnesi gönderilemez."));
    w.Null();
}
template <class R>
void encode(JsonWriter& w, std::unique_ptr<R>& record) {
    // The proxy consumes the record it is given, whether the call succeeds or not.
    std::unique_ptr<R> consumed = std::move(record);
    if (!consumed) {
        w.Null();
        return;
    }
    // The record starts writing its JSON with an id counter of 1 and receives it by reference.
    int id = 1;
    consumed->writeJson(w, id);
}

// Reports the position among out-parameters only, counted from 1, so out[0] is reported as 2? No:
// out[0] is reported as 1.
RemoteError outError(std::string_view method, std::size_t index) {
    return RemoteError(QStringLiteral("Sunucunun cevabı okunamadı: %1 çıkış parametresi %2")
                           .arg(QString::fromUtf8(method.data(), qsizetype(method.size())))
                           .arg(index + 1));
}

// The decodeOut overloads map JSON null to zero, false or an empty string. Any other mismatch
// throws std::invalid_argument, which call() turns into outError. IsInt64 accepts any integer that
// fits in 64 bits.
void decodeOut(const rapidjson::Value& v, qint64& target) {
    if (!v.IsNull() && !v.IsInt64())
        throw std::invalid_argument("int64");
    target = v.IsNull() ? 0 : v.GetInt64();
}
void decodeOut(const rapidjson::Value& v, qint32& target) {
    // IsInt fails for integers outside 32 bits. For example, 3000000000 from the server is
    // reported as an unreadable out-parameter rather than being truncated.
    if (!v.IsNull() && !v.IsInt())
        throw std::invalid_argument("int32");
    target = v.IsNull() ? 0 : v.GetInt();
}
void decodeOut(const rapidjson::Value& v, double& target) {
    // IsNumber accepts integers as well, so a JSON 5 decodes to 5.0.
    if (!v.IsNull() && !v.IsNumber())
        throw std::invalid_argument("double");
    target = v.IsNull() ? 0.0 : v.GetDouble();
}
void decodeOut(const rapidjson::Value& v, bool& target) {
    if (!v.IsNull() && !v.IsBool())
        throw std::invalid_argument("bool");
    target = v.IsNull() ? false : v.GetBool();
}
void decodeOut(const rapidjson::Value& v, QString& target) {
    if (!v.IsNull() && !v.IsString())
        throw std::invalid_argument("text");
    target =
        v.IsNull() ? QString() : QString::fromUtf8(v.GetString(), qsizetype(v.GetStringLength()));
}

RemoteError resultError(std::string_view method) {
    return RemoteError(QStringLiteral("Sunucunun cevabı okunamadı: %1 sonucu beklenen türde değil")
                           .arg(QString::fromUtf8(method.data(), qsizetype(method.size()))));
}

}  // namespace

template <std::size_t M, class Ret, class... Args>
Ret TServerMethods1Client::call(Args&&... args) {
    constexpr MethodSpec spec = kMethodCatalogue[M];
    // The three static_asserts make a wrapper that disagrees with the catalogue fail to compile
    // instead of failing at run time.
    static_assert(sizeof...(Args) == spec.paramCount, "argument count differs from the catalogue");
    static_assert(resultMatches<M, Ret>(), "result type differs from the catalogue");
    // The immediately invoked lambda unpacks one index per argument, so each argument is checked
    // against its own catalogue parameter.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        static_assert((argMatches<M, I, Args>() && ...),
                      "an argument type differs from the catalogue");
    }
    (std::index_sequence_for<Args...>{});

    // The command is created or fetched before the request is built, so its result slots exist for
    // the rest of the call.
    ServerMethodCommand& cmd = prepare(M);

    rapidjson::StringBuffer sb;
    JsonWriter w(sb);
    w.StartObject();
    w.Key("params");
    w.StartArray();
    // The comma fold runs left to right, so the params array keeps argument order. Out-parameters
    // are skipped: for ResimVer5(stokno, boy), the array is [stokno].
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                // Encoding a record moves it out of the caller's unique_ptr here, before the
                // connection is touched. The record is therefore consumed even if opening or
                // posting fails afterwards.
                if constexpr (spec.params[I].direction == Direction::In)
                    encode(w, args);
            }(),
            ...);
    }
    (std::index_sequence_for<Args...>{});
    w.EndArray();
    w.EndObject();

    // The connection is opened on demand. If opening throws, nothing below runs and the previous
    // results are kept.
    if (!connection_->isOpen())
        connection_->open();
    // Counts calls that got past opening, including ones that fail later.
    ++cmd.executeCount_;
    // The previous call's results are released as this one starts.
    cmd.record_.reset();
    cmd.stream_.clear();
    cmd.streamNull_ = true;
    cmd.jsonArray_ = QJsonArray();

    // std::exchange takes the key and empties the field in one step, so a key set beforehand
    // applies to exactly one request, even if that request throws.
    const std::string key = std::exchange(idempotencyKey_, std::string());
    ServerConnection::Reply reply =
        connection_->post(std::string(spec.name), std::string(sb.GetString(), sb.GetSize()), key);
    // Any status other than 200 becomes a RemoteError that carries the status. The body is not
    // decoded in that case.
    if (reply.status != 200)
        throw RemoteError(answerMessage(reply.status, reply.body), reply.status);

    rapidjson::Document result;
    rapidjson::Document out;
    // decodeReply is given the command's own table together with the two documents that are read
    // below as the result value and the out-parameter array.
    decodeReply(reply.body, spec.result, *cmd.table_, result, out);

    if (spec.outCount() > 0) {
        // The out array must hold exactly one entry per out-parameter. A missing or extra value
        // fails the whole call before any caller reference is written.
        if (!out.IsArray() || out.Size() != spec.outCount()) {
            throw RemoteError(
                QStringLiteral("Sunucunun cevabı okunamadı: %1 çıkış sayısı yanlış")
                    .arg(QString::fromUtf8(spec.name.data(), qsizetype(spec.name.size()))));
        }
        // outIndex counts only out-parameters. For BelgeIndir2(sirano, size, adi, bilgi), out[0]
        // goes to size and out[1] to adi, and sirano and bilgi are skipped.
        std::size_t outIndex = 0;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (
                [&] {
                    if constexpr (spec.params[I].direction == Direction::Out) {
                        try {
                            decodeOut(out[rapidjson::SizeType(outIndex)], args);
                        } catch (const std::invalid_argument&) {
                            // A type mismatch is reported with the method name and the 1-based out
                            // position. Out-parameters decoded before the failing one keep their
                            // new values.
                            throw outError(spec.name, outIndex);
                        }
                        ++outIndex;
                    }
                }(),
                ...);
        }
        (std::index_sequence_for<Args...>{});
    }

    if constexpr (spec.result == ValueType::None) {
        return;
    } else if constexpr (spec.result == ValueType::Text) {
        // A null Text result becomes an empty QString. A null Int32 or Boolean result is an error
        // instead.
        if (result.IsNull())
            return QString();
        if (!result.IsString())
            throw resultError(spec.name);
        return QString::fromUtf8(result.GetString(), qsizetype(result.GetStringLength()));
    } else if constexpr (spec.result == ValueType::Int32) {
        if (!result.IsInt())
            throw resultError(spec.name);
        return result.GetInt();
    } else if constexpr (spec.result == ValueType::Boolean) {
        if (!result.IsBool())
            throw resultError(spec.name);
        return result.GetBool();
    } else if constexpr (spec.result == ValueType::Table) {
        // The reference is to the command-owned table that decodeReply was handed, and it is valid
        // until this method is called again.
        return *cmd.table_;
    } else if constexpr (spec.result == ValueType::Stream) {
        // A null stream returns nullptr and leaves streamNull_ true, so callers can tell "no data"
        // apart from empty data.
        if (result.IsNull())
            return nullptr;
        if (!result.IsString())
            throw resultError(spec.name);
        // AbortOnBase64DecodingErrors makes malformed base64 a result error rather than partially
        // decoded bytes.
        auto decoded = QByteArray::fromBase64Encoding(
            QByteArray::fromRawData(result.GetString(), qsizetype(result.GetStringLength())),
            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw resultError(spec.name);
        // The bytes are moved into the command, so the returned pointer stays valid until the next
        // call of this method.
        cmd.stream_ = std::move(*decoded);
        cmd.streamNull_ = false;
        return &cmd.stream_;
    } else if constexpr (spec.result == ValueType::JsonArray) {
        if (!result.IsArray())
            throw resultError(spec.name);
        // The rapidjson array is re-serialized and parsed again with QJsonDocument to produce the
        // QJsonArray kept on the command.
        rapidjson::StringBuffer ab;
        JsonWriter aw(ab);
        result.Accept(aw);
        cmd.jsonArray_ =
            QJsonDocument::fromJson(QByteArray(ab.GetString(), qsizetype(ab.GetSize()))).array();
        return cmd.jsonArray_;
    } else {
        using R = std::remove_cv_t<std::remove_pointer_t<Ret>>;
        try {
            // readRecord<R> builds the concrete record type chosen by Ret. Its format errors are
            // rewrapped as RemoteError, and record_ stays empty if it throws.
            auto record = readRecord<R>(result);
            cmd.record_ = std::move(record);
        } catch (const RecordFormatError& e) {
            throw RemoteError(
                QStringLiteral("Sunucunun cevabı okunamadı: %1").arg(QString::fromUtf8(e.what())));
        }
        // The cast back to R is sound because record_ was just filled with an R.
        return static_cast<const R*>(cmd.record_.get());
    }
}

// One line per remote method; the types are checked against the catalogue by call().
void TServerMethods1Client::DSServerModuleCreate(std::unique_ptr<TransferObject> Sender) {
    // Takes any TransferObject by value, which type-checks only because this catalogue entry
    // leaves its recordType empty.
    call<methodIndex("DSServerModuleCreate"), void>(std::move(Sender));
}
QString TServerMethods1Client::EchoString(const QString& Value) {
    // Value is a const reference and can only be an in-parameter.
    return call<methodIndex("EchoString"), QString>(Value);
}
QString TServerMethods1Client::ReverseString(const QString& Value) {
    return call<methodIndex("ReverseString"), QString>(Value);
}
const platform::MemTable& TServerMethods1Client::StokAra(const QString& kod, const QString& carino,
                                                         qint32 satici) {
    // Three in-parameters. The returned table reference is reused and overwritten by the next
    // StokAra call.
    return call<methodIndex("StokAra"), const platform::MemTable&>(kod, carino, satici);
}
const platform::MemTable& TServerMethods1Client::SepetVer(qint32 carino) {
    return call<methodIndex("SepetVer"), const platform::MemTable&>(carino);
}
const platform::MemTable& TServerMethods1Client::OncekiSiparisler(qint32 carino) {
    return call<methodIndex("OncekiSiparisler"), const platform::MemTable&>(carino);
}
const platform::MemTable& TServerMethods1Client::OncekiSiparisler2(qint32 carino) {
    return call<methodIndex("OncekiSiparisler2"), const platform::MemTable&>(carino);
}
const platform::MemTable& TServerMethods1Client::CariEkstreVer(qint32 carino) {
    return call<methodIndex("CariEkstreVer"), const platform::MemTable&>(carino);
}
const platform::MemTable& TServerMethods1Client::CariEkstreVer2(qint32 carino, double TARIH1,
                                                                double TARIH2) {
    return call<methodIndex("CariEkstreVer2"), const platform::MemTable&>(carino, TARIH1, TARIH2);
}
const platform::MemTable& TServerMethods1Client::CariEkstreVer2Baslik(qint32 carino,
                                                                      double tarih1) {
    return call<methodIndex("CariEkstreVer2Baslik"), const platform::MemTable&>(carino, tarih1);
}
const platform::MemTable& TServerMethods1Client::YenilerVer(qint32 carino) {
    return call<methodIndex("YenilerVer"), const platform::MemTable&>(carino);
}
const platform::MemTable& TServerMethods1Client::QuovYenilerVer(qint32 carino) {
    return call<methodIndex("QuovYenilerVer"), const platform::MemTable&>(carino);
}
const platform::MemTable& TServerMethods1Client::YenilerVerMobile(qint32 carino) {
    return call<methodIndex("YenilerVerMobile"), const platform::MemTable&>(carino);
}
const platform::MemTable& TServerMethods1Client::KampanyaliVer(qint32 cario, qint32 satici) {
    return call<methodIndex("KampanyaliVer"), const platform::MemTable&>(cario, satici);
}
const platform::MemTable& TServerMethods1Client::QuovKampanyaliVer(qint32 cario, qint32 satici) {
    return call<methodIndex("QuovKampanyaliVer"), const platform::MemTable&>(cario, satici);
}
const platform::MemTable& TServerMethods1Client::KampanyaliVermMobil(qint32 cario, qint32 satici) {
    return call<methodIndex("KampanyaliVermMobil"), const platform::MemTable&>(cario, satici);
}
const platform::MemTable& TServerMethods1Client::DuyuruVer() {
    return call<methodIndex("DuyuruVer"), const platform::MemTable&>();
}
const platform::MemTable& TServerMethods1Client::DuyuruVer2() {
    return call<methodIndex("DuyuruVer2"), const platform::MemTable&>();
}
const platform::MemTable& TServerMethods1Client::BakiyelerVer(qint32 carino) {
    return call<methodIndex("BakiyelerVer"), const platform::MemTable&>(carino);
}
// Returns a pointer into the command's record slot. It is reset at the start of the next
// BuyukGetir call.
const TSonucBilgisi* TServerMethods1Client::BuyukGetir(const QString& idsi) {
    return call<methodIndex("BuyukGetir"), const TSonucBilgisi*>(idsi);
}
const QByteArray* TServerMethods1Client::ResimVer5(qint32 stokno, qint64& boy) {
    // boy is a qint64&, which argMatches accepts only for an Int64 out-parameter. It is therefore
    // filled from out[0] and never sent.
    return call<methodIndex("ResimVer5"), const QByteArray*>(stokno, boy);
}
const QJsonArray& TServerMethods1Client::ResimVer6(qint32 stokno, qint64& boy) {
    // Same arguments as ResimVer5, but the result is the command's QJsonArray, which is replaced
    // by the next ResimVer6 call.
    return call<methodIndex("ResimVer6"), const QJsonArray&>(stokno, boy);
}
const platform::MemTable& TServerMethods1Client::StokAraTilso(
    const QString& kod, std::unique_ptr<TSonucBilgisi> bilgi) {
    // bilgi is moved into call() and consumed by encoding even if the request later fails.
    return call<methodIndex("StokAraTilso"), const platform::MemTable&>(kod, std::move(bilgi));
}
const platform::MemTable& TServerMethods1Client::Kaveltrim(const QString& kod,
                                                           std::unique_ptr<TSonucBilgisi> bilgi) {
    return call<methodIndex("Kaveltrim"), const platform::MemTable&>(kod, std::move(bilgi));
}
const platform::MemTable& TServerMethods1Client::StokAraQuov(const QString& kod,
                                                             std::unique_ptr<TSonucBilgisi> bilgi) {
    return call<methodIndex("StokAraQuov"), const platform::MemTable&>(kod, std::move(bilgi));
}
const platform::MemTable& TServerMethods1Client::TeslimVer() {
    return call<methodIndex("TeslimVer"), const platform::MemTable&>();
}
const platform::MemTable& TServerMethods1Client::KargoVer() {
    return call<methodIndex("KargoVer"), const platform::MemTable&>();
}
const platform::MemTable& TServerMethods1Client::KargolarVer(qint32 gn) {
    return call<methodIndex("KargolarVer"), const platform::MemTable&>(gn);
}
qint32 TServerMethods1Client::SepetEkle(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino,
                                        qint32 stokno, const QString& barkod,
                                        const QString& stokadi, double miktar, double kdv,
                                        double fiyat, double indirim, qint32 verenid, qint32 k) {
    // Eleven arguments, checked one by one against the catalogue. bilgim is encoded first and
    // given up whether or not the call succeeds.
    return call<methodIndex("SepetEkle"), qint32>(std::move(bilgim), carino, stokno, barkod,
                                                  stokadi, miktar, kdv, fiyat, indirim, verenid, k);
}
qint32 TServerMethods1Client::SepetGuncelle(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino,
                                            qint32 stokno, const QString& barkod,
                                            const QString& stokadi, double miktar, double kdv,
                                            double fiyat, double indirim, qint32 verenid,
                                            qint32 _sepetsirano) {
    return call<methodIndex("SepetGuncelle"), qint32>(std::move(bilgim), carino, stokno, barkod,
                                                      stokadi, miktar, kdv, fiyat, indirim, verenid,
                                                      _sepetsirano);
}
qint32 TServerMethods1Client::SepetHepsiniSil(std::unique_ptr<TSonucBilgisi> bilgi) {
    return call<methodIndex("SepetHepsiniSil"), qint32>(std::move(bilgi));
}
void TServerMethods1Client::CikisGonder(std::unique_ptr<TSonucBilgisi> bilgi) {
    call<methodIndex("CikisGonder"), void>(std::move(bilgi));
}
qint32 TServerMethods1Client::SepetSatirSil(std::unique_ptr<TSonucBilgisi> bilgi, qint32 satirno,
                                            const QString& aciklamam) {
    return call<methodIndex("SepetSatirSil"), qint32>(std::move(bilgi), satirno, aciklamam);
}
bool TServerMethods1Client::SiparisKaydet(std::unique_ptr<TSonucBilgisi> BB, qint32 _carino,
                                          qint32 _teslim, qint32 _kargo, const QString& _aciklama,
                                          qint32 _verenid, qint32 _kargoyeni) {
    return call<methodIndex("SiparisKaydet"), bool>(std::move(BB), _carino, _teslim, _kargo,
                                                    _aciklama, _verenid, _kargoyeni);
}
const platform::MemTable& TServerMethods1Client::Oncekiler(qint32 carino) {
    return call<methodIndex("Oncekiler"), const platform::MemTable&>(carino);
}
const platform::MemTable& TServerMethods1Client::SiparisAyrintisi(qint32 carino, qint32 idnosu) {
    return call<methodIndex("SiparisAyrintisi"), const platform::MemTable&>(carino, idnosu);
}
const platform::MemTable& TServerMethods1Client::FaturaGetir(qint32 carino, qint32 idnosu) {
    return call<methodIndex("FaturaGetir"), const platform::MemTable&>(carino, idnosu);
}
const platform::MemTable& TServerMethods1Client::FaturaAltGetir(qint32 idnosu) {
    return call<methodIndex("FaturaAltGetir"), const platform::MemTable&>(idnosu);
}
const platform::MemTable& TServerMethods1Client::Tahsilat(qint32 idnosu) {
    return call<methodIndex("Tahsilat"), const platform::MemTable&>(idnosu);
}
qint32 TServerMethods1Client::BakiyeDuzenle(std::unique_ptr<TSonucBilgisi> k, qint32 stokno,
                                            qint32 sepetsirano, qint32 siparissirano, double Adet,
                                            double Bakiye, const QString& barkod) {
    return call<methodIndex("BakiyeDuzenle"), qint32>(std::move(k), stokno, sepetsirano,
                                                      siparissirano, Adet, Bakiye, barkod);
}
qint32 TServerMethods1Client::BakiyeDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno,
                                             qint32 sepetsirano, qint32 siparissirano, double Adet,
                                             double Bakiye, const QString& barkod) {
    return call<methodIndex("BakiyeDegistir"), qint32>(std::move(k), stokno, sepetsirano,
                                                       siparissirano, Adet, Bakiye, barkod);
}
qint32 TServerMethods1Client::BakiyeFiyatDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno,
                                                  qint32 sepetsirano, qint32 siparissirano,
                                                  double Adet, double Bakiye, const QString& barkod,
                                                  double fiyat, double ind) {
    return call<methodIndex("BakiyeFiyatDegistir"), qint32>(
        std::move(k), stokno, sepetsirano, siparissirano, Adet, Bakiye, barkod, fiyat, ind);
}
const TSiparisDipAyrinti* TServerMethods1Client::SiparisAytintisiDip(qint32 carino,
                                                                     qint32 siranosu) {
    return call<methodIndex("SiparisAytintisiDip"), const TSiparisDipAyrinti*>(carino, siranosu);
}
const platform::MemTable& TServerMethods1Client::CariAra(std::unique_ptr<TSonucBilgisi> bil,
                                                         const QString& aranan) {
    return call<methodIndex("CariAra"), const platform::MemTable&>(std::move(bil), aranan);
}
qint32 TServerMethods1Client::SepetSayisi(std::unique_ptr<TSonucBilgisi> bil) {
    return call<methodIndex("SepetSayisi"), qint32>(std::move(bil));
}
const TTusSonuclari* TServerMethods1Client::TusSonuclariVer(std::unique_ptr<TSonucBilgisi> bil) {
    return call<methodIndex("TusSonuclariVer"), const TTusSonuclari*>(std::move(bil));
}
const platform::MemTable& TServerMethods1Client::CariSepetVer(std::unique_ptr<TSonucBilgisi> bil,
                                                              qint32 n) {
    return call<methodIndex("CariSepetVer"), const platform::MemTable&>(std::move(bil), n);
}
const QByteArray* TServerMethods1Client::DosyaIndir(qint64& size) {
    // size is a qint64&, so it can only be an out-parameter. The params array is therefore empty.
    return call<methodIndex("DosyaIndir"), const QByteArray*>(size);
}
const QByteArray* TServerMethods1Client::BelgeIndir(qint32 sirano, qint64& size, QString& adi) {
    // size is necessarily an out-value. adi passes the type check as an in- or out-parameter,
    // depending on its catalogue direction.
    return call<methodIndex("BelgeIndir"), const QByteArray*>(sirano, size, adi);
}
const QByteArray* TServerMethods1Client::BelgeIndir2(qint32 sirano, qint64& size, QString& adi,
                                                     std::unique_ptr<TSonucBilgisi> bilgi) {
    return call<methodIndex("BelgeIndir2"), const QByteArray*>(sirano, size, adi, std::move(bilgi));
}
QString TServerMethods1Client::KayanYaziGetir() {
    return call<methodIndex("KayanYaziGetir"), QString>();
}
const QByteArray* TServerMethods1Client::BannerResimVer(qint64& size) {
    return call<methodIndex("BannerResimVer"), const QByteArray*>(size);
}
const QByteArray* TServerMethods1Client::RaporGetir(qint32 raporno, qint32 bolum, qint32 idno,
                                                    qint32 carino, const QString& saticiadi,
                                                    double tarih1, double tarih2, qint64& size) {
    return call<methodIndex("RaporGetir"), const QByteArray*>(raporno, bolum, idno, carino,
                                                              saticiadi, tarih1, tarih2, size);
}
qint32 TServerMethods1Client::KurlariAl(double& usd, double& eur) {
    // Non-const double lvalues match both in- and out-parameters, so whether usd and eur are sent
    // or filled in depends on their catalogue entries.
    return call<methodIndex("KurlariAl"), qint32>(usd, eur);
}
const platform::MemTable& TServerMethods1Client::BalonGetir(std::unique_ptr<TSonucBilgisi> bil) {
    return call<methodIndex("BalonGetir"), const platform::MemTable&>(std::move(bil));
}
const platform::MemTable& TServerMethods1Client::TumSiparislerVer(qint32 carino, qint32 stokno) {
    return call<methodIndex("TumSiparislerVer"), const platform::MemTable&>(carino, stokno);
}
void TServerMethods1Client::SepetSecimGuncelle(qint32 sirano, qint32 secim) {
    call<methodIndex("SepetSecimGuncelle"), void>(sirano, secim);
}
const TMobilStoklar* TServerMethods1Client::MobilStokara(const QString& kod,
                                                         std::unique_ptr<TSonucBilgisi> bilgi,
                                                         qint32 neresi, qint32 nekadar) {
    return call<methodIndex("MobilStokara"), const TMobilStoklar*>(kod, std::move(bilgi), neresi,
                                                                   nekadar);
}
const TMobilStok* TServerMethods1Client::MobilStokNoAra(qint32 stokno,
                                                        std::unique_ptr<TSonucBilgisi> bilgi) {
    return call<methodIndex("MobilStokNoAra"), const TMobilStok*>(stokno, std::move(bilgi));
}
const TMobilSepetler* TServerMethods1Client::SepetMobilVer(qint32 carino) {
    return call<methodIndex("SepetMobilVer"), const TMobilSepetler*>(carino);
}
qint32 TServerMethods1Client::MailGonserCari(const QString& idsi, const QString& baslik,
                                             const QString& firmaadi, const QString& adres1,
                                             const QString& adres2, const QString& ilce,
                                             const QString& sehir, const QString& telefon,
                                             const QString& fax, const QString& vd,
                                             const QString& vn, const QString& yetkili,
                                             const QString& kullaniciadi, const QString& sifre,
                                             const QString& mail, const QString& kargoambar) {
    return call<methodIndex("MailGonserCari"), qint32>(idsi, baslik, firmaadi, adres1, adres2, ilce,
                                                       sehir, telefon, fax, vd, vn, yetkili,
                                                       kullaniciadi, sifre, mail, kargoambar);
}
qint32 TServerMethods1Client::MailGonserCariNormal(
    const QString& idsi, const QString& baslik, const QString& firmaadi, const QString& adres1,
    const QString& adres2, const QString& ilce, const QString& sehir, const QString& telefon,
    const QString& fax, const QString& vd, const QString& vn, const QString& yetkili,
    const QString& kullaniciadi, const QString& sifre, const QString& mail,
    const QString& kargoambar, const QString& konu) {
    return call<methodIndex("MailGonserCariNormal"), qint32>(
        idsi, baslik, firmaadi, adres1, adres2, ilce, sehir, telefon, fax, vd, vn, yetkili,
        kullaniciadi, sifre, mail, kargoambar, konu);
}
const TMobilCariBilgisi* TServerMethods1Client::MobilCariBilgisiGetir(qint32 sirano,
                                                                      const QString& _idsi) {
    return call<methodIndex("MobilCariBilgisiGetir"), const TMobilCariBilgisi*>(sirano, _idsi);
}
qint32 TServerMethods1Client::AcilisReklamAdet() {
    return call<methodIndex("AcilisReklamAdet"), qint32>();
}
const TAcilisEkran* TServerMethods1Client::AcilisREklamVer(qint32 sira) {
    return call<methodIndex("AcilisREklamVer"), const TAcilisEkran*>(sira);
}
const TAcilisEkranlar* TServerMethods1Client::AcilisEkranlarVer() {
    return call<methodIndex("AcilisEkranlarVer"), const TAcilisEkranlar*>();
}
const TAcilisEkranlariki* TServerMethods1Client::AcilisEkranlarVer2() {
    return call<methodIndex("AcilisEkranlarVer2"), const TAcilisEkranlariki*>();
}
qint32 TServerMethods1Client::MobilStokaraGeri(const QString& kod,
                                               std::unique_ptr<TSonucBilgisi> bilgi, qint32 neresi,
                                               qint32 nekadar, ServerCallback* geri) {
    // geri must be null here. Any other callback makes encode throw before anything is posted.
    return call<methodIndex("MobilStokaraGeri"), qint32>(kod, std::move(bilgi), neresi, nekadar,
                                                         geri);
}
const TMobilStoklar* TServerMethods1Client::MobilStokaraAdimli(const QString& kod,
                                                               std::unique_ptr<TSonucBilgisi> bilgi,
                                                               qint32 neresi, qint32 nekadar,
                                                               qint32 ilk, qint32 Adet, bool& kalan,
                                                               qint32& toplam) {
    // kalan and toplam are non-const lvalues, so they may be written back from the out array after
    // a successful reply.
    return call<methodIndex("MobilStokaraAdimli"), const TMobilStoklar*>(
        kod, std::move(bilgi), neresi, nekadar, ilk, Adet, kalan, toplam);
}
const platform::MemTable& TServerMethods1Client::DepartmanlariGetir() {
    return call<methodIndex("DepartmanlariGetir"), const platform::MemTable&>();
}
const platform::MemTable& TServerMethods1Client::QuovdeAra(const QString& s) {
    return call<methodIndex("QuovdeAra"), const platform::MemTable&>(s);
}
const platform::MemTable& TServerMethods1Client::DosyaListesi() {
    return call<methodIndex("DosyaListesi"), const platform::MemTable&>();
}
const platform::MemTable& TServerMethods1Client::DosyaListesi2() {
    return call<methodIndex("DosyaListesi2"), const platform::MemTable&>();
}
const platform::MemTable& TServerMethods1Client::AcilisEkranlariVerData() {
    return call<methodIndex("AcilisEkranlariVerData"), const platform::MemTable&>();
}
QString TServerMethods1Client::BuyukResimVer(qint32 stokno, qint32& boy) {
    // boy is a qint32&, which matches either direction. The result is plain text, empty when the
    // server sends null.
    return call<methodIndex("BuyukResimVer"), QString>(stokno, boy);
}
const QByteArray* TServerMethods1Client::HttpResimVer(qint32 stokno) {
    return call<methodIndex("HttpResimVer"), const QByteArray*>(stokno);
}
QString TServerMethods1Client::KucukResimVer(qint32 stokno) {
    return call<methodIndex("KucukResimVer"), QString>(stokno);
}
bool TServerMethods1Client::SifremiUnuttum(const QString& idsi, qint32& mailvarmi) {
    return call<methodIndex("SifremiUnuttum"), bool>(idsi, mailvarmi);
}
qint32 TServerMethods1Client::BalonGetir2(qint32 carino, qint32& sepet, qint32& yenistok,
                                          qint32& kampnayali, qint32& duyuru, qint32& Bakiye,
                                          qint32& dosya) {
    // Six qint32 references follow carino. Those marked as out in the catalogue are filled in
    // catalogue order from the out array.
    return call<methodIndex("BalonGetir2"), qint32>(carino, sepet, yenistok, kampnayali, duyuru,
                                                    Bakiye, dosya);
}
qint32 TServerMethods1Client::MobilSiparisKaydet(qint32 idnosu) {
    return call<methodIndex("MobilSiparisKaydet"), qint32>(idnosu);
}
const platform::MemTable& TServerMethods1Client::RaporAlinanSiparisler(
    std::unique_ptr<TSonucBilgisi> bilgi, double tarih1, double tarih2) {
    return call<methodIndex("RaporAlinanSiparisler"), const platform::MemTable&>(std::move(bilgi),
                                                                                 tarih1, tarih2);
}
const platform::MemTable& TServerMethods1Client::RaporEnCokSatilanStoklar(
    std::unique_ptr<TSonucBilgisi> bilgi, double tarih1, double tarih2) {
    return call<methodIndex("RaporEnCokSatilanStoklar"), const platform::MemTable&>(
        std::move(bilgi), tarih1, tarih2);
}
const QByteArray* TServerMethods1Client::GrelvintosakVer() {
    // Takes no arguments and sends an empty params array. It returns nullptr when the server sends
    // no stream.
    return call<methodIndex("GrelvintosakVer"), const QByteArray*>();
}
}  // namespace kv::remote
