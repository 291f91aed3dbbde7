// The wire's table decoder (remote/TableJson.h) on any bytes, read both as a bare table value
// and as a whole answer whose result is a table (and once as an answer of another type).
//
// Checked: only RemoteError leaves the decoder, and a refused text leaves the table empty and
// inactive; an accepted text is one JSON value with no NUL byte and as many rows as its
// "rows" array; the table writer writes an accepted table back to a text that decodes to the
// same table, cell for cell; the result and out values of an answer own their data and do not
// change when the body they were read from does.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "platform/MemTable.h"
#include "remote/RemoteError.h"
#include "remote/TableJson.h"

using kv::platform::FieldType;
using kv::platform::MemTable;
namespace remote = kv::remote;

namespace {

bool empty(const MemTable& t) {
    return !t.isActive() && t.columnCount() == 0 && t.rowCount() == 0;
}

std::string written(const MemTable& t) {
    rapidjson::StringBuffer sb;
    remote::JsonWriter w(sb);
    remote::writeTable(w, t);
    return {sb.GetString(), sb.GetSize()};
}

std::string written(const rapidjson::Value& v) {
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    v.Accept(w);
    return {sb.GetString(), sb.GetSize()};
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectSame(const MemTable& a, const MemTable& b) {
    KV_CHECK(a.isActive() == b.isActive());
    KV_CHECK(a.columnCount() == b.columnCount());
    KV_CHECK(a.rowCount() == b.rowCount());
    for (int c = 0; c < a.columnCount(); ++c) {
        KV_CHECK(a.columnName(c) == b.columnName(c));
        KV_CHECK(a.columnType(c) == b.columnType(c));
    }
    for (int r = 0; r < a.rowCount(); ++r) {
        for (int c = 0; c < a.columnCount(); ++c) {
            KV_CHECK(a.isNull(r, c) == b.isNull(r, c));
            if (a.isNull(r, c))
                continue;
            switch (a.columnType(c)) {
                case FieldType::Int32:
                case FieldType::Int64:
                case FieldType::Bool:
                    KV_CHECK(a.toInt(r, c) == b.toInt(r, c));
                    break;
                case FieldType::Double:
                case FieldType::Currency:
                case FieldType::DateTime:
                    KV_CHECK(sameBits(a.toDouble(r, c), b.toDouble(r, c)));
                    break;
                case FieldType::Text:
                case FieldType::Blob:
                    KV_CHECK(a.bytes(r, c) == b.bytes(r, c));
                    break;
            }
        }
    }
}

// Decodes a bare table value; false (with the table emptied) when it is refused.
bool decodes(std::string text, MemTable& t) {
    try {
        remote::decodeTable(text, t);
        return true;
    } catch (const remote::RemoteError& e) {
        KV_CHECK(!e.message().isEmpty());
        KV_CHECK(empty(t));
        return false;
    }
}

// An accepted table is written back and decodes to the same table.
void expectRoundTrip(const MemTable& t) {
    MemTable back;
    const std::string again = written(t);
    KV_CHECK_MSG(decodes(again, back), QString::fromStdString(again.substr(0, 200)));
    expectSame(t, back);
}

// The rows of a table value that was accepted, counted by an ordinary JSON parse.
void expectRowCount(const rapidjson::Value& v, const MemTable& t) {
    if (v.IsNull()) {
        KV_CHECK(empty(t));
        return;
    }
    KV_CHECK(v.IsObject());
    const auto rows = v.FindMember("rows");
    KV_CHECK(rows != v.MemberEnd() && rows->value.IsArray());
    KV_CHECK(int(rows->value.Size()) == t.rowCount());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // What the decoder takes must be JSON, which holds no NUL byte.
    rapidjson::Document dom;  // for the shape only: the numbers' precision does not matter
    dom.Parse(input.data(), input.size());
    const bool json = !dom.HasParseError() && std::memchr(input.data(), 0, input.size()) == nullptr;

    MemTable table;
    if (decodes(input, table)) {
        KV_CHECK(json);
        expectRowCount(dom, table);
        expectRoundTrip(table);
    }

    {
        std::string body = input;
        MemTable result;
        rapidjson::Document value, out;
        try {
            remote::decodeReply(body, remote::ValueType::Table, result, value, out);
            KV_CHECK(json);
            KV_CHECK(value.IsNull());
            KV_CHECK(out.IsArray());
            const std::string outText = written(out);
            std::memset(body.data(), 'x', body.size());
            KV_CHECK(written(out) == outText);
            expectRowCount(dom["result"], result);
            expectRoundTrip(result);
        } catch (const remote::RemoteError& e) {
            KV_CHECK(!e.message().isEmpty());
            KV_CHECK(empty(result));
            KV_CHECK(out.IsArray() && out.Empty());
        }
    }

    {
        // An answer of any other type goes through an ordinary JSON document.
        std::string body = input;
        MemTable unused;
        rapidjson::Document value, out;
        try {
            remote::decodeReply(body, remote::ValueType::Text, unused, value, out);
            KV_CHECK(json);
            KV_CHECK(empty(unused));
            KV_CHECK(out.IsArray());
            const std::string before = written(value) + written(out);
            std::memset(body.data(), 'x', body.size());
            KV_CHECK(written(value) + written(out) == before);
        } catch (const remote::RemoteError& e) {
            KV_CHECK(!e.message().isEmpty());
            KV_CHECK(value.IsNull());
        }
    }
    return 0;
}
