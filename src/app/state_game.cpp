/*
 * Fills the overlay's view from the game state and creates the game for start-up. debug_info reads
 * the world view's hex cursor, then borrows the world for the grid size, the ambient light and the
 * player's place. make_state_game creates the state, starts a new game and only then switches to
 * the first map.
 */
#include "app/state_game.hpp"

#include "game/ui/world/world_view.hpp"

namespace tessarin::app {

DebugInfo StateGame::debug_info(const ui::Ui& ui) const {
    // The world view keeps the hex cursor under the mouse in hex mode only.
    const auto cursor = ui.widget_ref<game::ui::world::WorldView>(state_.world_view)->hex_cursor_pos();
    // The borrow is held until the function returns, which covers the object lookups below.
    const auto w = state_.world->borrow();
    const auto grid = w->hex_grid_size();
    DebugInfo info{.mouse = {},
                   .mouse_hex = cursor ? std::optional(cursor->point) : std::nullopt,
                   .dude_hex = {-1, -1},
                   .dude_direction = graphics::geometry::Direction::NE,
                   .grid_width = static_cast<std::int32_t>(grid.width),
                   .grid_height = static_cast<std::int32_t>(grid.height),
                   .ambient_light = w->ambient_light(),
                   .frozen = state_.frozen};
    // With no player, the hex stays at (-1, -1) and the direction stays NE. A player with no
    // position still gives its direction, while its hex reads N/A.
    if (const std::optional<util::Handle> dude = w->objects.dude()) {
        const auto obj = w->objects.get(*dude);
        if (obj->pos) info.dude_hex = obj->pos->point;
        info.dude_direction = obj->direction;
    }
    return info;
}

std::unique_ptr<Game> make_state_game(const GameParts& parts) {
    auto game = std::make_unique<StateGame>(game::state::GameState::create(
        parts.files, kLanguage, parts.proto_db, parts.frame_db, parts.fonts, parts.misc_messages, parts.start, parts.ui));
    game->state().new_game();
    game->state().switch_map(parts.map, parts.ui);
    return game;
}

}  // namespace tessarin::app
