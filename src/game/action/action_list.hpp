#pragma once

// What the player can do with an object: the rows of its action menu and the action a short
// click runs.

#include <optional>
#include <span>
#include <vector>

#include "asset/proto/proto.hpp"
#include "game/object/objects.hpp"
#include "game/script/scripts.hpp"
#include "game/ui/action_menu/menu.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::action {

using ui::action_menu::Action;

// The object's actions in menu order, by the kind of its frame id, with Cancel at the end; empty
// for kinds that offer nothing (Misc, heads, interface art). A critter other than the player
// needs a position, and so does the player then (the push test).
std::vector<Action> action_list(const object::Objects& objects, util::Handle obj, const script::Scripts& scripts);

// Whether the object menus offer Use for an object of the prototype: it can be used or is a
// container item, and it is none of the few items that are never used.
bool is_usable(const asset::proto::Proto& proto);

// The action a short click runs: the list's first; none for an empty list.
inline std::optional<Action> first_action(std::span<const Action> actions) {
    if (actions.empty()) return std::nullopt;
    return actions.front();
}

// One menu row per action, each emitting ActionMenu {action}.
std::vector<ui::action_menu::Entry> menu_entries(std::span<const Action> actions);

}  // namespace tessarin::game::action
