#pragma once

// The perk table: for every perk how many ranks it has, which stats it changes, what a character
// needs to take it, its picture and the level from which it is offered. Which perks a critter
// holds is not here but in the rules' ranks.

#include <array>
#include <cstdint>
#include <optional>

#include "asset/enums.hpp"
#include "util/enum_table.hpp"
#include "util/fixed_list.hpp"

namespace tessarin::game::rpg {

enum class RequirementKind : std::uint8_t { Quantity = 0, Skill = 1, Stat = 2 };
enum class Comparison : std::uint8_t { AtLeast = 0, Below = 1 };

// One condition: the quantity (a skill's or a stat's value, or for Quantity the one named by
// `number`) must be at least, or below, `value`.
struct PerkRequirement {
    RequirementKind kind;
    std::uint8_t id;  // the Skill or Stat code
    std::uint64_t number;
    Comparison comparison;
    std::int32_t value;

    constexpr bool operator==(const PerkRequirement&) const = default;
};

struct StatMod {
    asset::Stat stat;
    std::int32_t amount;

    constexpr bool operator==(const StatMod&) const = default;
};

struct PerkDef {
    std::optional<std::uint32_t> max_rank;  // none for the special perks nobody chooses
    util::FixedList<StatMod, 3> stat_mods;  // applied in list order
    util::FixedList<PerkRequirement, 4> requirements;  // all must hold
    std::optional<std::array<PerkRequirement, 2>> any_of;  // one of the two must hold
    std::uint32_t image;
    std::uint32_t min_level;
};

// The 119 definitions in Perk order.
const std::array<PerkDef, util::enum_count<asset::Perk>>& perk_defs();

inline const PerkDef& perk_def(asset::Perk perk) { return perk_defs()[util::enum_index(perk)]; }

}  // namespace tessarin::game::rpg
