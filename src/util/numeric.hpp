#pragma once

// Conversions that C++ leaves undefined out of range, written out the way the game wants them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tessarin::util {

// Truncates toward zero; values beyond the 32-bit range give its ends and NaN gives 0.
inline std::int32_t saturating_trunc_i32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
    if (v < -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

inline std::int32_t saturate_i32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace tessarin::util
