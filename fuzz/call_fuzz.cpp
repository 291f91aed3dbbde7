// A call's body as the server reads it before any handler runs (methods/Dispatcher.h
// readCallBody): the shape check, the JSON parse, the repeated-member check, the params
// array against the method catalogue, and the conversion of each in-parameter to what the
// handler reads (texts, with the declared limits of the texts the server keeps, and records).
//
// Input: the method's name, a line break, then the body ("StokAra\n{\"params\": [...]}").
//
// Checked: a refusal is a 400 with an error body the client can read; an accepted body is
// JSON without NUL bytes, nested no deeper than the limit, with valid UTF-8 strings only, and
// has each in-parameter of its declared type; its records read as the handlers read them and
// its texts convert without any exception but RequestError; written back, it is accepted
// again with the same parameters.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <QString>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "methods/Dispatcher.h"
#include "methods/JsonShape.h"
#include "methods/MethodDeclarations.h"
#include "methods/MethodErrors.h"
#include "methods/TextLimits.h"
#include "remote/MethodCatalogue.h"
#include "remote/TransferObject.h"
#include "remote/baglantiu.h"

namespace remote = kv::remote;
namespace server = kv::server;
using remote::ValueType;

namespace {

std::string written(const rapidjson::Value& v) {
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    KV_CHECK(v.Accept(w));
    return {sb.GetString(), sb.GetSize()};
}

int depth(const rapidjson::Value& v) {
    int deepest = 0;
    if (v.IsArray()) {
        for (const auto& e : v.GetArray())
            deepest = std::max(deepest, depth(e));
        return deepest + 1;
    }
    if (v.IsObject()) {
        for (const auto& m : v.GetObject())
            deepest = std::max(deepest, depth(m.value));
        return deepest + 1;
    }
    return 0;
}

bool validUtf8(const char* s, rapidjson::SizeType n) {
    const QByteArray bytes(s, qsizetype(n));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// Every string of the value, member names included, is valid UTF-8 (no encoded surrogate).
void expectValidStrings(const rapidjson::Value& v) {
    if (v.IsString()) {
        KV_CHECK(validUtf8(v.GetString(), v.GetStringLength()));
    } else if (v.IsArray()) {
        for (const auto& e : v.GetArray())
            expectValidStrings(e);
    } else if (v.IsObject()) {
        for (const auto& m : v.GetObject()) {
            expectValidStrings(m.name);
            expectValidStrings(m.value);
        }
    }
}

bool ofType(const remote::ParamSpec& p, const rapidjson::Value& v) {
    switch (p.type) {
        case ValueType::Text:
            return v.IsString();
        case ValueType::Int32:
            return v.IsInt();
        case ValueType::Int64:
            return v.IsInt64();
        case ValueType::Double:
            return v.IsNumber();
        case ValueType::Boolean:
            return v.IsBool();
        case ValueType::Record:
            return v.IsNull() || v.IsObject();
        case ValueType::JsonArray:
            return v.IsArray();
        case ValueType::Stream:
            return v.IsNull() || v.IsString();
        case ValueType::Callback:
            return v.IsNull();
        default:
            return false;
    }
}

// What a handler does with the parameter through its Call (Dispatcher.h).
void convert(const remote::ParamSpec& p, const server::MethodDeclaration* declaration,
             const rapidjson::Value& v) {
    if (p.type == ValueType::Text) {
        const QString s = QString::fromUtf8(v.GetString(), qsizetype(v.GetStringLength()));
        const server::ParamRole* role = declaration ? declaration->role(p.name) : nullptr;
        if (role && role->role == server::Role::FreeText) {
            try {
                server::requireStorableText(s, QStringLiteral("Metin"), role->maxChars);
            } catch (const server::RequestError&) {
                // The handler answers 400.
            }
        }
    } else if (p.type == ValueType::Record && v.IsObject()) {
        if (p.recordType == remote::kTSonucBilgisi)
            KV_CHECK(remote::readRecord<remote::TSonucBilgisi>(v) != nullptr);
        else
            KV_CHECK(remote::readTransferObject(v) != nullptr);
    }
}

void expectReadableRefusal(const server::DispatchResult& r) {
    KV_CHECK(r.status == 400);
    rapidjson::Document d;
    d.Parse(r.body.data(), r.body.size());
    KV_CHECK(!d.HasParseError() && d.IsObject());
    const auto error = d.FindMember("error");
    KV_CHECK(error != d.MemberEnd() && error->value.IsObject());
    const auto message = error->value.FindMember("message");
    KV_CHECK(message != error->value.MemberEnd() && message->value.IsString());
    KV_CHECK(message->value.GetStringLength() > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    if (lineEnd == std::string_view::npos)
        return 0;
    const remote::MethodSpec* spec = remote::findMethod(input.substr(0, lineEnd));
    if (!spec)
        return 0;  // refused by name before the body is read
    const std::string original(input.substr(lineEnd + 1));

    std::string body = original;
    rapidjson::Document d;
    const server::CallBody read = server::readCallBody(*spec, body, d);
    if (!read.params) {
        expectReadableRefusal(read.refusal);
        return 0;
    }

    // JSON text holds no NUL byte; a body with one is not JSON, whatever stands before it.
    KV_CHECK(std::memchr(original.data(), 0, original.size()) == nullptr);
    rapidjson::Document again;
    again.Parse<rapidjson::kParseValidateEncodingFlag>(original.data(), original.size());
    KV_CHECK(!again.HasParseError());
    KV_CHECK(depth(d) <= server::kMaxJsonDepth);
    KV_CHECK(!server::repeatedMember(d));
    expectValidStrings(d);

    const rapidjson::Value& params = *read.params;
    KV_CHECK(params.IsArray() && params.Size() == spec->inCount());
    const server::MethodDeclaration* declaration = server::findDeclaration(spec->name);
    rapidjson::SizeType i = 0;
    for (std::size_t p = 0; p < spec->paramCount; ++p) {
        const remote::ParamSpec& ps = spec->params[p];
        if (ps.direction != remote::Direction::In)
            continue;
        const rapidjson::Value& v = params[i++];
        KV_CHECK(ofType(ps, v));
        convert(ps, declaration, v);
    }

    // Written back by an ordinary JSON writer, the body is accepted with the same parameters.
    std::string rewritten = written(d);
    const std::string paramsText = written(params);
    rapidjson::Document d2;
    const server::CallBody read2 = server::readCallBody(*spec, rewritten, d2);
    KV_CHECK_MSG(read2.params != nullptr, QString::fromStdString(read2.refusal.body));
    KV_CHECK(written(*read2.params) == paramsText);
    return 0;
}
