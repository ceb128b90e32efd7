#pragma once

// Places on demo1's screen while the camera stands where the map starts it (centred on the
// entrance), and the checks that the window tests make on them in a frame read back from the
// window or the screen. Pure geometry, so a test of the program as a subprocess can use them
// too.

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "game/world/world.hpp"
#include "graphics/color/palette.hpp"
#include "graphics/geometry/sqr.hpp"
#include "graphics/geometry/viewport.hpp"
#include "support/demo/ids.hpp"
#include "support/demo/palette.hpp"
#include "support/rgb_image.hpp"
#include "util/fatal.hpp"

namespace tessarin::test {

using graphics::geometry::Point;
using graphics::geometry::Rect;

inline graphics::geometry::Viewport demo1_start_view() {
    graphics::geometry::Viewport view{game::world::World::kViewRect, {0, 0}};
    view.center_on_hex(demo::kDemo1Entrance);
    return view;
}

// A box in the middle of the floor image of square tile `tile`, drawn `lift` pixels up.
inline Rect tile_middle(Point tile, std::int32_t lift = 0) {
    const Point corner = graphics::geometry::sqr::to_screen(tile);
    const Point origin = demo1_start_view().origin;
    const std::int32_t x = origin.x + corner.x + 40, y = origin.y + corner.y + 18 - lift;
    return {x - 12, y - 5, x + 12, y + 5};
}

// Grass in the lower left of the view, out of the lamp's reach and away from every object, the
// mouse cursor and the player.
inline Rect grass_patch() { return tile_middle({47, 57}); }
// The house's roof near the top edge, where the world shows grass while roofs are off.
inline Rect roof_patch() { return tile_middle({51, 50}, game::world::World::kRoofHeight); }
// The interface bar's window under the view (the screen's last row is not the bar's).
inline constexpr Rect kBar{0, 379, 640, 479};
// The bar's button that opens the inventory, and the inventory screen's done button.
inline constexpr Point kInventoryButton{227, 430};
inline constexpr Point kInventoryDone{524, 337};
// The pitch of the inventory screen's list of carried items: rows of 40 pixels, 10 between.
inline constexpr std::int32_t kInventoryRowPitch = 50;
// The bar's round knob that opens the knackbook, and the middle of the knackbook's skill button
// in row `row` (0 at the top, in the order of game::knackbook::kSkills).
inline constexpr Point kKnackbookKnob{534, 395};
inline constexpr Point knackbook_row(std::size_t row) { return {524, 64 + 27 * static_cast<std::int32_t>(row)}; }

// The screen colours of a ramp of the demo palette.
inline std::vector<Rgb8> ramp_colours(demo::Ramp ramp) {
    const auto palette = graphics::color::Palette::read(demo::palette_file());
    if (!palette) util::fatal(palette.error().message);
    std::vector<Rgb8> out;
    for (int level = 0; level < demo::ramp_size(ramp); ++level) {
        const auto c = palette->colors[demo::shade(ramp, level)];
        out.push_back({static_cast<std::uint8_t>(c.r << 2), static_cast<std::uint8_t>(c.g << 2),
                       static_cast<std::uint8_t>(c.b << 2)});
    }
    return out;
}

// How many pixels of the box show one of `colours`.
inline int count_colours(const RgbImage& frame, const Rect& box, const std::vector<Rgb8>& colours) {
    int n = 0;
    for (std::int32_t y = box.top; y < box.bottom; ++y)
        for (std::int32_t x = box.left; x < box.right; ++x)
            if (std::ranges::find(colours, frame.at(x, y)) != colours.end()) ++n;
    return n;
}

inline bool same_in(const RgbImage& a, const RgbImage& b, const Rect& box) {
    for (std::int32_t y = box.top; y < box.bottom; ++y)
        for (std::int32_t x = box.left; x < box.right; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

// Whether every pixel of the box is darker in `after` and pixels of one colour before share one
// colour after: the light fell by the same amount all over the box.
inline bool darker_evenly(const RgbImage& before, const RgbImage& after, const Rect& box) {
    const auto key = [](Rgb8 c) { return c.r << 16 | c.g << 8 | c.b; };
    const auto sum = [](Rgb8 c) { return c.r + c.g + c.b; };
    std::map<int, Rgb8> became;
    for (std::int32_t y = box.top; y < box.bottom; ++y) {
        for (std::int32_t x = box.left; x < box.right; ++x) {
            const Rgb8 old = before.at(x, y), now = after.at(x, y);
            if (sum(now) >= sum(old)) return false;
            if (became.try_emplace(key(old), now).first->second != now) return false;
        }
    }
    return true;
}

}  // namespace tessarin::test
