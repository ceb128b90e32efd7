/*
 * Exercises the VM that holds program instances behind handles and runs their bytecode: creating
 * and removing instances, fetching opcodes, suspending and resuming, entering procedures, and
 * failing on broken invariants. Programs are assembled with ScriptAsm and run through a Machine
 * fixture. The fixture holds the VM with its external context and offers prepare, run, state
 * access and views of the data and return stacks. The largest test runs each case twice under
 * different log filters and requires both runs to end in the same state.
 */
#include "vm/vm.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "machine.hpp"
#include "support/log_capture.hpp"

namespace tessarin::vm {
namespace {

// Stands in for the dialogue instruction that suspends a program.
instruction::InstructionResult suspend_here(Context&) { return std::optional<Suspend>(Suspend::GsayEnd); }

// Gives a Machine an instruction table in which GsayEnd runs suspend_here, so that opcode suspends
// the program with Suspend::GsayEnd.
std::shared_ptr<const instruction::InstructionTable> table_with_suspend() {
    auto table = std::make_shared<instruction::InstructionTable>();
    table->set(Opcode::GsayEnd, suspend_here);
    return table;
}

// A fresh instance starts at position 0 with no frame bases, no current opcode, no suspension, and
// both stacks empty and named.
TEST(Vm, NewInstance) {
    Machine m;
    ScriptAsm a;
    const ProgramHandle h = m.vm.insert(a.load(m.vm));
    const ProgramState& s = m.state(h);
    EXPECT_EQ(s.code_pos, 0u);
    EXPECT_FALSE(s.base);
    EXPECT_FALSE(s.global_base);
    EXPECT_FALSE(s.opcode);
    EXPECT_FALSE(s.script_overrides);
    EXPECT_TRUE(s.suspend_stack.empty());
    EXPECT_TRUE(s.reg_anim_seqs.empty());
    EXPECT_EQ(s.data_stack.name(), "data");
    EXPECT_EQ(s.return_stack.name(), "return");

    // Each stack holds 2000 values, at the same time.
    ProgramState& st = m.state(h);
    // The two stacks have separate limits: both take 2000 values at once, and each refuses the
    // next.
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(st.data_stack.push(i32(i)));
        ASSERT_TRUE(st.return_stack.push(i32(i)));
    }
    EXPECT_EQ(st.data_stack.push(i32(0)).error(), Error::stack_overflow());
    EXPECT_EQ(st.return_stack.push(i32(0)).error(), Error::stack_overflow());

    // Instances are independent and stay valid.
    const ProgramHandle other = m.vm.insert(a.load(m.vm));
    EXPECT_NE(other, h);
    EXPECT_EQ(m.state(h).data_stack.len(), 2000u);
    EXPECT_TRUE(m.state(other).data_stack.empty());
}

// remove accepts a live handle once and refuses it from then on, while the surviving instance
// keeps its data.
TEST(Vm, RemovedInstancesAreGoneAndTheOthersStay) {
    Machine m;
    ScriptAsm a;
    const ProgramHandle first = m.vm.insert(a.load(m.vm));
    const ProgramHandle second = m.vm.insert(a.load(m.vm));
    ASSERT_TRUE(m.state(second).data_stack.push(i32(5)));
    EXPECT_EQ(m.vm.instance_count(), 2u);

    EXPECT_TRUE(m.vm.remove(first));
    EXPECT_FALSE(m.vm.remove(first));
    EXPECT_EQ(m.vm.instance_count(), 1u);
    EXPECT_EQ(m.data(second), std::vector{i32(5)});

    // The freed place serves a new instance under a new handle; the old one stays dead.
    const ProgramHandle third = m.vm.insert(a.load(m.vm));
    EXPECT_NE(third, first);
    EXPECT_TRUE(m.state(third).data_stack.empty());
    // The stale handle is still refused although its place holds an instance again, so handles
    // tell apart instances that share a place.
    EXPECT_FALSE(m.vm.remove(first));
}

// Fetching an instruction needs two whole bytes of code; with a single byte left, the run fails
// with unexpected_eof.
TEST(Vm, FetchNeedsTwoBytesOfCode) {
    ScriptAsm a;
    a.op(Opcode::Noop8000);
    const Label last = a.here();
    a.op(Opcode::ExitProg);
    Machine m;
    // Execution starts at label last, the final two bytes of code.
    const ProgramHandle h = m.prepare(a, last);
    const std::size_t size = m.state(h).program->code().size();
    ASSERT_EQ(a.address(last), size - 2);

    // Running ExitProg from there leaves the position at the end of code.
    EXPECT_TRUE(m.run(h));
    EXPECT_EQ(m.state(h).code_pos, size);
    // One byte short of a whole instruction.
    m.state(h).code_pos = size - 1;
    EXPECT_EQ(m.run(h).error(), Error::unexpected_eof());

    // An opcode may start at an odd position.
    ScriptAsm odd;
    // A single zero byte shifts the next opcode to position 1.
    odd.raw({0});
    const Label at = odd.here();
    odd.op(Opcode::ExitProg);
    const ProgramHandle o = m.prepare(odd, at);
    EXPECT_EQ(m.state(o).code_pos % 2, 1u);
    EXPECT_TRUE(m.run(o));
}

// Each listed code maps to no opcode. The run fails with bad_opcode carrying the raw code and
// leaves the position at the start of that instruction, not after its two bytes.
TEST(Vm, CodesWithoutAnOpcodeAreBadOpcodes) {
    for (const std::uint16_t code : {0x1234, 0x0000, 0x7FFF, 0x807D, 0x807E, 0x8156, 0x9000, 0xA002, 0xFFFF}) {
        ScriptAsm a;
        const Label start = a.here();
        a.raw_op(code);
        Machine m;
        const ProgramHandle h = m.prepare(a, start);
        const auto r = m.run(h);
        EXPECT_EQ(r.error(), Error::bad_opcode(code)) << code;
        EXPECT_EQ(m.state(h).code_pos, a.address(start));
    }
    EXPECT_EQ(Error::bad_opcode(0x1234).debug(), "BadOpcode(4660)");
}

// The script_overrides flag of a run's result is true only for a run that executed
// ScriptOverrides.
TEST(Vm, ScriptOverridesIsSetPerRun) {
    ScriptAsm a;
    const Label start = a.here();
    a.op(Opcode::ScriptOverrides).op(Opcode::ExitProg);
    const Label plain = a.here();
    a.op(Opcode::ExitProg);
    Machine m;
    const ProgramHandle h = m.prepare(a, start);
    const auto first = m.run(h);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->script_overrides);
    EXPECT_FALSE(first->suspend);
    EXPECT_EQ(m.state(h).opcode->opcode, Opcode::ExitProg);  // left at the last instruction

    // Pointing the position at the second ExitProg gives a run that never meets ScriptOverrides.
    m.state(h).code_pos = a.address(plain);
    const auto second = m.run(h);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->script_overrides);
}

// Each suspension pushes the position after the suspending instruction onto suspend_stack, and
// resume takes the most recent one and continues there. Trace: the runs suspend after pushing 1
// and then 2. The first resume pushes 3 and exits. The second resume goes back after the first
// GsayEnd, pushes 2 and suspends again.
TEST(Vm, SuspendAndResumeNest) {
    ScriptAsm a;
    const Label start = a.here();
    a.push_int(1).op(Opcode::ScriptOverrides).op(Opcode::GsayEnd);
    const Label after_first = a.here();
    a.push_int(2).op(Opcode::GsayEnd);
    const Label after_second = a.here();
    a.push_int(3).op(Opcode::ExitProg);

    Machine m(0, 0, 0, table_with_suspend());
    const ProgramHandle h = m.prepare(a, start);
    // Debug lines are enabled so the suspension is logged.
    test::LogCapture capture("tessarin::vm=debug");
    const auto first = m.run(h);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->suspend, Suspend::GsayEnd);
    EXPECT_TRUE(first->script_overrides);
    EXPECT_EQ(m.state(h).suspend_stack, std::vector<std::size_t>{a.address(after_first)});
    std::vector<std::string> vm_lines;
    for (const auto& line : capture.lines()) {
        if (line.target == "tessarin::vm") vm_lines.push_back(line.message);
    }
    // The one line from target tessarin::vm is the suspension, with its resume position in hex.
    EXPECT_EQ(vm_lines, std::vector<std::string>{fmt::format("suspending at 0x{:x}: GsayEnd", a.address(after_first))});

    // A new run before the resume suspends again: the positions nest.
    const auto second = m.run(h);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->script_overrides);
    EXPECT_EQ(m.state(h).suspend_stack, (std::vector<std::size_t>{a.address(after_first), a.address(after_second)}));

    // Resume continues from after_second, pushes 3 and exits, leaving only the older position on
    // the stack.
    const auto resumed = m.vm.resume(h, m.ext);
    ASSERT_TRUE(resumed);
    EXPECT_FALSE(resumed->suspend);
    EXPECT_EQ(m.data(h), (std::vector<Value>{i32(1), i32(2), i32(3)}));
    EXPECT_EQ(m.state(h).suspend_stack, std::vector<std::size_t>{a.address(after_first)});
    // The older suspension resumes after its own instruction, and runs into the second again.
    const auto again = m.vm.resume(h, m.ext);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->suspend, Suspend::GsayEnd);
    EXPECT_EQ(m.data(h), (std::vector<Value>{i32(1), i32(2), i32(3), i32(2)}));
    EXPECT_EQ(m.state(h).suspend_stack, std::vector<std::size_t>{a.address(after_second)});
}

// execute_proc enters a procedure by index and fails with bad_procedure_id for an unknown one.
// When the body pops its return, the program goes back to the position where the start-up code
// stopped. Procedures are numbered in the order a.proc declares them: peek 0, add 1, caller 2.
TEST(Vm, ExecuteProcEntersTheBodyAndReturnsThroughTheStartupCode) {
    ScriptAsm a;
    const Label peek = a.label();
    const Label add = a.label();
    const Label caller = a.label();
    a.proc("peek", peek);
    const std::uint32_t add_index = a.proc("add", add);
    a.proc("caller", caller);
    // Stops at once so the entry set-up can be inspected, then returns.
    a.bind(peek).op(Opcode::GsayEnd).op(Opcode::PopReturn);
    // local 0 = 2 + 3
    a.bind(add).push_int(0).push_int(2).push_int(3).op(Opcode::Add).op(Opcode::SetLocalVar).op(Opcode::PopReturn);
    // Calls `add` with its own return address, then sets local 1.
    const Label back = a.label();
    // The pushed address is the label back, so add returns into the caller's remaining code.
    a.bind(caller).push_address(back).op(Opcode::DToA).push_int(static_cast<std::int32_t>(add_index)).op(Opcode::Call);
    a.bind(back).push_int(1).push_int(7).op(Opcode::SetLocalVar).op(Opcode::PopReturn);

    Machine m(2, 0, 0, table_with_suspend());
    const ProgramHandle h = m.vm.insert(a.load(m.vm));
    // The first run executes the start-up code from 0, which halts at once.
    ASSERT_TRUE(m.run(h));
    // The start-up code is one two-byte instruction, so it stops at 2.
    EXPECT_EQ(m.state(h).code_pos, 2u);

    // Only indexes 0 to 2 exist, and the refused call pushes nothing.
    EXPECT_EQ(m.vm.execute_proc(h, 3, m.ext).error(), Error::bad_procedure_id(3));
    EXPECT_TRUE(m.data(h).empty());

    const auto peeked = m.vm.execute_proc(h, 0, m.ext);
    ASSERT_TRUE(peeked);
    EXPECT_EQ(peeked->suspend, Suspend::GsayEnd);
    // Entry leaves two values on the return stack and four zeros on the data stack. The first
    // return value is 2, the position the start-up code stopped at.
    EXPECT_EQ(m.returns(h), (std::vector<Value>{i32(2), i32(24)}));
    EXPECT_EQ(m.data(h), (std::vector<Value>{i32(0), i32(0), i32(0), i32(0)}));
    // Resuming lets peek reach PopReturn, which leaves both stacks empty and the position back at
    // 2.
    ASSERT_TRUE(m.vm.resume(h, m.ext));
    EXPECT_EQ(m.state(h).code_pos, 2u);
    EXPECT_TRUE(m.data(h).empty());
    EXPECT_TRUE(m.returns(h).empty());

    const auto called = m.vm.execute_proc(h, 2, m.ext);
    ASSERT_TRUE(called) << called.error().debug();
    // Local 0 holds 2 + 3 from add, and local 1 holds 7 from caller after add returned to back.
    EXPECT_EQ(m.local_vars, (std::vector<std::int32_t>{5, 7}));
    EXPECT_EQ(m.state(h).code_pos, 2u);
    EXPECT_TRUE(m.data(h).empty());
    EXPECT_TRUE(m.returns(h).empty());
}

// Entry's pushes stop at the first one that fails, and nothing already pushed is taken back. With
// 1998 values there, the data stack fills to 2000, the return stack holds two entries, and the
// position stays 0.
TEST(Vm, EntryPushesStopAtAFullStack) {
    ScriptAsm a;
    const Label body = a.here();
    a.op(Opcode::ExitProg);
    a.proc("p", body);
    Machine m;
    const ProgramHandle h = m.vm.insert(a.load(m.vm));
    for (int i = 0; i < 1998; ++i) ASSERT_TRUE(m.state(h).data_stack.push(i32(i)));
    EXPECT_EQ(m.vm.execute_proc(h, 0, m.ext).error(), Error::stack_overflow());
    EXPECT_EQ(m.state(h).data_stack.len(), 2000u);
    EXPECT_EQ(m.state(h).return_stack.len(), 2u);
    EXPECT_EQ(m.state(h).code_pos, 0u);
}

// Instructions and sequences with a fast form take it while no debug or trace line can be
// written; they must end as the instructions do one by one, which they run while such lines can
// be written.
TEST(Vm, FastPathsEndAsTheFullInstructions) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kEnd = -777;  // stands for the address of the closing ExitProg
    // An opcode, with its operand where it has one.
    struct Piece {
        Opcode op;
        std::int32_t operand = 0;
    };
    // Frame bases set on the state before the run; empty means unset.
    struct Frame {
        std::optional<std::size_t> base, global_base;
    };
    // All that a run leaves behind and that both runs must agree on: error, both stacks, position,
    // and the last opcode with its position.
    struct Outcome {
        std::optional<Error> error;
        std::vector<Value> data, returns;
        std::size_t code_pos;
        std::optional<std::pair<Opcode, std::size_t>> opcode;
    };
    // Assembles the pieces, appends push 99 and a closing ExitProg, seeds the stacks and frame
    // bases, then runs once under the given log filter, which decides whether debug lines can be
    // written.
    const auto run = [&](const std::vector<Piece>& code, const std::vector<Value>& data,
                         const std::vector<Value>& returns, Frame frame, std::string_view filter) {
        ScriptAsm a;
        a.strings().add("abc");  // key 6
        const Label start = a.here();
        const Label end = a.label();
        for (const Piece& p : code) {
            // Only these four opcodes take an inline operand. A piece whose operand is kEnd
            // instead becomes a push of the end label's address, whatever its opcode.
            const bool constant = p.op == Opcode::ConstShort || p.op == Opcode::ConstLong ||
                                  p.op == Opcode::ConstFloat || p.op == Opcode::ConstString;
            if (p.operand == kEnd) {
                a.push_address(end);
            } else if (constant) {
                a.op(p.op, static_cast<std::uint32_t>(p.operand));
            } else {
                a.op(p.op);
            }
        }
        a.push_int(99).bind(end).op(Opcode::ExitProg);  // 99 is pushed unless the code jumps
        Machine m;
        const ProgramHandle h = m.prepare(a, start);
        // Seeded values equal to i32(kEnd) become the end address, so jumps taken from the stack
        // land on the closing ExitProg.
        const auto resolved = [&](const Value& v) {
            return v == i32(kEnd) ? i32(static_cast<std::int32_t>(a.address(end))) : v;
        };
        for (const Value& v : data) EXPECT_TRUE(m.state(h).data_stack.push(resolved(v)));
        for (const Value& v : returns) EXPECT_TRUE(m.state(h).return_stack.push(resolved(v)));
        m.state(h).base = frame.base;
        m.state(h).global_base = frame.global_base;
        test::LogCapture capture(filter);
        const auto r = m.run(h);
        const auto& opcode = m.state(h).opcode;
        // error is set only when the run failed; the other fields are read either way.
        return Outcome{r ? std::nullopt : std::optional<Error>(r.error()), m.data(h), m.returns(h),
                       m.state(h).code_pos,
                       opcode ? std::optional(std::pair(opcode->opcode, opcode->pos)) : std::nullopt};
    };
    const auto expect_same = [&](const std::vector<Piece>& code, const std::vector<Value>& data,
                                 const std::vector<Value>& returns, Frame frame) {
        // The "error" filter enables no debug line, while the second filter enables VM debug
        // lines.
        const Outcome fast = run(code, data, returns, frame, "error");
        const Outcome full = run(code, data, returns, frame, "tessarin::vm=debug");
        std::string what;
        // Names the code and stack depth in any failure message.
        for (const Piece& p : code) what += fmt::format("{} {} ", instruction::opcode_name(p.op), p.operand);
        what += fmt::format("on {} values", data.size());
        EXPECT_EQ(fast.error, full.error) << what;
        EXPECT_EQ(fast.data, full.data) << what;
        EXPECT_EQ(fast.returns, full.returns) << what;
        EXPECT_EQ(fast.code_pos, full.code_pos) << what;
        EXPECT_EQ(fast.opcode, full.opcode) << what;
    };
    const Value end = i32(kEnd);
    // Single instructions on prepared stacks. They cover sums and differences past the int32
    // bounds, division by zero, mixed kinds, stacks too short for the operands, and jumps to end,
    // to -2 or to a string.
    const struct {
        Opcode op;
        std::vector<Value> data;
        std::vector<Value> returns = {};
    } cases[] = {
        {Opcode::Add, {i32(kMax), i32(1)}},          {Opcode::Add, {bytes("a"), bytes("b")}},
        {Opcode::Sub, {i32(7), i32(5)}},             {Opcode::Sub, {i32(kMin), i32(1)}},
        {Opcode::Sub, {f32(1.5f), i32(1)}},          {Opcode::Mul, {i32(1 << 20), i32(1 << 12)}},
        {Opcode::Div, {i32(7), i32(0)}},             {Opcode::Div, {i32(kMin), i32(-1)}},
        {Opcode::Mod, {i32(-7), i32(3)}},            {Opcode::Mod, {f32(7.0f), i32(3)}},
        {Opcode::If, {end, i32(0)}},                 {Opcode::If, {end, i32(3)}},
        {Opcode::If, {i32(1 << 30), i32(0)}},        {Opcode::If, {end, bytes("")}},
        {Opcode::If, {f32(1.0f), i32(0)}},           {Opcode::If, {i32(0)}},
        {Opcode::Jmp, {end}},                        {Opcode::Jmp, {i32(-2)}},
        {Opcode::Jmp, {bytes("x")}},                 {Opcode::Dup, {bytes("s")}},
        {Opcode::Dup, {}},                           {Opcode::Swap, {i32(1), bytes("s")}},
        {Opcode::Swap, {i32(1)}},                    {Opcode::Swapa, {}, {i32(1), i32(2)}},
    };
    // Each case is a one-instruction program with no frame bases.
    for (const auto& c : cases) expect_same({{c.op}}, c.data, c.returns, {});

    // A stack of n values, the given ones on top.
    const auto filled = [](std::size_t n, std::vector<Value> top) {
        std::vector<Value> values(n - top.size(), i32(1));
        values.insert(values.end(), top.begin(), top.end());
        return values;
    };
    const Value abc = Value::indirect(6);
    const Value missing = Value::indirect(99);
    using O = Opcode;
    // branch turns a lone condition c into [end address, c], the stack the single If cases use.
    // peek_branch does the same on a copy, keeping c below.
    const std::vector<Piece> branch = {{O::ConstShort, kEnd}, {O::Swap}, {O::If}};
    const std::vector<Piece> peek_branch = {{O::Dup}, {O::ConstShort, kEnd}, {O::Swap}, {O::If}};
    // Stack depths sit at the limit. 2000 leaves no room for a constant. With 1999 values, the Dup
    // fills the stack so the constant after it cannot be pushed, while 1998 leaves just room for
    // both.
    const struct {
        std::vector<Piece> code;
        std::vector<Value> data;
        Frame frame = {};
    } sequences[] = {
        // Constants alone, and what else the forms on two values take.
        {{{O::ConstShort, 5}}, filled(2000, {})},
        {{{O::ConstFloat, std::bit_cast<std::int32_t>(1.5f)}}, filled(2000, {})},
        {{{O::ConstString, 6}}, {}},
        {{{O::ConstString, -1}}, {}},
        {{{O::Equal}}, {i32(2), i32(2)}},
        {{{O::NotEqual}}, {i32(0), Value::null_object()}},
        {{{O::LessEqual}}, {i32(1)}},
        {{{O::GreaterEqual}}, {i32(10), bytes("9")}},
        {{{O::Less}}, {i32(3), i32(kMin)}},
        {{{O::Greater}}, {f32(2.5f), i32(2)}},
        {{{O::Add}}, {abc, bytes("d")}},
        {{{O::Add}}, {bytes("d"), missing}},
        {{{O::Add}}, {missing, abc}},
        {{{O::Add}}, {abc, i32(5)}},
        {{{O::Pop}}, {bytes("s")}},
        {{{O::Pop}}, {}},
        // A constant, then an Int operation.
        {{{O::ConstShort, 1}, {O::Sub}}, {i32(5)}},
        {{{O::ConstLong, 1}, {O::Sub}}, {i32(kMin)}},
        {{{O::ConstShort, 1}, {O::Sub}}, {}},
        {{{O::ConstShort, 1}, {O::Sub}}, filled(2000, {i32(5)})},
        {{{O::ConstShort, 3}, {O::Add}}, {bytes("abc")}},
        {{{O::ConstShort, kMax}, {O::Add}}, {i32(1)}},
        {{{O::ConstShort, 1 << 16}, {O::Mul}}, {i32(1 << 16)}},
        {{{O::ConstShort, 3}, {O::Mul}}, {f32(1.5f)}},
        {{{O::ConstShort, 0}, {O::Div}}, {i32(7)}},
        {{{O::ConstShort, -2}, {O::Div}}, {i32(7)}},
        {{{O::ConstShort, -1}, {O::Mod}}, {i32(kMin)}},
        {{{O::ConstShort, 3}, {O::Mod}}, {i32(-7)}},
        {{{O::ConstShort, 3}, {O::Equal}}, {i32(3)}},
        {{{O::ConstShort, 3}, {O::NotEqual}}, {i32(3)}},
        {{{O::ConstShort, 3}, {O::LessEqual}}, {i32(2)}},
        {{{O::ConstShort, 3}, {O::GreaterEqual}}, {i32(2)}},
        {{{O::ConstShort, 3}, {O::Less}}, {abc}},
        {{{O::ConstShort, 3}, {O::Greater}}, {i32(4)}},
        // A constant address, then a jump.
        {{{O::ConstShort, kEnd}, {O::Jmp}}, {}},
        {{{O::ConstShort, kEnd}, {O::Jmp}}, filled(2000, {})},
        {{{O::ConstShort, -2}, {O::Jmp}}, {}},
        {branch, {i32(0)}},
        {branch, {bytes("")}},
        {branch, {Value::null_object()}},
        {branch, {}},
        {branch, filled(2000, {i32(0)})},
        {{{O::ConstShort, 1 << 30}, {O::Swap}, {O::If}}, {i32(0)}},
        {peek_branch, {f32(-0.0f)}},
        {peek_branch, {i32(3)}},
        {peek_branch, {}},
        {peek_branch, filled(1999, {i32(0)})},
        {peek_branch, filled(1998, {i32(0)})},
        // A constant index, then a frame slot.
        {{{O::ConstShort, 1}, {O::Fetch}}, {bytes("a"), bytes("b")}, {0, {}}},
        {{{O::ConstShort, -1}, {O::Fetch}}, {i32(1), i32(2)}, {1, {}}},
        {{{O::ConstShort, 2}, {O::Fetch}}, {i32(1), i32(2)}, {0, {}}},
        {{{O::ConstShort, 0}, {O::Fetch}}, {i32(1)}},
        {{{O::ConstShort, 0}, {O::Fetch}}, filled(2000, {}), {0, {}}},
        {{{O::ConstShort, 0}, {O::Store}}, {i32(1), bytes("v")}, {0, {}}},
        {{{O::ConstShort, 0}, {O::Store}}, {bytes("v")}, {0, {}}},
        {{{O::ConstShort, 0}, {O::Store}}, {}, {0, {}}},
        {{{O::ConstShort, 0}, {O::Store}}, {i32(1), i32(2)}},
        {{{O::ConstShort, 0}, {O::Store}}, filled(2000, {}), {0, {}}},
        {{{O::ConstShort, 1}, {O::FetchGlobal}}, {i32(1), i32(2)}, {{}, 0}},
        {{{O::ConstShort, 1}, {O::FetchGlobal}}, {i32(1), i32(2)}, {0, {}}},
        {{{O::ConstShort, 0}, {O::StoreGlobal}}, {i32(1), i32(2)}, {{}, 0}},
        {{{O::ConstShort, 5}, {O::StoreGlobal}}, {i32(1), i32(2)}, {{}, 0}},
    };
    // Frame bases are set only where a sequence gives them; {0, {}} means base 0 with no global
    // base.
    for (const auto& c : sequences) expect_same(c.code, c.data, {}, c.frame);
}

// Broken invariants end the process with exit code 101 and a message. The cases are: asserting no
// suspension on a suspended result, looking up a handle that was never issued, and resuming an
// instance with nothing to resume.
TEST(VmDeathTest, BrokenInvariantsAreFatal) {
    const InvocationResult suspended{false, Suspend::GsayEnd};
    EXPECT_EXIT(suspended.assert_no_suspend(), testing::ExitedWithCode(101), "unexpected suspend: GsayEnd");
    // A result without a suspension passes the assertion.
    InvocationResult{true, std::nullopt}.assert_no_suspend();
    Machine m;
    const ProgramHandle unknown{7, 1};
    EXPECT_EXIT(m.vm.state(unknown), testing::ExitedWithCode(101), "invalid program handle");
    ScriptAsm a;
    const ProgramHandle h = m.vm.insert(a.load(m.vm));
    EXPECT_EXIT((void)m.vm.resume(h, m.ext), testing::ExitedWithCode(101), "not suspended");
}

}  // namespace
}  // namespace tessarin::vm
