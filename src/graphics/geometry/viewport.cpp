/*
 * Recentres the map by moving only the origin: rect (0, 0, 640, 480) with a hex centre at (16, 8)
 * gives origin (304, 232).
 */
#include "graphics/geometry/viewport.hpp"

#include "graphics/geometry/hex.hpp"

namespace tessarin::graphics::geometry {

void Viewport::center_on_hex(Point h) {
    const Point c = hex::center_to_screen(h);
    origin.x = rect.left + rect.width() / 2 - c.x;
    origin.y = rect.top + rect.height() / 2 - c.y;
}

}  // namespace tessarin::graphics::geometry
