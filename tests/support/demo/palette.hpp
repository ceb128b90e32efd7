#pragma once

// The demo world's palette: colour ramps for the materials of the world and the interface, each
// running from near black to its lightest shade, so that light and shadow find a nearby colour
// of the same material. Indices 229 to 254 cycle their colours when shown; the ramps and the
// colour table leave them out, so no art and no colour arithmetic ever lands on them.

#include <cstdint>
#include <vector>

namespace tessarin::test::demo {

enum class Ramp : std::uint8_t {
    Grey,   // stone, metal, text greys
    Grass,
    Leaf,   // tree crowns
    Wood,
    Skin,
    Blue,   // cloth
    Red,    // cloth
    Roof,   // fired clay
    Panel,  // interface metal
    Gold,   // interface highlights, lamp light
    Dirt,
    Green,  // pure greens of screen text
    Scarlet,  // pure reds of warnings
    Azure,  // pure blues
};

// The number of shades of a ramp.
int ramp_size(Ramp ramp);
// Shade `level` of a ramp, clamped to 0 (darkest) .. ramp_size - 1 (lightest).
std::uint8_t shade(Ramp ramp, int level);
// The shade at fraction `t` (0 darkest, 1 lightest) of a ramp.
std::uint8_t tone(Ramp ramp, double t);

// Index 0: transparent in art. 255: white.
inline constexpr std::uint8_t kClear = 0;
inline constexpr std::uint8_t kWhite = 255;

// The bytes of "color.pal".
std::vector<std::uint8_t> palette_file();

}  // namespace tessarin::test::demo
