#pragma once

// The quantity window: a small modal window that asks how many of something to move, from 1 to a
// maximum, with the item's picture, the number in big digits, buttons to raise and lower it by
// one or to jump to the maximum, and Done and Cancel. Its buttons emit `MoveWindowCommand`s; the
// owner applies them (`apply`) and removes `window` when done with it.

#include <cstdint>
#include <optional>

#include "asset/frame/id.hpp"
#include "asset/message.hpp"
#include "game/ui/move_window/command.hpp"
#include "ui/ui.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::ui::move_window {

struct MoveWindow {
    static constexpr std::uint32_t kMaxValue = 99999;

    util::Handle window;
    util::Handle value_text;
    // 1 to kMaxValue.
    std::uint32_t max = 1;
    // 1 to max.
    std::uint32_t value = 1;

    // Opens the window with the picture (none for a blank one) and `max` limited to kMaxValue, at
    // value 1. Its title and its all button's label are messages 21 and 22 of `msgs`; a missing
    // one is shown empty, with a warning. A max of 0 is fatal.
    static MoveWindow show(std::optional<asset::frame::FrameId> fid, std::uint32_t max, const asset::Messages& msgs,
                           tessarin::ui::Ui& ui);

    // Writes the value, right-aligned in five characters.
    void update_value(tessarin::ui::Ui& ui) const;
    // Inc, Dec and Max move the value within 1..max and rewrite it when it changed; Done and
    // Cancel change nothing. True when the value changed.
    bool apply(MoveWindowCommand command, tessarin::ui::Ui& ui);
};

}  // namespace tessarin::game::ui::move_window
