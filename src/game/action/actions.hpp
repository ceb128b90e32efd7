#pragma once

// What the player's choices do: the action-menu actions on an object, skills used on a target,
// talking, and the skill-use screen. Actions that need the player beside the object start a
// chain for the player (a walk or run there, the hand animation, an event the game update
// handles); each new one replaces the player's earlier work.

#include <optional>

#include "asset/enums.hpp"
#include "game/action/action_list.hpp"
#include "game/action/context.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::action {

// Look, rotate, talk, use or use skill on the object, by the player. Cancel, Extra2 and Push do
// nothing; Extra1 and Unload are never offered for objects (fatal).
void execute_object_action(const ActionContext& ctx, util::Handle obj, Action action);

// Opens the skill-use screen with the player's skill values; its skill buttons carry `target`.
void show_knackbook(const ActionContext& ctx, std::optional<util::Handle> target);

// The player goes to the target and uses one of the screen's skills on it. Lockpick only works
// on items and scenery; Sneak does nothing; a skill the screen does not offer is fatal.
void use_skill_on(const ActionContext& ctx, asset::Skill skill, util::Handle target);

// Within 8 hexes and sight, every object's work stops and the target's talk procedure runs (it
// may open a dialogue and wait for the player); otherwise message 2000 of "game/misc.msg".
void talk(const ActionContext& ctx, util::Handle talker, util::Handle target);

}  // namespace tessarin::game::action
