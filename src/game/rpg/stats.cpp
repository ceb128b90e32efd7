// Stat formulas: base and full values, the derived stats, bonus stats and armour.

#include <algorithm>
#include <array>
#include <optional>

#include "game/object/objects.hpp"
#include "game/object/proto_parts.hpp"
#include "game/rpg/critter.hpp"
#include "game/rpg/perks.hpp"
#include "game/rpg/rpg.hpp"
#include "game/rpg/tables.hpp"
#include "util/fatal.hpp"
#include "util/numeric.hpp"

namespace tessarin::game::rpg {
namespace {

using asset::DamageKind;
using asset::Perk;
using asset::Stat;
using asset::Trait;
using asset::proto::ProtoId;

// stat() returns this before reading the prototype, so Age ignores the stored value, the bonus and
// the clamp.
constexpr std::int32_t kAge = 35;
// Holding this item in either hand adds 1 to the player's Charisma.
constexpr std::uint32_t kCharismaItem = 433;

// The damage kinds of the armour values, in the order of their resistance and threshold stats.
constexpr std::array kArmorKinds = {DamageKind::Melee,    DamageKind::Laser, DamageKind::Fire,     DamageKind::Plasma,
                                    DamageKind::Electric, DamageKind::Emp,   DamageKind::Explosion};
// Parallel to kArmorKinds: entry i is the resistance stat of damage kind i, so the three arrays
// must keep one order.
constexpr std::array kResistances = {Stat::DmgResist,           Stat::DmgResistLaser, Stat::DmgResistFire,
                                     Stat::DmgResistPlasma,     Stat::DmgResistElectrical, Stat::DmgResistEmp,
                                     Stat::DmgResistExplosion};
// Entry i is the threshold stat of damage kind i, in the same order as kArmorKinds.
constexpr std::array kThresholds = {Stat::DmgThresh,           Stat::DmgThreshLaser, Stat::DmgThreshFire,
                                    Stat::DmgThreshPlasma,     Stat::DmgThreshElectrical, Stat::DmgThreshEmp,
                                    Stat::DmgThreshExplosion};

// The player is known only by the prototype id, so every object sharing that prototype gets the
// player's terms.
bool is_player(const asset::proto::Proto& proto) { return proto.id == ProtoId::player(); }

// Clamps in 64 bits, so the cast is exact because both bounds are 32-bit. For example, a Strength
// sum of 12 gives 10.
std::int32_t clamp_to_row(Stat stat, std::int64_t value) {
    const StatDef& def = stat_def(stat);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, def.min, def.max));
}

// Reads the bonus alone, without base or perks. The borrow ends on return, before the caller
// writes the prototype.
std::int32_t bonus_of(Stat stat, const object::Object& critter) {
    const auto proto = detail::read_proto(critter);
    return detail::critter_record(*proto).bonus_stats[stat];
}

// Only the two hand slots are searched. Held objects without a prototype id never match.
bool holds_item(const object::Object& critter, const object::Objects& objects, std::uint32_t id) {
    using object::EquipmentSlot;
    const object::EquippedIter hands({EquipmentSlot::LeftHand, EquipmentSlot::RightHand}, critter, objects);
    for (const util::Handle held : hands) {
        const auto item_id = objects.get(held)->proto_id();
        if (item_id && item_id->value() == id) return true;
    }
    return false;
}

// The armour record of an armour object; all zeros without one.
asset::proto::Armor armor_of(const object::Object* armor) {
    if (!armor) return {};
    const auto proto = detail::read_proto(*armor);
    const auto* record = object::detail::item_part<asset::proto::Armor>(*proto);
    // Any object that is not an armour is fatal rather than counted as zero. The record is copied
    // out so the borrow ends on return.
    if (!record) util::fatalf("{} is not an armour prototype", proto->id);
    return *record;
}

}  // namespace

// Each trait counts 0 or 1. Kamikaze and FastMetabolism subtract the stored base itself, so with
// base ArmorClass 6, Kamikaze gives 6 - 6 = 0.
std::int64_t Rpg::trait_term(Stat stat, const asset::proto::Critter& record) const {
    const auto t = [&](Trait trait) -> std::int64_t { return traits[trait] ? 1 : 0; };
    switch (stat) {
        case Stat::Strength: return t(Trait::Gifted) + t(Trait::Bruiser);
        case Stat::Perception:
        case Stat::Endurance:
        case Stat::Charisma:
        case Stat::Intelligence:
        case Stat::Luck: return t(Trait::Gifted);
        case Stat::Agility: return t(Trait::Gifted) + t(Trait::SmallFrame);
        case Stat::ActionPoints: return -2 * t(Trait::Bruiser);
        case Stat::ArmorClass: return -t(Trait::Kamikaze) * record.base_stats[Stat::ArmorClass];
        case Stat::MeleeDmg: return 4 * t(Trait::HeavyHanded);
        case Stat::Sequence: return 5 * t(Trait::Kamikaze);
        case Stat::HealRate: return 2 * t(Trait::FastMetabolism);
        case Stat::CritChance: return 10 * t(Trait::Finesse);
        case Stat::BetterCrit: return 30 * t(Trait::HeavyHanded);
        case Stat::RadResist:
        case Stat::PoisonResist: return -t(Trait::FastMetabolism) * record.base_stats[stat];
        // A small frame carries less: ten pounds per point of base Strength.
        case Stat::CarryWeight: return -10 * t(Trait::SmallFrame) * record.base_stats[Stat::Strength];
        default: return 0;
    }
}

// The current stats come from the object's record, the rest from the prototype. Only the player
// gets the trait terms, and no bonus is added here.
std::int64_t Rpg::base_value(Stat stat, const object::Object& critter, const asset::proto::Proto& proto) const {
    const asset::proto::Critter& record = detail::critter_record(proto);
    std::int64_t value;
    switch (stat) {
        case Stat::CurrentHitPoints: value = detail::critter_sub(critter).hit_points; break;
        case Stat::CurrentPoison: value = detail::critter_sub(critter).poison; break;
        case Stat::CurrentRad: value = detail::critter_sub(critter).radiation; break;
        default: value = record.base_stats[stat]; break;
    }
    return is_player(proto) ? value + trait_term(stat, record) : value;
}

// Saturated but not clamped to the row. For example, a base Strength of 10 plus Gifted is reported
// as 11.
std::int32_t Rpg::base_stat(Stat stat, const object::Object& critter) const {
    const auto proto = detail::read_proto(critter);
    return util::saturate_i32(base_value(stat, critter, *proto));
}

std::int64_t Rpg::player_stat_term(Stat stat, const object::Object& critter, const object::Objects& objects) const {
    switch (stat) {
        case Stat::Strength: {
            std::int64_t term = rank(Perk::GainStrength);
            // Checked only with the perk: the current hit points need the object's critter record.
            if (has_perk(Perk::AdrenalineRush, ProtoId::player())) {
                const std::int32_t hit_points = this->stat(Stat::HitPoints, critter, objects);
                if (this->stat(Stat::CurrentHitPoints, critter, objects) < hit_points / 2) ++term;
            }
            return term;
        }
        case Stat::Perception: return rank(Perk::GainPerception);
        case Stat::Endurance: return rank(Perk::GainEndurance);
        case Stat::Charisma: return rank(Perk::GainCharisma) + (holds_item(critter, objects, kCharismaItem) ? 1 : 0);
        case Stat::Intelligence: return rank(Perk::GainIntelligence);
        case Stat::Agility: return rank(Perk::GainAgility);
        case Stat::Luck: return rank(Perk::GainLuck);
        case Stat::HitPoints:
            // Each rank of the first-level perks moves hit points by 2 and each rank of the
            // second-level perks by 4. For example, AlcoholHpBonus1 at 1 and AutodocHpNeg2 at 1
            // give 2 - 4 = -2.
            return 2 * (rank(Perk::AlcoholHpBonus1) + rank(Perk::AutodocHpBonus1) - rank(Perk::AlcoholHpNeg1) -
                        rank(Perk::AutodocHpNeg1)) +
                   4 * (rank(Perk::AlcoholHpBonus2) + rank(Perk::AutodocHpBonus2) - rank(Perk::AlcoholHpNeg2) -
                        rank(Perk::AutodocHpNeg2));
        case Stat::DmgResist:
        case Stat::DmgResistExplosion:
            // The first perk wins: a player with both gets 5, not 10 or 15. The Phoenix pair below
            // works the same way.
            if (rank(Perk::DermalArmor) != 0) return 5;
            return rank(Perk::DermalEnhancement) != 0 ? 10 : 0;
        case Stat::DmgResistLaser:
        case Stat::DmgResistFire:
        case Stat::DmgResistPlasma:
            if (rank(Perk::PhoenixArmor) != 0) return 5;
            return rank(Perk::PhoenixEnhancement) != 0 ? 10 : 0;
        case Stat::RadResist:
        case Stat::PoisonResist: return 10 * rank(Perk::Inoculation);
        default: return 0;
    }
}

// Adds base plus bonus, then blindness, overload and the player's terms, and clamps only at the
// end, so intermediate sums may leave the row's range.
std::int32_t Rpg::stat(Stat stat, const object::Object& critter, const object::Objects& objects) const {
    if (stat == Stat::Age) return kAge;
    std::int64_t value;
    bool player;
    {
        // The block releases the prototype before the recursive CarryWeight read and the inventory
        // lookups.
        const auto proto = detail::read_proto(critter);
        value = base_value(stat, critter, *proto) + detail::critter_record(*proto).bonus_stats[stat];
        player = is_player(*proto);
    }
    if (stat == Stat::Perception) {
        if (detail::critter_sub(critter).combat.damage_flags.contains(object::DamageFlag::Blind)) value -= 5;
    }
    if (stat == Stat::ActionPoints) {
        // The weight is the table's saturated total, so any load gives a number, never a stop.
        const std::int64_t carry = this->stat(Stat::CarryWeight, critter, objects);
        const std::int64_t weight = critter.inventory_weight(objects);
        // Every started 40 units of excess costs a point, after the first. For example, carry 150
        // and weight 230 give 1 + 80 / 40 = 3 points lost, and weight 151 gives 1.
        if (weight > carry) value -= 1 + (weight - carry) / 40;
    }
    if (player) value += player_stat_term(stat, critter, objects);
    return clamp_to_row(stat, value);
}

// Reads the full primaries, with bonus, perks and clamp, before taking the write borrow, then
// overwrites each derived base stat.
void Rpg::recalc_derived(const object::Object& critter, const object::Objects& objects) const {
    const std::int32_t st = stat(Stat::Strength, critter, objects);
    const std::int32_t pe = stat(Stat::Perception, critter, objects);
    const std::int32_t en = stat(Stat::Endurance, critter, objects);
    const std::int32_t ag = stat(Stat::Agility, critter, objects);
    const std::int32_t lk = stat(Stat::Luck, critter, objects);
    std::int64_t hit_points;
    {
        // Hit points grow from the stored values alone: no bonus, no perks.
        const auto proto = detail::read_proto(critter);
        // For example, Strength 6 and Endurance 7 give 15 + 6 + 14 = 35. A player with Gifted has
        // 7 and 8 here, which gives 38.
        hit_points =
            15 + base_value(Stat::Strength, critter, *proto) + 2 * base_value(Stat::Endurance, critter, *proto);
    }
    // Taken only after every read, since stat() borrows the prototype itself and must not meet
    // this write borrow.
    auto proto = detail::write_proto(critter);
    auto& base = detail::critter_record(*proto).base_stats;
    // For example, Agility 7 gives 7 / 2 + 5 = 8.
    base[Stat::ActionPoints] = ag / 2 + 5;
    base[Stat::ArmorClass] = ag;
    base[Stat::CarryWeight] = 25 * st + 25;
    // Strength 5 gives the floor of 1, and Strength 8 gives 3.
    base[Stat::MeleeDmg] = std::max(st - 5, 1);
    // Endurance 2 gives the floor of 1, and Endurance 7 gives 2.
    base[Stat::HealRate] = std::max(en / 3, 1);
    base[Stat::CritChance] = lk;
    base[Stat::Sequence] = 2 * pe;
    base[Stat::HitPoints] = util::saturate_i32(hit_points);
    base[Stat::RadResist] = 2 * en;
    base[Stat::PoisonResist] = 5 * en;
}

// Replaces the stored bonus rather than adding to it.
void Rpg::set_bonus_stat(Stat stat, const object::Object& critter, std::int32_t value,
                         const object::Objects& objects) const {
    if (is_current(stat)) util::fatal("not implemented: TODO");
    // The write borrow ends with this statement, before recalc_derived reads the new full values.
    detail::critter_record(*detail::write_proto(critter)).bonus_stats[stat] = value;
    if (is_primary(stat)) recalc_derived(critter, objects);
}

// Applies new minus old per stat, so one pass removes the old armour and adds the new one. For
// example, AC 10 swapped for AC 20 gives +10. Each add reads the bonus, then writes it under a
// separate borrow.
void Rpg::apply_armor(const object::Object& critter, const object::Object* new_armor,
                      const object::Object* old_armor, const object::Objects& objects) const {
    const asset::proto::Armor taken_off = armor_of(old_armor);
    const asset::proto::Armor put_on = armor_of(new_armor);
    const auto add = [&](Stat stat, std::int64_t amount) {
        // Armour stats are not primary, so they trigger no recalculation. A perk modifier on a
        // primary stat recalculates the derived stats.
        set_bonus_stat(stat, critter, util::saturate_i32(bonus_of(stat, critter) + amount), objects);
    };
    add(Stat::ArmorClass, std::int64_t{put_on.armor_class} - taken_off.armor_class);
    for (std::size_t i = 0; i < kArmorKinds.size(); ++i) {
        const DamageKind kind = kArmorKinds[i];
        add(kResistances[i], std::int64_t{put_on.damage_resistance[kind]} - taken_off.damage_resistance[kind]);
    }
    for (std::size_t i = 0; i < kArmorKinds.size(); ++i) {
        const DamageKind kind = kArmorKinds[i];
        add(kThresholds[i], std::int64_t{put_on.damage_threshold[kind]} - taken_off.damage_threshold[kind]);
    }

    if (!is_player(*detail::read_proto(critter))) return;
    if (taken_off.perk) {
        // The old perk's modifiers are taken off before the new one's are added, so the same perk
        // on both armours nets zero.
        for (const StatMod& mod : perk_def(*taken_off.perk).stat_mods) add(mod.stat, -std::int64_t{mod.amount});
    }
    if (put_on.perk) {
        for (const StatMod& mod : perk_def(*put_on.perk).stat_mods) add(mod.stat, mod.amount);
    }
}

}  // namespace tessarin::game::rpg
