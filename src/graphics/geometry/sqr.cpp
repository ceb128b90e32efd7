/*
 * Converts between square tiles, hexes and screen pixels with fixed linear formulas, worked in
 * 64-bit arithmetic and narrowed to 32 bits only at the end.
 */
#include "graphics/geometry/sqr.hpp"

#include "graphics/geometry/grid_math.hpp"
#include "graphics/geometry/hex.hpp"

namespace tessarin::graphics::geometry::sqr {

namespace {
std::int32_t floor_div32(std::int64_t a, std::int64_t b) { return static_cast<std::int32_t>(floor_div(a, b)); }
}  // namespace

Point to_screen(Point t) {
    // Tile (1, 0) lands at (48, -12) from the origin, and tile (0, 1) lands at (32, 24).
    return {static_cast<std::int32_t>(48 * std::int64_t{t.x} + 32 * std::int64_t{t.y}),
            static_cast<std::int32_t>(24 * std::int64_t{t.y} - 12 * std::int64_t{t.x})};
}

Rect screen_rect_to_sqr_rect(const Rect& screen, Point origin) {
    const std::int64_t l = std::int64_t{screen.left} - origin.x;
    const std::int64_t t = std::int64_t{screen.top} - origin.y;
    // Right and bottom are exclusive, so the last covered pixel is one less; the +1 on the results
    // makes the tile range exclusive again.
    const std::int64_t r = std::int64_t{screen.right} - 1 - origin.x;
    const std::int64_t b = std::int64_t{screen.bottom} - 1 - origin.y;
    return {
        floor_div32(3 * l - 4 * b + 48, 192),
        floor_div32(l + 4 * t - 48, 128),
        floor_div32(3 * r - 4 * t + 48, 192) + 1,
        floor_div32(r + 4 * b - 48, 128) + 1,
    };
}

Point from_hex(Point h) {
    // The hex's screen anchor goes through the inverse of to_screen, which has divisors 192 and
    // 128, with small offsets before the division.
    const Point a = hex::to_screen(h);
    return {floor_div32(3 * (std::int64_t{a.x} + 32) - 4 * std::int64_t{a.y} + 8, 192),
            floor_div32(std::int64_t{a.x} + 4 * std::int64_t{a.y} + 24, 128)};
}

}  // namespace tessarin::graphics::geometry::sqr
