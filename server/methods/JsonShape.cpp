#include "methods/JsonShape.h"

#include <algorithm>
#include <vector>

namespace kv::server {

namespace {

// The code unit of the four hex digits at text[at], or -1 when they are not four hex digits.
int hex4(std::string_view text, std::size_t at) {
    // A truncated escape at the end of the text answers -1 here, so no byte past the end is read.
    if (at + 4 > text.size())
        return -1;
    int v = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return -1;
        // Big-endian hex: "00e9" gives 0, then 0, then 14, then 14*16+9 = 233.
        v = v * 16 + d;
    }
    return v;
}

bool isHigh(int u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(int u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

JsonShape checkJsonShape(std::string_view json, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (!inString) {
            if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                // Depth counts up on opening, so with maxDepth 32 the 33rd unclosed bracket
                // refuses the body before anything closes. A closer at depth 0 is ignored, so
                // depth never goes negative.
                if (++depth > maxDepth)
                    return JsonShape::TooDeep;
            } else if ((c == ']' || c == '}') && depth > 0) {
                --depth;
            }
            continue;
        }
        if (c == '"') {
            inString = false;
        } else if (c == '\\' && i + 1 < json.size()) {
            // Steps over the escaped character, so an escaped quote does not end the string.
            ++i;
            if (json[i] != 'u')
                continue;
            const int unit = hex4(json, i + 1);
            if (unit < 0)
                continue;  // the parser refuses it
            // i now rests on the last hex digit, and the loop's ++i moves past it.
            i += 4;
            if (isLow(unit))
                return JsonShape::LoneSurrogate;
            if (isHigh(unit)) {
                // A high surrogate must be followed by an escaped low one, which it takes along.
                if (i + 2 >= json.size() || json[i + 1] != '\\' || json[i + 2] != 'u' ||
                    !isLow(hex4(json, i + 3))) {
                    return JsonShape::LoneSurrogate;
                }
                // From the last digit of the high unit, six steps pass the backslash, the u and
                // the low unit's four digits. hex4 answers -1 for bad digits, and isLow refuses
                // -1, so a broken pair counts as lone.
                i += 6;
            }
        }
    }
    return JsonShape::Fits;
}

std::optional<std::string> repeatedMember(const rapidjson::Value& value) {
    // An explicit stack, so a deeply nested value costs heap rather than call stack.
    std::vector<const rapidjson::Value*> pending{&value};
    std::vector<std::string_view> names;
    while (!pending.empty()) {
        const rapidjson::Value* v = pending.back();
        pending.pop_back();
        if (v->IsArray()) {
            for (const auto& e : v->GetArray())
                pending.push_back(&e);
            continue;
        }
        if (!v->IsObject())
            continue;
        names.clear();
        for (const auto& m : v->GetObject()) {
            names.emplace_back(m.name.GetString(), m.name.GetStringLength());
            pending.push_back(&m.value);
        }
        // Sorting puts equal names side by side, so adjacent_find finds a repeat. The name
        // answered is the one that sorts first among that object's repeats.
        std::sort(names.begin(), names.end());
        const auto twice = std::adjacent_find(names.begin(), names.end());
        if (twice != names.end())
            return std::string(*twice);
    }
    return std::nullopt;
}

}  // namespace kv::server
