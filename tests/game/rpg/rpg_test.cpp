/*
 * Checks the rules object as a whole and the fixed perk table. The fixture test opens the rules
 * over the message files the fixture writes and inspects the fresh state. The creation test builds
 * its own directories to see which message file's failure is reported. The perk table tests walk
 * the rows from perk_defs and perk_def and compare columns, stat modifiers and requirement lists
 * with fixed expectations.
 */
#include "game/rpg/rpg.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/rpg/perks.hpp"
#include "support/text_formats.hpp"
#include "game/rpg/fixture.hpp"

namespace tessarin::game::rpg {
namespace {

// Fresh rules read rank 0 for every perk, asked both for the player and for a second id. No trait
// is set, and every skill starts untagged with its bonus on.
TEST_F(RpgTest, NewRulesHoldNoRanksNoTraitsAndTheBonusOnEverySkill) {
    const Rpg& rules = rpg();
    // A second id beside the player's, so the zero ranks are checked beyond the player alone.
    const ProtoId other = *ProtoId::try_from(0x01000007);
    for (std::size_t i = 0; i < util::enum_count<Perk>; ++i) {
        const Perk perk = util::enum_at<Perk>(i);
        EXPECT_EQ(rules.perk_level(perk, ProtoId::player()), 0) << util::enum_name(perk);
        EXPECT_EQ(rules.perk_level(perk, other), 0) << util::enum_name(perk);
        EXPECT_FALSE(rules.has_perk(perk, ProtoId::player())) << util::enum_name(perk);
    }
    EXPECT_TRUE(std::ranges::none_of(rules.traits, [](bool on) { return on; }));
    EXPECT_TRUE(std::ranges::all_of(rules.skill_tags, [](SkillTag tag) { return !tag.tagged && tag.bonus; }));
    EXPECT_EQ(rules.perks.size(), 1u);
    // Each table holds its own file.
    EXPECT_EQ(rules.stat_msgs.text(100), "game/stat.msg");
    EXPECT_EQ(rules.skill_msgs.text(100), "game/skill.msg");
    EXPECT_EQ(rules.perk_msgs.text(100), "game/perk.msg");
}

// No fixture here: each case writes its own directory, so only the listed files exist. The second
// case leaves both stat and perk missing and expects the stat error, so the stat file is read
// before the perk file.
TEST(RpgCreate, TheFirstMessageFileThatFailsIsTheError) {
    struct Case {
        std::vector<std::string_view> present;
        std::string_view broken;  // written as a file that does not parse
        io::Error error;
    };
    const Case cases[] = {
        {{"stat", "skill"}, "", io::Error::not_found("file not found: text/english/game/perk.msg")},
        {{"skill"}, "", io::Error::not_found("file not found: text/english/game/stat.msg")},
        {{"stat", "perk"}, "skill", io::Error::invalid_data("misplaced delimiter")},
    };
    for (const Case& c : cases) {
        test::ResourceDir dir;
        for (const auto name : c.present)
            dir.data_file(fmt::format("text/english/game/{}.msg", name), test::MsgWriter().add(1, "x").build());
        // A lone closing brace makes the message parser fail with the misplaced delimiter error.
        if (!c.broken.empty()) dir.data_file(fmt::format("text/english/game/{}.msg", c.broken), std::string_view("}"));
        const auto created = Rpg::create(*dir.file_system(), "english");
        // ASSERT ends the test at the first case that wrongly succeeds, because error() may only
        // be read from a failed result.
        ASSERT_FALSE(created.has_value()) << c.error.message;
        EXPECT_EQ(created.error(), c.error);
    }
}

TEST(PerkDefs, RowsFollowTheirColumnRules) {
    const auto& defs = perk_defs();
    ASSERT_EQ(defs.size(), 119u);

    // The special perks: no ranks to choose, offered from level 1.
    std::size_t special = 0;
    // A row without max_rank is special. The two allowed ranges, 53 to 78 and 107 to 118, hold 26
    // and 12 codes. With the range check, the count of 38 below therefore makes every code in both
    // ranges special.
    for (std::size_t code = 0; code < defs.size(); ++code) {
        if (defs[code].max_rank) continue;
        ++special;
        EXPECT_TRUE((code >= 53 && code <= 78) || code >= 107) << code;
        EXPECT_EQ(defs[code].min_level, 1u) << code;
    }
    EXPECT_EQ(special, 38u);

    struct Row {
        Perk perk;
        std::optional<std::uint32_t> max_rank;
        std::uint32_t min_level, image;
    };
    // Spot checks of single rows; an absent max_rank marks a special perk, so those rows also
    // expect min_level 1.
    const Row rows[] = {
        {Perk::BonusAwareness, 1, 3, 72},   {Perk::BonusHthDamage, 3, 3, 74},  {Perk::BonusMove, 2, 6, 75},
        {Perk::MentalBlock, 1, 310, 99},    {Perk::FriendlyFoe, 1, 310, 108}, {Perk::Scrounger, 1, 310, 112},
        {Perk::FlowerChild, 1, 310, 114},   {Perk::AnimalFriend, 1, 310, 116}, {Perk::SilentDeath, 1, 18, 97},
        {Perk::Slayer, 1, 24, 95},          {Perk::Mutate, 1, 9, 124},         {Perk::ArmorAdvanced2, {}, 1, 141},
        {Perk::SubstanceReliance6, {}, 1, 136}, {Perk::AdrenalineRush, 1, 6, 155}, {Perk::GainStrength, 1, 12, 0},
        {Perk::Thief, 1, 3, 38},            {Perk::WeaponHandling, 1, 12, 173}, {Perk::Training, {}, 1, 104},
        {Perk::Jinxed, {}, 1, 64},
    };
    for (const Row& row : rows) {
        const PerkDef& def = perk_def(row.perk);
        EXPECT_EQ(def.max_rank, row.max_rank) << util::enum_name(row.perk);
        EXPECT_EQ(def.min_level, row.min_level) << util::enum_name(row.perk);
        EXPECT_EQ(def.image, row.image) << util::enum_name(row.perk);
    }
}

TEST(PerkDefs, StatModsAndRequirementsKeepTheirOrder) {
    // Copies the span into a vector so a whole list, order included, compares in one EXPECT_EQ.
    const auto mods = [](Perk perk) {
        const auto span = perk_def(perk).stat_mods.span();
        return std::vector<StatMod>(span.begin(), span.end());
    };
    // These are the RadResist 30 and Strength 3 that the armour test in the stats tests expects on
    // the player wearing powered armour.
    EXPECT_EQ(mods(Perk::ArmorPowered), (std::vector<StatMod>{{Stat::RadResist, 30}, {Stat::Strength, 3}}));
    EXPECT_EQ(mods(Perk::SubstanceReliance2),
              (std::vector<StatMod>{{Stat::Strength, -2}, {Stat::Endurance, -2}, {Stat::Agility, -3}}));
    EXPECT_EQ(mods(Perk::DermalEnhancement), (std::vector<StatMod>{{Stat::Charisma, -1}}));
    EXPECT_EQ(mods(Perk::PackRat), (std::vector<StatMod>{{Stat::CarryWeight, 50}}));
    EXPECT_TRUE(mods(Perk::DermalArmor).empty());

    const auto needs = [](Perk perk) {
        const auto span = perk_def(perk).requirements.span();
        return std::vector<PerkRequirement>(span.begin(), span.end());
    };
    // Each requirement lists kind, code, a field that is 0 in every row here, comparison and
    // value, in that order.
    constexpr auto kSkill = RequirementKind::Skill, kStat = RequirementKind::Stat;
    constexpr auto kQuantity = RequirementKind::Quantity;
    constexpr auto kAtLeast = Comparison::AtLeast, kBelow = Comparison::Below;
    EXPECT_EQ(needs(Perk::Healer), (std::vector<PerkRequirement>{{kSkill, 6, 0, kAtLeast, 40},
                                                                 {kStat, 1, 0, kAtLeast, 7},
                                                                 {kStat, 4, 0, kAtLeast, 5},
                                                                 {kStat, 5, 0, kAtLeast, 6}}));
    EXPECT_EQ(needs(Perk::HeaveHo), (std::vector<PerkRequirement>{{kStat, 0, 0, kBelow, 9}}));
    EXPECT_EQ(needs(Perk::GainLuck), (std::vector<PerkRequirement>{{kStat, 6, 0, kBelow, 10}}));
    EXPECT_EQ(needs(Perk::Harmless),
              (std::vector<PerkRequirement>{{kSkill, 10, 0, kAtLeast, 50}, {kQuantity, 0, 0, kAtLeast, 50}}));
    // The training perk is special and still has a requirement.
    EXPECT_EQ(needs(Perk::Training), (std::vector<PerkRequirement>{{kSkill, 7, 0, kAtLeast, 75}}));
    EXPECT_TRUE(needs(Perk::Explorer).empty());

    // Medic has no plain requirements and instead two alternatives in any_of; Speaker is a perk
    // with no alternatives at all.
    const auto& medic = perk_def(Perk::Medic);
    EXPECT_TRUE(medic.requirements.empty());
    ASSERT_TRUE(medic.any_of.has_value());
    EXPECT_EQ((*medic.any_of)[0], (PerkRequirement{kSkill, 6, 0, kAtLeast, 40}));
    EXPECT_EQ((*medic.any_of)[1], (PerkRequirement{kSkill, 7, 0, kAtLeast, 40}));
    EXPECT_FALSE(perk_def(Perk::Speaker).any_of.has_value());
}

}  // namespace
}  // namespace tessarin::game::rpg
