// The stub instructions: their checks, fixed results and lines.

#include <gtest/gtest.h>

#include "fixture.hpp"

namespace tessarin::vm {
namespace {

// A null object: stubs that take an optional object log it as None, and stubs that need a real
// object reject it with bad_content.
const Value kNull = Value::null_object();

// Each case is run through the fixture's run, whose result carries the run's result, the data
// stack left behind and the captured lines of the game target.
class GameStubs : public GameTest {
protected:
    // The first object after the player: Handle(2:1).
    const Value kObj = Value::from_object(put(frame_id(EntityKind::Scenery), EPoint{0, {30, 30}}));
    // Handle(3:1), no longer in the table.
    const Value kGone = Value::from_object(removed());
};

// Every stub that gets past its argument checks logs this at warn level as its last line; the
// "warn: " prefix is the level name that run_op puts before each message.
std::string warning(std::string_view name) { return fmt::format("warn: called {} which is a noop stub!", name); }

// Each case pushes the arguments, runs the stub alone and compares the whole data stack
// afterwards, so `after` is exactly the fixed result, or empty for stubs that push nothing.
// Arguments are read leniently where a value may be bad: MoveTo logs a wrong-typed argument as
// Err(BadValue(Type)) and goes on, i32(0) passes where an optional object is expected and shows as
// None, SetObjVisibility treats -3 as true, and a float 2.5 is logged as Ok(2).
TEST_F(GameStubs, PopCheckPushTraceAndWarn) {
    // Only the expected error lines and the trace are listed per case; the loop below appends the
    // common warning.
    const struct {
        Opcode op;
        std::vector<Value> pushed;
        std::vector<Value> after;
        std::vector<std::string> lines;  // before the warning
    } cases[] = {
        {Opcode::GiveExpPoints, {i32(50)}, {}, {"debug: [@] GiveExpPoints (50)"}},
        {Opcode::MoveTo, {kObj, i32(7), f32(2.5f)}, {i32(0)}, {"debug: [@] MoveTo (Handle(2:1), Ok(7), Ok(2)) -> (0)"}},
        {Opcode::MoveTo,
         {kObj, bytes("x"), kObj},
         {i32(0)},
         {"debug: [@] MoveTo (Handle(2:1), Err(BadValue(Type)), Err(BadValue(Type))) -> (0)"}},
        {Opcode::ObjIsCarryingObjPid, {kObj, i32(9)}, {i32(0)}, {"debug: [@] ObjIsCarryingObjPid (Handle(2:1), 9) -> (0)"}},
        {Opcode::GetCritterStat, {kNull, f32(3.9f)}, {i32(5)}, {"debug: [@] GetCritterStat (None, Charisma) -> (5)"}},
        {Opcode::GetCritterStat, {kObj, i32(37)}, {i32(5)}, {"debug: [@] GetCritterStat (Some(Handle(2:1)), CurrentRad) -> (5)"}},
        {Opcode::TileInTileRect,
         {i32(1), i32(2), i32(3), i32(4), i32(5)},
         {i32(0)},
         {"debug: [@] TileInTileRect (1, 2, 3, 4, 5) -> (0)"}},
        {Opcode::ObjCanSeeObj, {kObj, kObj}, {i32(0)}, {"debug: [@] ObjCanSeeObj (Some(Handle(2:1)), Some(Handle(2:1))) -> (false)"}},
        {Opcode::ObjCanSeeObj,
         {i32(0), kNull},
         {i32(0)},
         {"error: [ObjCanSeeObj] obj1 or obj2 is null", "debug: [@] ObjCanSeeObj (None, None) -> (false)"}},
        {Opcode::SetObjVisibility, {kObj, i32(-3)}, {}, {"debug: [@] SetObjVisibility (Handle(2:1), true)"}},
        {Opcode::SetObjVisibility, {kObj, i32(0)}, {}, {"debug: [@] SetObjVisibility (Handle(2:1), false)"}},
        {Opcode::AddTimerEvent, {kObj, i32(1), i32(2)}, {}, {"debug: [@] AddTimerEvent (Handle(2:1), 1, 2)"}},
        {Opcode::RmTimerEvent, {kObj}, {}, {"debug: [@] RmTimerEvent (Handle(2:1))"}},
        {Opcode::DestroyObject, {i32(0)}, {}, {"debug: [@] DestroyObject (None)"}},
        {Opcode::CritterAttemptPlacement,
         {kObj, i32(100), i32(1)},
         {i32(0)},
         {"debug: [@] CritterAttemptPlacement (Handle(2:1), 100, 1) -> (0)"}},
        {Opcode::CritterAddTrait,
         {kNull, i32(1), i32(2), i32(3)},
         {i32(-1)},
         {"debug: [@] CritterAddTrait (None, 1, 2, 3) -> (-1)"}},
        {Opcode::CritterInvenObj, {kNull, i32(1)}, {i32(0)}, {"debug: [@] CritterInvenObj (None, 1) -> (0)"}},
        {Opcode::Anim, {kObj, i32(12), i32(5)}, {}, {"debug: [@] Anim (Handle(2:1), 12, NW)"}},
        {Opcode::CombatIsInitialized, {}, {i32(0)}, {"debug: [@] CombatIsInitialized -> (false)"}},
        {Opcode::GdialogBarter, {}, {i32(0)}, {"debug: [@] GdialogBarter -> (0)"}},
        {Opcode::ItemCapsTotal, {kNull}, {i32(0)}, {"debug: [@] ItemCapsTotal (None) -> (Int(0))"}},
        {Opcode::MoveObjInvenToObj,
         {i32(0), i32(0)},
         {},
         {"error: [MoveObjInvenToObj] src object is null", "error: [MoveObjInvenToObj] dst object is null",
          "debug: [@] MoveObjInvenToObj (None, None)"}},
        {Opcode::MoveObjInvenToObj, {kObj, kNull}, {}, {"error: [MoveObjInvenToObj] dst object is null",
                                                         "debug: [@] MoveObjInvenToObj (Some(Handle(2:1)), None)"}},
        {Opcode::PartyMemberObj, {i32(62)}, {kNull}, {"debug: [@] PartyMemberObj (62) -> (Object(None))"}},
        {Opcode::GdialogSetBarterMod, {i32(-10)}, {}, {"debug: [@] GdialogSetBarterMod (-10)"}},
        // An object that has gone is never looked up, so it does as well as any.
        {Opcode::MoveTo, {kGone, i32(7), i32(8)}, {i32(0)}, {"debug: [@] MoveTo (Handle(3:1), Ok(7), Ok(8)) -> (0)"}},
        {Opcode::GetCritterStat, {kGone, i32(0)}, {i32(5)}, {"debug: [@] GetCritterStat (Some(Handle(3:1)), Strength) -> (5)"}},
        {Opcode::RmTimerEvent, {kGone}, {}, {"debug: [@] RmTimerEvent (Handle(3:1))"}},
        {Opcode::Anim, {kGone, i32(1), i32(0)}, {}, {"debug: [@] Anim (Handle(3:1), 1, NE)"}},
        {Opcode::MoveObjInvenToObj, {kGone, kGone}, {}, {"debug: [@] MoveObjInvenToObj (Some(Handle(3:1)), Some(Handle(3:1)))"}},
        {Opcode::ObjCanSeeObj, {kObj, kGone}, {i32(0)}, {"debug: [@] ObjCanSeeObj (Some(Handle(2:1)), Some(Handle(3:1))) -> (false)"}},
    };
    // ASSERT_TRUE stops at the first stub that fails outright and prints its error, since the
    // stack and line checks would mean nothing after it.
    for (const auto& c : cases) {
        // The name serves both as the label on each failed expectation and as the text inside the
        // expected warning.
        const std::string_view name = instruction::opcode_name(c.op);
        const Ran ran = run(c.op, c.pushed);
        ASSERT_TRUE(ran.ok()) << name << " " << ran.result.error().debug();
        EXPECT_EQ(ran.stack, c.after) << name;
        // The case's lines are copied before the warning is appended, so in every case the warning
        // must come after any error lines and after the trace.
        std::vector<std::string> lines = c.lines;
        lines.push_back(warning(name));
        EXPECT_EQ(ran.lines, lines) << name;
    }
}

// A stub whose argument is rejected returns that error and logs nothing: no error line, no trace
// and no warning. Arguments are popped top first, and the rejected one is consumed too, so `left`
// holds only what lay below it. For TileInTileRect, 5 and 4 are popped, then the float 3.0 fails
// with bad_type, leaving {1, 2}. For GetCritterStat, stat 38 or -1 fails with bad_content, leaving
// the object. A nonzero int where an object goes is bad_type, while 0 reads as null.
TEST_F(GameStubs, BadArgumentsEndTheStubSilently) {
    const struct {
        Opcode op;
        std::vector<Value> pushed;
        Error error;
        std::vector<Value> left;
    } cases[] = {
        {Opcode::GetCritterStat, {kObj, i32(38)}, Error::bad_content(), {kObj}},
        {Opcode::GetCritterStat, {kObj, i32(-1)}, Error::bad_content(), {kObj}},
        {Opcode::Anim, {kObj, i32(1), i32(6)}, Error::bad_content(), {kObj, i32(1)}},
        {Opcode::MoveTo, {i32(0), bytes("x"), i32(1)}, Error::bad_content(), {}},
        {Opcode::RmTimerEvent, {kNull}, Error::bad_content(), {}},
        {Opcode::AddTimerEvent, {i32(0), i32(1), i32(2)}, Error::bad_content(), {}},
        {Opcode::SetObjVisibility, {kNull, i32(1)}, Error::bad_content(), {}},
        {Opcode::ObjIsCarryingObjPid, {kNull, i32(1)}, Error::bad_content(), {}},
        {Opcode::CritterAttemptPlacement, {kNull, i32(1), i32(2)}, Error::bad_content(), {}},
        {Opcode::Anim, {kNull, i32(1), i32(2)}, Error::bad_content(), {}},
        {Opcode::GiveExpPoints, {f32(1.0f)}, Error::bad_type(), {}},
        {Opcode::TileInTileRect, {i32(1), i32(2), f32(3.0f), i32(4), i32(5)}, Error::bad_type(), {i32(1), i32(2)}},
        {Opcode::CritterAddTrait, {kNull, i32(1), i32(2), f32(3.0f)}, Error::bad_type(), {kNull, i32(1), i32(2)}},
        {Opcode::DestroyObject, {i32(1)}, Error::bad_type(), {}},
        {Opcode::PartyMemberObj, {}, Error::stack_underflow(), {}},
    };
    // Every case here is expected to fail, so result.error() is read without a check.
    for (const auto& c : cases) {
        const std::string_view name = instruction::opcode_name(c.op);
        const Ran ran = run(c.op, c.pushed);
        EXPECT_EQ(ran.result.error(), c.error) << name;
        EXPECT_EQ(ran.stack, c.left) << name;
        // Empty lines prove the early return happens before any logging, including the error lines
        // that the same stubs write for null objects on valid calls.
        EXPECT_TRUE(ran.lines.empty()) << name;
    }
}

// The third argument replaces the default game=debug filter with an error-only one for the whole
// crate, which drops each trace (debug) and each warning (warn). Only the null-object error line
// of ObjCanSeeObj survives, and a stub that writes no error line leaves nothing at all.
TEST_F(GameStubs, OnlyTheirErrorLinesPassAnErrorFilter) {
    const std::string filter = "tessarin=error";
    EXPECT_TRUE(run(Opcode::GiveExpPoints, {i32(1)}, filter).lines.empty());
    EXPECT_TRUE(run(Opcode::ObjCanSeeObj, {kObj, kObj}, filter).lines.empty());
    EXPECT_EQ(run(Opcode::ObjCanSeeObj, {kObj, kNull}, filter).lines,
              std::vector<std::string>{"error: [ObjCanSeeObj] obj1 or obj2 is null"});
}

}  // namespace
}  // namespace tessarin::vm
