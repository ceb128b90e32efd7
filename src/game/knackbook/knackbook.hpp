#pragma once

// The skill-use screen: a small modal window at the lower right of the screen with a button per
// usable skill (and the skill's value beside it) and a cancel button. It only builds the window;
// its buttons emit `KnackbookCommand`s, which the game state carries out (closing the window
// included).

#include <array>
#include <cstdint>
#include <optional>

#include "asset/enums.hpp"
#include "asset/message.hpp"
#include "ui/ui.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::knackbook {

// The screen's rows, top to bottom.
inline constexpr std::array<asset::Skill, 8> kSkills = {
    asset::Skill::Sneak,    asset::Skill::Lockpick, asset::Skill::Steal,   asset::Skill::Traps,
    asset::Skill::FirstAid, asset::Skill::Doctor,   asset::Skill::Science, asset::Skill::Repair,
};

struct Knackbook {
    // The texts of "game/knackbook.msg".
    asset::Messages msgs;
    // The open window; none while the screen is closed.
    std::optional<util::Handle> window;

    // Opens the window. `values` are the skills' values in row order; every skill button's
    // command carries `target`, the object the screen was opened for. Fatal when the window is
    // already open or one of its pictures cannot be read (their sizes place the widgets); a
    // missing text is shown empty, with a warning.
    void show(tessarin::ui::Ui& ui, const std::array<std::int32_t, kSkills.size()>& values,
              std::optional<util::Handle> target);
};

}  // namespace tessarin::game::knackbook
