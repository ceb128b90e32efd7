#pragma once

// The square-tile grid of floors and roofs. Square tile (x, y) has its floor image's top-left
// corner at the anchor of hex (2x, 2y) and covers hexes (2x - 1 .. 2x, 2y .. 2y + 1).

#include "graphics/geometry/point.hpp"

namespace tessarin::graphics::geometry::sqr {

// Top-left corner of the floor image of tile `t`, relative to the origin.
Point to_screen(Point t);

// The range of tiles that cover screen rectangle `screen` for an origin (right and bottom
// exclusive); may reach outside the grid.
Rect screen_rect_to_sqr_rect(const Rect& screen, Point origin);

// The tile that holds hex `h`.
Point from_hex(Point h);

}  // namespace tessarin::graphics::geometry::sqr
