#include "remote/JsonNumbers.h"

#include <locale.h>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kv::remote {

JsonNumber readJsonNumber(std::string_view text) {
    JsonNumber n;
    const char* first = text.data();
    const char* last = first + text.size();
    if (text.find_first_of(".eE") == std::string_view::npos) {
        const auto [end, ec] = std::from_chars(first, last, n.i);
        if (ec == std::errc() && end == last)
            return n;
        if (text.front() != '-') {
            const auto [uend, uec] = std::from_chars(first, last, n.u);
            if (uec == std::errc() && uend == last) {
                n.kind = JsonNumber::Kind::Uint64;
                return n;
            }
        }
    }
    n.kind = JsonNumber::Kind::Double;
    const auto [end, ec] = std::from_chars(first, last, n.d);
    if (ec == std::errc() && end == last)
        return n;
    // Past the double range: strtod gives the zero or the smallest double below it, and
    // infinity above it. The C locale reads the point whatever the program's locale is.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string s(text);
    n.d = strtod_l(s.c_str(), nullptr, c);
    if (std::isinf(n.d))
        n.kind = JsonNumber::Kind::TooBig;
    return n;
}

}  // namespace kv::remote
