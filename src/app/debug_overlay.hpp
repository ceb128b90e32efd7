#pragma once

// The debug text drawn over the frame while the overlay is on: the mouse, the hex and square
// under it, the player's place, the ambient light and whether the game is frozen.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/geometry/direction.hpp"
#include "graphics/geometry/point.hpp"

namespace tessarin::graphics::render {
class Renderer;
}

namespace tessarin::app {

struct DebugInfo {
    graphics::geometry::Point mouse;                    // the UI's mouse position
    std::optional<graphics::geometry::Point> mouse_hex;  // none outside hex mode
    graphics::geometry::Point dude_hex;
    graphics::geometry::Direction dude_direction;
    std::int32_t grid_width = 0;  // the hex grid
    std::int32_t grid_height = 0;
    std::uint32_t ambient_light = 0;
    bool frozen = false;
};

// The six lines of the overlay. Indexes that lie off their grid read "N/A"; without a mouse hex
// both the hex and the square are (-1, -1).
std::string debug_text(const DebugInfo& info);

// Draws the text in the top-left corner in full green, outlined and backed in black, with AAF
// font 1.
void draw_debug_text(graphics::render::Renderer& renderer, std::string_view text);

}  // namespace tessarin::app
