#pragma once

// Integer helpers of the grid conversions: C++ division truncates, the grids need floor.

#include <cstdint>

namespace tessarin::graphics::geometry {

// a / b rounded toward minus infinity; b > 0.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// By the lowest bit, so -1 is odd.
constexpr bool is_odd(std::int64_t v) { return (v & 1) != 0; }

}  // namespace tessarin::graphics::geometry
