#pragma once

// Conversions between the hex grid, tile numbers and the screen. The grid is isometric: a step
// along x moves a hex alternately 32 px right (even to odd column) and 16 px right, 12 px up (odd
// to even); a step along y moves it 16 px right and 12 px down. A hex's screen position is its
// anchor; its centre is 16 px right of and 8 px below the anchor.
//
// Every function is pure integer arithmetic (hex::direction alone uses one atan2), safe for any
// 32-bit input: intermediate values are computed in 64 bits. Odd and even always mean the lowest
// bit, so column -1 is odd.

#include <cstdint>
#include <optional>

#include "graphics/geometry/direction.hpp"
#include "graphics/geometry/point.hpp"

namespace tessarin::graphics::geometry::hex {

// Screen offset of the anchor of hex `h`, relative to the origin (the anchor of hex (0, 0)).
// Points far off any grid wrap to 32 bits.
Point to_screen(Point h);

// Screen offset of the centre of hex `h`: its anchor plus (16, 8).
Point center_to_screen(Point h);

// The hex under screen point `screen` when hex (0, 0) is anchored at `origin`. Any integers may
// come back, also outside the grid.
Point from_screen(Point origin, Point screen);

// The hex of tile number `n` (>= 0) on a grid `width` wide. The x axis is mirrored: on a grid 200
// wide tile 0 is (199, 0) and tile 199 is (0, 0). There is no bound test on the height. A width
// of 0 or a negative number is fatal.
Point from_linear(std::int32_t width, std::int32_t n);
// The inverse of from_linear, y * width + (width - 1 - x). Only meaningful for a point on the grid;
// callers map other points to no number.
std::int32_t to_linear(std::int32_t width, Point h);

// The neighbour of `h` in direction `d`; the step depends on the parity of h.x. No grid test.
Point neighbour(Point h, Direction d);

// The hex `n` steps from `h` in direction `d`, or none when it lies outside 0 <= x < width,
// 0 <= y < height. Hexes on the way are not tested: a walk may leave the grid and come back.
// Constant time for every n.
std::optional<Point> go(std::int32_t width, std::int32_t height, Point h, Direction d, std::uint32_t n);

// The direction from `from` toward `to` by the screen angle between the two hexes. Precondition:
// from != to (a hex has no direction to itself); equal points are a fatal error, so callers
// decide the equal case first.
Direction direction(Point from, Point to);

// The number of steps of the walk that repeatedly steps in direction(current, to) until it
// reaches `to`; 0 for equal points. Constant time (the walk always takes a shortest route, so this
// is the hex-grid distance). Saturates at the largest 32-bit number for points that far apart.
std::uint32_t distance(Point from, Point to);

// The hexes that a screen-space straight line from the centre of `from` toward the centre of
// `to` passes, starting with `from`. Consecutive items are neighbours. The sequence has no end:
// it passes `to` and goes on; the caller stops.
class LineIter {
public:
    // Precondition: from != to (fatal otherwise).
    LineIter(Point from, Point to);

    Point next();

private:
    std::int64_t px_, py_;
    Point hex_;
    std::int64_t adx_, ady_;
    std::int32_t sx_, sy_;
    std::int64_t error_;
    bool first_ = true;
};

// The range of hexes that cover screen rectangle `screen` when hex (0, 0) is anchored at `origin`
// (right and bottom exclusive); may reach outside the grid.
Rect screen_rect_to_hex_rect(const Rect& screen, Point origin);

}  // namespace tessarin::graphics::geometry::hex
