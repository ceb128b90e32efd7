#pragma once

// What an action-menu row offers. A command slot that holds no menu choice (a plain click on an
// inventory item) carries std::optional<Action> with none in it.

#include <array>
#include <cstdint>
#include <string_view>

#include "asset/frame/id.hpp"
#include "util/enum_table.hpp"

namespace tessarin::game::ui::action_menu {

enum class Action : std::uint8_t {
    Cancel = 0,
    Extra1 = 1,
    Extra2 = 2,
    Look = 3,
    Push = 4,
    Rotate = 5,
    Talk = 6,
    Unload = 7,
    Use = 8,
    UseSkill = 9,
};

}  // namespace tessarin::game::ui::action_menu

template <>
struct tessarin::util::EnumTraits<tessarin::game::ui::action_menu::Action> {
    using E = tessarin::game::ui::action_menu::Action;
    static constexpr std::string_view type_name = "Action";
    static constexpr std::array entries = {
        EnumEntry{E::Cancel, "Cancel"}, EnumEntry{E::Extra1, "Extra1"}, EnumEntry{E::Extra2, "Extra2"},
        EnumEntry{E::Look, "Look"},     EnumEntry{E::Push, "Push"},     EnumEntry{E::Rotate, "Rotate"},
        EnumEntry{E::Talk, "Talk"},     EnumEntry{E::Unload, "Unload"}, EnumEntry{E::Use, "Use"},
        EnumEntry{E::UseSkill, "UseSkill"},
    };
};
static_assert(tessarin::util::enum_dense<tessarin::game::ui::action_menu::Action>);

namespace tessarin::game::ui::action_menu {

// The icon of a row that is not selected.
asset::frame::FrameId normal_icon(Action action);
// The icon of the selected row.
asset::frame::FrameId selected_icon(Action action);

}  // namespace tessarin::game::ui::action_menu
