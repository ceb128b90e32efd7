/*
 * Reads and changes a door's open state. default_door_use decides from the shown frame, the door
 * flags and any blocker in its hex. set_door_state writes the Open flag and passability, then sets
 * the frame and rebuilds the lights.
 */
#include "game/action/door.hpp"

#include "asset/flags.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::action {

namespace {

using asset::DoorFlag;
using asset::DoorFlags;
using asset::Flag;
using asset::Flags;

// What an open door lets through.
constexpr Flags kPassable{Flag::NoBlock, Flag::LightThru, Flag::ShootThru};
// What closing a door keeps of its flags.
constexpr DoorFlags kLockState{DoorFlag::Locked, DoorFlag::Jammed};

// Serves both const and mutable objects, so both functions share the not-a-door check.
template <typename Obj>
auto& door_of(Obj& obj, util::Handle h) {
    auto* door = obj.door();
    if (!door) util::fatalf("{} is not a door", h);
    return *door;
}

}  // namespace

DoorUse default_door_use(const object::Objects& objects, util::Handle h) {
    const auto obj = objects.get(h);
    const DoorFlags flags = door_of(*obj, h).flags;
    if (obj->frame_idx == 0) {
        if (flags.contains(DoorFlag::Open)) return DoorUse::Stay;
        return flags.contains(DoorFlag::Locked) ? DoorUse::Locked : DoorUse::Open;
    }
    if (!obj->pos) util::fatalf("door {} has no position", h);
    // Any blocker found in the door's hex stops it from closing.
    return objects.blocker_at(*obj->pos, std::nullopt) ? DoorUse::Blocked : DoorUse::Close;
}

void set_door_state(object::Objects& objects, util::Handle h, bool open) {
    {
        auto obj = objects.get_mut(h);
        auto& flags = door_of(*obj, h).flags;
        if (open) {
            flags.insert(DoorFlag::Open);
            obj->flags.insert(kPassable);
        } else {
            flags &= kLockState;
            obj->flags.remove(kPassable);
        }
    }
    objects.set_frame(h, open, 0);
    objects.reset_lights();
}

}  // namespace tessarin::game::action
