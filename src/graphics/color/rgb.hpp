#pragma once

// The two colour forms of the renderer: palette entries with 6-bit channels (`Rgb18`) and the
// 5-bit colours that colour arithmetic works on (`Rgb15`, whose packed form indexes the palette's
// table). A channel above the form's maximum is a broken invariant.

#include <cstdint>

#include "util/fatal.hpp"

namespace tessarin::graphics::color {

template <std::uint32_t Max>
struct RgbColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    constexpr RgbColor() = default;
    constexpr RgbColor(std::uint32_t r, std::uint32_t g, std::uint32_t b)
        : r(static_cast<std::uint8_t>(r)), g(static_cast<std::uint8_t>(g)), b(static_cast<std::uint8_t>(b)) {
        if (r > Max || g > Max || b > Max) {
            util::fatalf("assertion failed: colour channel above {}: ({}, {}, {})", Max, r, g, b);
        }
    }

    // r << 10 | g << 5 | b: the index into the palette's table.
    constexpr std::uint16_t packed() const
        requires(Max == 31)
    {
        return static_cast<std::uint16_t>(r << 10 | g << 5 | b);
    }

    constexpr RgbColor<31> to_rgb15() const
        requires(Max == 63)
    {
        return RgbColor<31>(r >> 1, g >> 1, b >> 1);
    }

    auto operator<=>(const RgbColor&) const = default;
};

using Rgb15 = RgbColor<31>;
using Rgb18 = RgbColor<63>;

}  // namespace tessarin::graphics::color
