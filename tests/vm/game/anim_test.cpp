// Animation registrations.

#include <gtest/gtest.h>

#include "fixture.hpp"

namespace tessarin::vm {
namespace {

// Runs animation instructions one at a time on a single instance. Each step swaps in a new program
// but keeps the instance's state, so registrations and stacks carry over between steps.
class AnimInstructions : public GameTest {
protected:
    // Runs a program of these steps on one instance, so that its registrations carry over.
    ProgramHandle instance() {
        game();
        // Only the handle is wanted here; `step` replaces this program before each run.
        return machine.prepare_single(Opcode::Noop8000);
    }
    Result<void> step(ProgramHandle h, Opcode op, const std::vector<Value>& args) {
        ProgramState& s = machine.state(h);
        for (const Value& v : args) TASSERT(s.data_stack.push(v));
        ScriptAsm a;
        const Label start = a.here();
        a.op(op).op(Opcode::ExitProg);
        // Only the program and the position are replaced, so `reg_anim_seqs` and the stacks of
        // earlier steps are kept.
        s.program = a.load(machine.vm);
        s.code_pos = a.address(start);
        auto r = machine.run(h);
        if (!r) return fail(r.error());
        return {};
    }
};

// The first argument selects the action: 1 is Begin, 2 is Clear and 3 is End. Registrations
// collect between Begin and End, and nothing runs until End starts them all and empties the list.
TEST_F(AnimInstructions, BeginAnimateEnd) {
    const Handle a = put(frame_id(EntityKind::Scenery), EPoint{0, {30, 30}});
    const Handle b = put(frame_id(EntityKind::Scenery), EPoint{0, {31, 30}});
    const ProgramHandle h = instance();
    test::LogCapture log("tessarin::vm::instruction::impls::game=debug");
    ASSERT_TRUE(step(h, Opcode::RegAnimFunc, {i32(1), i32(0)}));
    ASSERT_TRUE(step(h, Opcode::RegAnimAnimateForever, {Value::from_object(b), i32(0)}));
    ASSERT_TRUE(step(h, Opcode::RegAnimAnimateForever, {Value::from_object(a), i32(0)}));
    // A second registration for `a` is refused with a debug line, which leaves two sequences.
    ASSERT_TRUE(step(h, Opcode::RegAnimAnimateForever, {Value::from_object(a), i32(1)}));
    EXPECT_TRUE(log.contains(fmt::format("reg_anim_animate_forever: object {} already has running sequence", a)));
    EXPECT_EQ(machine.state(h).reg_anim_seqs.size(), 2u);
    EXPECT_FALSE(sequencer().is_running(a));
    ASSERT_TRUE(step(h, Opcode::RegAnimFunc, {i32(3), bytes("any")}));
    EXPECT_TRUE(machine.state(h).reg_anim_seqs.empty());
    EXPECT_TRUE(sequencer().is_running(a));
    EXPECT_TRUE(sequencer().is_running(b));
    // Running: a new registration is refused.
    ASSERT_TRUE(step(h, Opcode::RegAnimAnimateForever, {Value::from_object(a), i32(0)}));
    EXPECT_TRUE(machine.state(h).reg_anim_seqs.empty());
    // Clear stops only the given object's sequence. Clear with a non-object 0 also succeeds.
    ASSERT_TRUE(step(h, Opcode::RegAnimFunc, {i32(2), Value::from_object(a)}));
    EXPECT_FALSE(sequencer().is_running(a));
    EXPECT_TRUE(sequencer().is_running(b));
    ASSERT_TRUE(step(h, Opcode::RegAnimFunc, {i32(2), i32(0)}));
}

// A registration made before any Begin is kept. The next Begin drops it with one warning, a second
// Begin adds no warning, and End then starts nothing for `a`.
TEST_F(AnimInstructions, BeginDropsWhatWasNotEnded) {
    const Handle a = put(frame_id(EntityKind::Scenery), EPoint{0, {30, 30}});
    const ProgramHandle h = instance();
    ASSERT_TRUE(step(h, Opcode::RegAnimAnimateForever, {Value::from_object(a), i32(0)}));
    test::LogCapture log("tessarin::vm::instruction::impls::game=warn");
    ASSERT_TRUE(step(h, Opcode::RegAnimFunc, {i32(1), i32(7)}));
    EXPECT_EQ(log.messages(), std::vector<std::string>{
                                  "RegAnimFunc(Begin, ...): previous session wasn't ended properly with RegAnimFunc(End)"});
    ASSERT_TRUE(step(h, Opcode::RegAnimFunc, {i32(1), i32(7)}));
    EXPECT_EQ(log.messages().size(), 1u);
    ASSERT_TRUE(step(h, Opcode::RegAnimFunc, {i32(3), i32(0)}));
    EXPECT_FALSE(sequencer().is_running(a));
}

// Actions 0 and 4 are rejected as bad content, and Clear needs an object. Begin and End accept any
// second value. A failure leaves no trace line, and each success leaves exactly one.
TEST_F(AnimInstructions, Arguments) {
    const Value obj = Value::from_object(put(frame_id(EntityKind::Scenery), EPoint{0, {30, 30}}));
    const struct {
        Opcode op;
        std::vector<Value> args;
        std::optional<Error> error;
        std::string trace;
    } cases[] = {
        {Opcode::RegAnimFunc, {i32(0), i32(0)}, Error::bad_content(), ""},
        {Opcode::RegAnimFunc, {i32(4), i32(0)}, Error::bad_content(), ""},
        {Opcode::RegAnimFunc, {f32(1.0f), i32(0)}, Error::bad_type(), ""},
        {Opcode::RegAnimFunc, {i32(1), f32(1.0f)}, Error::bad_type(), ""},
        {Opcode::RegAnimFunc, {i32(2), i32(5)}, Error::bad_type(), ""},
        {Opcode::RegAnimFunc, {i32(1), i32(5)}, {}, "debug: [@] RegAnimFunc (Begin, 5)"},
        {Opcode::RegAnimFunc, {i32(2), Value::null_object()}, {}, "debug: [@] RegAnimFunc (Clear, None)"},
        {Opcode::RegAnimFunc, {i32(3), f32(2.5f)}, {}, "debug: [@] RegAnimFunc (End, Float(2.5))"},
        {Opcode::RegAnimAnimateForever, {i32(0), i32(0)}, Error::bad_type(), ""},
        {Opcode::RegAnimAnimateForever, {obj, i32(65)}, Error::bad_content(), ""},
        {Opcode::RegAnimAnimateForever, {obj, i32(-1)}, Error::bad_content(), ""},
        {Opcode::RegAnimAnimateForever, {Value::null_object(), i32(1)}, {}, "debug: [@] RegAnimAnimateForever (None, Walk)"},
    };
    for (const auto& c : cases) {
        // Each case runs on its own through the fixture's `run`, not through a shared instance.
        const Ran ran = run(c.op, c.args);
        if (c.error) {
            EXPECT_EQ(ran.result.error(), *c.error) << testing::PrintToString(c.args);
            EXPECT_TRUE(ran.lines.empty());
        } else {
            ASSERT_TRUE(ran.ok()) << testing::PrintToString(c.args);
            EXPECT_EQ(ran.lines, std::vector<std::string>{c.trace});
        }
    }
}

}  // namespace
}  // namespace tessarin::vm
