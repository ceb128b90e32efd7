#pragma once

// What widgets hand to the game state. Widgets never act on the game themselves: they queue
// `UiCommand`s, and the frame loop passes each to the game state once per frame, in order.

#include <cstdint>
#include <variant>

#include "asset/enums.hpp"
#include "game/inventory/command.hpp"
#include "game/knackbook/command.hpp"
#include "game/ui/action_menu/action.hpp"
#include "game/ui/move_window/command.hpp"
#include "graphics/geometry/point.hpp"
#include "util/slot_map.hpp"

namespace tessarin::ui {

// Why the world view picked an object.
struct ObjectPickKind {
    // The view is choosing the target of this skill.
    struct Skill {
        asset::Skill skill = asset::Skill::SmallGuns;
        bool operator==(const Skill&) const = default;
    };
    // The pointer moved onto or over the object.
    struct Hover {
        bool operator==(const Hover&) const = default;
    };
    // A short click.
    struct Default {
        bool operator==(const Default&) const = default;
    };
    // A press held long enough to ask for the action menu.
    struct ActionMenu {
        bool operator==(const ActionMenu&) const = default;
    };

    std::variant<Skill, Hover, Default, ActionMenu> kind;

    bool operator==(const ObjectPickKind&) const = default;
};

struct UiCommandData {
    struct ObjectPick {
        util::Handle object;  // of the object table
        ObjectPickKind kind;
        bool operator==(const ObjectPick&) const = default;
    };
    // walk = false asks for a path preview, walk = true for walking there.
    struct HexPick {
        graphics::geometry::EPoint pos;
        bool walk = false;
        bool operator==(const HexPick&) const = default;
    };
    // A row of a world action menu was chosen.
    struct ActionMenu {
        game::ui::action_menu::Action action = game::ui::action_menu::Action::Cancel;
        bool operator==(const ActionMenu&) const = default;
    };
    // The option line at `index` of the dialogue's options panel was clicked.
    struct DialogOption {
        std::uint32_t index = 0;
        bool operator==(const DialogOption&) const = default;
    };
    // A screen-edge strip asks to scroll; the command's source tells which strip.
    struct EdgeScroll {
        bool operator==(const EdgeScroll&) const = default;
    };

    std::variant<ObjectPick, HexPick, ActionMenu, DialogOption, EdgeScroll, game::knackbook::KnackbookCommand,
                 game::inventory::InventoryCommand, game::ui::move_window::MoveWindowCommand>
        kind;

    bool operator==(const UiCommandData&) const = default;
};

struct UiCommand {
    UiCommandData data;
    // The widget that emitted it.
    util::Handle source;

    bool operator==(const UiCommand&) const = default;
};

}  // namespace tessarin::ui
