#pragma once

// What the game update does with the use and use-skill requests that end the player's action
// chains: the target's script first, then the built-in defaults.

#include "asset/enums.hpp"
#include "game/action/context.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::action {

// The user uses the target from next to it (message 2000 of "game/misc.msg" from farther or
// without a position). Only scenery can be used: a door opens or closes unless its script
// overrides, other scenery is left to its use procedure.
void handle_use(const ActionContext& ctx, util::Handle user, util::Handle target);

// A skill used on the target: the jam test for the player, the target's use-skill procedure, and
// without an override the skill's default. A user or target without a position is out of reach
// (message 2000 of "game/misc.msg").
void handle_use_skill(const ActionContext& ctx, asset::Skill skill, util::Handle user, util::Handle target);

// What a skill does when the target's script leaves it to the default.
void default_use_skill(const ActionContext& ctx, asset::Skill skill, util::Handle target);

}  // namespace tessarin::game::action
