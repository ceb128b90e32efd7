/*
 * Checks how the rules compute stats. The full value comes from a critter prototype's base and
 * bonus numbers within each stat's limits, and current values come from the object. Derived stats
 * are written into the prototype at creation and on bonus changes. Armour is moved into the bonus
 * stats, and traits, perks and a held item have player-only effects. A prototype is shared by
 * every critter made from it, so writes through one object show on the others, and several tests
 * rely on that.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/rpg/fixture.hpp"

namespace tessarin::game::rpg {
namespace {

using asset::Flag;
using asset::ItemKind;

// Writes the flag onto the object's own combat state, not the prototype, so only this critter is
// affected.
void set_flag(object::Objects& objects, Handle h, object::DamageFlag flag) {
    std::get<object::Critter>(objects.get_mut(h)->sub).combat.damage_flags.insert(flag);
}

// Each row clamps the summed stat into that stat's range: Strength 8 + 4 stops at 10 and 1 - 3 at
// 1. When blind, Perception 5 reads 1 and 6 + 2 reads 3. DmgResist, laser and explosion resistance
// stop at 90, EMP at 100, the plasma threshold at 100 and RadResist at 95. BetterCrit cannot fall
// below -60, and Gender 5 reads 1. Age reads 35 both for 80 - 70 and with nothing stored.
TEST_F(RpgTest, FullStatsClampToTheirRows) {
    struct Case {
        const char* what;
        StatValues base, bonus;
        bool blind;
        Stat stat;
        std::int32_t expected;
    };
    // The last five rows sum at the 32-bit ends without wrapping. UnarmedDmg has no upper limit,
    // so kMax + 1 saturates at kMax, but its floor of 0 still applies.
    const Case cases[] = {
        {"8 + 4", {{Stat::Strength, 8}}, {{Stat::Strength, 4}}, false, Stat::Strength, 10},
        {"1 - 3", {{Stat::Strength, 1}}, {{Stat::Strength, -3}}, false, Stat::Strength, 1},
        {"blind 5", {{Stat::Perception, 5}}, {}, true, Stat::Perception, 1},
        {"blind 6 + 2", {{Stat::Perception, 6}}, {{Stat::Perception, 2}}, true, Stat::Perception, 3},
        {"seeing 8", {{Stat::Perception, 8}}, {}, false, Stat::Perception, 8},
        {"age stored 80", {{Stat::Age, 80}}, {{Stat::Age, -70}}, false, Stat::Age, 35},
        {"age stored 0", {}, {}, false, Stat::Age, 35},
        {"emp resistance", {{Stat::DmgResistEmp, 150}}, {}, false, Stat::DmgResistEmp, 100},
        {"melee resistance", {{Stat::DmgResist, 150}}, {}, false, Stat::DmgResist, 90},
        {"laser resistance", {{Stat::DmgResistLaser, 95}}, {}, false, Stat::DmgResistLaser, 90},
        {"explosion resistance", {{Stat::DmgResistExplosion, 91}}, {}, false, Stat::DmgResistExplosion, 90},
        {"threshold", {{Stat::DmgThreshPlasma, 150}}, {}, false, Stat::DmgThreshPlasma, 100},
        {"better criticals", {{Stat::BetterCrit, -100}}, {}, false, Stat::BetterCrit, -60},
        {"gender", {{Stat::Gender, 5}}, {}, false, Stat::Gender, 1},
        // The derived stats are written at creation; their bonus still counts.
        {"radiation resistance", {}, {{Stat::RadResist, 200}}, false, Stat::RadResist, 95},
        {"action points", {{Stat::Agility, 2}}, {{Stat::ActionPoints, -10}}, false, Stat::ActionPoints, 1},
        // Sums that leave the 32-bit range.
        {"both ends high", {{Stat::Strength, kMax}}, {{Stat::Strength, kMax}}, false, Stat::Strength, 10},
        {"both ends low", {{Stat::Strength, kMin}}, {{Stat::Strength, kMin}}, false, Stat::Strength, 1},
        {"blind at the low end", {{Stat::Perception, kMin}}, {}, true, Stat::Perception, 1},
        {"unbounded row high", {{Stat::UnarmedDmg, kMax}}, {{Stat::UnarmedDmg, 1}}, false, Stat::UnarmedDmg, kMax},
        {"unbounded row low", {{Stat::UnarmedDmg, kMin}}, {{Stat::UnarmedDmg, -1}}, false, Stat::UnarmedDmg, 0},
    };
    // All prototypes go in before the first create, since the table opens the prototype database
    // on first use.
    std::vector<ProtoId> ids;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        ids.push_back(add_critter(static_cast<std::uint32_t>(i + 1), cases[i].base, cases[i].bonus));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Handle h = create(ids[i]);
        // Blindness is read from the object's damage flags, so it is set on the created critter.
        if (cases[i].blind) set_flag(objects(), h, object::DamageFlag::Blind);
        EXPECT_EQ(stat(h, cases[i].stat), cases[i].expected) << cases[i].what;
    }
}

// CurrentHitPoints, CurrentPoison and CurrentRad come from the object's critter fields. base_stat
// returns the stored 2500 unchanged, while stat clamps it to 2000 and lifts the negative poison to
// 0.
TEST_F(RpgTest, CurrentStatsComeFromTheObject) {
    const Handle h = create(add_critter(1, {}));
    {
        auto obj = objects().get_mut(h);
        auto& critter = std::get<object::Critter>(obj->sub);
        critter.hit_points = 2500;
        critter.poison = -4;
        critter.radiation = 12;
    }
    const Object& obj = *objects().get(h);
    EXPECT_EQ(rpg().base_stat(Stat::CurrentHitPoints, obj), 2500);
    EXPECT_EQ(stat(h, Stat::CurrentHitPoints), 2000);
    EXPECT_EQ(stat(h, Stat::CurrentPoison), 0);
    EXPECT_EQ(stat(h, Stat::CurrentRad), 12);
}

TEST_F(RpgTest, CarryingMoreThanTheCarryWeightCostsActionPoints) {
    // Strength 5 carries 150; Agility 10 gives 10 action points.
    const ProtoId id = add_critter(1, {{Stat::Strength, 5}, {Stat::Agility, 10}});
    auto pebble = test::ProWriter::of_item(ItemKind::Misc, 1);
    pebble.item.weight = 1;
    const ProtoId pebble_id = data.proto(pebble);
    const Handle h = create(id);
    // The stone is made with no position and then moved into the critter's inventory.
    const Handle stone = objects().create(std::nullopt, data.load(pebble_id), std::nullopt, &rpg())->handle.value();
    objects().inventory_insert(h, stone, 1);
    ASSERT_EQ(stat(h, Stat::CarryWeight), 150);

    // Any weight above 150 costs one action point, and each full 40 over costs one more. So 151
    // and 189 give 9, 190 gives 8 and 230 gives 7. UINT32_MAX still leaves 1.
    const std::pair<std::uint32_t, std::int32_t> cases[] = {
        {0, 10}, {150, 10}, {151, 9}, {189, 9}, {190, 8}, {230, 7},
        // Far beyond any signed 32-bit weight: the fewest points, no stop.
        {UINT32_MAX, 1},
    };
    for (const auto& [weight, points] : cases) {
        // The pebble weighs 1, so the stack count is the carried weight.
        objects().get_mut(h)->inventory.items[0].count = weight;
        EXPECT_EQ(stat(h, Stat::ActionPoints), points) << weight;
    }
}

TEST_F(RpgTest, CreatingACritterSetsItsHitPointsAndWritesTheDerivedStats) {
    struct Case {
        const char* what;
        StatValues bonus;
        std::int32_t carry, melee;
    };
    // Both rows share stored Strength 6, Endurance 4 and HitPoints 40 with bonus HitPoints 5. The
    // Strength bonus of 2 raises CarryWeight from 175 to 225 and MeleeDmg from 1 to 3. It leaves
    // the written HitPoints at 29, which are derived from stored values only.
    const Case cases[] = {
        {"no Strength bonus", {{Stat::HitPoints, 5}}, 175, 1},
        // Hit points come from the stored values only; the others from the full ones.
        {"Strength bonus", {{Stat::Strength, 2}, {Stat::HitPoints, 5}}, 225, 3},
    };
    std::vector<ProtoId> ids;
    for (const Case& c : cases) {
        ids.push_back(add_critter(static_cast<std::uint32_t>(ids.size() + 1),
                                  {{Stat::Strength, 6}, {Stat::Perception, 7}, {Stat::Endurance, 4}, {Stat::Agility, 9},
                                   {Stat::Luck, 3}, {Stat::HitPoints, 40}, {Stat::UnarmedDmg, 7}},
                                  c.bonus));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const ProtoId id = ids[i];
        // Two critters from one prototype: the first is created from the numbers as stored, the
        // second after the first's creation rewrote the derived stats.
        const Handle first = create(id);
        const Handle second = create(id);

        // The first critter's hit points come from the numbers stored before they were recomputed.
        EXPECT_EQ(std::get<object::Critter>(objects().get(first)->sub).hit_points, 45) << c.what;
        // record reads the shared prototype, so these are the values creation wrote.
        const auto base = record(second).base_stats;
        EXPECT_EQ(base[Stat::ActionPoints], 9) << c.what;
        EXPECT_EQ(base[Stat::ArmorClass], 9) << c.what;
        EXPECT_EQ(base[Stat::CarryWeight], c.carry) << c.what;
        EXPECT_EQ(base[Stat::MeleeDmg], c.melee) << c.what;
        EXPECT_EQ(base[Stat::HealRate], 1) << c.what;
        EXPECT_EQ(base[Stat::CritChance], 3) << c.what;
        EXPECT_EQ(base[Stat::Sequence], 14) << c.what;
        EXPECT_EQ(base[Stat::HitPoints], 29) << c.what;
        EXPECT_EQ(base[Stat::RadResist], 8) << c.what;
        EXPECT_EQ(base[Stat::PoisonResist], 20) << c.what;
        EXPECT_EQ(base[Stat::UnarmedDmg], 7) << c.what;  // not a derived stat
        // The full HitPoints add the bonus 5 to the written 29.
        EXPECT_EQ(stat(first, Stat::HitPoints), 34) << c.what;
    }
}

TEST_F(RpgTest, DerivedHitPointsSaturate) {
    // Stored Strength and Endurance at either end of the 32-bit range: the full values clamp,
    // the hit points from the stored ones saturate.
    const ProtoId strong_id = add_critter(1, {{Stat::Strength, kMax}, {Stat::Endurance, kMax}});
    const ProtoId weak_id = add_critter(2, {{Stat::Strength, kMin}, {Stat::Endurance, kMin}});
    const Handle strong = create(strong_id), weak = create(weak_id);
    // HitPoints derived from stored kMax and kMin saturate at the ends. CarryWeight uses Strength
    // clamped to 10 and 1, giving 275 and 50, in line with 25 + 25 × Strength, which also gives
    // 150 for Strength 5.
    EXPECT_EQ(record(strong).base_stats[Stat::HitPoints], kMax);
    EXPECT_EQ(record(strong).base_stats[Stat::CarryWeight], 275);
    EXPECT_EQ(record(weak).base_stats[Stat::HitPoints], kMin);
    EXPECT_EQ(record(weak).base_stats[Stat::CarryWeight], 50);
}

TEST_F(RpgTest, BonusStatsWriteThePrototypeOfEveryCritterMadeFromIt) {
    const ProtoId id = add_critter(1, {{Stat::Strength, 5}});
    const Handle a = create(id), b = create(id);
    ASSERT_EQ(record(b).base_stats[Stat::CarryWeight], 150);

    // Setting a bonus through critter a writes the prototype b shares. A Strength change also
    // rewrites the derived stats: full Strength 8 gives CarryWeight 225 and MeleeDmg 3.
    rpg().set_bonus_stat(Stat::Strength, *objects().get(a), 3, objects());
    EXPECT_EQ(record(b).bonus_stats[Stat::Strength], 3);
    EXPECT_EQ(record(b).base_stats[Stat::CarryWeight], 225);
    EXPECT_EQ(record(b).base_stats[Stat::MeleeDmg], 3);
    EXPECT_EQ(stat(b, Stat::Strength), 8);

    // Any other stat is written alone.
    std::get<asset::proto::Critter>(data.load(id)->borrow_mut()->sub).base_stats[Stat::CarryWeight] = 1;
    rpg().set_bonus_stat(Stat::ArmorClass, *objects().get(b), 4, objects());
    EXPECT_EQ(record(a).bonus_stats[Stat::ArmorClass], 4);
    EXPECT_EQ(record(a).base_stats[Stat::CarryWeight], 1);

    // Setting a bonus on any of the three current stats ends the program with the unimplemented
    // message.
    for (const Stat current : {Stat::CurrentHitPoints, Stat::CurrentPoison, Stat::CurrentRad})
        EXPECT_FATAL(rpg().set_bonus_stat(current, *objects().get(a), 1, objects()), "not implemented: TODO");
}

TEST_F(RpgTest, ArmourMovesItsValuesAndThePlayersArmourPerkIntoTheBonusStats) {
    auto powered = test::ProWriter::of_item(ItemKind::Armor, 1);
    powered.item.armor_class = 5;
    powered.item.resistance = {1, 2, 3, 4, 5, 6, 7};
    powered.item.threshold = {11, 12, 13, 14, 15, 16, 17};
    powered.item.armor_perk = static_cast<std::int32_t>(Perk::ArmorPowered);
    auto dermal = test::ProWriter::of_item(ItemKind::Armor, 2);
    dermal.item.armor_class = 2;
    dermal.item.resistance.fill(3);
    dermal.item.threshold.fill(4);
    dermal.item.armor_perk = static_cast<std::int32_t>(Perk::DermalEnhancement);
    const ProtoId powered_id = data.proto(powered), dermal_id = data.proto(dermal);
    const ProtoId npc_id = add_critter(1, {{Stat::Strength, 5}, {Stat::Charisma, 5}});
    const auto item = [&](ProtoId id) {
        return objects().create(std::nullopt, data.load(id), std::nullopt, &rpg())->handle.value();
    };
    const Handle powered_armor = item(powered_id), dermal_armor = item(dermal_id);
    const Handle player = create_player({{Stat::Strength, 5}, {Stat::Charisma, 5}});
    const Handle npc = create(npc_id);

    // Calls apply_armor with the critter and the armour put on and taken off, each passed as a
    // pointer or null.
    const auto wear = [&](Handle critter, std::optional<Handle> put_on, std::optional<Handle> taken_off) {
        const auto held = [&](std::optional<Handle> h) { return h ? std::optional(objects().get(*h)) : std::nullopt; };
        const auto on = held(put_on), off = held(taken_off);
        rpg().apply_armor(*objects().get(critter), on ? &**on : nullptr, off ? &**off : nullptr, objects());
    };
    const auto armour_bonus = [&](Handle critter) {
        const auto bonus = record(critter).bonus_stats;
        std::vector<std::int32_t> values = {bonus[Stat::ArmorClass]};
        for (auto i = util::enum_index(Stat::DmgThresh); i <= util::enum_index(Stat::DmgResistExplosion); ++i)
            values.push_back(bonus[util::enum_at<Stat>(i)]);
        return values;
    };
    // Armour class, then the seven thresholds and the seven resistances in Stat order.
    const std::vector<std::int32_t> powered_values = {5, 11, 12, 13, 14, 15, 16, 17, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<std::int32_t> dermal_values = {2, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3};
    const std::vector<std::int32_t> none(15, 0);

    // For the player, powered armour also adds ArmorPowered's RadResist 30 and Strength 3.
    wear(player, powered_armor, std::nullopt);
    EXPECT_EQ(armour_bonus(player), powered_values);
    EXPECT_EQ(record(player).bonus_stats[Stat::RadResist], 30);
    EXPECT_EQ(record(player).bonus_stats[Stat::Strength], 3);
    EXPECT_EQ(record(player).base_stats[Stat::CarryWeight], 225);  // recomputed after the Strength change

    // Swapping in one call removes the old armour's values and perk effects and adds the new ones;
    // DermalEnhancement's Charisma -1 brings 5 down to 4.
    wear(player, dermal_armor, powered_armor);
    EXPECT_EQ(armour_bonus(player), dermal_values);
    EXPECT_EQ(record(player).bonus_stats[Stat::RadResist], 0);
    EXPECT_EQ(record(player).bonus_stats[Stat::Strength], 0);
    EXPECT_EQ(record(player).base_stats[Stat::CarryWeight], 150);
    EXPECT_EQ(stat(player, Stat::Charisma), 4);

    // Taking off the last armour returns every armour bonus and the perk's Charisma change to 0.
    wear(player, std::nullopt, dermal_armor);
    EXPECT_EQ(armour_bonus(player), none);
    EXPECT_EQ(record(player).bonus_stats[Stat::Charisma], 0);

    // Another critter gets the armour values only.
    wear(npc, powered_armor, std::nullopt);
    EXPECT_EQ(armour_bonus(npc), powered_values);
    EXPECT_EQ(record(npc).bonus_stats[Stat::RadResist], 0);
    EXPECT_EQ(record(npc).bonus_stats[Stat::Strength], 0);

    // Passing the critter itself as armour ends the program.
    EXPECT_FATAL(wear(npc, npc, std::nullopt), "is not an armour prototype");
}

TEST_F(RpgTest, ArmourSumsSaturate) {
    auto heavy = test::ProWriter::of_item(ItemKind::Armor, 1);
    heavy.item.armor_class = kMax;
    heavy.item.resistance.fill(kMin);
    const ProtoId heavy_id = data.proto(heavy);
    const Handle h = create(add_critter(1, {}, {{Stat::ArmorClass, 10}, {Stat::DmgResist, -10}}));
    const Handle armour = objects().create(std::nullopt, data.load(heavy_id), std::nullopt, &rpg())->handle.value();
    // Armour values add to the bonus with saturation: ArmorClass 10 + kMax stops at kMax and
    // DmgResist -10 + kMin at kMin.
    rpg().apply_armor(*objects().get(h), &*objects().get(armour), nullptr, objects());
    EXPECT_EQ(record(h).bonus_stats[Stat::ArmorClass], kMax);
    EXPECT_EQ(record(h).bonus_stats[Stat::DmgResist], kMin);
    // Taking it off subtracts from the saturated value: what was cut off stays lost.
    rpg().apply_armor(*objects().get(h), nullptr, &*objects().get(armour), objects());
    // kMax - kMax and kMin - kMin leave 0, so the bonuses of 10 and -10 set before are gone.
    EXPECT_EQ(record(h).bonus_stats[Stat::ArmorClass], 0);
    EXPECT_EQ(record(h).bonus_stats[Stat::DmgResist], 0);
}

TEST_F(RpgTest, ThePlayersCharismaRisesWithTheCharmInEitherHand) {
    const ProtoId charm = data.proto(test::ProWriter::of_item(ItemKind::Misc, 433));
    const ProtoId trinket = data.proto(test::ProWriter::of_item(ItemKind::Misc, 434));
    const ProtoId npc_id = add_critter(1, {{Stat::Charisma, 5}});
    struct Case {
        const char* what;
        bool player;
        std::vector<std::pair<ProtoId, std::optional<Flag>>> items;
        std::int32_t charisma;
    };
    // Only the charm, flagged into either hand, lifts the player's Charisma from 5 to 6. Carried
    // without a hand flag, or held by another critter, it adds nothing, and the trinket adds
    // nothing in a hand.
    const Case cases[] = {
        {"left hand", true, {{charm, Flag::LeftHand}}, 6},
        {"right hand", true, {{trinket, Flag::LeftHand}, {charm, Flag::RightHand}}, 6},
        {"carried", true, {{charm, std::nullopt}}, 5},
        {"another item held", true, {{trinket, Flag::RightHand}}, 5},
        {"not the player", false, {{charm, Flag::LeftHand}}, 5},
    };
    const Handle player = create_player({{Stat::Charisma, 5}});
    const Handle npc = create(npc_id);
    for (const Case& c : cases) {
        const Handle critter = c.player ? player : npc;
        // Clearing the inventory drops the previous case's items from the critter, so each case
        // counts only its own.
        objects().get_mut(critter)->inventory.items.clear();
        for (const auto& [id, hand] : c.items) {
            const Handle h = objects().create(std::nullopt, data.load(id), std::nullopt, &rpg())->handle.value();
            // The hand is a flag on the item object, set before the item goes into the inventory.
            if (hand) objects().get_mut(h)->flags.insert(*hand);
            objects().inventory_insert(critter, h, 1);
        }
        EXPECT_EQ(stat(critter, Stat::Charisma), c.charisma) << c.what;
    }
}

TEST_F(RpgTest, ThePlayersTraitsAndPerksAdjustItsStats) {
    // Every primary stat 5: the creation writes ActionPoints 7, ArmorClass 5, CarryWeight 150,
    // MeleeDmg 1, HealRate 1, CritChance 5, Sequence 10, HitPoints 30, RadResist 10, PoisonResist 25.
    const StatValues fives = {{Stat::Strength, 5},     {Stat::Perception, 5}, {Stat::Endurance, 5}, {Stat::Charisma, 5},
                              {Stat::Intelligence, 5}, {Stat::Agility, 5},    {Stat::Luck, 5}};
    const ProtoId npc_id = add_critter(1, fives);
    const Handle player = create_player(fives);
    const Handle npc = create(npc_id);
    struct Case {
        std::vector<Trait> traits;
        std::vector<std::pair<Perk, std::int32_t>> ranks;
        std::int32_t hit_points;  // the player's current ones
        Stat stat;
        std::int32_t player, npc;
    };
    // Each row gives the player's value, then the npc's. The npc holds the same ranks yet stays at
    // the plain values, so traits and perks count for the player only. Bruiser takes 2 action
    // points, SmallFrame cuts CarryWeight to 100, and AdrenalineRush adds 1 at 14 of 30 hit points
    // but not at 15. Ranks at kMax push HitPoints only to 999.
    const Case cases[] = {
        {{}, {}, 30, Stat::Strength, 5, 5},
        {{Trait::Gifted}, {}, 30, Stat::Luck, 6, 5},
        {{Trait::Gifted, Trait::Bruiser}, {}, 30, Stat::Strength, 7, 5},
        {{Trait::Bruiser}, {}, 30, Stat::ActionPoints, 5, 7},
        {{Trait::SmallFrame}, {}, 30, Stat::Agility, 6, 5},
        {{Trait::SmallFrame}, {}, 30, Stat::CarryWeight, 100, 150},
        {{Trait::Kamikaze}, {}, 30, Stat::ArmorClass, 0, 5},
        {{Trait::Kamikaze}, {}, 30, Stat::Sequence, 15, 10},
        {{Trait::HeavyHanded}, {}, 30, Stat::MeleeDmg, 5, 1},
        {{Trait::HeavyHanded}, {}, 30, Stat::BetterCrit, 30, 0},
        {{Trait::FastMetabolism}, {}, 30, Stat::HealRate, 3, 1},
        {{Trait::FastMetabolism}, {}, 30, Stat::PoisonResist, 0, 25},
        {{Trait::Finesse}, {}, 30, Stat::CritChance, 15, 5},
        {{}, {{Perk::GainStrength, 2}}, 30, Stat::Strength, 7, 5},
        {{}, {{Perk::GainAgility, 1}}, 30, Stat::Agility, 6, 5},
        // Below half its hit points the rush adds 1.
        {{}, {{Perk::AdrenalineRush, 1}}, 14, Stat::Strength, 6, 5},
        {{}, {{Perk::AdrenalineRush, 1}}, 15, Stat::Strength, 5, 5},
        {{}, {{Perk::AlcoholHpBonus1, 1}, {Perk::AutodocHpBonus2, 1}}, 30, Stat::HitPoints, 36, 30},
        {{}, {{Perk::AlcoholHpNeg2, 1}, {Perk::AutodocHpNeg1, 1}}, 30, Stat::HitPoints, 24, 30},
        {{}, {{Perk::DermalArmor, 1}, {Perk::DermalEnhancement, 1}}, 30, Stat::DmgResist, 5, 0},
        {{}, {{Perk::DermalEnhancement, 1}}, 30, Stat::DmgResistExplosion, 10, 0},
        {{}, {{Perk::PhoenixEnhancement, 1}}, 30, Stat::DmgResistFire, 10, 0},
        {{}, {{Perk::Inoculation, 2}}, 30, Stat::RadResist, 30, 10},
        // Ranks far out of range are summed without overflow.
        {{}, {{Perk::AlcoholHpBonus2, kMax}, {Perk::AutodocHpBonus2, kMax}}, 30, Stat::HitPoints, 999, 30},
    };
    // Traits, ranks and hit points are rewritten on each pass, so no case inherits the previous
    // one's state.
    for (const Case& c : cases) {
        Rpg& rules = rpg();
        rules.traits = util::EnumMap<Trait, bool>(false);
        for (const Trait t : c.traits) rules.traits[t] = true;
        PerkRanks ranks(0);
        for (const auto& [perk, rank] : c.ranks) ranks[perk] = rank;
        rules.perks[ProtoId::player()] = ranks;
        rules.perks[*objects().get(npc)->proto_id()] = ranks;  // ranks of other critters add nothing
        // Current hit points are reset every case, because the rush rows depend on the player's
        // current value.
        std::get<object::Critter>(objects().get_mut(player)->sub).hit_points = c.hit_points;
        EXPECT_EQ(stat(player, c.stat), c.player) << util::enum_name(c.stat);
        EXPECT_EQ(stat(npc, c.stat), c.npc) << util::enum_name(c.stat);
    }
}

TEST_F(RpgTest, ObjectsWithoutACritterPrototypeAreBrokenInvariants) {
    const ProtoId rock = data.proto(test::ProWriter::of_item(ItemKind::Misc, 1));
    const Handle item = objects().create(std::nullopt, data.load(rock), std::nullopt, &rpg())->handle.value();
    // insert adds an object directly with only a frame id, so it has no prototype at all.
    const Handle bare = objects().insert(Object{.fid = *asset::frame::FrameId::try_from(0x05000001)});
    // A stat read on an item and on an object without a prototype each end the program with their
    // own message; recalc_derived refuses a non-critter prototype too.
    EXPECT_FATAL(stat(item, Stat::Strength), "is not a critter prototype");
    EXPECT_FATAL(stat(bare, Stat::Luck), "has no prototype");
    EXPECT_FATAL(rpg().recalc_derived(*objects().get(item), objects()), "is not a critter prototype");
}

}  // namespace
}  // namespace tessarin::game::rpg
