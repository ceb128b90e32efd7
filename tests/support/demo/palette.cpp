/*
 * Lays out and writes the palette file. Each ramp in kRamps takes a run of consecutive indices
 * starting at 1, and its shades are interpolated from dark through mid to light. Index 255 is
 * white. The PaletteBuilder turns these into the full palette and its table, and indices 229 to
 * 254 are then overwritten with the colours the standard overlay starts them with. shade and tone
 * work out indices from the same layout, so they always agree with the file.
 */
#include "support/demo/palette.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "graphics/color/palette/overlay.hpp"
#include "support/palette_builder.hpp"
#include "support/palette_file.hpp"

namespace tessarin::test::demo {
namespace {

using graphics::color::Rgb18;

struct Rgb {
    double r, g, b;
};

// A ramp from `dark` through `mid` (at 60 %) to `light`, in 6-bit channels.
struct RampDef {
    int size;
    Rgb dark, mid, light;
};

// The order must match the Ramp enumerators, because def and first_index index this array by the
// enumerator's value.
constexpr std::array<RampDef, 14> kRamps = {{
    {32, {0, 0, 0}, {37.2, 37.2, 37.2}, {62, 62, 62}},  // Grey: level g is (2g, 2g, 2g)
    {24, {3, 8, 2}, {20, 38, 9}, {42, 56, 22}},   // Grass
    {16, {2, 8, 5}, {10, 30, 12}, {32, 50, 24}},  // Leaf
    {20, {8, 4, 1}, {34, 21, 9}, {54, 40, 22}},   // Wood
    {12, {16, 8, 4}, {48, 32, 22}, {62, 50, 40}},  // Skin
    {16, {2, 3, 10}, {12, 20, 44}, {38, 46, 62}},  // Blue
    {16, {10, 2, 2}, {44, 10, 8}, {62, 38, 32}},   // Red
    {16, {12, 4, 2}, {44, 18, 10}, {60, 36, 24}},  // Roof
    {24, {4, 4, 3}, {28, 27, 20}, {54, 52, 42}},   // Panel
    {16, {14, 8, 0}, {50, 38, 6}, {63, 61, 38}},   // Gold
    {16, {10, 7, 4}, {38, 30, 18}, {56, 48, 34}},  // Dirt
    {8, {0, 12, 0}, {0, 40, 0}, {0, 63, 0}},       // Green
    {8, {12, 0, 0}, {40, 0, 0}, {63, 0, 0}},       // Scarlet
    {4, {0, 0, 24}, {0, 0, 44}, {0, 0, 63}},       // Azure
}};

constexpr std::uint8_t kFirstCycling = 229;
constexpr std::uint8_t kLastCycling = 254;

const RampDef& def(Ramp ramp) { return kRamps[static_cast<std::size_t>(ramp)]; }

// Ramps lie one after another from index 1.
int first_index(Ramp ramp) {
    // Each ramp starts after the sizes of all ramps before it. Grey takes 1..32, so Grass starts
    // at 1 + 32 = 33 and Leaf at 33 + 24 = 57.
    int first = 1;
    for (std::size_t r = 0; r < static_cast<std::size_t>(ramp); ++r) first += kRamps[r].size;
    return first;
}

Rgb lerp(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb18 color_of(const RampDef& d, int level) {
    // t runs from 0 at the darkest level to 1 at the lightest. A one-shade ramp takes its light
    // colour rather than dividing by zero.
    const double t = d.size == 1 ? 1.0 : static_cast<double>(level) / (d.size - 1);
    // Grey at level 31 gives t = 1, so the colour is light (62, 62, 62). Grey at level 0 gives
    // dark (0, 0, 0).
    const Rgb c = t < 0.6 ? lerp(d.dark, d.mid, t / 0.6) : lerp(d.mid, d.light, (t - 0.6) / 0.4);
    const auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 63L)); };
    return Rgb18(channel(c.r), channel(c.g), channel(c.b));
}

}  // namespace

int ramp_size(Ramp ramp) { return def(ramp).size; }

std::uint8_t shade(Ramp ramp, int level) {
    // Levels out of range clamp to the ramp's ends. shade(Grass, 99) gives 33 + 23 = 56.
    return static_cast<std::uint8_t>(first_index(ramp) + std::clamp(level, 0, def(ramp).size - 1));
}

std::uint8_t tone(Ramp ramp, double t) {
    // The fraction is rounded to the nearest level. For Grass, t = 0.5 gives lround(11.5) = 12,
    // which is index 45.
    return shade(ramp, static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * (def(ramp).size - 1))));
}

std::vector<std::uint8_t> palette_file() {
    // The ramps add up to 228 shades, so they end exactly at 228. 1 + 228 = 229 just passes this
    // check, and growing any ramp would fail the build.
    static_assert([] {
        int total = 0;
        for (const RampDef& d : kRamps) total += d.size;
        return 1 + total <= kFirstCycling;
    }());
    PaletteBuilder builder;
    for (std::size_t r = 0; r < kRamps.size(); ++r) {
        const auto ramp = static_cast<Ramp>(r);
        for (int level = 0; level < kRamps[r].size; ++level) builder.color(shade(ramp, level), color_of(kRamps[r], level));
    }
    builder.color(kWhite, Rgb18(63, 63, 63));
    const graphics::color::Palette built = builder.build();

    PaletteFileWriter file;
    // All 256 built colours are written first, so the cycling range written next replaces whatever
    // the builder gave those indices.
    for (std::size_t i = 0; i < 256; ++i) {
        const Rgb18 c = built.colors[i];
        file.entry(static_cast<std::uint8_t>(i), c.r, c.g, c.b);
    }
    // Cycling entries get the colour they start with; the table never names them.
    const auto overlay = graphics::color::palette::PaletteOverlay::standard();
    // Only indices for which the overlay returns a colour are written again. Any others keep the
    // builder's colour.
    for (std::uint32_t i = kFirstCycling; i <= kLastCycling; ++i) {
        if (const auto c = overlay.color(static_cast<std::uint8_t>(i))) file.entry(static_cast<std::uint8_t>(i), c->r, c->g, c->b);
    }
    // The table is copied key by key after the colours, in key order.
    for (std::size_t key = 0; key < built.table.size(); ++key) file.table_entry(static_cast<std::uint16_t>(key), built.table[key]);
    return file.bytes();
}

}  // namespace tessarin::test::demo
