/*
 * Runs assembled programs through the script manager and checks where each run goes: an instance's
 * start-up code runs once before its first procedure, a missing procedure runs nothing, a talk
 * suspends until resume continues it, and passes over instances visit them in id order. RunTest
 * turns GsayEnd into a plain suspending instruction, so programs can suspend without a dialogue.
 * PassTest loads five programs whose procedures log their own tag, so the DebugMsg lines show the
 * order of the visits. Runs that break the manager's rules end the process, which the death tests
 * check by the fatal exit status and message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kinds.hpp"
#include "run_fixture.hpp"

namespace tessarin::game::script {
namespace {

using vm::PredefinedProc;
using vm::instruction::Opcode;

// Stands in for the dialogue instruction that suspends a program.
vm::instruction::InstructionResult suspend_here(vm::Context&) { return std::optional(vm::Suspend::GsayEnd); }

// Stands in for an object-creating instruction: allocates an Item instance of program 2.
vm::instruction::InstructionResult allocate_item(vm::Context& ctx) {
    // Reserves the next Item id for program 2 in the run's allocator. Returning no suspension lets
    // the program go on; the pass test later finds the reserved ids as instances of program 2.
    ctx.ext.game->sid_allocator.next(kItem, ProgramId{2});
    return std::optional<vm::Suspend>();
}

class RunTest : public ScriptRunTest {
protected:
    // Set in the fixture's table before any scripts() call, so the manager opens with this handler
    // already in place.
    RunTest() { table->set(Opcode::GsayEnd, suspend_here); }
};

// Start-up code that logs "init"; description_p_proc writes local 0, map variable 0 and global 0.
std::vector<std::uint8_t> guard_program() {
    test::ScriptAsm a;
    // The start-up code logs "init" and exits; body() marks where the procedure code begins.
    a.startup(0).push_string("init").op(Opcode::DebugMsg).op(Opcode::ExitProg).body();
    const test::Label describe = a.label();
    a.proc("description_p_proc", describe);
    a.bind(describe);
    for (const Opcode set : {Opcode::SetLocalVar, Opcode::SetMapVar, Opcode::SetGlobalVar}) {
        // Each set writes, at index 0, the number of its own opcode, so the three variables end up
        // with distinct values that the test compares.
        a.push_int(0).push_int(static_cast<std::int32_t>(vm::instruction::opcode_value(set))).op(set);
    }
    a.push_string("described").op(Opcode::DebugMsg).op(Opcode::PopReturn);
    return a.build();
}

TEST_F(RunTest, TheFirstRunOfAnInstanceStartsWithItsStartupCode) {
    programs({{"guard", 1, guard_program()}});
    const ScriptIId sid(kCritter, 3);
    ASSERT_TRUE(scripts().instantiate(sid, ProgramId{1}));
    // One map slot and two global slots give the procedure's writes to index 0 somewhere to land.
    scripts().set_map_vars({0});
    scripts().set_global_vars({0, 0});

    test::LogCapture log("tessarin::game::script=debug,tessarin::vm::debug=info");
    GameContext c = ctx();
    const auto first = scripts().execute_predefined_proc(sid, PredefinedProc::Description, c);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->suspend);
    EXPECT_TRUE(scripts().script(sid)->inited);
    const auto second = scripts().execute_predefined_proc(sid, PredefinedProc::Description, c);
    ASSERT_TRUE(second);

    // Start-up code runs only on the first call, before the procedure; both calls run
    // description_p_proc, which is proc 0 as the only procedure declared.
    EXPECT_EQ(log.messages_of("tessarin::game::script"), (std::vector<std::string>{
                                      "[ScriptIId(Critter, 3)#1:guard] running program initialization code",
                                      "[ScriptIId(Critter, 3)#1:guard] executing proc 0 (Some(\"description_p_proc\"))",
                                      "[ScriptIId(Critter, 3)#1:guard] executing proc 0 (Some(\"description_p_proc\"))",
                                  }));
    EXPECT_EQ(said(log), (std::vector<std::string>{"init", "described", "described"}));
    // The run wrote the instance's own variables and the manager's.
    EXPECT_EQ(scripts().script(sid)->local_vars, std::vector{0x80C2});
    EXPECT_EQ(scripts().map_vars()[0], 0x80C4);
    EXPECT_EQ(scripts().global_vars()[0], 0x80C6);
}

TEST_F(RunTest, AProgramWithoutTheProcedureRunsNothing) {
    programs({{"guard", 1, guard_program()}});
    const ScriptIId sid(kCritter, 1);
    ASSERT_TRUE(scripts().instantiate(sid, ProgramId{1}));
    test::LogCapture log;
    GameContext c = ctx();
    // With no LookAt procedure nothing runs, not even the start-up code, so the instance stays not
    // inited and nothing is logged.
    EXPECT_EQ(scripts().execute_predefined_proc(sid, PredefinedProc::LookAt, c), std::nullopt);
    EXPECT_FALSE(scripts().script(sid)->inited);
    EXPECT_EQ(said(log), std::vector<std::string>{});
}

TEST_F(RunTest, ATalkSuspendsUntilTheDialogueResumesIt) {
    test::ScriptAsm a;
    const test::Label talk = a.label();
    const test::Label option = a.label();
    a.proc("talk_p_proc", talk);
    // proc returns the procedure's index, which execute_proc takes below.
    const std::uint32_t option_index = a.proc("option", option);
    a.bind(talk).push_string("asks").op(Opcode::DebugMsg).op(Opcode::GsayEnd);
    a.push_string("resumed").op(Opcode::DebugMsg).op(Opcode::GsayEnd).op(Opcode::PopReturn);
    say(a, option, "option");
    programs({{"talker", 0, a.build()}});
    const ScriptIId sid(kCritter, 1);
    ASSERT_TRUE(scripts().instantiate(sid, ProgramId{1}));
    GameContext c = ctx();
    test::LogCapture log;

    const auto talked = scripts().execute_predefined_proc(sid, PredefinedProc::Talk, c);
    ASSERT_TRUE(talked);
    // The fixture's GsayEnd suspends, so the talk comes back with that suspension and the instance
    // can be resumed.
    EXPECT_EQ(talked->suspend, vm::Suspend::GsayEnd);
    EXPECT_TRUE(scripts().can_resume());
    // An option's procedure starts anew on the suspended instance and leaves it suspended.
    EXPECT_FALSE(scripts().execute_proc(sid, option_index, c).suspend);
    EXPECT_TRUE(scripts().can_resume());

    // The resumed run suspends again: that is handed back, not stacked.
    EXPECT_EQ(scripts().resume(c).suspend, vm::Suspend::GsayEnd);
    EXPECT_FALSE(scripts().can_resume());
    // The resume continued after the first GsayEnd and logged "resumed" before stopping at the
    // second.
    EXPECT_EQ(said(log), (std::vector<std::string>{"asks", "option", "resumed"}));
}

// Every program has every procedure the runs over several instances use; each logs its tag.
class PassTest : public RunTest {
protected:
    // Programs are numbered from 1 in list order: map 1, made 2, system 3, item 4, critter 5.
    // populate and allocate_item rely on these numbers.
    PassTest() {
        const std::initializer_list<std::string_view> all = {"start", "map_enter_p_proc", "map_exit_p_proc", "map_update_p_proc"};
        programs({{"map", 0, saying("map", all)},
                  {"made", 0, saying("made", all)},
                  {"system", 0, saying("system", all)},
                  {"item", 0, saying("item", all)},
                  {"critter", 0, saying("critter", all)}});
    }
    void populate() {
        // The map script gets System 1, below the System 5 instance made next, so id order visits
        // it first.
        ASSERT_EQ(scripts().instantiate_map_script(ProgramId{1}), ScriptIId(kSystem, 1));
        ASSERT_TRUE(scripts().instantiate(ScriptIId(kCritter, 1), ProgramId{5}));
        ASSERT_TRUE(scripts().instantiate(ScriptIId(kItem, 2), ProgramId{4}));
        ASSERT_TRUE(scripts().instantiate(ScriptIId(kSystem, 5), ProgramId{3}));
    }
};

TEST_F(PassTest, PassesVisitTheirInstancesInIdOrder) {
    populate();
    // Map procedure passes visit System, then Item, then Critter instances. The pass over all
    // instances leaves out both System instances, the map script among them.
    const struct {
        bool map_procs;
        PredefinedProc proc;
        std::vector<std::string> want;
    } cases[] = {
        {true, PredefinedProc::MapUpdate,
         {"map map_update_p_proc", "system map_update_p_proc", "item map_update_p_proc", "critter map_update_p_proc"}},
        {true, PredefinedProc::MapExit,
         {"map map_exit_p_proc", "system map_exit_p_proc", "item map_exit_p_proc", "critter map_exit_p_proc"}},
        // The game state runs the map script's own entry before.
        {true, PredefinedProc::MapEnter, {"system map_enter_p_proc", "item map_enter_p_proc", "critter map_enter_p_proc"}},
        {false, PredefinedProc::Start, {"item start", "critter start"}},
        {false, PredefinedProc::MapUpdate, {"item map_update_p_proc", "critter map_update_p_proc"}},
    };
    // Each case starts its own capture, so only that pass's lines are compared.
    for (const auto& c : cases) {
        test::LogCapture log;
        GameContext context = ctx();
        if (c.map_procs) {
            scripts().execute_map_procs(c.proc, context);
        } else {
            scripts().execute_predefined_proc_all(c.proc, context);
        }
        EXPECT_EQ(said(log), c.want) << fmt::format("{} {}", c.map_procs, c.proc);
    }
}

TEST_F(PassTest, InstancesCreatedByTheMapScriptJoinThePassOthersWait) {
    table->set(Opcode::CreateObjectSid, allocate_item);
    // The map script and the critter allocate an instance of "made" in their update.
    test::ScriptAsm allocating;
    const test::Label update = allocating.label();
    allocating.proc("map_update_p_proc", update);
    // CreateObjectSid here only reserves an Item id for program 2, "made".
    allocating.bind(update).op(Opcode::CreateObjectSid).op(Opcode::PopReturn);
    programs({{"map", 0, allocating.build()},
              {"made", 0, saying("made", {"map_update_p_proc"})},
              {"system", 0, saying("system", {})},
              {"item", 0, saying("item", {"map_update_p_proc"})},
              {"critter", 0, allocating.build()}});
    populate();

    test::LogCapture log;
    GameContext c = ctx();
    scripts().execute_map_procs(PredefinedProc::MapUpdate, c);
    // System 1's update reserves Item 3, which still joins the pass after Item 2. The critter
    // reserves Item 4 after the Item instances were visited, so it does not run. Neither
    // allocating update logs anything, and the system program has no update.
    EXPECT_EQ(said(log), (std::vector<std::string>{"item map_update_p_proc", "made map_update_p_proc"}));
    // Both reservations became instances of program 2: the one the pass ran and the one that
    // waited.
    for (const ScriptIId made : {ScriptIId(kItem, 3), ScriptIId(kItem, 4)}) {
        const Script* s = scripts().script(made);
        ASSERT_TRUE(s) << fmt::format("{}", made);
        EXPECT_EQ(s->program_id, ProgramId{2});
    }
}

TEST_F(PassTest, BrokenRunsAreFatal) {
    test::ScriptAsm suspending_startup;
    suspending_startup.startup(0).op(Opcode::GsayEnd).body();
    test::ScriptAsm suspending;
    for (const std::string_view name : {"start", "map_update_p_proc", "map_exit_p_proc"}) {
        const test::Label body = suspending.label();
        suspending.proc(name, body);
        suspending.bind(body).op(Opcode::GsayEnd).op(Opcode::PopReturn);
    }
    programs({{"map", 0, saying("map", {})},
              {"made", 0, suspending_startup.build()},
              {"system", 0, saying("system", {})},
              {"item", 0, suspending.build()},
              {"critter", 0, saying("critter", {})}});
    populate();
    ASSERT_TRUE(scripts().instantiate(ScriptIId(kItem, 7), ProgramId{2}));
    // Each run takes a new context inside the statement, so the work happens in the death test's
    // child process.
    const auto run = [this](auto operation) {
        GameContext c = ctx();
        operation(scripts(), c);
    };
    // Item 7 is program 2, whose start-up code suspends; its first run must run that code, which
    // may not suspend.
    EXPECT_FATAL(run([](Scripts& s, GameContext& c) { s.execute_proc(ScriptIId(kItem, 7), 0, c); }),
                 "unexpected suspend: GsayEnd");
    // Critter 1 has no procedure 9, so the VM's error is fatal rather than returned.
    EXPECT_FATAL(run([](Scripts& s, GameContext& c) { s.execute_proc(ScriptIId(kCritter, 1), 9, c); }),
                 "\\[ScriptIId\\(Critter, 1\\)#5:critter\\] proc 9 \\(None\\) failed: BadProcedureId\\(9\\)");
    EXPECT_FATAL(run([](Scripts& s, GameContext& c) { s.execute_proc(ScriptIId(kCritter, 9), 0, c); }),
                 "no script instance for ScriptIId\\(Critter, 9\\)");
    EXPECT_FATAL(run([](Scripts& s, GameContext& c) { s.resume(c); }), "no suspended script to resume");
    // The item program's start procedure suspends, which a pass over instances may not do.
    EXPECT_FATAL(run([](Scripts& s, GameContext& c) { s.execute_predefined_proc_all(PredefinedProc::Start, c); }),
                 "can't suspend in Start");
    EXPECT_FATAL(run([](Scripts& s, GameContext& c) { s.execute_map_procs(PredefinedProc::MapExit, c); }),
                 "can't suspend in MapExit");
    // execute_map_procs accepts only the three map procedures.
    EXPECT_FATAL(run([](Scripts& s, GameContext& c) { s.execute_map_procs(PredefinedProc::Talk, c); }),
                 "assertion failed: proc == PredefinedProc::MapEnter \\|\\| proc == PredefinedProc::MapExit \\|\\|\n"
                 "    proc == PredefinedProc::MapUpdate");
}

}  // namespace
}  // namespace tessarin::game::script
