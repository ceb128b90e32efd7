#pragma once

// The two colour forms of the renderer: palette entries with 6-bit channels and the 5-bit
// colours that colour arithmetic works on (their packed form indexes the palette's table).

#include <cstdint>

#include "util/fatal.hpp"

namespace tessarin::graphics::color {

// A colour with 5-bit channels; a channel above 31 is a broken invariant.
struct Rgb15 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    constexpr Rgb15() = default;
    constexpr Rgb15(std::uint32_t r, std::uint32_t g, std::uint32_t b)
        : r(static_cast<std::uint8_t>(r)), g(static_cast<std::uint8_t>(g)), b(static_cast<std::uint8_t>(b)) {
        if (r > 31 || g > 31 || b > 31) util::fatalf("assertion failed: Rgb15 channel above 31: ({}, {}, {})", r, g, b);
    }

    // r << 10 | g << 5 | b: the index into the palette's table.
    constexpr std::uint16_t packed() const {
        return static_cast<std::uint16_t>(r << 10 | g << 5 | b);
    }

    auto operator<=>(const Rgb15&) const = default;
};

// A palette colour with 6-bit channels; a channel above 63 is a broken invariant.
struct Rgb18 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    constexpr Rgb18() = default;
    constexpr Rgb18(std::uint32_t r, std::uint32_t g, std::uint32_t b)
        : r(static_cast<std::uint8_t>(r)), g(static_cast<std::uint8_t>(g)), b(static_cast<std::uint8_t>(b)) {
        if (r > 63 || g > 63 || b > 63) util::fatalf("assertion failed: Rgb18 channel above 63: ({}, {}, {})", r, g, b);
    }

    constexpr Rgb15 to_rgb15() const { return Rgb15(r >> 1, g >> 1, b >> 1); }

    auto operator<=>(const Rgb18&) const = default;
};

}  // namespace tessarin::graphics::color
