// Skill values and the two checks.

#include <algorithm>

#include "game/rpg/critter.hpp"
#include "game/rpg/rpg.hpp"
#include "game/rpg/tables.hpp"
#include "util/numeric.hpp"

namespace tessarin::game::rpg {
namespace {

using asset::Perk;
using asset::Skill;
using asset::Stat;
using asset::Trait;

// The cap is applied once, after every term, and only from above, so a negative sum passes through
// unchanged.
constexpr std::int64_t kMaxSkill = 300;

// The combat skills, SmallGuns to Throwing, come first in Skill order.
constexpr bool is_combat(Skill skill) { return util::enum_index(skill) <= util::enum_index(Skill::Throwing); }

}  // namespace

// Sums the player's perk ranks, each multiplied by its amount per rank, except that Ghost gives a
// flat 20 at any rank. For example, Lockpick with Thief at rank 1 and MasterThief at rank 1 gives
// 10 + 15 = 25. Science and Repair share the MrFixit term, and skills without a case get 0.
std::int64_t Rpg::perk_skill_term(Skill skill) const {
    switch (skill) {
        case Skill::FirstAid: return 10 * rank(Perk::Medic) + 5 * rank(Perk::Training);
        case Skill::Doctor: return 10 * rank(Perk::Medic) + 5 * rank(Perk::Training) + 10 * rank(Perk::LivingAnatomy);
        case Skill::Sneak:
            return (rank(Perk::Ghost) != 0 ? 20 : 0) + 10 * rank(Perk::Thief) + 20 * rank(Perk::Harmless);
        case Skill::Lockpick: return 10 * rank(Perk::Thief) + 15 * rank(Perk::MasterThief);
        case Skill::Steal: return 10 * rank(Perk::Thief) + 15 * rank(Perk::MasterThief) + 20 * rank(Perk::Harmless);
        case Skill::Traps: return 10 * rank(Perk::Thief);
        case Skill::Science:
        case Skill::Repair: return 10 * rank(Perk::MrFixit);
        case Skill::Conversant:
            return 20 * rank(Perk::Speaker) + 5 * rank(Perk::ExpertExcrementExpediter) + 10 * rank(Perk::Negotiator);
        case Skill::Barter: return 10 * rank(Perk::Negotiator) + 20 * rank(Perk::Salesman);
        case Skill::Outdoorsman: return 15 * rank(Perk::Ranger) + 25 * rank(Perk::Survivalist);
        default: return 0;
    }
}

// A tagged skill adds its stored points once more, so only the points are doubled, not the stat
// formula. For example, 10 points, tagged, with the bonus and Gifted gives 10 + 20 - 10 = 20
// before perks.
std::int64_t Rpg::player_skill_term(Skill skill, std::int64_t points) const {
    const SkillTag tag = skill_tags[skill];
    std::int64_t term = 0;
    if (tag.tagged) term += points;
    if (tag.bonus) term += 20;
    if (traits[Trait::Gifted]) term -= 10;
    // GoodNatured costs 10 on each combat skill and gives 15 on the four skills listed; no skill
    // is in both groups.
    if (traits[Trait::GoodNatured]) {
        if (is_combat(skill)) term -= 10;
        if (skill == Skill::FirstAid || skill == Skill::Doctor || skill == Skill::Conversant || skill == Skill::Barter)
            term += 15;
    }
    return term + perk_skill_term(skill);
}

std::int32_t Rpg::skill(Skill skill, const object::Object& critter, const object::Objects& objects) const {
    const SkillDef& def = skill_def(skill);
    std::int64_t points;
    bool player;
    {
        // The block ends the prototype borrow before stat() takes its own.
        const auto proto = detail::read_proto(critter);
        points = detail::critter_record(*proto).skills[skill];
        player = proto->id == asset::proto::ProtoId::player();
    }
    std::int64_t stats = stat(def.stat1, critter, objects);
    if (def.stat2) stats += stat(*def.stat2, critter, objects);
    // For example, Melee with 5 points, Agility 6 and Strength 7 gives 5 + 20 + 2 x 13 = 51. A
    // tagged player skill with the bonus then adds 5 + 20, for 76.
    std::int64_t value = points + def.base + def.multiplier * stats;
    if (player) value += player_skill_term(skill, points);
    return util::saturate_i32(std::min(value, kMaxSkill));
}

util::Roll Rpg::roll_stat(Stat stat, std::int32_t modifier, const object::Object& critter,
                          const object::Objects& objects) const {
    // For example, Perception 6 with modifier -2 against a roll of 7 gives a value of 4, which
    // fails with margin -3.
    const std::int64_t value = std::int64_t{this->stat(stat, critter, objects)} + modifier;
    const std::int64_t roll = draw_(1, 10);
    return {value >= roll ? util::RollResult::Success : util::RollResult::Failure, util::saturate_i32(value - roll)};
}

util::Roll Rpg::roll_skill(Skill skill, std::int32_t modifier, bool no_crit, const object::Object& critter,
                           const object::Objects& objects) const {
    const std::int64_t value = std::int64_t{this->skill(skill, critter, objects)} + modifier;
    // The full CritChance, already clamped to its row's 0..100, is read even when no_crit is set.
    const std::int32_t crit = stat(Stat::CritChance, critter, objects);
    return util::roll_checked_with(draw_, no_crit, value, crit);
}

}  // namespace tessarin::game::rpg
