#pragma once

// Looking at objects: the description of the look action and the short look text of hovering,
// each offered first to the object's script.

#include <string>
#include <vector>

#include "game/action/context.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::action {

// The description lines of `obj` as `viewer` sees it, possibly none: none for a dead viewer, a
// floor tile, a dead critter, or when the object's description procedure overrides; otherwise
// the prototype's description, or message 493 of "game/proto.msg" without a proper one.
std::vector<std::string> describe_object(const ActionContext& ctx, util::Handle viewer, util::Handle obj);

// Writes the player's look text of `obj` to the message panel, unless its look procedure
// overrides: message 490 of "game/proto.msg" with the object's name (491 or 492 for a dead
// critter). Nothing for a dead player, a floor tile, an object without a prototype or name, or
// a missing message. Needs the player.
void look_at_object(const ActionContext& ctx, util::Handle obj);

}  // namespace tessarin::game::action
