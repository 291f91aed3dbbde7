// Numbers of JSON text read exactly: every double the nearest to its decimal text. RapidJSON
// 1.1's own full-precision reading goes wrong at the edges of the double range: a number of
// zero digits with a large exponent ("0e-300") comes out as a value of any size and sign, a
// number just below the smallest double ("8.88888888888888836e-325") as NaN, and a long
// number with an exponent below about -340 ("1.22222222222222222222222225e-350") reads far
// outside a table and ends the program. So the parser hands the numbers on as their text
// (kParseNumbersAsStringsFlag), and the handler below reads them: whole numbers as 64-bit
// integers where they fit, the rest with std::from_chars.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kv::remote {

// A number's text read: a whole number that fits 64 bits (signed, or unsigned above the
// signed range), else the nearest double; TooBig beyond the largest double.
struct JsonNumber {
    enum class Kind { Int64, Uint64, Double, TooBig };
    Kind kind = Kind::Int64;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
};

// `text` is a number as the JSON grammar writes it (the parser has checked it).
JsonNumber readJsonNumber(std::string_view text);

// Hands every parse event on to `next`, and each number, which the parser hands on as its
// text, as Int64, Uint64 or Double (readJsonNumber). A number too big for a double stops the
// parse; tooBig() then tells where, by the offset of `stream`, the stream being parsed.
template <class Stream, class Next>
class ExactNumbers {
  public:
    ExactNumbers(Stream& stream, Next& next) : stream_(stream), next_(next) {}

    std::optional<std::size_t> tooBig() const { return tooBig_; }

    bool Null() { return next_.Null(); }
    bool Bool(bool b) { return next_.Bool(b); }
    bool Int(int i) { return next_.Int(i); }
    bool Uint(unsigned u) { return next_.Uint(u); }
    bool Int64(std::int64_t i) { return next_.Int64(i); }
    bool Uint64(std::uint64_t u) { return next_.Uint64(u); }
    bool Double(double d) { return next_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        const JsonNumber v = readJsonNumber(std::string_view(s, n));
        switch (v.kind) {
            case JsonNumber::Kind::Int64:
                return next_.Int64(v.i);
            case JsonNumber::Kind::Uint64:
                return next_.Uint64(v.u);
            case JsonNumber::Kind::Double:
                return next_.Double(v.d);
            case JsonNumber::Kind::TooBig:
                break;
        }
        tooBig_ = stream_.Tell();
        return false;
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        return next_.String(s, n, copy);
    }
    bool StartObject() { return next_.StartObject(); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return next_.Key(s, n, copy); }
    bool EndObject(rapidjson::SizeType n) { return next_.EndObject(n); }
    bool StartArray() { return next_.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return next_.EndArray(n); }

  private:
    Stream& stream_;
    Next& next_;
    std::optional<std::size_t> tooBig_;
};

// The parse flag to give the parser with ExactNumbers.
inline constexpr unsigned kExactNumbersFlag = rapidjson::kParseNumbersAsStringsFlag;

// Document::Parse(json.data(), json.size()) with `flags`, the numbers read exactly
// (ExactNumbers). The document is left null when the text does not parse; the result says
// why (kParseErrorNumberTooBig for a number beyond the largest double).
template <unsigned flags = rapidjson::kParseDefaultFlags>
rapidjson::ParseResult parseExact(rapidjson::Document& d, std::string_view json) {
    rapidjson::MemoryStream ms(json.data(), json.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(ms);
    rapidjson::ParseResult result;
    d.SetNull();
    auto parse = [&](rapidjson::Document& handler) {
        ExactNumbers<decltype(in), rapidjson::Document> numbers(in, handler);
        rapidjson::Reader reader;
        result = reader.Parse<flags | kExactNumbersFlag>(in, numbers);
        if (numbers.tooBig())
            result.Set(rapidjson::kParseErrorNumberTooBig, *numbers.tooBig());
        return bool(result);
    };
    d.Populate(parse);
    return result;
}

}  // namespace kv::remote
