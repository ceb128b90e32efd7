#pragma once

// The game state's answers to the world view's object picks, to the rows of the action menu it
// opened on an object, and to the skill-use screen's commands.

#include <optional>

#include "game/action/action_list.hpp"
#include "game/action/context.hpp"
#include "game/knackbook/command.hpp"
#include "game/script/scripts.hpp"
#include "ui/command.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::action {

// The action menu open on an object.
struct OpenActionMenu {
    util::Handle menu;
    util::Handle object;
};

// What the picks remember from one command to the next.
struct PickState {
    // The object the pointer last moved onto.
    std::optional<util::Handle> hovered;
    std::optional<OpenActionMenu> action_menu;
};

// The widgets and scripts the dispatch reads besides the action context.
struct Dispatch {
    const ActionContext& ctx;
    PickState& state;
    const script::Scripts& scripts;
    util::Handle world_view;
};

// Hover writes the object's look text once per new object, a click runs its first action, a
// long press opens its action menu beside the pointer, a skill-target pick uses the skill on it.
// While a menu is open the world view shows no action icon. A pick of an object that is gone (a
// press held across a map switch) is ignored with a warning.
void handle_object_pick(const Dispatch& d, const tessarin::ui::UiCommandData::ObjectPick& pick);

// Runs the chosen row's action on the menu's object, then closes the menu. Fatal without an open
// menu.
void handle_action_menu(const Dispatch& d, Action action);

// Closes the open action menu, if any, as choosing a row would; a map switch must not leave one
// open over objects that are gone.
void close_action_menu(tessarin::ui::Ui& ui, PickState& state);

// Show opens the screen without a target; Hide closes it; UseSkill closes it and uses the skill
// on its target or, without one, makes the world view's next object click choose the target.
// Hide and UseSkill while the screen is closed (an earlier click of the same frame closed it)
// are ignored with a warning.
void handle_knackbook(const Dispatch& d, const knackbook::KnackbookCommand& command);

}  // namespace tessarin::game::action
