#include "graphics/geometry/viewport.hpp"

#include "graphics/geometry/hex.hpp"

namespace tessarin::graphics::geometry {

void Viewport::center_on_hex(Point h) {
    const Point a = hex::to_screen(h);
    origin.x = rect.left + rect.width() / 2 - (a.x + 16);
    origin.y = rect.top + rect.height() / 2 - (a.y + 8);
}

}  // namespace tessarin::graphics::geometry
