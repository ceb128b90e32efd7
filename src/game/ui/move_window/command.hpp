/*
 * Names the five commands emitted by the quantity window's buttons, for the enum-table utilities.
 */
#pragma once

// The buttons of the quantity window.

#include <array>
#include <cstdint>
#include <string_view>

#include "util/enum_table.hpp"

namespace tessarin::game::ui::move_window {

enum class MoveWindowCommand : std::uint8_t { Cancel = 0, Done = 1, Inc = 2, Dec = 3, Max = 4 };

}  // namespace tessarin::game::ui::move_window

// Gives each command its printable name, listed in value order.
template <>
struct tessarin::util::EnumTraits<tessarin::game::ui::move_window::MoveWindowCommand> {
    using E = tessarin::game::ui::move_window::MoveWindowCommand;
    static constexpr std::string_view type_name = "MoveWindowCommand";
    static constexpr std::array entries = {EnumEntry{E::Cancel, "Cancel"}, EnumEntry{E::Done, "Done"},
                                           EnumEntry{E::Inc, "Inc"}, EnumEntry{E::Dec, "Dec"},
                                           EnumEntry{E::Max, "Max"}};
};
// Checks that the values run without gaps, as the entries above list them.
static_assert(tessarin::util::enum_dense<tessarin::game::ui::move_window::MoveWindowCommand>);
