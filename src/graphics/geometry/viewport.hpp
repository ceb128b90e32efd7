#pragma once

// The part of the screen that shows the map, and where the map lies in it.

#include "graphics/geometry/point.hpp"

namespace tessarin::graphics::geometry {

struct Viewport {
    Rect rect;      // screen area that shows the map
    Point origin;   // screen position of the anchor of hex (0, 0) (and of square tile (0, 0))

    // Moves the origin so that the centre of hex `h` lies at the middle of `rect`.
    void center_on_hex(Point h);

    bool operator==(const Viewport&) const = default;
};

}  // namespace tessarin::graphics::geometry
