/*
 * Formats the overlay text from a DebugInfo snapshot and draws it with a fixed font and fixed
 * colours. Each point is shown as its coordinates plus a linear index into its grid. The square is
 * derived from the hex only when the mouse is over one.
 */
#include "app/debug_overlay.hpp"

#include <fmt/format.h>

#include "graphics/font/font.hpp"
#include "graphics/geometry/sqr.hpp"
#include "graphics/render/renderer.hpp"

namespace tessarin::app {
namespace {

using graphics::geometry::Point;

// The square grid is fixed at 100 x 100.
constexpr std::int32_t kSquares = 100;

// Hexes and squares count from the right of each row.
std::string index_text(Point p, std::int32_t width, std::int32_t height) {
    // The (-1, -1) placeholder fails the first test, so it reads N/A.
    if (p.x < 0 || p.x >= width || p.y < 0 || p.y >= height) return "N/A";
    // The row times the width plus the column counted from the right, computed in 64 bits so the
    // product cannot overflow. For example, on a 200-wide grid the point (0, 1) gives 200 + 199 =
    // 399.
    return fmt::format("{}", std::int64_t{p.y} * width + (width - 1 - p.x));
}

}  // namespace

std::string debug_text(const DebugInfo& info) {
    const Point hex = info.mouse_hex.value_or(Point{-1, -1});
    // Without a mouse hex the square takes the same placeholder, so both index columns read N/A.
    const Point square = info.mouse_hex ? graphics::geometry::sqr::from_hex(hex) : Point{-1, -1};
    return fmt::format(
        "mouse: {}, {}\nmouse hex: {}, {} ({})\nmouse sqr: {}, {} ({})\ndude pos: {}, {} ({}) {}\nambient: 0x{:x}\n"
        "paused: {}",
        info.mouse.x, info.mouse.y, hex.x, hex.y, index_text(hex, info.grid_width, info.grid_height), square.x,
        square.y, index_text(square, kSquares, kSquares), info.dude_hex.x, info.dude_hex.y,
        index_text(info.dude_hex, info.grid_width, info.grid_height), info.dude_direction, info.ambient_light,
        info.frozen);
}

void draw_debug_text(graphics::render::Renderer& renderer, std::string_view text) {
    namespace font = graphics::font;
    // Rgb15 channels run from 0 to 31, so {0, 31, 0} is the brightest green.
    constexpr graphics::color::Rgb15 kGreen{0, 31, 0}, kBlack{0, 0, 0};
    font::DrawOptions options;
    options.horz_align = font::HorzAlign::Left;
    options.vert_align = font::VertAlign::Top;
    options.bg_color = kBlack;
    options.outline = graphics::render::OutlineColor{graphics::render::OutlineColor::Solid{kBlack}};
    // A missing font draws nothing, with one warning, as for any text.
    renderer.draw_text(text, 2, 1, font::FontKey{1, font::FontKind::Aaf}, kGreen, options);
}

}  // namespace tessarin::app
