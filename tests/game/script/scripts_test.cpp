/*
 * Checks the script manager's bookkeeping without running any code. It covers loading programs
 * through the script list and keeping each one read, making instances with their local variables,
 * and refusing bad input without leaving anything behind. It also covers resetting between maps,
 * choosing the map script's id, binding objects, creating instances reserved during a run, finding
 * procedures by name, and the stack of suspended scripts. The fixture writes a four-entry script
 * list and prototypes into a resource directory, and each open() builds a new manager with its own
 * VM over them. Deleting a program's file after its first load shows whether later work reads the
 * file again.
 */
#include "game/script/scripts.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "kinds.hpp"
#include "support/log_capture.hpp"
#include "support/pro_writer.hpp"
#include "support/resource_dir.hpp"
#include "support/script_asm.hpp"
#include "support/script_files.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::script {
namespace {

using vm::PredefinedProc;

// Program numbers of the fixture's script list.
constexpr ProgramId kGuard{1};   // three local variables; push_p_proc and talk_p_proc
constexpr ProgramId kDoor{2};    // no count in the list; no procedures
constexpr ProgramId kBroken{3};  // not a program
constexpr ProgramId kAbsent{4};  // listed without a file

// Both procedures share one body that only exits, so the program has named procedures and, through
// the list, three locals, but does nothing.
std::vector<std::uint8_t> exiting_guard_program() {
    test::ScriptAsm a;
    const test::Label body = a.here();
    a.op(vm::instruction::Opcode::ExitProg);
    a.proc("push_p_proc", body);
    a.proc("talk_p_proc", body);
    return a.build();
}

class ScriptsTest : public ::testing::Test {
protected:
    // The list order gives the program ids named above.
    ScriptsTest() {
        test::write_scripts(dir_, {{"guard", 3, exiting_guard_program()},
                                   {"door", std::nullopt, test::ScriptAsm().build()},
                                   {"broken", 1, std::vector<std::uint8_t>{1, 2, 3}},
                                   {"absent", 0, std::nullopt}});
        test::ProtoDirBuilder().write(dir_);
    }

    // Each call builds a separate manager with a new VM, so one test can compare a used manager
    // with a fresh one.
    Scripts open() {
        auto db = asset::script::ScriptDb::open(dir_.file_system(), "english");
        auto protos = asset::proto::ProtoDb::open(dir_.file_system(), "english");
        if (!db || !protos) util::fatal("broken script fixture");
        return Scripts(std::move(*db), *protos, vm::Vm());
    }
    // Deletes the program's file; a later instantiate that still succeeds must have used the
    // program already loaded.
    void remove_program(std::string_view name) {
        ASSERT_TRUE(std::filesystem::remove(dir_.path() / "data/scripts" / (std::string(name) + ".int")));
    }

    // The manager's own log lines.
    static std::vector<std::string> manager_lines(const test::LogCapture& log) {
        return log.messages_of("tessarin::game::script");
    }

    test::ResourceDir dir_;
};

TEST_F(ScriptsTest, InstancesOfOneProgramShareOneRead) {
    Scripts scripts = open();
    test::LogCapture log;
    ASSERT_TRUE(scripts.instantiate(ScriptIId(kCritter, 1), kGuard));
    remove_program("guard");  // a second read would fail now
    ASSERT_TRUE(scripts.instantiate(ScriptIId(kItem, 7), kGuard));
    // Only the first instantiate loads and logs; the second reuses the program.
    EXPECT_EQ(manager_lines(log), std::vector<std::string>{"loaded `guard` #1 local_var_count=3 as ScriptIId(Critter, 1)"});

    const Script* first = scripts.script(ScriptIId(kCritter, 1));
    const Script* second = scripts.script(ScriptIId(kItem, 7));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->program_id, kGuard);
    EXPECT_TRUE(first->object.is_null());
    EXPECT_FALSE(first->inited);
    EXPECT_NE(first->handle, second->handle);
    // Two VM instances, each with its own handle, run over one program, and both start at code
    // position 0.
    EXPECT_EQ(scripts.vm().state(first->handle).program, scripts.vm().state(second->handle).program);
    EXPECT_EQ(scripts.vm().state(first->handle).code_pos, 0u);
    EXPECT_EQ(scripts.vm().instance_count(), 2u);
}

TEST_F(ScriptsTest, LocalVariablesComeFromTheListCountOrTheGivenValues) {
    Scripts scripts = open();
    const std::vector<std::int32_t> given{7, -1, 9};
    const struct {
        ScriptIId sid;
        ProgramId program;
        std::optional<std::span<const std::int32_t>> values;
        std::vector<std::int32_t> want;
    } cases[] = {
        {ScriptIId(kCritter, 1), kGuard, std::nullopt, {0, 0, 0}},
        {ScriptIId(kCritter, 2), kGuard, given, given},
        {ScriptIId(kItem, 1), kDoor, std::nullopt, {}},
        {ScriptIId(kItem, 2), kDoor, std::span<const std::int32_t>(), {}},
    };
    // Without values, guard's locals are its list count of zeros, and given values must match that
    // count. Door has no count and takes no locals, whether values are absent or an empty span.
    for (const auto& c : cases) {
        ASSERT_TRUE(scripts.instantiate(c.sid, c.program, c.values)) << fmt::format("{}", c.sid);
        EXPECT_EQ(scripts.script(c.sid)->local_vars, c.want) << fmt::format("{}", c.sid);
    }
}

TEST_F(ScriptsTest, BadInputIsReturnedAndLeavesNothingBehind) {
    Scripts scripts = open();
    const ScriptIId existing(kCritter, 1);
    ASSERT_TRUE(scripts.instantiate(existing, kGuard));
    const ScriptIId fresh(kCritter, 2);
    const std::vector<std::int32_t> two{1, 2};
    // The cases cover an unknown id, a listed program with no file, bytes that don't parse, a
    // value count that differs from the list count, and an id already taken, even by the same
    // program.
    const struct {
        ScriptIId sid;
        ProgramId program;
        std::optional<std::span<const std::int32_t>> values;
        io::Error want;
    } cases[] = {
        {fresh, ProgramId{9}, std::nullopt, io::Error::invalid_input("program id 9 doesn't exist")},
        {fresh, kAbsent, std::nullopt, io::Error::not_found("file not found: scripts/absent.int")},
        {fresh, kBroken, std::nullopt,
         io::Error::invalid_data("error loading program broken (3): BadMetadata(\"missing procedure table\")")},
        {fresh, kGuard, two,
         io::Error::invalid_data("ScriptIId(Critter, 2) has 2 local values, program #1 has local_var_count=3")},
        {fresh, kDoor, two,
         io::Error::invalid_data("ScriptIId(Critter, 2) has 2 local values, program #2 has local_var_count=0")},
        {existing, kDoor, std::nullopt,
         io::Error::invalid_data("ScriptIId(Critter, 1) program #2 duplicates existing program #1")},
        {existing, kGuard, std::nullopt,
         io::Error::invalid_data("ScriptIId(Critter, 1) program #1 duplicates existing program #1")},
    };
    test::LogCapture log;
    // Each failure must leave the one existing instance, its VM instance and its program
    // untouched, and must log no load.
    for (const auto& c : cases) {
        EXPECT_EQ(scripts.instantiate(c.sid, c.program, c.values).error(), c.want);
        EXPECT_EQ(scripts.scripts().size(), 1u) << c.want.message;
        EXPECT_EQ(scripts.vm().instance_count(), 1u) << c.want.message;
        EXPECT_EQ(scripts.script(existing)->program_id, kGuard) << c.want.message;
    }
    EXPECT_EQ(manager_lines(log), std::vector<std::string>{});

    // Neither the door program, refused above, nor the failed parse was kept: both are read now.
    dir_.data_file("scripts/broken.int", test::ScriptAsm().build());
    ASSERT_TRUE(scripts.instantiate(fresh, kDoor));
    ASSERT_TRUE(scripts.instantiate(ScriptIId(kCritter, 3), kBroken));
    EXPECT_EQ(manager_lines(log), (std::vector<std::string>{"loaded `door` #2 local_var_count=0 as ScriptIId(Critter, 2)",
                                                            "loaded `broken` #3 local_var_count=1 as ScriptIId(Critter, 3)"}));
}

TEST_F(ScriptsTest, ResetKeepsOnlyProgramsAndGlobalVariables) {
    Scripts scripts = open();
    ASSERT_TRUE(scripts.instantiate_map_script(kDoor));
    ASSERT_TRUE(scripts.instantiate(ScriptIId(kCritter, 1), kGuard));
    ASSERT_TRUE(scripts.instantiate(ScriptIId(kItem, 1), kGuard));
    scripts.set_map_vars({1, 2});
    scripts.set_global_vars({3, 4, 5});
    scripts.external_vars().emplace("gate", vm::Value::from_int(1));
    // A suspended entry, so that reset's clearing of the resume stack shows.
    scripts.push_suspended(ScriptIId(kCritter, 1));
    EXPECT_EQ(scripts.vm().instance_count(), 3u);

    // Reset drops the instances, their VM instances, the map script id, the map and external
    // variables and the suspended stack, but keeps the globals.
    scripts.reset();
    EXPECT_TRUE(scripts.scripts().empty());
    EXPECT_EQ(scripts.vm().instance_count(), 0u);
    EXPECT_EQ(scripts.map_sid(), std::nullopt);
    EXPECT_TRUE(scripts.map_vars().empty());
    EXPECT_TRUE(scripts.external_vars().empty());
    EXPECT_FALSE(scripts.can_resume());
    EXPECT_EQ(std::vector(scripts.global_vars().begin(), scripts.global_vars().end()), (std::vector{3, 4, 5}));

    // The next map finds the programs in the cache and its map script starts the ids anew.
    remove_program("guard");
    remove_program("door");
    test::LogCapture log;
    ASSERT_TRUE(scripts.instantiate(ScriptIId(kCritter, 1), kGuard));
    // With every instance gone, the map script is System 1 again.
    EXPECT_EQ(scripts.instantiate_map_script(kDoor), ScriptIId(kSystem, 1));
    EXPECT_EQ(manager_lines(log), std::vector<std::string>{});
}

TEST_F(ScriptsTest, MapScriptTakesTheFirstFreeSystemId) {
    Scripts scripts = open();
    ASSERT_TRUE(scripts.instantiate(ScriptIId(kSystem, 3), kDoor));
    ASSERT_TRUE(scripts.instantiate(ScriptIId(kCritter, 8), kDoor));
    // The map script takes the id after the highest System id: 3 here, giving 4. Critter 8 plays
    // no part.
    EXPECT_EQ(scripts.instantiate_map_script(kGuard), ScriptIId(kSystem, 4));
    EXPECT_EQ(scripts.map_sid(), ScriptIId(kSystem, 4));
    const Script* map_script = scripts.script(ScriptIId(kSystem, 4));
    ASSERT_TRUE(map_script);
    EXPECT_EQ(map_script->program_id, kGuard);
    EXPECT_EQ(map_script->local_vars, (std::vector{0, 0, 0}));

    // Failures leave no map script.
    Scripts failing = open();
    EXPECT_EQ(failing.instantiate_map_script(kAbsent).error(), io::Error::not_found("file not found: scripts/absent.int"));
    // An instance at the highest System number leaves no id above it, so the map script fails.
    ASSERT_TRUE(failing.instantiate(ScriptIId(kSystem, asset::script::kMaxScriptNumber), kDoor));
    EXPECT_EQ(failing.instantiate_map_script(kDoor).error(),
              io::Error::invalid_data("no System script id left for the map script"));
    EXPECT_EQ(failing.map_sid(), std::nullopt);
    EXPECT_EQ(failing.scripts().size(), 1u);
}

TEST_F(ScriptsTest, ObjectsBindToInstances) {
    Scripts scripts = open();
    const ScriptIId sid(kCritter, 4);
    // Binding needs an existing instance; the missing one is a returned error, not a fatal one.
    EXPECT_EQ(scripts.bind_object(sid, util::Handle{2, 1}).error(),
              io::Error::invalid_data("no script instance for ScriptIId(Critter, 4)"));
    ASSERT_TRUE(scripts.instantiate(sid, kGuard));
    ASSERT_TRUE(scripts.bind_object(sid, util::Handle{2, 1}));
    EXPECT_EQ(scripts.script(sid)->object, (util::Handle{2, 1}));
}

TEST_F(ScriptsTest, PendingInstancesAreCreatedAfterTheRunAndBound) {
    Scripts scripts = open();
    ASSERT_TRUE(scripts.instantiate(ScriptIId(kCritter, 5), kDoor));
    // Ids reserved through this allocator continue above the manager's instances: Critter 5
    // exists, so Critter 6 comes next; no Item exists, so Item 1.
    SidAllocator run = scripts.sid_allocator();
    const auto made = run.next(kCritter, kGuard);
    const auto bare = run.next(kItem, kDoor);
    ASSERT_EQ(made, ScriptIId(kCritter, 6));
    ASSERT_EQ(bare, ScriptIId(kItem, 1));
    // Only the critter gets an object; the item stays unbound.
    run.set_object(*made, util::Handle{9, 3});

    // Creates each reserved instance with its program and, where one was set, its object.
    scripts.instantiate_pending(run);
    ASSERT_TRUE(scripts.script(*made) && scripts.script(*bare));
    EXPECT_EQ(scripts.script(*made)->object, (util::Handle{9, 3}));
    EXPECT_EQ(scripts.script(*made)->program_id, kGuard);
    EXPECT_TRUE(scripts.script(*bare)->object.is_null());
    EXPECT_EQ(scripts.script(*bare)->program_id, kDoor);
    // The next run continues above them.
    EXPECT_EQ(scripts.sid_allocator().peek(kCritter), ScriptIId(kCritter, 7));
}

TEST_F(ScriptsTest, PredefinedProceduresAreFoundByName) {
    Scripts scripts = open();
    ASSERT_TRUE(scripts.instantiate(ScriptIId(kCritter, 1), kGuard));
    ASSERT_TRUE(scripts.instantiate(ScriptIId(kItem, 1), kDoor));
    // Procedures are found by the names push_p_proc and talk_p_proc in guard's table; door has
    // none.
    EXPECT_TRUE(scripts.has_predefined_proc(ScriptIId(kCritter, 1), PredefinedProc::Push));
    EXPECT_TRUE(scripts.has_predefined_proc(ScriptIId(kCritter, 1), PredefinedProc::Talk));
    EXPECT_FALSE(scripts.has_predefined_proc(ScriptIId(kCritter, 1), PredefinedProc::Use));
    EXPECT_FALSE(scripts.has_predefined_proc(ScriptIId(kItem, 1), PredefinedProc::Push));
}

TEST_F(ScriptsTest, SuspendedScriptsResumeLastFirst) {
    Scripts scripts = open();
    EXPECT_FALSE(scripts.can_resume());
    scripts.push_suspended(ScriptIId(kCritter, 1));
    scripts.push_suspended(ScriptIId(kItem, 2));
    EXPECT_TRUE(scripts.can_resume());
    // Last pushed, first popped.
    EXPECT_EQ(scripts.pop_suspended(), ScriptIId(kItem, 2));
    EXPECT_EQ(scripts.pop_suspended(), ScriptIId(kCritter, 1));
    EXPECT_FALSE(scripts.can_resume());
}

using ScriptsDeathTest = ScriptsTest;

TEST_F(ScriptsDeathTest, BrokenInvariantsAreFatal) {
    Scripts scripts = open();
    // Unlike bind_object, asking about a missing instance is fatal.
    EXPECT_EXIT((void)scripts.has_predefined_proc(ScriptIId(kCritter, 4), PredefinedProc::Push),
                testing::ExitedWithCode(101), "no script instance for ScriptIId\\(Critter, 4\\)");
    EXPECT_EXIT((void)scripts.pop_suspended(), testing::ExitedWithCode(101), "no suspended script to resume");

    SidAllocator run = scripts.sid_allocator();
    (void)run.next(kItem, ProgramId{9});
    // A reserved instance whose program doesn't exist is fatal when it is created, where
    // instantiate returns the same message as an error.
    EXPECT_EXIT(scripts.instantiate_pending(run), testing::ExitedWithCode(101), "program id 9 doesn't exist");

    ASSERT_TRUE(scripts.instantiate_map_script(kDoor));
    // A second map script while one exists fails the manager's assertion.
    EXPECT_EXIT((void)scripts.instantiate_map_script(kDoor), testing::ExitedWithCode(101),
                "assertion failed: self.map_sid.is_none\\(\\)");
}

}  // namespace
}  // namespace tessarin::game::script
