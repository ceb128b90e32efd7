/*
 * Checks how the rules turn a critter's stats, skill points, tags, traits and perks into skill
 * values. It also checks how stat and skill checks turn scripted draws into results and margins.
 * Critters come from prototypes made with the fixture; the player's prototype is edited before the
 * player is created. Between cases the rules' traits, tags and perk ranks are overwritten. Check
 * tests queue draws in the fixture's ScriptedDraw and compare both the outcome and every range
 * asked for.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/rpg/fixture.hpp"

namespace tessarin::game::rpg {
namespace {

using util::RollResult;

TEST_F(RpgTest, EverySkillGrowsFromItsOwnStats) {
    // Distinct stats, so a row with the wrong stat or factor gives another number.
    const Handle h = create(add_critter(1, {{Stat::Strength, 2}, {Stat::Perception, 3}, {Stat::Endurance, 4},
                                            {Stat::Charisma, 5}, {Stat::Intelligence, 6}, {Stat::Agility, 7},
                                            {Stat::Luck, 8}}));
    const std::pair<Skill, std::int32_t> cases[] = {
        {Skill::SmallGuns, 33}, {Skill::BigGuns, 14},  {Skill::EnergyWeapons, 14}, {Skill::UnarmedCombat, 48},
        {Skill::Melee, 38},     {Skill::Throwing, 28}, {Skill::FirstAid, 18},      {Skill::Doctor, 14},
        {Skill::Sneak, 26},     {Skill::Lockpick, 19}, {Skill::Steal, 21},         {Skill::Traps, 20},
        {Skill::Science, 24},   {Skill::Repair, 18},   {Skill::Conversant, 25},    {Skill::Barter, 20},
        {Skill::Gambling, 40},  {Skill::Outdoorsman, 20},
    };
    for (const auto& [s, value] : cases) EXPECT_EQ(skill(h, s), value) << util::enum_name(s);
}

TEST_F(RpgTest, SkillValuesAddPointsAndStopAt300) {
    struct Case {
        const char* what;
        StatValues base;
        std::int32_t points;
        Skill skill;
        std::int32_t expected;
    };
    // With Agility 1 and no points SmallGuns is 9, so the rows read as 9 plus the points. Thus
    // -100 gives -91, 500 is cut to 300, and kMin gives kMin + 9 with no wrap. The kMax row, with
    // Agility 10, checks that the sum saturates before the cap applies.
    const Case cases[] = {
        {"clumsy gunner", {{Stat::Agility, 1}}, 0, Skill::SmallGuns, 9},
        {"clumsy thrower", {{Stat::Agility, 1}}, 0, Skill::Throwing, 4},
        {"lockpick", {{Stat::Perception, 6}, {Stat::Intelligence, 7}}, 12, Skill::Lockpick, 35},
        {"above the cap", {{Stat::Agility, 1}}, 500, Skill::SmallGuns, 300},
        {"negative", {{Stat::Agility, 1}}, -100, Skill::SmallGuns, -91},
        {"points at the top", {{Stat::Agility, 10}}, kMax, Skill::SmallGuns, 300},
        {"points at the bottom", {{Stat::Agility, 1}}, kMin, Skill::SmallGuns, kMin + 9},
    };
    // All prototypes are added before the first create, because the first use of the table opens
    // the databases; each gets a distinct index from 1.
    std::vector<ProtoId> ids;
    for (const Case& c : cases)
        ids.push_back(add_critter(static_cast<std::uint32_t>(ids.size() + 1), c.base, {}, {{c.skill, c.points}}));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(skill(create(ids[i]), cases[i].skill), cases[i].expected) << cases[i].what;
}

TEST_F(RpgTest, ThePlayersFlagsTraitsAndPerksAdjustItsSkills) {
    // Every primary stat 5 and 10 points of SmallGuns; without any adjustment (the bonus off):
    // SmallGuns 35, Throwing 20, FirstAid 20, Doctor 15, Sneak 20, Lockpick 20, Steal 15, Traps 20,
    // Science 20, Repair 15, Conversant 25, Barter 20, Gambling 25, Outdoorsman 20.
    {
        // The points go into the player's built-in prototype; the mutable borrow ends with the
        // block, before create_player borrows the prototype again.
        auto proto = data.proto_db()->dude()->borrow_mut();
        std::get<asset::proto::Critter>(proto->sub).skills[Skill::SmallGuns] = 10;
    }
    const Handle player = create_player({{Stat::Strength, 5}, {Stat::Perception, 5}, {Stat::Endurance, 5},
                                         {Stat::Charisma, 5}, {Stat::Intelligence, 5}, {Stat::Agility, 5},
                                         {Stat::Luck, 5}});
    struct Case {
        std::vector<Trait> traits;
        std::vector<std::pair<Perk, std::int32_t>> ranks;
        SkillTag tag;
        Skill skill;
        std::int32_t expected;
    };
    // The same 10 points of SmallGuns give 55 with plain, 35 with bare and 65 with tagged; plain
    // is the tag every other skill gets in each case.
    const SkillTag plain{}, tagged{true, true}, bare{false, false};
    // GoodNatured lowers SmallGuns from the plain 55 to 45. The last two rows show that ranks far
    // out of range, kMax included, are summed without overflow and still stop at 300.
    const Case cases[] = {
        {{}, {}, plain, Skill::SmallGuns, 55},
        {{}, {}, tagged, Skill::SmallGuns, 65},
        {{}, {}, bare, Skill::SmallGuns, 35},
        // Gifted also raises every primary stat by 1.
        {{Trait::Gifted}, {}, plain, Skill::Sneak, 33},
        {{Trait::GoodNatured}, {}, plain, Skill::SmallGuns, 45},
        {{Trait::GoodNatured}, {}, plain, Skill::FirstAid, 55},
        {{Trait::GoodNatured}, {}, plain, Skill::Barter, 55},
        {{Trait::GoodNatured}, {}, plain, Skill::Sneak, 40},
        {{Trait::Gifted, Trait::GoodNatured}, {}, plain, Skill::Throwing, 24},
        {{}, {{Perk::Medic, 1}, {Perk::Training, 2}}, plain, Skill::FirstAid, 60},
        {{}, {{Perk::Medic, 1}, {Perk::Training, 2}, {Perk::LivingAnatomy, 1}}, plain, Skill::Doctor, 65},
        {{}, {{Perk::Ghost, 3}}, plain, Skill::Sneak, 60},
        {{}, {{Perk::Thief, 1}, {Perk::Harmless, 1}}, plain, Skill::Sneak, 70},
        {{}, {{Perk::Thief, 1}, {Perk::MasterThief, 1}}, plain, Skill::Lockpick, 65},
        {{}, {{Perk::Thief, 1}, {Perk::MasterThief, 1}, {Perk::Harmless, 1}}, plain, Skill::Steal, 80},
        {{}, {{Perk::Thief, 2}}, plain, Skill::Traps, 60},
        {{}, {{Perk::MrFixit, 1}}, plain, Skill::Science, 50},
        {{}, {{Perk::MrFixit, 1}}, plain, Skill::Repair, 45},
        {{}, {{Perk::Speaker, 1}, {Perk::ExpertExcrementExpediter, 1}, {Perk::Negotiator, 1}}, plain,
         Skill::Conversant, 80},
        {{}, {{Perk::Negotiator, 1}, {Perk::Salesman, 1}}, plain, Skill::Barter, 70},
        {{}, {{Perk::Ranger, 1}, {Perk::Survivalist, 1}}, plain, Skill::Outdoorsman, 80},
        {{}, {{Perk::Gambler, 1}, {Perk::Thief, 1}}, plain, Skill::Gambling, 45},
        {{}, {{Perk::Survivalist, 20}}, plain, Skill::Outdoorsman, 300},
        {{}, {{Perk::Survivalist, kMax}, {Perk::Ranger, kMax}}, plain, Skill::Outdoorsman, 300},
    };
    // One player serves every case, so each pass resets all traits, all tags and the player's
    // whole rank row before reading the skill; nothing from an earlier case carries over.
    for (const Case& c : cases) {
        Rpg& rules = rpg();
        rules.traits = util::EnumMap<Trait, bool>(false);
        for (const Trait t : c.traits) rules.traits[t] = true;
        rules.skill_tags = util::EnumMap<Skill, SkillTag>(plain);
        rules.skill_tags[c.skill] = c.tag;
        PerkRanks ranks(0);
        for (const auto& [perk, rank] : c.ranks) ranks[perk] = rank;
        rules.perks[ProtoId::player()] = ranks;
        EXPECT_EQ(skill(player, c.skill), c.expected) << util::enum_name(c.skill);
    }
}

// Tagging a skill whose points already sit at kMin must not wrap past the bottom: the value stays
// kMin.
TEST_F(RpgTest, ATaggedSkillOfTheLowestPointsSaturates) {
    {
        auto proto = data.proto_db()->dude()->borrow_mut();
        std::get<asset::proto::Critter>(proto->sub).skills[Skill::Steal] = kMin;
    }
    const Handle player = create_player({{Stat::Agility, 5}});
    rpg().skill_tags[Skill::Steal].tagged = true;
    EXPECT_EQ(skill(player, Skill::Steal), kMin);
}

// Strength 5 plus the modifier is the target of one draw in 1..10. A roll of 5 succeeds with
// margin 0 and 6 fails with -1, so the margin is target minus roll. At the ends, kMax + 5 - 1 and
// kMin + 5 - 10 saturate to kMax and kMin.
TEST_F(RpgTest, StatChecksRollOneTenSidedDie) {
    const Handle h = create(add_critter(1, {{Stat::Strength, 5}}));
    struct Case {
        std::int32_t modifier, roll;
        RollResult result;
        std::int32_t margin;
    };
    const Case cases[] = {
        {0, 5, RollResult::Success, 0},       {0, 6, RollResult::Failure, -1},
        {5, 10, RollResult::Success, 0},      {-5, 1, RollResult::Failure, -1},
        {kMax, 1, RollResult::Success, kMax}, {kMin, 10, RollResult::Failure, kMin},
    };
    for (const Case& c : cases) {
        // Each case queues exactly its draws and clears the record, so a missing or extra draw
        // shows up as an added failure or a wrong range list.
        draws.next = {c.roll};
        draws.ranges.clear();
        const util::Roll roll = rpg().roll_stat(Stat::Strength, c.modifier, *objects().get(h), objects());
        EXPECT_EQ(roll.result, c.result) << c.modifier << " " << c.roll;
        EXPECT_EQ(roll.margin, c.margin) << c.modifier << " " << c.roll;
        EXPECT_EQ(draws.ranges, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 10}}));
    }
}

TEST_F(RpgTest, SkillChecksRollPercentilesWithCriticals) {
    // SmallGuns 25 + 25 points = 50; Luck 5 gives a critical chance of 5.
    const Handle h = create(add_critter(1, {{Stat::Agility, 5}, {Stat::Luck, 5}}, {}, {{Skill::SmallGuns, 25}}));
    ASSERT_EQ(skill(h, Skill::SmallGuns), 50);
    struct Case {
        std::int32_t modifier;
        bool no_crit;
        std::deque<std::int32_t> rolls;
        RollResult result;
        std::int32_t margin;
    };
    // The first draw decides success against 50 plus the modifier; a second draw, skipped with
    // no_crit, decides whether it is critical. With 45 to spare, 9 is critical and 10 is not; at
    // margin 0 (modifier 50, roll 100) a 5 is critical. A failure by 30 turns critical on 3 but
    // not on 4, and a failure by 1 stays plain even on a 1.
    const Case cases[] = {
        {0, false, {5, 9}, RollResult::CriticalSuccess, 45},  // 45 / 10 + 5
        {0, false, {5, 10}, RollResult::Success, 45},
        {0, false, {80, 3}, RollResult::CriticalFailure, -30},
        {0, false, {80, 4}, RollResult::Failure, -30},
        {0, true, {5}, RollResult::Success, 45},
        {0, true, {80}, RollResult::Failure, -30},
        {50, false, {100, 5}, RollResult::CriticalSuccess, 0},
        {-49, false, {2, 1}, RollResult::Failure, -1},
        {kMax, false, {1, 100}, RollResult::CriticalSuccess, kMax},
        {kMin, false, {100, 100}, RollResult::CriticalFailure, kMin},
    };
    for (const Case& c : cases) {
        draws.next = c.rolls;
        draws.ranges.clear();
        const util::Roll roll = rpg().roll_skill(Skill::SmallGuns, c.modifier, c.no_crit, *objects().get(h), objects());
        EXPECT_EQ(roll.result, c.result) << c.modifier << " " << c.rolls.front();
        EXPECT_EQ(roll.margin, c.margin) << c.modifier << " " << c.rolls.front();
        // The number of draws must equal the queued rolls, each in 1..100; with no_crit that is a
        // single draw.
        EXPECT_EQ(draws.ranges, (std::vector<std::pair<std::int32_t, std::int32_t>>(c.rolls.size(), {1, 100})));
    }
}

TEST_F(RpgTest, ChecksDrawFromTheGeneratorByDefault) {
    const Handle h = create(add_critter(1, {{Stat::Strength, 5}, {Stat::Agility, 10}}));
    // With real random draws, only outcomes no roll can change are checked, 200 times over.
    // Strength 5 + 5 targets 10 on a 1..10 die, so it always succeeds with margin 0 to 9; 5 - 5
    // targets 0, so it always fails by 1 to 10.
    rpg().set_draw(util::random_range);
    const Object& critter = *objects().get(h);
    for (int i = 0; i < 200; ++i) {
        const util::Roll sure = rpg().roll_stat(Stat::Strength, 5, critter, objects());
        ASSERT_EQ(sure.result, RollResult::Success);
        ASSERT_TRUE(sure.margin >= 0 && sure.margin <= 9) << sure.margin;
        const util::Roll hopeless = rpg().roll_stat(Stat::Strength, -5, critter, objects());
        ASSERT_EQ(hopeless.result, RollResult::Failure);
        ASSERT_TRUE(hopeless.margin >= -10 && hopeless.margin <= -1) << hopeless.margin;
        // SmallGuns 45 + 55 = 100 never fails.
        ASSERT_EQ(rpg().roll_skill(Skill::SmallGuns, 55, true, critter, objects()).result, RollResult::Success);
    }
}

// Rolling a skill borrows the critter's prototype. While this lambda holds a writing borrow on it,
// the check stops the program with the borrow message.
TEST_F(RpgTest, ASkillCheckOnAPrototypeBorrowedForWritingStops) {
    const ProtoId id = add_critter(1, {{Stat::Agility, 5}});
    const Handle h = create(id);
    const auto held = data.load(id);
    const auto check_while_writing = [&] {
        const auto writing = held->borrow_mut();
        rpg().roll_skill(Skill::Sneak, 0, false, *objects().get(h), objects());
    };
    EXPECT_FATAL(check_while_writing(), "already mutably borrowed");
    // The check ran only in the forked child, so the parent's record shows that it made no draw
    // itself.
    EXPECT_TRUE(draws.ranges.empty());
}

}  // namespace
}  // namespace tessarin::game::rpg
