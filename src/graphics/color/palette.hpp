#pragma once

// The game's 256-colour palette: which entries light changes, their colours, and the table that
// maps every 5-bit colour to the palette index standing for it. Colour arithmetic goes through
// that table, so no nearest-colour search ever runs while drawing.

#include <array>
#include <cstdint>
#include <span>

#include "graphics/color/rgb.hpp"
#include "io/error.hpp"
#include "util/fatal.hpp"

namespace tessarin::graphics::color {

struct Palette {
    static constexpr std::size_t kColorCount = 256;
    static constexpr std::size_t kTableSize = 32768;
    // Bytes of a palette file that are read: the entries, then the table; the rest is ignored.
    static constexpr std::size_t kFileSize = kColorCount * 3 + kTableSize;

    // Parses the contents of "color.pal". An entry with a channel above 63 stays black and
    // unlightable; input shorter than kFileSize fails with an unexpected-end-of-file error.
    static io::Result<Palette> read(std::span<const std::uint8_t> bytes);

    // 1 marks a lightable colour; any other value a colour that is never lit.
    std::array<std::uint8_t, kColorCount> flags{};
    std::array<Rgb18, kColorCount> colors{};
    // Palette index of every packed `Rgb15`.
    std::array<std::uint8_t, kTableSize> table{};

    bool is_lightable(std::uint8_t index) const { return flags[index] == 1; }
    std::uint8_t index_of(Rgb15 c) const { return table[c.packed()]; }
    Rgb15 rgb15_of(std::uint8_t index) const { return colors[index].to_rgb15(); }

    // `a` sevenths of colour `c1` over 7 - `a` sevenths of `c2`; `a` is 0 to 7.
    std::uint8_t blend(std::uint8_t c1, std::uint8_t c2, std::uint32_t a) const {
        TASSERT(a <= 7);
        const Rgb18 x = colors[c1];
        const Rgb18 y = colors[c2];
        const std::uint32_t r = ((x.r >> 1) * a + (y.r >> 1) * (7 - a)) / 7;
        const std::uint32_t g = ((x.g >> 1) * a + (y.g >> 1) * (7 - a)) / 7;
        const std::uint32_t b = ((x.b >> 1) * a + (y.b >> 1) * (7 - a)) / 7;
        return table[r << 10 | g << 5 | b];
    }

    // A lightable colour scaled by amount / 128 (0 to 128); other colours come back unchanged.
    std::uint8_t lighten(std::uint8_t c, std::uint32_t amount) const {
        if (!is_lightable(c)) return c;
        TASSERT(amount <= 128);
        const Rgb18 x = colors[c];
        const std::uint32_t r = ((x.r >> 1) * amount) >> 7;
        const std::uint32_t g = ((x.g >> 1) * amount) >> 7;
        const std::uint32_t b = ((x.b >> 1) * amount) >> 7;
        return table[r << 10 | g << 5 | b];
    }
};

}  // namespace tessarin::graphics::color
