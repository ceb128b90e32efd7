#pragma once

// The inventory screen: the player's carried items, worn armour and the two hands as four item
// lists in a modal window, with an info area (the player's stats or one item's description) and
// the turning player picture. The player looks at items, unloads weapons, and drags items between
// the lists to wear, wield, put away and reload them. The screen sees every UI command before the
// game state does; the game state freezes game time while it is open.
//
// Commands of one frame are handled after all of them were emitted, so some no longer fit when
// their turn comes (a second Hide or Show, a quantity-window button after the window closed, a
// drop from a list of a window already closed): such a command is ignored with a warning.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asset/message.hpp"
#include "game/inventory/command.hpp"
#include "game/object/object.hpp"
#include "game/rpg/rpg.hpp"
#include "game/ui/inventory_list/inventory_list.hpp"
#include "game/ui/move_window/move_window.hpp"
#include "game/world/world.hpp"
#include "sequence/sequencer.hpp"
#include "ui/command.hpp"
#include "ui/ui.hpp"
#include "util/ref_cell.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::inventory {

inline constexpr const char* kLogTarget = "tessarin::game::inventory";
inline constexpr const char* kMessageFile = "game/inventry.msg";

// Where an item of the screen is: carried, or in an equipment slot. Each place has its list.
struct ItemPlace {
    std::optional<object::EquipmentSlot> slot;  // none: carried (the main list)

    static constexpr ItemPlace inventory() { return {}; }
    static constexpr ItemPlace equipment(object::EquipmentSlot s) { return {s}; }
    bool operator==(const ItemPlace&) const = default;
};

// One step of a drop.
struct InventoryStep {
    struct Move {
        ItemPlace place;
        util::Handle item;
        bool operator==(const Move&) const = default;
    };
    // Rounds of the dragged ammunition into the weapon.
    struct Reload {
        std::uint32_t rounds = 0;
        util::Handle weapon;
        bool operator==(const Reload&) const = default;
    };
    struct ChangeArmor {
        std::optional<util::Handle> old_armor;
        std::optional<util::Handle> new_armor;
        bool operator==(const ChangeArmor&) const = default;
    };

    std::variant<Move, Reload, ChangeArmor> kind;
    bool operator==(const InventoryStep&) const = default;
};

// A reload waiting for the quantity window's answer.
struct PendingReload {
    util::Handle weapon;
    util::Handle ammo;
    ui::move_window::MoveWindow window;
};

class InventoryScreen {
public:
    // `msgs` are the texts of "game/inventry.msg".
    InventoryScreen(asset::Messages msgs, world::SharedWorld world) : msgs_(std::move(msgs)), world_(std::move(world)) {}

    // Every UI command comes here first, before the game state handles it. Show opens the screen
    // for the player (fatal without one) and starts the picture turning on `ui_sequencer`; Hide
    // closes it; the other inventory and quantity-window commands act only while it is open.
    void handle(const tessarin::ui::UiCommand& command, const rpg::Rpg& rpg, tessarin::ui::Ui& ui,
                tessarin::sequence::Sequencer& ui_sequencer);

    // Shows one item's name, `text` (its description lines joined by "\n") and its weight in
    // place of the stats.
    void item_description(util::Handle item, std::string_view text, tessarin::ui::Ui& ui);

    bool is_open() const { return open_.has_value(); }

    // The widgets of the open screen, for those who look at it (none while closed).
    struct Widgets {
        util::Handle win;
        util::Handle main_list;
        util::Handle scroll_up;
        util::Handle scroll_down;
        util::Handle wearing;
        util::Handle left_hand;
        util::Handle right_hand;
        util::Handle desc_panel;
        util::Handle name_panel;
        util::Handle stat_names_panel;
        util::Handle stat_values_panel;
        util::Handle derived_names_panel;
        util::Handle derived_values_panel;
        util::Handle weight_panel;
        util::Handle picture;
    };
    std::optional<Widgets> widgets() const;
    std::optional<ui::inventory_list::MouseMode> mouse_mode() const;
    const std::optional<PendingReload>& pending_reload() const;

private:
    struct Open {
        util::Handle critter;
        Widgets w;
        util::Shared<bool> stop_rotation;
        std::optional<util::Handle> action_menu;
        std::optional<PendingReload> move_window;
        ui::inventory_list::MouseMode mouse_mode = ui::inventory_list::MouseMode::Drag;
    };

    void show(const rpg::Rpg& rpg, tessarin::ui::Ui& ui, tessarin::sequence::Sequencer& ui_sequencer);
    void hide(tessarin::ui::Ui& ui);
    void open_action_menu(util::Handle item, tessarin::ui::Ui& ui);
    void action(const InventoryCommand::Action& action, const rpg::Rpg& rpg, tessarin::ui::Ui& ui);
    void scroll(bool up, tessarin::ui::Ui& ui);
    void toggle_mouse_mode(const rpg::Rpg& rpg, tessarin::ui::Ui& ui);
    void quantity(ui::move_window::MoveWindowCommand command, const rpg::Rpg& rpg, tessarin::ui::Ui& ui);
    void drop(util::Handle source, const InventoryCommand::Drop& drop, const rpg::Rpg& rpg, tessarin::ui::Ui& ui);

    // Refills the four lists from the critter's inventory, then the scroll buttons, the stats
    // and the picture.
    void sync_lists(const rpg::Rpg& rpg, tessarin::ui::Ui& ui);
    void update_scroll_buttons(tessarin::ui::Ui& ui);
    // Builds and shows the stats view.
    void update_info_text(const rpg::Rpg& rpg, tessarin::ui::Ui& ui);
    void show_stats_view(bool stats, tessarin::ui::Ui& ui);
    void reset_lists(tessarin::ui::Ui& ui);

    // The four lists with their places, the main list first, each at its `list_index`.
    std::array<std::pair<ItemPlace, util::Handle>, 4> lists() const;
    static std::size_t list_index(ItemPlace place);
    // The largest scroll that still fills the list's rows.
    static std::size_t last_scroll(std::size_t rows, std::size_t visible);
    std::optional<ItemPlace> place_of(util::Handle list) const;
    util::Handle list_of(ItemPlace place) const { return lists()[list_index(place)].second; }
    std::vector<InventoryStep> drop_steps(ItemPlace source, ItemPlace target, util::Handle item) const;
    void run_step(const InventoryStep& step, util::Handle dragged, const rpg::Rpg& rpg, tessarin::ui::Ui& ui);

    asset::Messages msgs_;
    world::SharedWorld world_;
    std::optional<Open> open_;
};

}  // namespace tessarin::game::inventory
