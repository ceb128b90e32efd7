#pragma once

// The strip along the bottom of the screen, below the world view: the game's message log and
// eight buttons, two of which open the inventory and the skill-use screen. Built once, never
// removed.

#include "graphics/font/font.hpp"
#include "ui/ui.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::ui {

// Creates the bar's window, its message panel and its buttons (above the panel) and returns the
// panel's handle, where everything reported to the player goes. `fonts` lays out the messages.
util::Handle create_interface_bar(tessarin::ui::Ui& ui, graphics::font::SharedFonts fonts);

}  // namespace tessarin::game::ui
