#pragma once

// A palette built in code: the entries a test names, and a colour table that maps every 5-bit
// colour to the nearest named entry (ties to the lowest index), as a real palette file does.
// Entries whose 5-bit colours differ are therefore their own table entries.

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "graphics/color/palette.hpp"

namespace tessarin::test {

class PaletteBuilder {
public:
    // Entry `index` gets colour `c` (6-bit channels); unnamed entries stay black, unlit and
    // out of the table.
    PaletteBuilder& color(std::uint8_t index, graphics::color::Rgb18 c, bool lightable = true);
    // Entries first..first+31 get the greys whose 5-bit level is 0..31 (6-bit level 2 x g).
    PaletteBuilder& grey_ramp(std::uint8_t first, bool lightable = true);

    graphics::color::Palette build() const;

private:
    std::optional<graphics::color::Rgb18> named_[256];
    bool lightable_[256] = {};
};

// Index of the grey of 5-bit level g in a palette whose grey ramp starts at `first`.
inline std::uint8_t grey(std::uint8_t first, std::uint32_t g) { return static_cast<std::uint8_t>(first + g); }

}  // namespace tessarin::test
