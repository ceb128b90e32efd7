// The game state's share of the inventory screen's commands; the screen has handled each of them
// before.

#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "game/action/look.hpp"
#include "game/action/rules.hpp"
#include "game/state/game_state.hpp"

namespace tessarin::game::state {

void GameState::handle_inventory_command(const inventory::InventoryCommand& command, tessarin::ui::Ui& ui) {
    using Command = inventory::InventoryCommand;
    if (std::holds_alternative<Command::Show>(command.kind)) {
        // Game time stops while the screen is open: the player stops rather than hang mid-step.
        obj_sequencer.cancel(action::player_of(world->borrow()->objects));
    } else if (const auto* hover = std::get_if<Command::Hover>(&command.kind)) {
        action::look_at_object(action_context(ui), hover->item);
    } else if (const auto* chosen = std::get_if<Command::Action>(&command.kind)) {
        if (chosen->action && *chosen->action != ui::action_menu::Action::Look) return;
        // A Hide of the same frame may have closed the screen before this command's turn.
        if (!inventory.is_open()) return;
        const action::ActionContext ctx = action_context(ui);
        const util::Handle player = action::player_of(world->borrow()->objects);
        const std::vector<std::string> lines = action::describe_object(ctx, player, chosen->item);
        inventory.item_description(chosen->item, fmt::format("{}", fmt::join(lines, "\n")), ui);
    }
}

}  // namespace tessarin::game::state
