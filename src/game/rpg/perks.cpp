/*
 * Builds the perk table once, at compile time. build walks every array index as a perk code and
 * fills rank cap, minimum level and image from the code lists; set_stat_mods and set_requirements
 * then fill the stat changes and conditions of named perks. The finished array is a constexpr
 * value handed out by reference, and the static_assert fails the build if any code falls through
 * every min_level list.
 */
#include "game/rpg/perks.hpp"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace tessarin::game::rpg {
namespace {

using asset::Perk;
using asset::Skill;
using asset::Stat;
using Defs = std::array<PerkDef, util::enum_count<Perk>>;

// A linear search that stays usable in constant evaluation, which build needs.
constexpr bool listed(std::uint32_t code, std::initializer_list<std::uint32_t> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The perks no character chooses: drug reliance, armour and weapon perks, and the like.
constexpr bool is_special(std::uint32_t code) { return (code >= 53 && code <= 78) || (code >= 107 && code <= 118); }

// Special codes get no cap; the listed codes get 3 or 2 and every other code 1. Example: code 2
// gives 3, code 4 gives 2, code 60 is special and gives none.
constexpr std::optional<std::uint32_t> max_rank(std::uint32_t code) {
    if (is_special(code)) return std::nullopt;
    if (listed(code, {2, 6, 7, 8, 10, 12, 13, 18, 35, 49, 50})) return 3;
    if (listed(code, {3, 4, 11, 19, 26, 28, 30, 43})) return 2;
    return 1;
}

// Special codes are offered from level 1; the first list that holds the code decides, so code 25
// gives 18. A code in no list gives 0, which the static_assert below turns into a build error.
constexpr std::uint32_t min_level(std::uint32_t code) {
    if (is_special(code)) return 1;
    if (listed(code, {0, 2, 6, 7, 9, 10, 12, 13, 16, 19, 45, 48, 49, 50, 80, 81, 92, 94, 104, 105})) return 3;
    if (listed(code, {3, 4, 8, 11, 15, 18, 20, 22, 30, 35, 38, 43, 47, 79, 83, 91, 98, 99, 100, 102, 103})) return 6;
    if (listed(code, {14, 21, 29, 34, 41, 46, 52, 82, 95, 96, 101})) return 9;
    if (listed(code, {17, 26, 28, 31, 32, 33, 39, 51, 84, 85, 86, 87, 88, 89, 90, 93, 97, 106})) return 12;
    if (listed(code, {1, 5, 37})) return 15;
    if (code == 25) return 18;
    if (listed(code, {23, 24})) return 24;
    if (listed(code, {27, 36, 40, 42, 44})) return 310;
    return 0;  // no such row: rejected below
}

// Codes 0 to 69 map straight to 72 + code (code 5 gives 77); later codes read kLater at code - 70,
// so code 70 gives 136. The table's 49 entries cover codes 70 to 118, and because build runs in a
// constant expression, reading past its end would stop compilation.
constexpr std::uint32_t image(std::uint32_t code) {
    if (code <= 69) return 72 + code;
    constexpr std::uint32_t kLater[] = {136, 149, 154, 158, 157, 157, 168, 168, 172, 155, 156, 122, 39, 44, 0,
                                        1,   2,   3,   4,   5,   6,   160, 161, 159, 163, 162, 164, 165, 166, 43,
                                        167, 169, 170, 121, 171, 38,  173, 104, 142, 142, 52,  52,  104, 104, 35,
                                        35,  154, 154, 64};
    return kLater[code - 70];
}

// These helpers store the enum's numeric code narrowed to 8 bits and always leave number at 0.
constexpr PerkRequirement at_least(Stat stat, std::int32_t value) {
    return {RequirementKind::Stat, static_cast<std::uint8_t>(stat), 0, Comparison::AtLeast, value};
}
constexpr PerkRequirement at_least(Skill skill, std::int32_t value) {
    return {RequirementKind::Skill, static_cast<std::uint8_t>(skill), 0, Comparison::AtLeast, value};
}
constexpr PerkRequirement below(Stat stat, std::int32_t value) {
    return {RequirementKind::Stat, static_cast<std::uint8_t>(stat), 0, Comparison::Below, value};
}

// Each call replaces a perk's whole list, at most three mods, and the mods apply in the order
// written; perks never named keep an empty list.
constexpr void set_stat_mods(Defs& defs) {
    using enum Stat;
    const auto mods = [&](Perk perk, util::FixedList<StatMod, 3> list) {
        defs[util::enum_index(perk)].stat_mods = list;
    };
    mods(Perk::BonusHthDamage, {{MeleeDmg, 2}});
    mods(Perk::EarlierSequence, {{Sequence, 2}});
    mods(Perk::FasterHealing, {{HealRate, 2}});
    mods(Perk::MoreCriticals, {{CritChance, 5}});
    mods(Perk::RadResistance, {{RadResist, 15}});
    mods(Perk::Toughness, {{DmgResist, 10}});
    mods(Perk::StrongBack, {{CarryWeight, 50}});
    mods(Perk::BetterCriticals, {{BetterCrit, 20}});
    mods(Perk::ActionBoy, {{ActionPoints, 1}});
    mods(Perk::Dodger, {{ArmorClass, 5}});
    mods(Perk::Snakeater, {{PoisonResist, 25}});
    mods(Perk::SubstanceReliance2, {{Strength, -2}, {Endurance, -2}, {Agility, -3}});
    mods(Perk::SubstanceReliance3, {{Intelligence, -3}, {Agility, -2}});
    mods(Perk::SubstanceReliance4, {{Intelligence, -2}});
    mods(Perk::SubstanceReliance5, {{RadResist, -20}});
    mods(Perk::ArmorPowered, {{RadResist, 30}, {Strength, 3}});
    mods(Perk::ArmorCombat, {{RadResist, 20}});
    mods(Perk::ArmorAdvanced1, {{RadResist, 60}, {Strength, 4}});
    mods(Perk::ArmorAdvanced2, {{RadResist, 75}, {Strength, 4}});
    mods(Perk::SubstanceReliance6, {{ActionPoints, -1}, {Strength, -1}, {Perception, -1}});
    mods(Perk::SubstanceReliance7, {{Perception, -2}, {Intelligence, -1}, {Luck, -1}});
    mods(Perk::ArmorCharisma, {{Charisma, 2}});
    mods(Perk::DermalEnhancement, {{Charisma, -1}});
    mods(Perk::PhoenixEnhancement, {{Charisma, -1}});
    mods(Perk::PackRat, {{CarryWeight, 50}});
}

// Each call replaces a perk's whole list, at most four conditions, all of which must hold; perks
// never named have none.
constexpr void set_requirements(Defs& defs) {
    using enum Stat;
    using enum Skill;
    const auto needs = [&](Perk perk, util::FixedList<PerkRequirement, 4> list) {
        defs[util::enum_index(perk)].requirements = list;
    };
    needs(Perk::BonusAwareness, {at_least(Perception, 5)});
    needs(Perk::BonusHthAttacks, {at_least(Agility, 6)});
    needs(Perk::BonusHthDamage, {at_least(Strength, 6), at_least(Agility, 6)});
    needs(Perk::BonusMove, {at_least(Agility, 5)});
    needs(Perk::BonusRangedDamage, {at_least(Agility, 6), at_least(Luck, 6)});
    needs(Perk::BonusRateOfFire, {at_least(Perception, 6), at_least(Intelligence, 6), at_least(Agility, 7)});
    needs(Perk::EarlierSequence, {at_least(Perception, 6)});
    needs(Perk::FasterHealing, {at_least(Endurance, 6)});
    needs(Perk::MoreCriticals, {at_least(Luck, 6)});
    needs(Perk::NightVision, {at_least(Perception, 6)});
    needs(Perk::Presence, {at_least(Charisma, 6)});
    needs(Perk::RadResistance, {at_least(Endurance, 6), at_least(Intelligence, 4)});
    needs(Perk::Toughness, {at_least(Endurance, 6), at_least(Luck, 6)});
    needs(Perk::StrongBack, {at_least(Strength, 6), at_least(Endurance, 6)});
    needs(Perk::Sharpshooter, {at_least(Perception, 7), at_least(Intelligence, 6)});
    needs(Perk::SilentRunning, {at_least(Sneak, 50), at_least(Agility, 6)});
    needs(Perk::Survivalist, {at_least(Outdoorsman, 40), at_least(Endurance, 6), at_least(Intelligence, 6)});
    needs(Perk::MasterTrader, {at_least(Barter, 75), at_least(Charisma, 7)});
    needs(Perk::Educated, {at_least(Intelligence, 6)});
    needs(Perk::Healer, {at_least(FirstAid, 40), at_least(Perception, 7), at_least(Intelligence, 5),
                         at_least(Agility, 6)});
    needs(Perk::FortuneFinder, {at_least(Luck, 8)});
    needs(Perk::BetterCriticals, {at_least(Perception, 6), at_least(Agility, 4), at_least(Luck, 6)});
    needs(Perk::Empathy, {at_least(Perception, 7), at_least(Intelligence, 5)});
    needs(Perk::Slayer, {at_least(UnarmedCombat, 80), at_least(Strength, 8), at_least(Agility, 8)});
    needs(Perk::Sniper, {at_least(SmallGuns, 80), at_least(Perception, 8), at_least(Agility, 8)});
    needs(Perk::SilentDeath, {at_least(Sneak, 80), at_least(UnarmedCombat, 80), at_least(Agility, 10)});
    needs(Perk::ActionBoy, {at_least(Agility, 5)});
    needs(Perk::Lifegiver, {at_least(Endurance, 4)});
    needs(Perk::Dodger, {at_least(Agility, 6)});
    needs(Perk::Snakeater, {at_least(Endurance, 3)});
    needs(Perk::MasterThief, {at_least(Steal, 50), at_least(Lockpick, 50)});
    needs(Perk::Speaker, {at_least(Conversant, 50)});
    // Below is strict: Strength 8 or less qualifies and 9 does not.
    needs(Perk::HeaveHo, {below(Strength, 9)});
    needs(Perk::FriendlyFoe, {at_least(Perception, 4)});
    needs(Perk::Pickpocket, {at_least(Steal, 80), at_least(Agility, 8)});
    needs(Perk::Ghost, {at_least(Sneak, 60)});
    needs(Perk::CultOfPersonality, {at_least(Charisma, 10)});
    needs(Perk::Scrounger, {at_least(Luck, 8)});
    needs(Perk::FlowerChild, {at_least(Endurance, 5)});
    needs(Perk::Pathfinder, {at_least(Outdoorsman, 40), at_least(Endurance, 6)});
    needs(Perk::AnimalFriend, {at_least(Outdoorsman, 25), at_least(Intelligence, 5)});
    needs(Perk::Scout, {at_least(Perception, 7)});
    needs(Perk::MysteriousStranger, {at_least(Luck, 4)});
    needs(Perk::Ranger, {at_least(Perception, 6)});
    needs(Perk::QuickPockets, {at_least(Agility, 5)});
    needs(Perk::SmoothTalker, {at_least(Intelligence, 4)});
    needs(Perk::SwiftLearner, {at_least(Intelligence, 4)});
    needs(Perk::AdrenalineRush, {below(Strength, 10)});
    needs(Perk::CautiousNature, {at_least(Perception, 6)});
    needs(Perk::Comprehension, {at_least(Intelligence, 6)});
    needs(Perk::DemolitionExpert, {at_least(Traps, 75), at_least(Agility, 4)});
    needs(Perk::Gambler, {at_least(Gambling, 50)});
    // Each Gain perk raises one primary stat, which must still be below 10.
    constexpr std::pair<Perk, Stat> kGains[] = {
        {Perk::GainStrength, Strength}, {Perk::GainPerception, Perception},     {Perk::GainEndurance, Endurance},
        {Perk::GainCharisma, Charisma}, {Perk::GainIntelligence, Intelligence}, {Perk::GainAgility, Agility},
        {Perk::GainLuck, Luck},
    };
    // Each Gain perk is open only while its stat is 9 or less, since below(stat, 10) is strict.
    for (const auto& [perk, stat] : kGains) needs(perk, {below(stat, 10)});
    // Harmless mixes a Steal check with a Quantity condition whose number is 0; both must hold.
    needs(Perk::Harmless, {at_least(Steal, 50), {RequirementKind::Quantity, 0, 0, Comparison::AtLeast, 50}});
    needs(Perk::HthEvade, {at_least(UnarmedCombat, 75)});
    needs(Perk::KamaSutra, {at_least(Endurance, 5), at_least(Agility, 5)});
    needs(Perk::KarmaBeacon, {at_least(Charisma, 6)});
    needs(Perk::LightStep, {at_least(Agility, 5), at_least(Luck, 5)});
    needs(Perk::LivingAnatomy, {at_least(Doctor, 60)});
    needs(Perk::MagneticPersonality, {below(Charisma, 10)});
    needs(Perk::Negotiator, {at_least(Barter, 50), at_least(Conversant, 50)});
    needs(Perk::Pyromaniac, {at_least(BigGuns, 75)});
    needs(Perk::QuickRecovery, {at_least(Agility, 5)});
    needs(Perk::Salesman, {at_least(Barter, 50)});
    needs(Perk::Stonewall, {at_least(Strength, 6)});
    // Both conditions must hold: Strength 6 or less and Agility 5 or more.
    needs(Perk::WeaponHandling, {below(Strength, 7), at_least(Agility, 5)});
    needs(Perk::Training, {at_least(Doctor, 75)});

    // MrFixit and Medic have no all-of list; either one of their two skill checks is enough.
    defs[util::enum_index(Perk::MrFixit)].any_of = {{at_least(Repair, 40), at_least(Science, 40)}};
    defs[util::enum_index(Perk::Medic)].any_of = {{at_least(FirstAid, 40), at_least(Doctor, 40)}};
}

// Starts from value-initialised definitions, so every list is empty and any_of is absent until a
// setter fills it.
constexpr Defs build() {
    Defs defs{};
    for (std::uint32_t code = 0; code < defs.size(); ++code) {
        PerkDef& def = defs[code];
        def.max_rank = max_rank(code);
        def.min_level = min_level(code);
        def.image = image(code);
    }
    set_stat_mods(defs);
    set_requirements(defs);
    return defs;
}

// Being constexpr, the table is built during compilation, and any failure inside build stops the
// build.
constexpr Defs kDefs = build();

static_assert(std::ranges::none_of(kDefs, [](const PerkDef& def) { return def.min_level == 0; }),
              "every perk has a level from which it is offered");

}  // namespace

// Returns the compile-time table itself; nothing is built when this is called.
const Defs& perk_defs() { return kDefs; }

}  // namespace tessarin::game::rpg
