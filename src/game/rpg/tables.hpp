#pragma once

// The constant rule tables: one row per stat (the range a stat's full value is clamped to) and one
// per skill (how a skill's value grows from its governing stats).

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "asset/enums.hpp"
#include "util/enum_table.hpp"

namespace tessarin::game::rpg {

struct StatDef {
    std::int32_t frame;  // the stat's picture in the interface art
    std::int32_t min;    // the lowest full value
    std::int32_t max;    // the highest full value
    std::int32_t default_value;

    constexpr bool operator==(const StatDef&) const = default;
};

// A skill's value is base + multiplier x (stat1 + stat2) before the critter's own points.
struct SkillDef {
    std::int32_t frame;  // the skill's picture in the interface art
    std::int32_t base;
    std::int32_t multiplier;
    std::int32_t experience;
    std::int32_t flag;
    asset::Stat stat1;
    std::optional<asset::Stat> stat2;

    constexpr bool operator==(const SkillDef&) const = default;
};

namespace detail {

inline constexpr std::int32_t kNoMax = std::numeric_limits<std::int32_t>::max();

// In Stat order.
inline constexpr std::array<StatDef, util::enum_count<asset::Stat>> kStatDefs = [] {
    using enum asset::Stat;
    std::array<StatDef, util::enum_count<asset::Stat>> defs{};
    const auto row = [&](asset::Stat stat, std::int32_t frame, std::int32_t min, std::int32_t max,
                         std::int32_t default_value = 0) {
        defs[util::enum_index(stat)] = {frame, min, max, default_value};
    };
    for (const auto primary : {Strength, Perception, Endurance, Charisma, Intelligence, Agility, Luck})
        row(primary, static_cast<std::int32_t>(primary), 1, 10, 5);
    row(HitPoints, 10, 0, 999);
    row(ActionPoints, 75, 1, 99);
    row(ArmorClass, 18, 0, 999);
    row(UnarmedDmg, 31, 0, kNoMax);
    row(MeleeDmg, 32, 0, 500);
    row(CarryWeight, 20, 0, 999);
    row(Sequence, 24, 0, 60);
    row(HealRate, 25, 0, 30);
    row(CritChance, 26, 0, 100);
    row(BetterCrit, 94, -60, 100);
    for (const auto threshold : {DmgThresh, DmgThreshLaser, DmgThreshFire, DmgThreshPlasma, DmgThreshElectrical,
                                 DmgThreshEmp, DmgThreshExplosion})
        row(threshold, 0, 0, 100);
    for (const auto resistance : {DmgResistLaser, DmgResistFire, DmgResistPlasma, DmgResistElectrical,
                                  DmgResistExplosion})
        row(resistance, 0, 0, 90);
    row(DmgResist, 22, 0, 90);
    row(DmgResistEmp, 0, 0, 100);
    row(RadResist, 83, 0, 95);
    row(PoisonResist, 23, 0, 95);
    row(Age, 0, 16, 101, 25);
    row(Gender, 0, 0, 1);
    row(CurrentHitPoints, 10, 0, 2000);
    row(CurrentPoison, 11, 0, 2000);
    row(CurrentRad, 12, 0, 2000);
    return defs;
}();

constexpr SkillDef skill_row(asset::Skill skill, std::int32_t base, std::int32_t multiplier, asset::Stat stat1,
                             std::optional<asset::Stat> stat2, std::int32_t experience = 0, std::int32_t flag = 0) {
    return {28 + static_cast<std::int32_t>(skill), base, multiplier, experience, flag, stat1, stat2};
}

// In Skill order.
inline constexpr std::array<SkillDef, util::enum_count<asset::Skill>> kSkillDefs = [] {
    using asset::Skill;
    using enum asset::Stat;
    constexpr std::optional<asset::Stat> none;
    return std::array<SkillDef, util::enum_count<Skill>>{{
        skill_row(Skill::SmallGuns, 5, 4, Agility, none),
        skill_row(Skill::BigGuns, 0, 2, Agility, none),
        skill_row(Skill::EnergyWeapons, 0, 2, Agility, none),
        skill_row(Skill::UnarmedCombat, 30, 2, Agility, Strength),
        skill_row(Skill::Melee, 20, 2, Agility, Strength),
        skill_row(Skill::Throwing, 0, 4, Agility, none),
        skill_row(Skill::FirstAid, 0, 2, Perception, Intelligence, 25),
        skill_row(Skill::Doctor, 5, 1, Perception, Intelligence, 50),
        skill_row(Skill::Sneak, 5, 3, Agility, none),
        skill_row(Skill::Lockpick, 10, 1, Perception, Intelligence, 25, 1),
        skill_row(Skill::Steal, 0, 3, Agility, none, 25, 1),
        skill_row(Skill::Traps, 10, 1, Perception, Agility, 25, 1),
        skill_row(Skill::Science, 0, 4, Intelligence, none),
        skill_row(Skill::Repair, 0, 3, Intelligence, none),
        skill_row(Skill::Conversant, 0, 5, Charisma, none),
        skill_row(Skill::Barter, 0, 4, Charisma, none),
        skill_row(Skill::Gambling, 0, 5, Luck, none),
        skill_row(Skill::Outdoorsman, 0, 2, Endurance, Intelligence, 100),
    }};
}();

}  // namespace detail

constexpr const StatDef& stat_def(asset::Stat stat) { return detail::kStatDefs[util::enum_index(stat)]; }
constexpr const SkillDef& skill_def(asset::Skill skill) { return detail::kSkillDefs[util::enum_index(skill)]; }

// The seven primary stats, Strength to Luck, come first in Stat order.
constexpr bool is_primary(asset::Stat stat) { return util::enum_index(stat) <= util::enum_index(asset::Stat::Luck); }

// The three stats kept on the critter object rather than its prototype.
constexpr bool is_current(asset::Stat stat) {
    return stat == asset::Stat::CurrentHitPoints || stat == asset::Stat::CurrentPoison ||
           stat == asset::Stat::CurrentRad;
}

}  // namespace tessarin::game::rpg
