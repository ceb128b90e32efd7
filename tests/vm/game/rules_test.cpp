// The rules instructions: checks, skill and trait questions, random numbers, Metarule and
// Metarule3.

#include <gtest/gtest.h>

#include <deque>

#include "fixture.hpp"

namespace tessarin::vm {
namespace {

// Replaces the random draw with a queue. Each call records its (lo, hi) range and returns the next
// queued value; a draw from an empty queue is a test failure and returns lo. An item on the map
// and a gone object's value are ready for every test.
class RulesInstructions : public GameTest {
protected:
    void SetUp() override {
        rpg().set_draw([this](std::int32_t lo, std::int32_t hi) {
            ranges.emplace_back(lo, hi);
            if (draws.empty()) {
                ADD_FAILURE() << "an unexpected draw";
                return lo;
            }
            const std::int32_t v = draws.front();
            draws.pop_front();
            return v;
        });
        item = put(frame_id(EntityKind::Item), EPoint{0, {5, 5}});
        gone = Value::from_object(removed());
    }

    std::string dude_form() { return fmt::format("Some({})", dude()); }

    // Values the next draws return, front first; each test fills it as it needs.
    std::deque<std::int32_t> draws;
    // Every range asked for, in order, so tests can check how many draws were made and over what
    // bounds.
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
    Handle item;
    Value gone;
};

// Before tick 36000 (one hour at ten ticks a second), RollVsSkill draws twice and the second draw
// can make the result critical. {1, 1} gives 3, and {100, 1} gives 0, the code IsSuccess reads as
// CriticalFailure. From tick 36000 on, only one draw is made: 1 gives 2 and 100 gives 1. Skill 9
// traces as Lockpick.
TEST_F(RulesInstructions, RollVsSkillIsNeverCriticalAfterTheFirstHour) {
    const struct {
        std::uint32_t ticks;
        std::deque<std::int32_t> draws;
        std::int32_t code;
    } cases[] = {
        {302400, {1}, 2}, {302400, {100}, 1}, {36000, {1}, 2},
        {35999, {1, 1}, 3}, {35999, {100, 1}, 0}, {35999, {100, 100}, 1},
    };
    for (const auto& c : cases) {
        world().ticks = c.ticks;
        draws = c.draws;
        ranges.clear();
        const Ran ran = run(Opcode::RollVsSkill, {Value::from_object(dude()), i32(9), i32(-5)});
        ASSERT_TRUE(ran.ok());
        EXPECT_EQ(ran.stack, std::vector<Value>{i32(c.code)}) << c.ticks << " " << c.draws.front();
        // The ranges match the queued draws in number and the queue ends empty, so no draw went
        // unused or extra.
        EXPECT_EQ(ranges.size(), c.draws.size());
        EXPECT_TRUE(draws.empty());
        EXPECT_EQ(ran.lines, std::vector<std::string>{fmt::format("debug: [@] RollVsSkill ({}, Lockpick, -5) -> (Int({}))",
                                                                  dude_form(), c.code)});
    }
}

// DoCheck draws once from 1 to 10. With modifier 10 - strength a draw of 10 gives 2; with modifier
// -strength a draw of 1 gives 1.
TEST_F(RulesInstructions, DoCheckRollsTenAgainstStatAndModifier) {
    const std::int32_t strength = rpg().stat(asset::Stat::Strength, *objects().get(dude()), objects());
    for (const auto& [modifier, draw, code] : {std::tuple{10 - strength, 10, 2}, std::tuple{-strength, 1, 1}}) {
        draws = {draw};
        const Ran ran = run(Opcode::DoCheck, {Value::from_object(dude()), i32(0), i32(modifier)});
        ASSERT_TRUE(ran.ok());
        EXPECT_EQ(ran.stack, std::vector<Value>{i32(code)});
        EXPECT_EQ(ranges.back(), (std::pair{1, 10}));
    }
}

// The state set first feeds the Object questions. The player faces SW, read back as 3 by question
// 10; the item is turned off, read by question 666; the OneHanded trait is on. The draw queue
// stays empty, so the hook flags any draw these rows make, including Random(3, 3).
TEST_F(RulesInstructions, AnswersAndLines) {
    const Value obj = Value::from_object(item);
    const Value who = Value::from_object(dude());
    const std::int32_t lockpick = rpg().skill(asset::Skill::Lockpick, *objects().get(dude()), objects());
    objects().get_mut(dude())->direction = Direction::SW;
    objects().get_mut(item)->flags = asset::Flags{asset::Flag::TurnedOff};
    rpg().traits[asset::Trait::OneHanded] = true;
    const std::string item_form = fmt::format("Some({})", item);
    const std::string gone_form = fmt::format("Some({})", gone.as_object());
    const struct {
        Opcode op;
        std::vector<Value> pushed;
        Value result;
        std::vector<std::string> lines;
    } cases[] = {
        {Opcode::RollVsSkill, {i32(0), i32(9), i32(0)}, i32(0), {"debug: [@] RollVsSkill (None, Lockpick, 0) -> (Int(0))"}},
        {Opcode::RollVsSkill,
         {obj, i32(9), i32(0)},
         i32(0),
         {"error: [RollVsSkill] object is not a Critter", "debug: [@] RollVsSkill (" + item_form + ", Lockpick, 0) -> (Int(0))"}},
        {Opcode::DoCheck, {Value::null_object(), i32(37), i32(0)}, i32(0), {"debug: [@] DoCheck (None, CurrentRad, 0) -> (Int(0))"}},
        {Opcode::IsSuccess, {f32(2.7f)}, i32(1), {"debug: [@] IsSuccess (Some(Success)) -> (Some(true))"}},
        {Opcode::IsSuccess, {i32(0)}, i32(0), {"debug: [@] IsSuccess (Some(CriticalFailure)) -> (Some(false))"}},
        {Opcode::IsSuccess,
         {i32(4)},
         i32(-1),
         {"error: [IsSuccess] arg is invalid", "debug: [@] IsSuccess (None) -> (None)"}},
        {Opcode::IsCritical, {i32(0)}, i32(1), {"debug: [@] IsCritical (Some(CriticalFailure)) -> (Some(true))"}},
        {Opcode::IsCritical, {i32(2)}, i32(0), {"debug: [@] IsCritical (Some(Success)) -> (Some(false))"}},
        {Opcode::IsCritical, {i32(-1)}, i32(-1), {"error: [IsCritical] arg is invalid", "debug: [@] IsCritical (None) -> (None)"}},
        {Opcode::HasSkill,
         {who, i32(9)},
         i32(lockpick),
         {fmt::format("debug: [@] HasSkill ({}, Lockpick) -> ({})", dude_form(), lockpick)}},
        {Opcode::HasSkill,
         {i32(0), i32(9)},
         i32(0),
         {"error: [HasSkill] object is null", "debug: [@] HasSkill (None, Lockpick) -> (0)"}},
        {Opcode::HasTrait, {i32(2), i32(0), i32(15)}, i32(0), {"debug: [@] HasTrait (Trait, None, Gifted) -> (Int(0))"}},
        // A trait is the player's: who is not looked up, even when its object has gone.
        {Opcode::HasTrait, {i32(2), gone, i32(3)}, i32(1), {"debug: [@] HasTrait (Trait, " + gone_form + ", OneHanded) -> (Int(1))"}},
        {Opcode::HasTrait,
         {f32(1.5f), obj, i32(5)},
         i32(0),
         {"error: [HasTrait] object is not a Critter", "debug: [@] HasTrait (Object, " + item_form + ", AiPacket) -> (Int(0))"}},
        {Opcode::HasTrait,
         {i32(1), who, i32(10)},
         i32(3),
         {"debug: [@] HasTrait (Object, " + dude_form() + ", Direction) -> (Int(3))"}},
        {Opcode::HasTrait,
         {i32(1), who, i32(6)},
         i32(0),
         {"debug: [@] HasTrait (Object, " + dude_form() + ", TeamId) -> (Int(0))"}},
        {Opcode::HasTrait,
         {i32(1), obj, i32(666)},
         i32(1),
         {"debug: [@] HasTrait (Object, " + item_form + ", IsTurnedOff) -> (Int(1))"}},
        {Opcode::HasTrait,
         {i32(1), obj, i32(669)},
         i32(0),
         {"warn: called HasTrait which is a noop stub!",
          "debug: [@] HasTrait (Object, " + item_form + ", ItemTotalWeight) -> (Int(0))"}},
        {Opcode::HasTrait,
         {i32(1), i32(0), i32(5)},
         i32(0),
         {"error: [HasTrait] object is null", "debug: [@] HasTrait (Object, None, AiPacket) -> (Int(0))"}},
        {Opcode::HasTrait,
         {i32(0), obj, i32(1)},
         i32(0),
         {"error: [HasTrait] object is null or doesn't have proto", "debug: [@] HasTrait (Perk, " + item_form + ", BonusHthAttacks) -> (Int(0))"}},
        {Opcode::HasTrait, {i32(0), who, i32(1)}, i32(0), {"debug: [@] HasTrait (Perk, " + dude_form() + ", BonusHthAttacks) -> (Int(0))"}},
        {Opcode::Random, {i32(3), i32(3)}, i32(3), {"debug: [@] Random (3, 3) -> (3)"}},
        {Opcode::Metarule,
         {i32(14), bytes("x")},
         i32(1),
         {"debug: [@] Metarule (TestFirstrun, String(Direct(\"x\"))) -> (Int(1))", "warn: called Metarule which is a noop stub!"}},
        {Opcode::Metarule, {i32(40), f32(9.5f)}, i32(0), {"debug: [@] Metarule (SkillCheckTag, Float(9.5)) -> (Int(0))"}},
        {Opcode::Metarule,
         {i32(16), i32(0)},
         i32(0),
         {"debug: [@] Metarule (PartyCount, Int(0)) -> (Int(0))", "warn: called Metarule which is a noop stub!"}},
        {Opcode::Metarule,
         {i32(20), i32(0)},
         i32(0),
         {"error: unknown Metarule ID 20", "debug: [@] Metarule (20, Int(0)) -> (Int(0))",
          "warn: called Metarule which is a noop stub!"}},
        {Opcode::Metarule3,
         {i32(105), i32(1), i32(2), i32(3)},
         i32(0),
         {"warn: called Metarule3 which is a noop stub!", "debug: [@] Metarule3 (WmSubtileState, Int(1), Int(2), Int(3)) -> (0)"}},
        {Opcode::Metarule3,
         {i32(99), i32(0), i32(0), i32(0)},
         i32(0),
         {"error: unknown Metarule3 ID 99", "warn: called Metarule3 which is a noop stub!",
          "debug: [@] Metarule3 (99, Int(0), Int(0), Int(0)) -> (0)"}},
    };
    // Every row succeeds and pushes one value. IsSuccess takes the float 2.7 as code 2, and codes
    // 4 and -1 are invalid, answering -1 with an error. For HasTrait, type 2 asks about a player
    // trait, 0 a perk and 1 an object, and the float 1.5 is read as 1. Metarule traces before its
    // stub warning, Metarule3 after it.
    for (const auto& c : cases) {
        const std::string_view name = instruction::opcode_name(c.op);
        const Ran ran = run(c.op, c.pushed);
        ASSERT_TRUE(ran.ok()) << name << " " << ran.result.error().debug();
        EXPECT_EQ(ran.stack, std::vector<Value>{c.result}) << name;
        EXPECT_EQ(ran.lines, c.lines) << name;
    }
}

// Each row fails, and the stack left shows where. A bad skill or stat id is caught after the later
// arguments are popped but before who, so who stays. A float who for HasTrait leaves the type 2,
// and a nonzero integer where an object belongs is bad_type. Refused ids differ by question type
// (Object 7, Perk 119, Trait 16), and type 3 is refused outright. Random refuses lo above hi.
// Failures write no trace.
TEST_F(RulesInstructions, BadArguments) {
    const Value who = Value::from_object(dude());
    const struct {
        Opcode op;
        std::vector<Value> pushed;
        Error error;
        std::vector<Value> left;
    } cases[] = {
        {Opcode::RollVsSkill, {who, i32(18), i32(0)}, Error::bad_content(), {who}},
        {Opcode::RollVsSkill, {who, i32(-1), i32(0)}, Error::bad_content(), {who}},
        {Opcode::RollVsSkill, {who, f32(9.0f), i32(0)}, Error::bad_type(), {who}},
        {Opcode::RollVsSkill, {i32(3), i32(9), i32(0)}, Error::bad_type(), {}},
        {Opcode::DoCheck, {who, i32(38), i32(0)}, Error::bad_content(), {who}},
        {Opcode::IsSuccess, {bytes("2")}, Error::bad_type(), {}},
        {Opcode::HasSkill, {who, i32(18)}, Error::bad_content(), {who}},
        {Opcode::HasTrait, {i32(1), who, i32(7)}, Error::bad_content(), {}},
        {Opcode::HasTrait, {i32(0), who, i32(119)}, Error::bad_content(), {}},
        {Opcode::HasTrait, {i32(2), who, i32(16)}, Error::bad_content(), {}},
        {Opcode::HasTrait, {i32(3), who, i32(0)}, Error::bad_content(), {}},
        {Opcode::HasTrait, {i32(2), f32(1.0f), i32(0)}, Error::bad_type(), {i32(2)}},
        // Perk and Object questions look who up: one that has gone is refused.
        {Opcode::HasTrait, {i32(0), gone, i32(1)}, Error::bad_content(), {}},
        {Opcode::HasTrait, {i32(1), gone, i32(10)}, Error::bad_content(), {}},
        {Opcode::HasTrait, {i32(1), gone, i32(669)}, Error::bad_content(), {}},
        {Opcode::RollVsSkill, {gone, i32(9), i32(0)}, Error::bad_content(), {}},
        {Opcode::DoCheck, {gone, i32(0), i32(0)}, Error::bad_content(), {}},
        {Opcode::HasSkill, {gone, i32(9)}, Error::bad_content(), {}},
        {Opcode::Random, {i32(5), i32(1)}, Error::bad_content(), {}},
        {Opcode::Random, {f32(1.0f), i32(1)}, Error::bad_type(), {}},
        {Opcode::Metarule, {i32(40), i32(18)}, Error::bad_content(), {}},
        {Opcode::Metarule, {i32(40), bytes("9")}, Error::bad_type(), {}},
        {Opcode::Metarule, {f32(14.0f), i32(0)}, Error::bad_type(), {}},
        {Opcode::Metarule3, {f32(100.0f), i32(0), i32(0), i32(0)}, Error::bad_type(), {}},
    };
    for (const auto& c : cases) {
        const std::string_view name = instruction::opcode_name(c.op);
        const Ran ran = run(c.op, c.pushed);
        EXPECT_EQ(ran.result.error(), c.error) << name;
        EXPECT_EQ(ran.stack, c.left) << name;
        EXPECT_TRUE(ran.lines.empty()) << name;
    }
}

}  // namespace
}  // namespace tessarin::vm
