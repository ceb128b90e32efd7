// The run loop on its decoded code: positions that no straight run reaches, the end of the code,
// suspensions, programs shared between instances, table functions of a test's own, and the log
// lines of each step.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "machine.hpp"
#include "support/log_capture.hpp"

namespace tessarin::vm {
namespace {

// The filter under which the run loop takes fast forms, and one under which it takes none.
constexpr std::string_view kFast = "error";
constexpr std::string_view kFull = "tessarin::vm=debug";
constexpr std::string_view kFilters[] = {kFast, kFull};

struct End {
    std::optional<Error> error;
    std::vector<Value> data;
    std::size_t code_pos;
    std::optional<std::pair<Opcode, std::size_t>> opcode;

    bool operator==(const End&) const = default;
};

End end_of(Machine& m, ProgramHandle h, const Result<InvocationResult>& r) {
    const auto& opcode = m.state(h).opcode;
    return End{r ? std::nullopt : std::optional<Error>(r.error()), m.data(h), m.state(h).code_pos,
               opcode ? std::optional(std::pair(opcode->opcode, opcode->pos)) : std::nullopt};
}

// Runs a new instance of the program from `pos` on `data` under `filter`.
End run_at(Machine& m, const std::shared_ptr<const Program>& program, std::size_t pos, const std::vector<Value>& data,
           std::string_view filter) {
    const ProgramHandle h = m.vm.insert(program);
    m.state(h).code_pos = pos;
    m.push(h, data);
    test::LogCapture capture(filter);
    const auto r = m.run(h);
    return end_of(m, h, r);
}

std::pair<Opcode, std::size_t> at(Opcode op, std::size_t pos) { return {op, pos}; }

TEST(DecodedCode, AJumpIntoAnInstructionRunsWhatTheBytesThereSay) {
    // The operand of the first constant reads Dup, ExitProg; the second pair starts with a
    // constant that has a fast form with the Sub after it.
    ScriptAsm a;
    const Label start = a.here();
    const Label inside = a.label();
    a.raw_op(instruction::opcode_value(Opcode::ConstShort)).bind(inside).raw({0x80, 0x1B, 0x80, 0x10});
    a.op(Opcode::Pop).push_address(inside).op(Opcode::Jmp);
    const Label pair = a.here();
    a.push_int(1);
    const Label sub = a.here();
    a.op(Opcode::Sub).op(Opcode::ExitProg);
    Machine m;
    const auto program = a.load(m.vm);
    const std::size_t after_inside = a.address(inside) + 4;
    for (const std::string_view filter : kFilters) {
        // The constant first, then the jump into its operand; and the other way round, once
        // every position met is decoded.
        for (int pass = 0; pass < 2; ++pass) {
            const End jumped = run_at(m, program, a.address(start), {i32(7)}, filter);
            EXPECT_EQ(jumped, (End{std::nullopt, {i32(7), i32(7)}, after_inside, at(Opcode::ExitProg, after_inside - 2)}))
                << filter;
            const End direct = run_at(m, program, a.address(inside), {i32(4)}, filter);
            EXPECT_EQ(direct, (End{std::nullopt, {i32(4), i32(4)}, after_inside, at(Opcode::ExitProg, after_inside - 2)}))
                << filter;
        }
        // Into the Sub of a constant and a Sub, before and after the pair has run.
        EXPECT_EQ(run_at(m, program, a.address(sub), {i32(5), i32(2)}, filter).data, std::vector{i32(3)}) << filter;
        EXPECT_EQ(run_at(m, program, a.address(pair), {i32(5)}, filter).data, std::vector{i32(4)}) << filter;
        EXPECT_EQ(run_at(m, program, a.address(sub), {i32(5), i32(2)}, filter).data, std::vector{i32(3)}) << filter;
    }
}

TEST(DecodedCode, TheEndOfTheCodeStopsRunsWhereverTheyReachIt) {
    // Jumps to the last byte, which has no room for an opcode, and beyond it; a jump and Int
    // arithmetic that run into bytes of no opcode and into the last byte.
    ScriptAsm a;
    const Label last = a.label();
    const Label past = a.label();
    const Label jmp_last = a.here();
    a.push_address(last).op(Opcode::Jmp);
    const Label if_past = a.here();
    a.push_address(past).push_int(0).op(Opcode::If);
    const Label bad_code = a.here();
    a.raw_op(0x1234);
    const Label to_bad = a.here();
    a.push_address(bad_code).op(Opcode::Jmp);
    const Label sub_bad = a.here();
    a.push_int(1).op(Opcode::Sub).raw_op(0x1234);
    const Label sub_last = a.here();
    a.push_int(1).op(Opcode::Sub);
    a.bind(last).raw({0x80});
    a.bind(past);
    Machine m;
    const auto program = a.load(m.vm);
    const std::size_t size = program->code().size();
    ASSERT_EQ(a.address(last), size - 1);
    const auto pos = [&](Label l) { return a.address(l); };
    const struct {
        Label start;
        std::vector<Value> data;
        End end;
    } cases[] = {
        {jmp_last, {}, {Error::bad_content(), {}, pos(jmp_last) + 8, at(Opcode::Jmp, pos(jmp_last) + 6)}},
        {if_past, {}, {Error::bad_content(), {}, pos(if_past) + 14, at(Opcode::If, pos(if_past) + 12)}},
        {to_bad, {}, {Error::bad_opcode(0x1234), {}, pos(bad_code), at(Opcode::Jmp, pos(to_bad) + 6)}},
        {sub_bad, {i32(5)}, {Error::bad_opcode(0x1234), {i32(4)}, pos(sub_bad) + 8, at(Opcode::Sub, pos(sub_bad) + 6)}},
        {sub_last, {i32(5)}, {Error::unexpected_eof(), {i32(4)}, size - 1, at(Opcode::Sub, size - 3)}},
    };
    // The same code, ending right after the Sub.
    ScriptAsm b;
    const Label sub_end = b.here();
    b.push_int(1).op(Opcode::Sub);
    const auto ends_after_sub = b.load(m.vm);
    const std::size_t b_size = ends_after_sub->code().size();
    for (const std::string_view filter : kFilters) {
        for (const auto& c : cases) {
            EXPECT_EQ(run_at(m, program, pos(c.start), c.data, filter), c.end) << filter << " at " << pos(c.start);
        }
        EXPECT_EQ(run_at(m, ends_after_sub, b.address(sub_end), {i32(5)}, filter),
                  (End{Error::unexpected_eof(), {i32(4)}, b_size, at(Opcode::Sub, b_size - 2)}))
            << filter;
        // A position beyond the code fails at the fetch and stays.
        EXPECT_EQ(run_at(m, program, size + 10, {}, filter), (End{Error::unexpected_eof(), {}, size + 10, std::nullopt}))
            << filter;
    }
}

// Stands in for the dialogue instruction that suspends a program.
instruction::InstructionResult suspend_here(Context&) { return std::optional<Suspend>(Suspend::GsayEnd); }

TEST(DecodedCode, ASuspendedProcedureResumesAfterItsInstructionUnderEitherFilter) {
    // p: 7 - 1, suspend, times 3, then the loop of the benchmark counts the 18 down.
    ScriptAsm a;
    const Label body = a.label();
    const Label loop = a.label();
    const Label done = a.label();
    a.proc("p", body);
    a.bind(body).push_int(7).push_int(1).op(Opcode::Sub).op(Opcode::GsayEnd);
    const Label resumed = a.here();
    a.push_int(3).op(Opcode::Mul);
    a.bind(loop).op(Opcode::Dup).push_address(done).op(Opcode::Swap).op(Opcode::If);
    a.push_int(1).op(Opcode::Sub).push_address(loop).op(Opcode::Jmp);
    a.bind(done).op(Opcode::ExitProg);
    auto table = std::make_shared<instruction::InstructionTable>();
    table->set(Opcode::GsayEnd, suspend_here);
    Machine m(0, 0, 0, table);
    const auto program = a.load(m.vm);
    const std::vector<Value> zeros(4, i32(0));
    for (const std::string_view before : kFilters) {
        for (const std::string_view after : kFilters) {
            const ProgramHandle h = m.vm.insert(program);
            {
                test::LogCapture capture(before);
                const auto suspended = m.vm.execute_proc(h, 0, m.ext);
                ASSERT_TRUE(suspended);
                EXPECT_EQ(suspended->suspend, Suspend::GsayEnd);
            }
            EXPECT_EQ(m.state(h).suspend_stack, std::vector<std::size_t>{a.address(resumed)});
            std::vector<Value> expected = zeros;
            expected.push_back(i32(6));
            EXPECT_EQ(m.data(h), expected);
            // Another instance runs the procedure through meanwhile, decoding what follows.
            const ProgramHandle other = m.vm.insert(program);
            ASSERT_TRUE(m.vm.execute_proc(other, 0, m.ext));
            ASSERT_TRUE(m.vm.resume(other, m.ext));

            test::LogCapture capture(after);
            const auto r = m.vm.resume(h, m.ext);
            expected.back() = i32(0);
            EXPECT_EQ(end_of(m, h, r), (End{std::nullopt, expected, a.address(done) + 2, at(Opcode::ExitProg, a.address(done))}))
                << before << " then " << after;
            EXPECT_EQ(m.data(other), expected);
            EXPECT_TRUE(m.state(h).suspend_stack.empty());
        }
    }
}

TEST(DecodedCode, InstancesOfOneProgramShareItsCodeNotTheirState) {
    // One plus what lies on the stack: the fast form for an Int, the full instruction for a
    // string; then a jump into the Add alone.
    ScriptAsm a;
    a.strings().add("x");  // key 6
    const Label start = a.here();
    a.push_int(1);
    const Label add = a.here();
    a.op(Opcode::Add).op(Opcode::ExitProg);
    Machine m;
    const auto program = a.load(m.vm);
    const ProgramHandle ints = m.prepare(a, start);  // a program of its own
    const ProgramHandle first = m.vm.insert(program);
    const ProgramHandle second = m.vm.insert(program);
    m.push(ints, {i32(1)});
    m.push(first, {i32(41)});
    m.push(second, {Value::indirect(6)});
    for (const ProgramHandle h : {ints, first, second}) m.state(h).code_pos = a.address(start);
    for (const ProgramHandle h : {first, second, ints}) ASSERT_TRUE(m.run(h));
    EXPECT_EQ(m.data(ints), std::vector{i32(2)});
    EXPECT_EQ(m.data(first), std::vector{i32(42)});
    EXPECT_EQ(m.data(second), std::vector{bytes("x1")});

    const ProgramHandle third = m.vm.insert(program);
    m.push(third, {bytes("a"), Value::indirect(6)});
    m.state(third).code_pos = a.address(add);
    ASSERT_TRUE(m.run(third));
    EXPECT_EQ(m.data(third), std::vector{bytes("ax")});
    m.state(first).code_pos = a.address(start);
    ASSERT_TRUE(m.run(first));
    EXPECT_EQ(m.data(first), std::vector{i32(43)});
}

// Stands in for a table function of a test's own: pushes 42, passing over a constant's operand.
instruction::InstructionResult push_answer(Context& ctx) {
    if (ctx.prg.opcode->opcode == Opcode::ConstShort) ctx.prg.code_pos += 4;
    (void)ctx.prg.data_stack.push(i32(42));
    return {};
}

TEST(DecodedCode, TableFunctionsOfATestsOwnRunInsteadOfTheFastForms) {
    // 1 - 1, and a jump over the 77 when that is 0: sequences with fast forms, each opcode in
    // them replaced in turn.
    ScriptAsm a;
    const Label start = a.here();
    const Label skip = a.label();
    a.push_int(1).op(Opcode::Sub).op(Opcode::Dup).push_address(skip).op(Opcode::Swap).op(Opcode::If).push_int(77);
    a.bind(skip).op(Opcode::ExitProg);
    const Value to_skip = i32(static_cast<std::int32_t>(a.address(skip)));
    const struct {
        std::optional<Opcode> replaced;
        std::vector<Value> data;
    } cases[] = {
        {std::nullopt, {i32(0)}},
        {Opcode::ConstShort, {i32(-41), i32(42)}},
        {Opcode::Sub, {i32(1), i32(1), i32(42), i32(77)}},
        {Opcode::Dup, {i32(0), i32(77)}},
        {Opcode::Swap, {i32(0), i32(0), i32(77)}},
        {Opcode::If, {i32(0), to_skip, i32(0), i32(42), i32(77)}},
    };
    for (const auto& c : cases) {
        auto table = std::make_shared<instruction::InstructionTable>();
        if (c.replaced) table->set(*c.replaced, push_answer);
        Machine m(0, 0, 0, table);
        const auto program = a.load(m.vm);
        const std::string what(c.replaced ? instruction::opcode_name(*c.replaced) : "none");
        for (const std::string_view filter : kFilters) {
            const End end = run_at(m, program, a.address(start), {i32(1)}, filter);
            EXPECT_EQ(end.error, std::nullopt) << what << " " << filter;
            EXPECT_EQ(end.data, c.data) << what << " " << filter;
        }
    }
}

TEST(DecodedCode, EachStepLogsAsTheFetchAndTheInstructionsDo) {
    ScriptAsm a;
    const Label start = a.here();
    a.push_int(5).op(Opcode::Pop).push_int(2).push_int(3).op(Opcode::Add).raw_op(0x1234);
    Machine m;
    const auto program = a.load(m.vm);
    const std::size_t s = a.address(start);
    const ProgramHandle h = m.vm.insert(program);
    m.state(h).code_pos = s;
    test::LogCapture capture("tessarin::vm=trace");
    EXPECT_EQ(m.run(h).error(), Error::bad_opcode(0x1234));
    const auto step = [](std::size_t pos, std::string_view code, std::string_view name) {
        return std::vector<std::string>{fmt::format("code_pos: 0x{:04x}", pos), fmt::format("opcode: 0x{}", code),
                                        fmt::format("opcode recognized: {}", name)};
    };
    std::vector<std::string> want;
    const auto add = [&](std::vector<std::string> lines) { want.insert(want.end(), lines.begin(), lines.end()); };
    add(step(s, "8001", "ConstShort"));
    add({"data: pushing Int(5)", fmt::format("[0x{:06x}] ConstShort -> (Int(5))", s)});
    add(step(s + 6, "801a", "Pop"));
    add({"data: popped Int(5)", fmt::format("[0x{:06x}] Pop -> (Int(5))", s + 6)});
    add(step(s + 8, "8001", "ConstShort"));
    add({"data: pushing Int(2)", fmt::format("[0x{:06x}] ConstShort -> (Int(2))", s + 8)});
    add(step(s + 14, "8001", "ConstShort"));
    add({"data: pushing Int(3)", fmt::format("[0x{:06x}] ConstShort -> (Int(3))", s + 14)});
    add(step(s + 20, "8039", "Add"));
    add({"data: popped Int(3)", "data: popped Int(2)", "data: pushing Int(5)",
         fmt::format("[0x{:06x}] Add (Int(2), Int(3)) -> (Int(5))", s + 20)});
    add({fmt::format("code_pos: 0x{:04x}", s + 22), "opcode: 0x1234"});
    EXPECT_EQ(capture.messages(), want);

    // Beyond the end only the position is logged.
    capture.clear();
    m.state(h).code_pos = program->code().size() + 1;
    EXPECT_EQ(m.run(h).error(), Error::unexpected_eof());
    EXPECT_EQ(capture.messages(), std::vector<std::string>{fmt::format("code_pos: 0x{:04x}", program->code().size() + 1)});
}

// Stands in for an instruction that turns the instruction lines on in the middle of a run.
instruction::InstructionResult enable_debug(Context&) {
    log::set_filter("tessarin::vm::instruction=debug");
    return {};
}

TEST(DecodedCode, LinesTurnedOnDuringARunAreWrittenFromTheNextInstruction) {
    ScriptAsm a;
    const Label start = a.here();
    a.push_int(1).op(Opcode::Noop8000).push_int(2).op(Opcode::Add).op(Opcode::ExitProg);
    auto table = std::make_shared<instruction::InstructionTable>();
    table->set(Opcode::Noop8000, enable_debug);
    Machine m(0, 0, 0, table);
    const ProgramHandle h = m.prepare(a, start);
    const std::size_t s = a.address(start);
    test::LogCapture capture(kFast);
    ASSERT_TRUE(m.run(h));
    EXPECT_EQ(m.data(h), std::vector{i32(3)});
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{fmt::format("[0x{:06x}] ConstShort -> (Int(2))", s + 8),
                                                            fmt::format("[0x{:06x}] Add (Int(1), Int(2)) -> (Int(3))", s + 14),
                                                            fmt::format("[0x{:06x}] ExitProg", s + 16)}));
}

}  // namespace
}  // namespace tessarin::vm
