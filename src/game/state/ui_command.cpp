// The game state's answers to the commands of the widgets: the world view, the screen-edge
// strips and the dialogue's options here, the object actions' commands in their own file.

#include <algorithm>
#include <utility>

#include "game/sequence/finalize_object.hpp"
#include "game/sequence/move_seq.hpp"
#include "game/state/game_state.hpp"
#include "game/ui/world/edge_scroller.hpp"
#include "game/ui/world/world_view.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::state {

namespace {

using tessarin::ui::UiCommandData;

// Shared by the hex-pick handlers here. A world without a player is fatal.
util::Handle dude_of(const world::World& w) {
    const std::optional<util::Handle> dude = w.objects.dude();
    if (!dude) util::fatal("no player to walk");
    return *dude;
}

}  // namespace

// The inventory sees every command before the dispatch. A command of no kind listed here goes to
// the object actions' handler along with the world view's handle.
void GameState::handle_ui_command(const tessarin::ui::UiCommand& command, tessarin::ui::Ui& ui) {
    inventory.handle(command, rpg, ui, ui_sequencer);
    if (const auto* c = std::get_if<inventory::InventoryCommand>(&command.data.kind)) {
        handle_inventory_command(*c, ui);
    } else if (const auto* pick = std::get_if<UiCommandData::HexPick>(&command.data.kind)) {
        handle_hex_pick(*pick, ui);
    } else if (std::holds_alternative<UiCommandData::EdgeScroll>(command.data.kind)) {
        handle_edge_scroll(command.source, ui);
    } else if (const auto* option = std::get_if<UiCommandData::DialogOption>(&command.data.kind)) {
        choose_dialog_option(command.source, option->index, ui);
    } else {
        handle_action_command(command, ui, world_view);
    }
}

// A walk pick starts a move chain for the player. Any other pick only tests whether a path exists
// and stores the result in the world view's no_path flag.
void GameState::handle_hex_pick(const UiCommandData::HexPick& pick, tessarin::ui::Ui& ui) {
    const util::Handle dude = dude_of(*world->borrow());
    const object::PathTarget target{object::PathTarget::Hex{pick.pos.point}};
    if (pick.walk) {
        tessarin::sequence::Chain chain;
        // Holding shift selects the Walk animation; otherwise the player runs.
        chain.push(sequence::MoveSeq(dude, target, shift ? asset::CritterAnim::Walk : asset::CritterAnim::Running));
        chain.push_finalizing(sequence::FinalizeObject(dude));
        // The chain is started under the player's handle in the object sequencer, so the player's
        // sequences and their events follow game time.
        obj_sequencer.start(dude, std::move(chain));
        return;
    }
    const bool reachable = world->borrow()->objects.path_for(dude, target, true).has_value();
    ui.widget_mut<game::ui::world::WorldView>(world_view)->no_path = !reachable;
}

void GameState::handle_edge_scroll(util::Handle strip, tessarin::ui::Ui& ui) {
    // A strip's position in edge_scrollers is cast to its ScrollDirection, so the list must be
    // kept in the enum's order. A strip that is not in the list is fatal.
    const auto found = std::ranges::find(edge_scrollers, strip);
    if (found == edge_scrollers.end()) util::fatalf("an edge scroll from {}, which is no edge strip", strip);
    const auto direction = static_cast<world::ScrollDirection>(found - edge_scrollers.begin());
    const bool scrolled = world->borrow_mut()->scroll(direction);
    // The strip is told whether the world actually scrolled.
    ui.widget_mut<game::ui::world::EdgeScroller>(strip)->scrolled = scrolled;
}

}  // namespace tessarin::game::state
