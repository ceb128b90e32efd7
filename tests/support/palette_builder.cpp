/*
 * Records the entries a test names, then build copies them into a Palette. It fills the colour
 * table by a nearest-colour search that considers named entries only.
 */
#include "support/palette_builder.hpp"

#include <limits>

namespace tessarin::test {

using graphics::color::Palette;
using graphics::color::Rgb18;

PaletteBuilder& PaletteBuilder::color(std::uint8_t index, Rgb18 c, bool lightable) {
    named_[index] = c;
    lightable_[index] = lightable;
    return *this;
}

PaletteBuilder& PaletteBuilder::grey_ramp(std::uint8_t first, bool lightable) {
    for (std::uint32_t g = 0; g < 32; ++g) {
        // Using 2g as the 6-bit level makes halving give exactly g; first + g wraps past 255
        // because of the 8-bit cast.
        color(static_cast<std::uint8_t>(first + g), Rgb18(2 * g, 2 * g, 2 * g), lightable);
    }
    return *this;
}

Palette PaletteBuilder::build() const {
    Palette p;
    for (std::size_t i = 0; i < 256; ++i) {
        if (!named_[i]) continue;
        p.colors[i] = *named_[i];
        p.flags[i] = lightable_[i] ? 1 : 0;
    }
    for (std::uint32_t key = 0; key < Palette::kTableSize; ++key) {
        // Each key packs 5-bit channels as r << 10 | g << 5 | b, so key 0x7FFF is white. Named
        // 6-bit channels are halved before the squared distance is taken.
        const int r = static_cast<int>(key >> 10), g = static_cast<int>(key >> 5 & 31), b = static_cast<int>(key & 31);
        int best = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < 256; ++i) {
            if (!named_[i]) continue;
            const int dr = (named_[i]->r >> 1) - r, dg = (named_[i]->g >> 1) - g, db = (named_[i]->b >> 1) - b;
            const int d = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the lowest index on ties. If no entry is named, every
            // table byte keeps the Palette's initial value.
            if (d < best) {
                best = d;
                p.table[key] = static_cast<std::uint8_t>(i);
            }
        }
    }
    return p;
}

}  // namespace tessarin::test
