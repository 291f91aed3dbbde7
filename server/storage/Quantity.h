// Quantities are kept in whole hundredths (0.01, 2.5, 12.75): a quantity and its count of
// hundredths, rounded half away from zero.
#pragma once

#include <cmath>
#include <cstdint>

namespace kv::server {

inline std::int64_t hundredths(double quantity) {
    return std::llround(quantity * 100);
}

}  // namespace kv::server
