// Numbers read in full precision, zero included. RapidJSON 1.1 reads a number whose digits are
// all zero and whose exponent lies beyond its fast path ("0e-300", "-0E55", "0." followed by
// 24 zeros) as a wrong value, of any size and sign, when it reads in full precision. The
// number's text is still in the input when the parser hands the value on: the handler below
// looks at it and hands on such a number as the zero it is.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kv::remote {

namespace detail {

inline bool numberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

}  // namespace detail

// The zero that the number ending just before text[end] is, when its digits before the
// exponent are all zero: 0.0, or -0.0 for a number written with a minus; otherwise `value`.
inline double exactZero(const char* text, std::size_t end, double value) {
    std::size_t begin = end;
    while (begin > 0 && detail::numberChar(text[begin - 1]))
        --begin;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c == 'e' || c == 'E')
            break;
        if (c >= '1' && c <= '9')
            return value;
    }
    return begin < end && text[begin] == '-' ? -0.0 : 0.0;
}

// Hands every parse event on to `next`, a number of zero digits as its zero (exactZero).
// `stream` is the stream being parsed, whose Tell() is the offset in `text`.
template <class Stream, class Next>
class ExactZeros {
  public:
    ExactZeros(const char* text, const Stream& stream, Next& next)
        : text_(text), stream_(stream), next_(next) {}

    bool Null() { return next_.Null(); }
    bool Bool(bool b) { return next_.Bool(b); }
    bool Int(int i) { return next_.Int(i); }
    bool Uint(unsigned u) { return next_.Uint(u); }
    bool Int64(std::int64_t i) { return next_.Int64(i); }
    bool Uint64(std::uint64_t u) { return next_.Uint64(u); }
    bool Double(double d) { return next_.Double(exactZero(text_, stream_.Tell(), d)); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return next_.RawNumber(s, n, copy);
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
    const char* text_;
    const Stream& stream_;
    Next& next_;
};

// Document::Parse(json.data(), json.size()) with `flags` and kParseFullPrecisionFlag, numbers
// of zero digits read as zero. The document is left null when the text does not parse; the
// result says why.
template <unsigned flags = rapidjson::kParseDefaultFlags>
rapidjson::ParseResult parseFullPrecision(rapidjson::Document& d, std::string_view json) {
    rapidjson::MemoryStream ms(json.data(), json.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(ms);
    rapidjson::ParseResult result;
    d.SetNull();
    auto parse = [&](rapidjson::Document& handler) {
        ExactZeros<decltype(in), rapidjson::Document> zeros(json.data(), in, handler);
        rapidjson::Reader reader;
        result = reader.Parse<flags | rapidjson::kParseFullPrecisionFlag>(in, zeros);
        return bool(result);
    };
    d.Populate(parse);
    return result;
}

}  // namespace kv::remote
