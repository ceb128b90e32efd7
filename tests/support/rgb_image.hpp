#pragma once

// A picture read back from a screen or a window: 8-bit red, green and blue per pixel, rows
// packed top first.

#include <cstdint>
#include <vector>

namespace tessarin::test {

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb8&) const = default;
};

struct RgbImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;  // 3 x width x height

    Rgb8 at(std::int32_t x, std::int32_t y) const {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
        return {bytes[i], bytes[i + 1], bytes[i + 2]};
    }
};

}  // namespace tessarin::test
