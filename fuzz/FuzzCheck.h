// What every fuzz target uses: a property that must hold, checked in every build type. A
// failed check prints what was expected and aborts, which libFuzzer takes as a finding and
// keeps the input that caused it.
#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace kv::fuzz {

[[noreturn]] inline void failed(const char* what, const char* file, int line,
                                const QString& detail = {}) {
    std::fprintf(stderr, "%s:%d: beklenen sağlanmadı: %s\n", file, line, what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

}  // namespace kv::fuzz

// KV_CHECK(condition) and KV_CHECK_MSG(condition, detail as QString).
#define KV_CHECK(cond) ((cond) ? void(0) : ::kv::fuzz::failed(#cond, __FILE__, __LINE__))
#define KV_CHECK_MSG(cond, detail) \
    ((cond) ? void(0) : ::kv::fuzz::failed(#cond, __FILE__, __LINE__, (detail)))
