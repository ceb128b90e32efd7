/*
 * Gives the overlay a placeholder view for when no game state exists: no mouse hex and the player
 * at (-1, -1) on a full map-sized grid, so every index reads N/A.
 */
#include "app/game.hpp"

#include "asset/map/reader.hpp"

namespace tessarin::app {

DebugInfo NoGame::debug_info() const {
    return DebugInfo{.mouse = {},
                     .mouse_hex = std::nullopt,
                     .dude_hex = {-1, -1},
                     .dude_direction = graphics::geometry::Direction::NE,
                     .grid_width = asset::map::kHexGridSize,
                     .grid_height = asset::map::kHexGridSize,
                     .ambient_light = 0x10000,
                     .frozen = false};
}

}  // namespace tessarin::app
