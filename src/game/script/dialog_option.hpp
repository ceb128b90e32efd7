#pragma once

// What the game state does when the player picks a line of the dialogue's options panel.

#include <cstdint>

#include "game/script/context.hpp"
#include "game/script/scripts.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::script {

// Clears the options and runs the chosen option's procedure on the speaker's script, with the
// player as source and the speaker as target. When that leaves no options (or the option has no
// procedure), the waiting script resumes, a dialogue it left open is closed with a warning, and
// the map-update procedures run.
//
// A command from another widget than the open dialogue's options panel, a suspension of either
// run, and a script still waiting after the resumption are fatal. A command that no longer fits
// (a second release in the same frame found the options cleared or the dialogue closed) is
// ignored with a warning.
void choose_dialog_option(Scripts& scripts, const GameContext& ctx, util::Handle source, std::uint32_t index);

}  // namespace tessarin::game::script
