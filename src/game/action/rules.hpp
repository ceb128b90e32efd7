#pragma once

// Small questions about objects that several actions ask.

#include "game/object/objects.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::action {

// A critter whose damage flags hold Dead.
bool is_dead(const object::Object& obj);
// A critter knocked out and down at once, or showing one of the falling animations.
bool is_lying(const object::Object& obj);
// The player object; a table without one is a broken invariant (no map is loaded).
util::Handle player_of(const object::Objects& objects);

}  // namespace tessarin::game::action
