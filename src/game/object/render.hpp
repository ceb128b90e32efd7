#pragma once

// What the object table's drawing and hit testing take and give besides the table itself.

#include "asset/frame/id.hpp"
#include "graphics/geometry/point.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::object {

// The see-through hole around the player: walls and scenery in front of it are faded out through
// the first frame of `fid`, centred on the centre of hex `pos`.
struct Egg {
    asset::frame::FrameId fid;
    graphics::geometry::Point pos;
};

// One object under a screen point.
struct Hit {
    util::Handle object;
    // It carries a translucency and not TransNone.
    bool translucent = false;
    // The point lies in the part of a wall or scenery object that the egg opens.
    bool see_through = false;

    constexpr bool operator==(const Hit&) const = default;
};

}  // namespace tessarin::game::object
