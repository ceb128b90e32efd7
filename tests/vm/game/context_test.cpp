// The context queries that read the game.

#include <gtest/gtest.h>

#include "fixture.hpp"

namespace tessarin::vm {
namespace {

using ContextQueries = GameTest;

// The player, map index and skill queries each read a game field and push it; with no skill set,
// ActionBeingUsed pushes -1 and logs an error, and otherwise it pushes the skill's number, which
// for Lockpick is 9.
TEST_F(ContextQueries, PlayerMapAndSkill) {
    const Ran dude_ran = run(Opcode::DudeObj, {});
    EXPECT_EQ(dude_ran.stack, std::vector<Value>{Value::from_object(dude())});
    EXPECT_EQ(dude_ran.lines, std::vector<std::string>{fmt::format("debug: [@] DudeObj -> ({})", dude())});

    // The largest int32 still fits a script integer, so it comes back unchanged as 2147483647.
    game().map_id = 0x7FFFFFFF;
    const Ran map = run(Opcode::CurMapIndex, {});
    EXPECT_EQ(map.stack, std::vector<Value>{i32(0x7FFFFFFF)});
    EXPECT_EQ(map.lines, std::vector<std::string>{"debug: [@] CurMapIndex -> (2147483647)"});

    const Ran unset = run(Opcode::ActionBeingUsed, {});
    EXPECT_EQ(unset.stack, std::vector<Value>{i32(-1)});
    EXPECT_EQ(unset.lines, (std::vector<std::string>{"error: [ActionBeingUsed] `skill` was not set",
                                                     "debug: [@] ActionBeingUsed -> (None)"}));
    game().skill = asset::Skill::Lockpick;
    const Ran set = run(Opcode::ActionBeingUsed, {});
    EXPECT_EQ(set.stack, std::vector<Value>{i32(9)});
    EXPECT_EQ(set.lines, std::vector<std::string>{"debug: [@] ActionBeingUsed -> (Some(Lockpick))"});
}

// One past the int32 maximum cannot be a script integer, so CurMapIndex stops the process with the
// fatal status and a message naming the id.
TEST_F(ContextQueries, MapIdsBeyondScriptIntegersAreFatal) {
    game().map_id = 0x80000000u;
    EXPECT_FATAL(run(Opcode::CurMapIndex, {}), "map id 2147483648");
}

}  // namespace
}  // namespace tessarin::vm
