// Constants, stack shuffles and control flow.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>

#include "machine.hpp"
#include "numbers.hpp"
#include "support/log_capture.hpp"

namespace tessarin::vm {
namespace {

TEST(Constants, FourByteOperands) {
    // Every constant instruction reads a four-byte operand, ShortConst included. As the rows show,
    // 0xFFFFFFFE read as a signed integer is -2, and the float operand is bit-cast with its NaN
    // payload kept.
    const struct {
        Opcode op;
        std::uint32_t operand;
        Value pushed;
    } cases[] = {
        {Opcode::ConstShort, 0xFFFFFFFE, i32(-2)},
        {Opcode::ConstLong, 0xFFFFFFFE, i32(-2)},
        {Opcode::ConstShort, 0x00010000, i32(65536)},
        {Opcode::ConstLong, 0x80000000, i32(std::numeric_limits<std::int32_t>::min())},
        {Opcode::ConstFloat, 0x3FC00000, f32(1.5f)},
        {Opcode::ConstFloat, 0xFFC00001, f32(std::bit_cast<float>(0xFFC00001u))},  // the NaN payload stays
        {Opcode::ConstString, 6, Value::indirect(6)},
        {Opcode::ConstString, 0x7FFFFFFF, Value::indirect(0x7FFFFFFF)},  // looked up only where consumed
    };
    for (const auto& c : cases) {
        ScriptAsm a;
        a.strings().add("abc");
        const Label start = a.here();
        a.op(c.op, c.operand);
        const Label next = a.here();
        a.op(Opcode::ExitProg);
        // The opcode takes two bytes and the operand four, hence start + 6.
        ASSERT_EQ(a.address(next), a.address(start) + 6);
        Machine m;
        const ProgramHandle h = m.prepare(a, start);
        ASSERT_TRUE(m.run(h)) << c.pushed.debug();
        EXPECT_EQ(m.data(h), std::vector<Value>{c.pushed});
    }
}

TEST(Constants, ShortOperandsAndNegativeStringKeys) {
    for (const Opcode op : {Opcode::ConstShort, Opcode::ConstLong, Opcode::ConstFloat, Opcode::ConstString}) {
        ScriptAsm a;
        const Label start = a.here();
        // Only three of the four operand bytes follow the opcode, so reading the operand runs off
        // the end of the code.
        a.op(op).raw({0, 0, 1});
        Machine m;
        const ProgramHandle h = m.prepare(a, start);
        EXPECT_EQ(m.run(h).error(), Error::unexpected_eof()) << instruction::opcode_name(op);
        // The position stops just past the two-byte opcode, where the short operand begins, and
        // nothing is pushed.
        EXPECT_EQ(m.state(h).code_pos, a.address(start) + 2);
        EXPECT_TRUE(m.data(h).empty());
    }
    ScriptAsm a;
    const Label start = a.here();
    // Pushing a string key of int32 min fails with bad_instruction.
    a.push_string_key(std::numeric_limits<std::int32_t>::min()).op(Opcode::ExitProg);
    Machine m;
    const ProgramHandle h = m.prepare(a, start);
    EXPECT_EQ(m.run(h).error(), Error::bad_instruction());
    // Unlike the short operand, the whole six-byte instruction has been read when the negative key
    // is rejected.
    EXPECT_EQ(m.state(h).code_pos, a.address(start) + 6);
    EXPECT_TRUE(m.data(h).empty());
}

// `op` at `start`, then an ExitProg at `fall` right after it and one at `target`, the last two
// bytes of the code.
struct BranchProgram {
    ScriptAsm a;
    // fall and target each hold a two-byte ExitProg, so target sits two bytes before the end of
    // the code.
    Label start = a.label(), fall = a.label(), target = a.label();
    explicit BranchProgram(Opcode op) {
        a.bind(start).op(op);
        a.bind(fall).op(Opcode::ExitProg);
        a.bind(target).op(Opcode::ExitProg);
    }
};

TEST(ControlFlow, AJumpTargetNeedsRoomForAnOpcode) {
    // The Machine is reused across rows; each row resets code_pos to start and pushes a new
    // address.
    const BranchProgram p(Opcode::Jmp);
    Machine m;
    const ProgramHandle h = m.prepare(p.a, p.start);
    const auto size = static_cast<std::int64_t>(m.state(h).program->code().size());
    ASSERT_EQ(static_cast<std::int64_t>(p.a.address(p.target)), size - 2);

    const struct {
        Value address;
        std::optional<Error> error;
    } cases[] = {
        {i32(static_cast<std::int32_t>(size - 2)), std::nullopt},
        {i32(0), std::nullopt},  // the start-up code halts there
        {i32(static_cast<std::int32_t>(size - 1)), Error::bad_content()},
        {i32(-1), Error::bad_content()},
        {i32(std::numeric_limits<std::int32_t>::max()), Error::bad_content()},
        {f32(10.0f), Error::bad_type()},
        {bytes("10"), Error::bad_type()},
    };
    for (const auto& c : cases) {
        m.state(h).code_pos = p.a.address(p.start);
        m.push(h, {c.address});
        const auto r = m.run(h);
        if (c.error) {
            EXPECT_EQ(r.error(), *c.error) << c.address.debug();
            // On failure the position is just past Jmp, which is fall, since the opcode was
            // consumed and the address popped.
            EXPECT_EQ(m.state(h).code_pos, p.a.address(p.fall)) << c.address.debug();
        } else {
            EXPECT_TRUE(r) << c.address.debug();
        }
        EXPECT_TRUE(m.data(h).empty());
    }
}

// If pops the condition from the top, then the address, and jumps when the condition is false.
// Zero, -0.0 and the null object jump; NaN, an empty string, an unread key and an object do not.
TEST(ControlFlow, IfJumpsWhenTheConditionIsFalse) {
    const BranchProgram p(Opcode::If);
    const auto& [a, start, fall, target] = p;
    const struct {
        Value condition;
        bool jumps;
    } cases[] = {
        {i32(0), true},
        {f32(-0.0f), true},
        {Value::null_object(), true},
        {i32(-1), false},
        {f32(kNaN), false},
        {bytes(""), false},
        {Value::indirect(9999), false},  // not looked up
        {Value::from_object({0, 1}), false},
    };
    for (const auto& c : cases) {
        Machine m;
        const ProgramHandle h = m.prepare(a, start);
        // The address goes in first so that the condition is on top.
        m.push(h, {i32(static_cast<std::int32_t>(a.address(target))), c.condition});
        ASSERT_TRUE(m.run(h)) << c.condition.debug();
        // The + 2 is the ExitProg that ran at whichever position control reached.
        EXPECT_EQ(m.state(h).code_pos, a.address(c.jumps ? target : fall) + 2) << c.condition.debug();
        EXPECT_TRUE(m.data(h).empty());
    }

    // The address is popped and must be an Int even when no jump is taken, but it is not checked.
    Machine m;
    const ProgramHandle h = m.prepare(a, start);
    // Address 5000 lies outside the code, yet with a true condition the run succeeds, because the
    // address is never checked.
    m.push(h, {i32(5000), i32(1)});
    EXPECT_TRUE(m.run(h));
    m.state(h).code_pos = a.address(start);
    m.push(h, {i32(7), f32(5.0f), i32(1)});
    EXPECT_EQ(m.run(h).error(), Error::bad_type());
    // Only the 7 beneath survives, which shows that the condition and the float address were both
    // popped before the type failure.
    EXPECT_EQ(m.data(h), std::vector<Value>{i32(7)});
}

// While pops only the condition. When it is true, the address stays for a later While and control
// falls through; when it is false, the address is popped and jumped to.
TEST(ControlFlow, WhileLeavesTheAddressWhenTrue) {
    const BranchProgram p(Opcode::While);
    const auto& [a, start, fall, target] = p;
    const Value address = i32(static_cast<std::int32_t>(a.address(target)));

    Machine m;
    const ProgramHandle h = m.prepare(a, start);
    m.push(h, {address, i32(1)});
    ASSERT_TRUE(m.run(h));
    EXPECT_EQ(m.data(h), std::vector<Value>{address});
    EXPECT_EQ(m.state(h).code_pos, a.address(fall) + 2);

    m.state(h).code_pos = a.address(start);
    // The address left by the first run lies beneath this 0, so the false condition jumps to
    // target and empties the stack.
    m.push(h, {i32(0)});
    ASSERT_TRUE(m.run(h));
    EXPECT_TRUE(m.data(h).empty());
    EXPECT_EQ(m.state(h).code_pos, a.address(target) + 2);

    m.state(h).code_pos = a.address(start);
    // This time no address lies beneath the condition, so popping the address underflows.
    m.push(h, {i32(0)});
    EXPECT_EQ(m.run(h).error(), Error::stack_underflow());
}

TEST(ControlFlow, Call) {
    ScriptAsm a;
    const Label body = a.label();
    const Label end = a.label();
    a.proc("body", body);
    // Entry 1 shares body's position but carries flag 0x04, which the rows show Call rejects with
    // the imported-procedure error.
    a.proc("imported", body).flags(0x04);
    // Entry 2's body label is bound at the very end of the code, leaving no room for an opcode
    // there.
    a.proc("outside", end);
    const Label start = a.here();
    a.op(Opcode::Call).op(Opcode::ExitProg);
    a.bind(body).op(Opcode::ExitProg);
    a.bind(end);

    const struct {
        std::int32_t index;
        std::optional<Error> error;
    } cases[] = {
        {0, std::nullopt},
        {3, Error::bad_procedure_id(3)},
        {-1, Error::bad_procedure_id(4294967295u)},
        {1, Error::misc("calling imported procedure is not supported")},
        {2, Error::bad_content()},  // its body lies at the end of the code
    };
    for (const auto& c : cases) {
        Machine m;
        const ProgramHandle h = m.prepare(a, start);
        m.push(h, {i32(9), i32(c.index)});
        // A value is put on the return stack so that the test can show Call leaves it untouched.
        ASSERT_TRUE(m.state(h).return_stack.push(i32(5)));
        const auto r = m.run(h);
        if (c.error) {
            EXPECT_EQ(r.error(), *c.error) << c.index;
            // On failure, the position stays just past the Call opcode.
            EXPECT_EQ(m.state(h).code_pos, a.address(start) + 2);
        } else {
            ASSERT_TRUE(r);
            EXPECT_EQ(m.state(h).code_pos, a.address(body) + 2);
        }
        // Nothing is pushed or consulted besides the index.
        EXPECT_EQ(m.data(h), std::vector<Value>{i32(9)});
        EXPECT_EQ(m.returns(h), std::vector<Value>{i32(5)});
    }
}

// Failures of the returns: what is popped before the failure is gone.
TEST(ControlFlow, ReturnFailures) {
    // Each row starts the single instruction on the given stacks. It compares the error and the
    // stacks afterwards, showing that values popped before a failure are lost.
    const struct {
        Opcode op;
        std::vector<Value> data;  // top last
        std::vector<Value> returns;
        std::optional<Error> error;
        std::vector<Value> data_after;
        std::vector<Value> returns_after;
    } cases[] = {
        {Opcode::PopReturn, {}, {i32(3), i32(-1)}, Error::bad_content(), {}, {i32(3)}},
        {Opcode::PopReturn, {}, {f32(0.0f)}, Error::bad_type(), {}, {}},
        {Opcode::PopFlags, {i32(7), i32(1), i32(2), i32(3)}, {}, std::nullopt, {i32(7)}, {}},
        {Opcode::PopFlags, {i32(7), f32(1.0f), i32(3)}, {}, Error::bad_type(), {i32(7)}, {}},
        {Opcode::PopFlags, {i32(1), i32(2)}, {}, Error::stack_underflow(), {}, {}},
        {Opcode::PopFlagsReturn, {i32(1), i32(2), i32(3)}, {}, Error::stack_underflow(), {}, {}},
        {Opcode::PopFlagsExit, {i32(1), i32(2), i32(3)}, {bytes("x")}, Error::bad_type(), {}, {}},
    };
    for (const auto& c : cases) {
        Machine m;
        // The flags variants need three data values, while PopReturn needs only the return
        // address.
        const ProgramHandle h = m.prepare_single(c.op);
        for (const Value& v : c.data) ASSERT_TRUE(m.state(h).data_stack.push(v));
        for (const Value& v : c.returns) ASSERT_TRUE(m.state(h).return_stack.push(v));
        const auto r = m.run(h);
        if (c.error) {
            EXPECT_EQ(r.error(), *c.error) << instruction::opcode_name(c.op);
        } else {
            EXPECT_TRUE(r) << instruction::opcode_name(c.op);
        }
        EXPECT_EQ(m.data(h), c.data_after) << instruction::opcode_name(c.op);
        EXPECT_EQ(m.returns(h), c.returns_after) << instruction::opcode_name(c.op);
    }
}

TEST(ControlFlow, ReturnsJumpToTheSavedAddress) {
    for (const Opcode op : {Opcode::PopReturn, Opcode::PopFlagsReturn, Opcode::PopFlagsExit}) {
        const BranchProgram p(op);
        const auto& [a, start, fall, target] = p;
        Machine m;
        const ProgramHandle h = m.prepare(a, start);
        if (op != Opcode::PopReturn) m.push(h, {i32(1), i32(2), i32(3)});
        // The saved address is on the return stack, where the returns pop it.
        ASSERT_TRUE(m.state(h).return_stack.push(i32(static_cast<std::int32_t>(a.address(target)))));
        const auto r = m.run(h);
        ASSERT_TRUE(r) << instruction::opcode_name(op);
        // Reaching the ExitProg or the exit must end the run without the suspend flag set.
        EXPECT_FALSE(r->suspend);
        // PopFlagsExit ends the run at the popped address; the others run the ExitProg there.
        EXPECT_EQ(m.state(h).code_pos, a.address(target) + (op == Opcode::PopFlagsExit ? 0 : 2));
        EXPECT_TRUE(m.data(h).empty());
        EXPECT_TRUE(m.returns(h).empty());
    }
}

TEST(StackShuffles, MoveAndCopyValues) {
    ScriptAsm a;
    const Label start = a.here();
    // [1 2 "s"] -> Swap [1 "s" 2] -> Pop [1 "s"] -> Dup [1 "s" "s"] -> DToA [1 "s"] r["s"]
    // -> DToA [1] r["s" "s"] -> Swapa -> AToD [1 "s"] r["s"]
    a.op(Opcode::Swap).op(Opcode::Pop).op(Opcode::Dup).op(Opcode::DToA).op(Opcode::DToA);
    a.op(Opcode::Swapa).op(Opcode::AToD).op(Opcode::ExitProg);
    Machine m;
    const ProgramHandle h = m.prepare(a, start);
    const Value shared = bytes("shared");
    m.push(h, {i32(1), i32(2), shared});
    ASSERT_TRUE(m.run(h));
    EXPECT_EQ(m.data(h), (std::vector<Value>{i32(1), shared}));
    EXPECT_EQ(m.returns(h), std::vector<Value>{shared});
    // Copies share the bytes.
    EXPECT_EQ(m.data(h)[1].as_string().bytes().view().data(), shared.as_string().bytes().view().data());
}

TEST(StackShuffles, Failures) {
    const struct {
        Opcode op;
        // Values 0, 1, … are pushed so the stack lengths can be checked.
        std::size_t data_len;  // values 0, 1, ... pushed
        // These rows expect 2000 pushes to succeed and one more to overflow, so 2000 fills either
        // stack.
        std::size_t return_len;
        Error error;
        std::size_t data_after;
        std::size_t return_after;
    } cases[] = {
        {Opcode::Swap, 1, 0, Error::stack_underflow(), 0, 0},  // the value taken is gone
        {Opcode::Swap, 0, 0, Error::stack_underflow(), 0, 0},
        {Opcode::Swapa, 1, 1, Error::stack_underflow(), 1, 0},
        {Opcode::Pop, 0, 1, Error::stack_underflow(), 0, 1},
        {Opcode::Dup, 2000, 0, Error::stack_overflow(), 2000, 0},  // the first copy went back
        {Opcode::AToD, 2000, 1, Error::stack_overflow(), 2000, 0},
        {Opcode::AToD, 1, 0, Error::stack_underflow(), 1, 0},
        {Opcode::DToA, 1, 2000, Error::stack_overflow(), 0, 2000},
    };
    for (const auto& c : cases) {
        Machine m;
        const ProgramHandle h = m.prepare_single(c.op);
        for (std::size_t i = 0; i < c.data_len; ++i) ASSERT_TRUE(m.state(h).data_stack.push(i32(static_cast<int>(i))));
        for (std::size_t i = 0; i < c.return_len; ++i) ASSERT_TRUE(m.state(h).return_stack.push(i32(static_cast<int>(i))));
        EXPECT_EQ(m.run(h).error(), c.error) << instruction::opcode_name(c.op);
        EXPECT_EQ(m.state(h).data_stack.len(), c.data_after) << instruction::opcode_name(c.op);
        EXPECT_EQ(m.state(h).return_stack.len(), c.return_after) << instruction::opcode_name(c.op);
    }
}

TEST(DebugMsg, WritesTheTextAsAnInfoLine) {
    ScriptAsm a;
    const std::uint32_t key = a.strings().add("from the table");
    const Label start = a.here();
    a.op(Opcode::DebugMsg).op(Opcode::ExitProg);
    const struct {
        Value text;
        std::optional<Error> error;
        std::string_view line;
    } cases[] = {
        {bytes("hello \xE9"), std::nullopt, "hello \xEF\xBF\xBD"},
        {Value::indirect(key), std::nullopt, "from the table"},
        {Value::indirect(key + 1), Error::bad_content(), ""},
        {i32(1), Error::bad_type(), ""},
    };
    for (const auto& c : cases) {
        Machine m;
        const ProgramHandle h = m.prepare(a, start);
        m.push(h, {c.text});
        // The filter admits info lines from every tessarin target, so a missing line means
        // DebugMsg wrote nothing.
        test::LogCapture capture("tessarin=info");
        const auto r = m.run(h);
        if (c.error) {
            EXPECT_EQ(r.error(), *c.error);
            EXPECT_TRUE(capture.lines().empty());
        } else {
            ASSERT_TRUE(r);
            ASSERT_EQ(capture.lines().size(), 1u);
            EXPECT_EQ(capture.lines()[0].level, log::Level::Info);
            EXPECT_EQ(capture.lines()[0].target, "tessarin::vm::debug");
            EXPECT_EQ(capture.lines()[0].message, c.line);
        }
    }
}

// Builds a program touching each core instruction and checks the trace line each one writes. Lines
// are kept as deferred functions because the labels skip, out, back and body are bound only after
// the lines that mention them are recorded.
TEST(CoreTrace, ShownInputsAndOutputs) {
    ScriptAsm a;
    const Label body = a.label(), skip = a.label(), out = a.label(), back = a.label();
    const std::uint32_t proc = a.proc("p", body);
    const std::uint32_t key = a.strings().add("hi");
    // Each instruction's position with its line after the "] ", the addresses filled in last.
    std::vector<std::pair<Label, std::function<std::string()>>> lines;
    // Each entry is the label of the instruction about to be emitted, paired with its text.
    const auto step = [&](std::function<std::string()> text) { lines.emplace_back(a.here(), std::move(text)); };
    const auto fixed = [&](std::string text) { step([text] { return text; }); };
    const auto addr = [&](Label l) { return static_cast<std::int32_t>(a.address(l)); };
    const auto push_int = [&](std::int32_t v) {
        fixed(fmt::format("ConstShort -> (Int({}))", v));
        a.push_int(v);
    };
    const auto instr = [&](Opcode op, std::string text) {
        fixed(std::move(text));
        a.op(op);
    };
    const auto push_address = [&](Label l) {
        step([&, l] { return fmt::format("ConstShort -> (Int({}))", addr(l)); });
        a.push_address(l);
    };

    const Label start = a.here();
    push_int(5);
    // The next three pushes leave [5 1.5 "hi"], which Swap, Pop and DebugMsg reduce to [5].
    fixed("ConstFloat -> (Float(1.5))");
    a.push_float(1.5f);
    fixed(fmt::format("ConstString -> (String(Indirect({})))", key));
    a.push_string("hi");
    instr(Opcode::Swap, fmt::format("Swap (String(Indirect({})), Float(1.5))", key));
    instr(Opcode::Pop, "Pop -> (Float(1.5))");
    instr(Opcode::DebugMsg, "DebugMsg (\"hi\")");
    // Dup, DToA and AToD leave [5 5]; pushing 1 gives the three values that PopFlags removes,
    // listed top first as (1, 5, 5).
    instr(Opcode::Dup, "Dup (Int(5))");
    instr(Opcode::DToA, "DToA -> (Int(5))");
    instr(Opcode::AToD, "AToD -> (Int(5))");
    push_int(1);
    instr(Opcode::PopFlags, "PopFlags (1, 5, 5)");
    push_address(skip);
    push_int(0);
    // A false condition makes If jump, so the ExitProg after it never runs.
    step([&] { return fmt::format("If (Int(0)) -> ({})", addr(skip)); });
    a.op(Opcode::If).op(Opcode::ExitProg);
    a.bind(skip);
    push_address(out);
    push_int(1);
    // The true While leaves out's address on the stack, and the false While below consumes it to
    // jump.
    instr(Opcode::While, "While (Int(1))");
    push_int(0);
    step([&] { return fmt::format("While (Int(0)) -> ({})", addr(out)); });
    a.op(Opcode::While).op(Opcode::ExitProg);
    a.bind(out);
    push_address(back);
    step([&] { return fmt::format("DToA -> (Int({}))", addr(back)); });
    // back's address is moved to the return stack so that PopReturn in the body can come back to
    // it.
    a.op(Opcode::DToA);
    push_int(static_cast<std::int32_t>(proc));
    step([&] { return fmt::format("Call ({}) -> ({})", proc, addr(body)); });
    a.op(Opcode::Call);
    a.bind(back);
    // The index of back's ExitProg is kept for the reordering below.
    const auto exit_line = lines.size();
    instr(Opcode::ExitProg, "ExitProg");
    a.bind(body);
    instr(Opcode::ScriptOverrides, "ScriptOverrides");
    step([&] { return fmt::format("PopReturn ({})", addr(back)); });
    a.op(Opcode::PopReturn);
    // The body runs before the ExitProg at `back`.
    std::rotate(lines.begin() + static_cast<std::ptrdiff_t>(exit_line), lines.begin() + static_cast<std::ptrdiff_t>(exit_line) + 1,
                lines.end());

    Machine m;
    const ProgramHandle h = m.prepare(a, start);
    test::LogCapture capture("tessarin::vm::instruction::impls::base=debug");
    ASSERT_TRUE(m.run(h));
    std::vector<std::string> expected;
    // The texts are called only now, when every label has an address.
    for (const auto& [label, text] : lines) expected.push_back(fmt::format("[0x{:06x}] {}", a.address(label), text()));
    EXPECT_EQ(capture.messages(), expected);
}

}  // namespace
}  // namespace tessarin::vm
