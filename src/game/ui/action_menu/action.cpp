/*
 * Maps each action to its normal and selected interface icons by using the action's enum index
 * into two tables that list the icons in action order.
 */
#include "game/ui/action_menu/action.hpp"

namespace tessarin::game::ui::action_menu {
namespace {

using Icons = std::array<std::uint16_t, util::enum_count<Action>>;

// Interface art list indexes, in action order.
constexpr Icons kNormalIcon = {0x0FD, 0x0FF, 0x101, 0x103, 0x1B3, 0x105, 0x107, 0x12E, 0x109, 0x130};
// Listed in the same order as kNormalIcon, so one index picks a row's icon in both states.
constexpr Icons kSelectedIcon = {0x0FC, 0x0FE, 0x100, 0x102, 0x1B2, 0x104, 0x106, 0x12D, 0x108, 0x12F};

}  // namespace

// The index is always in range: both tables have util::enum_count<Action> entries, and the
// header's enum_dense assertion gives every enumerator a distinct index below that count.
asset::frame::FrameId normal_icon(Action action) {
    return asset::frame::FrameId::interface(kNormalIcon[util::enum_index(action)]);
}

asset::frame::FrameId selected_icon(Action action) {
    return asset::frame::FrameId::interface(kSelectedIcon[util::enum_index(action)]);
}

}  // namespace tessarin::game::ui::action_menu
