#pragma once

// Doors: what the default use does with one, and the change of state at the end of its
// animation.

#include <cstdint>

#include "game/object/objects.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::action {

// What using a door does when its script leaves it to the default.
enum class DoorUse : std::uint8_t {
    Stay,     // shown closed yet marked open: nothing to do
    Open,     // closed: it opens
    Close,    // open: it closes
    Blocked,  // open, with something standing in the doorway
    Locked,   // closed and locked: it stays shut
};

// Decided by the shown frame (0 is closed), the door's flags and what stands in its hex. The
// object must be a door on the map.
DoorUse default_door_use(const object::Objects& objects, util::Handle door);

// The door becomes open or closed: its Open flag, whether it lets walkers, light and shots
// through, its last or first frame, and the light grid rebuilt. Locked and Jammed stay. An
// object that is not a door is a broken invariant.
void set_door_state(object::Objects& objects, util::Handle door, bool open);

}  // namespace tessarin::game::action
