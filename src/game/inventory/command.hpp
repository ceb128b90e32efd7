#pragma once

// What the inventory screen's buttons and list widgets ask of the screen.

#include <optional>
#include <variant>

#include "game/ui/action_menu/action.hpp"
#include "graphics/geometry/point.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::inventory {

struct InventoryCommand {
    // The done button.
    struct Hide {
        bool operator==(const Hide&) const = default;
    };
    // The interface bar's inventory button.
    struct Show {
        bool operator==(const Show&) const = default;
    };
    // A list in action mode: the pointer moved onto another item.
    struct Hover {
        util::Handle item;
        bool operator==(const Hover&) const = default;
    };
    // A list in action mode: a press held long enough on an item.
    struct ActionMenu {
        util::Handle item;
        bool operator==(const ActionMenu&) const = default;
    };
    // An action-menu row, or a plain click in action mode (no action).
    struct Action {
        std::optional<ui::action_menu::Action> action;
        util::Handle item;
        bool operator==(const Action&) const = default;
    };
    // The scroll buttons.
    struct Scroll {
        bool up = false;
        bool operator==(const Scroll&) const = default;
    };
    // A list in drag mode, on release: the pointer position in screen pixels.
    struct Drop {
        graphics::geometry::Point pos;
        util::Handle item;
        bool operator==(const Drop&) const = default;
    };
    // A right-button press anywhere in the inventory window.
    struct ToggleMouseMode {
        bool operator==(const ToggleMouseMode&) const = default;
    };

    std::variant<Hide, Show, Hover, ActionMenu, Action, Scroll, Drop, ToggleMouseMode> kind;

    bool operator==(const InventoryCommand&) const = default;
};

}  // namespace tessarin::game::inventory
