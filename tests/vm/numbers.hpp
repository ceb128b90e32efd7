#pragma once

// The edge values of the machine's numbers that the tests feed it.

#include <cstdint>
#include <limits>

namespace tessarin::vm {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

}  // namespace tessarin::vm
