#include "core/ServerLog.h"

#include <unistd.h>

namespace kv::server {

std::string loggable(std::string_view v) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(v.size());
    const auto escape = [&](unsigned char b) {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    };
    for (std::size_t i = 0; i < v.size();) {
        const auto b = static_cast<unsigned char>(v[i]);
        if (b == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (b < 0x20 || b == 0x7f) {
            escape(b);
            ++i;
            continue;
        }
        if (b < 0x80) {
            out += char(b);
            ++i;
            continue;
        }
        // A whole UTF-8 sequence stays as it is, unless it is a C1 control or a line or
        // paragraph separator; anything else is escaped byte by byte.
        const std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        bool whole = n > 0 && b < 0xF5 && i + n <= v.size();
        char32_t cp = whole ? char32_t(b & (0x7F >> n)) : 0;
        for (std::size_t k = 1; whole && k < n; ++k) {
            const auto c = static_cast<unsigned char>(v[i + k]);
            whole = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        whole = whole && !(n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) &&
                !(n == 4 && (cp < 0x10000 || cp > 0x10FFFF));
        const bool control = (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
        if (!whole || control) {
            const std::size_t len = whole ? n : 1;
            for (std::size_t k = 0; k < len; ++k)
                escape(static_cast<unsigned char>(v[i + k]));
            i += len;
            continue;
        }
        out.append(v.substr(i, n));
        i += n;
    }
    return out;
}

void logServerError(std::string_view where, std::string_view what) {
    // One write of the whole line: lines of different threads never interleave, and no
    // stream object is involved when descriptors or memory run short.
    std::string line = "Hata (";
    line.append(loggable(where)).append("): ").append(loggable(what)).append("\n");
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace kv::server
