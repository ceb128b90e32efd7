// Arithmetic, logic and comparison instructions.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include "machine.hpp"
#include "numbers.hpp"
#include "support/log_capture.hpp"

namespace tessarin::vm {
namespace {

// A program with the instruction under test at `start` and these string-table keys.
struct OperandProgram {
    ScriptAsm a;
    std::uint32_t abc = a.strings().add("abc");
    std::uint32_t one = a.strings().add("1");
    std::uint32_t nine = a.strings().add("9");
    // A key that is never added to the table; consuming it reaches the failed look-up.
    std::uint32_t missing = 999;
    Label start = a.label();
};

// A NaN result cannot be matched with a plain ==, so a NaN on the left matches only another float
// NaN. Every other pair falls back to Value's ==.
bool same(const Value& a, const Value& b) {
    if (a.is_float() && b.is_float() && std::isnan(a.as_float())) return std::isnan(b.as_float());
    return a == b;
}

TEST(Arithmetic, Table) {
    using O = Opcode;
    // The table only reads keys from p, while each run builds a fresh OperandProgram. Both add the
    // same strings in the same order, so the keys agree.
    const OperandProgram p;
    const Value abc = Value::indirect(p.abc), one = Value::indirect(p.one), nine = Value::indirect(p.nine);
    const Value missing = Value::indirect(p.missing);
    const Value obj = Value::from_object({2, 1}), null = Value::null_object();
    const Error type = Error::bad_type(), content = Error::bad_content();
    // A Value result must be the only value left on the data stack, and an Error must leave that
    // stack empty. Add wraps (kMax + 1 gives kMin), while Sub and Mul report overflow as bad
    // content: 65536 * 65536 = 2^32 does not fit, but -65536 * 32768 = -2^31 does. Div truncates
    // toward zero (-7 / 2 = -3). Mod takes the dividend's sign (-7 % 3 = -1, 7 % -3 = 1).
    const struct {
        // The bitwise rows convert floats by truncating and saturating. So 3.9 becomes 3 (3 & 5 =
        // 1), NaN becomes 0 (0 | 2 = 2), and 1e10 becomes kMax; Bwnot of 1.9 is ~1 = -2.
        Opcode op;
        // left is pushed first, so it is the deeper operand. A number compared with a string goes
        // through its text: 10 < "9" holds as text, and 1.0 prints as "1.00000", so it does not
        // equal "1".
        Value left;
        std::optional<Value> right;  // none for the one-operand instructions
        // Truth values are used by And, Or and Not. Zero, -0.0 and the null object are false,
        // while NaN, an empty string and a string key that is never looked up are true.
        std::variant<Value, Error> result;
    } cases[] = {
        // Comparisons.
        {O::Equal, i32(0), null, i32(1)},
        {O::Equal, i32(1), obj, i32(0)},
        {O::NotEqual, i32(1), obj, i32(1)},
        {O::NotEqual, i32(2), i32(2), i32(0)},
        {O::Equal, f32(kNaN), f32(kNaN), i32(0)},
        {O::NotEqual, f32(kNaN), f32(kNaN), i32(1)},
        {O::LessEqual, f32(kNaN), f32(kNaN), i32(0)},
        {O::GreaterEqual, f32(kNaN), f32(kNaN), i32(0)},
        {O::Less, f32(kNaN), f32(kNaN), i32(0)},
        {O::Greater, f32(kNaN), f32(kNaN), i32(0)},
        {O::Equal, i32(1), one, i32(1)},
        {O::Equal, f32(1.0f), one, i32(0)},  // "1.00000"
        {O::Less, i32(10), nine, i32(1)},
        {O::Equal, abc, bytes("abc"), i32(1)},
        {O::Less, bytes("z"), bytes("\xE9"), i32(1)},
        {O::LessEqual, i32(2), i32(2), i32(1)},
        {O::LessEqual, f32(-0.0f), i32(0), i32(1)},
        {O::GreaterEqual, i32(3), i32(2), i32(1)},
        {O::GreaterEqual, i32(1), i32(2), i32(0)},
        {O::Less, i32(-3), i32(2), i32(1)},
        {O::Greater, i32(2), i32(3), i32(0)},
        {O::Greater, obj, null, i32(1)},
        {O::Equal, obj, missing, i32(0)},  // incomparable before the string is looked at
        {O::Equal, missing, bytes("x"), content},
        {O::Less, bytes("x"), missing, content},
        // Add wraps, concatenates and refuses objects.
        {O::Add, i32(2), i32(3), i32(5)},
        {O::Add, i32(kMax), i32(1), i32(kMin)},
        {O::Add, i32(1), f32(2.5f), f32(3.5f)},
        {O::Add, abc, i32(5), bytes("abc5")},
        {O::Add, i32(5), abc, bytes("5abc")},
        {O::Add, f32(1.5f), bytes("x"), bytes("1.50000x")},
        {O::Add, abc, abc, bytes("abcabc")},
        {O::Add, bytes(""), bytes(""), bytes("")},
        {O::Add, i32(0), obj, type},
        {O::Add, obj, obj, type},
        {O::Add, obj, bytes("x"), type},
        {O::Add, missing, bytes("x"), content},
        {O::Add, bytes("x"), missing, content},
        // Sub, Mul, Div: numbers only, integers checked.
        {O::Sub, i32(5), i32(7), i32(-2)},
        {O::Sub, i32(-1), i32(kMax), i32(kMin)},
        {O::Sub, i32(kMin), i32(1), content},
        {O::Sub, i32(kMax), i32(-1), content},
        {O::Sub, i32(1), f32(0.25f), f32(0.75f)},
        {O::Sub, bytes("s"), i32(1), type},
        {O::Sub, i32(1), null, type},
        {O::Mul, i32(65536), i32(65536), content},
        {O::Mul, i32(-65536), i32(32768), i32(kMin)},
        {O::Mul, i32(kMin), i32(-1), content},
        {O::Mul, i32(3), f32(1.5f), f32(4.5f)},
        {O::Mul, abc, i32(1), type},
        {O::Div, i32(7), i32(2), i32(3)},
        {O::Div, i32(-7), i32(2), i32(-3)},
        {O::Div, i32(kMin), i32(1), i32(kMin)},
        {O::Div, i32(1), f32(2.0f), f32(0.5f)},
        {O::Div, f32(1.0f), f32(kNaN), f32(kNaN)},
        {O::Div, i32(1), i32(0), content},
        {O::Div, f32(1.0f), f32(0.0f), content},
        {O::Div, f32(1.0f), f32(-0.0f), content},
        {O::Div, i32(1), f32(0.0f), content},
        {O::Div, i32(kMin), i32(-1), content},
        {O::Div, i32(1), bytes("1"), type},
        // Mod: integers only, the sign of the dividend.
        {O::Mod, i32(7), i32(3), i32(1)},
        {O::Mod, i32(-7), i32(3), i32(-1)},
        {O::Mod, i32(7), i32(-3), i32(1)},
        {O::Mod, i32(kMin), i32(1), i32(0)},
        {O::Mod, f32(7.0f), i32(2), type},
        {O::Mod, i32(7), f32(2.0f), type},
        {O::Mod, i32(7), i32(0), content},
        {O::Mod, i32(kMin), i32(-1), content},
        // And, Or by truth value, no string look-up.
        {O::And, i32(1), bytes(""), i32(1)},
        {O::And, i32(1), missing, i32(1)},
        {O::And, i32(0), i32(1), i32(0)},
        {O::Or, i32(0), f32(-0.0f), i32(0)},
        {O::Or, i32(0), f32(kNaN), i32(1)},
        {O::Or, null, missing, i32(1)},
        // Bitwise, through the saturating conversion.
        {O::Bwand, f32(3.9f), i32(5), i32(1)},
        {O::Bwor, f32(kNaN), i32(2), i32(2)},
        {O::Bwxor, f32(1e10f), i32(0), i32(kMax)},
        {O::Bwxor, i32(-1), i32(5), i32(-6)},
        {O::Bwand, i32(1), bytes("1"), type},
        {O::Bwor, null, i32(1), type},
        {O::Bwnot, i32(0), std::nullopt, i32(-1)},
        {O::Bwnot, f32(1.9f), std::nullopt, i32(-2)},
        {O::Bwnot, abc, std::nullopt, type},
        // Not, Negate.
        {O::Not, abc, std::nullopt, i32(0)},
        {O::Not, null, std::nullopt, i32(1)},
        {O::Not, f32(-0.0f), std::nullopt, i32(1)},
        {O::Not, i32(5), std::nullopt, i32(0)},
        {O::Negate, i32(5), std::nullopt, i32(-5)},
        {O::Negate, i32(kMin), std::nullopt, i32(kMin)},
        {O::Negate, f32(0.0f), std::nullopt, f32(-0.0f)},
        {O::Negate, f32(-2.5f), std::nullopt, f32(2.5f)},
        {O::Negate, f32(kNaN), std::nullopt, f32(-kNaN)},
        {O::Negate, bytes("1"), std::nullopt, type},
        {O::Negate, null, std::nullopt, type},
    };
    // A fresh program and Machine per row keep one row's leftover stack or failure out of the next
    // row.
    for (const auto& c : cases) {
        OperandProgram q;
        // The instruction under test is followed by ExitProg, so a successful run ends right after
        // it.
        q.a.bind(q.start).op(c.op).op(Opcode::ExitProg);
        Machine m;
        const ProgramHandle h = m.prepare(q.a, q.start);
        m.push(h, {c.left});
        if (c.right) m.push(h, {*c.right});
        const auto r = m.run(h);
        // The left operand is formatted through fmt and the right through debug(). The text only
        // labels failures.
        const std::string what = fmt::format("{} ({}{}{})", instruction::opcode_name(c.op), c.left,
                                             c.right ? ", " : "", c.right ? c.right->debug() : "");
        if (const auto* want = std::get_if<Value>(&c.result)) {
            ASSERT_TRUE(r) << what << ": " << r.error().debug();
            ASSERT_EQ(m.data(h).size(), 1u) << what;
            EXPECT_TRUE(same(m.data(h)[0], *want)) << what << " gave " << m.data(h)[0].debug();
        } else {
            EXPECT_EQ(r.error(), std::get<Error>(c.result)) << what;
            EXPECT_TRUE(m.data(h).empty()) << what;  // both operands are gone, nothing pushed
        }
    }
}

TEST(Arithmetic, TooFewOperands) {
    // Binary instructions get one operand and unary ones get none. Each must fail with a stack
    // underflow and must not put back the one value it took.
    for (const Opcode op : {Opcode::Add, Opcode::Equal, Opcode::Mod, Opcode::Or, Opcode::Not, Opcode::Negate}) {
        OperandProgram q;
        q.a.bind(q.start).op(op).op(Opcode::ExitProg);
        Machine m;
        const ProgramHandle h = m.prepare(q.a, q.start);
        const bool unary = op == Opcode::Not || op == Opcode::Negate;
        if (!unary) m.push(h, {i32(1)});
        EXPECT_EQ(m.run(h).error(), Error::stack_underflow()) << instruction::opcode_name(op);
        EXPECT_TRUE(m.data(h).empty());
    }
}

TEST(Arithmetic, ConcatenationStopsAtTheLimitInTheFastFormsAndTheInstructionAlike) {
    // "x" doubled 22 times, each result kept in place of the last: the 20th is 1 MiB, the last
    // that fits; without the limit the program ends with 4 MiB.
    ScriptAsm a;
    const Label start = a.here();
    a.push_string("x");
    // Tracing one pass from [s]: Dup gives [s s], Dup gives [s s s], Add gives [s ss], Swap gives
    // [ss s] and Pop gives [ss]. Each pass leaves only the doubled string.
    for (int i = 0; i < 22; ++i) a.op(Opcode::Dup).op(Opcode::Dup).op(Opcode::Add).op(Opcode::Swap).op(Opcode::Pop);
    a.op(Opcode::ExitProg);
    // Fast forms run while no debug line can be written; a debug filter for a quiet target
    // sends every instruction through its table function without writing lines.
    for (const std::string_view filter : {"error", "tessarin::vm::debug=debug"}) {
        Machine m;
        const ProgramHandle h = m.prepare(a, start);
        test::LogCapture capture(filter);
        // The 21st Add fails and takes its two operands with it. The copy beneath them is the 20th
        // result, so exactly one value of kMaxConcatLen bytes remains.
        EXPECT_EQ(m.run(h).error(), Error::bad_content()) << filter;
        const std::vector<Value> left = m.data(h);
        ASSERT_EQ(left.size(), 1u) << filter;
        EXPECT_EQ(left[0], bytes(std::string(kMaxConcatLen, 'x'))) << filter;
    }
}

TEST(Arithmetic, TraceLinesShowTableStringsResolved) {
    OperandProgram q;
    q.a.bind(q.start);
    // Each expected line is recorded before its instruction is emitted, so at() yields that
    // instruction's own address.
    const auto at = [&] { return q.a.address(q.a.here()); };
    std::vector<std::string> want;
    q.a.push_int(2).push_int(3);
    want.push_back(fmt::format("[0x{:06x}] Add (Int(2), Int(3)) -> (Int(5))", at()));
    q.a.op(Opcode::Add).op(Opcode::Pop);
    q.a.push_string_key(static_cast<std::int32_t>(q.abc)).push_string("abc");
    // Equal resolves the key before comparing, so both operands show as the direct text, although
    // the key itself was pushed.
    want.push_back(fmt::format("[0x{:06x}] Equal (String(Direct(\"abc\")), String(Direct(\"abc\"))) -> (Int(1))", at()));
    q.a.op(Opcode::Equal).op(Opcode::Pop);
    q.a.push_string_key(static_cast<std::int32_t>(q.abc));
    // Not judges truth without a look-up, so the key is shown unresolved.
    want.push_back(fmt::format("[0x{:06x}] Not (String(Indirect({}))) -> (Int(0))", at(), q.abc));
    q.a.op(Opcode::Not).op(Opcode::Pop);
    q.a.push_int(1).push_string_key(static_cast<std::int32_t>(q.missing));
    // And does no look-up, so even a key absent from the table is shown as an Indirect string with
    // no error.
    want.push_back(fmt::format("[0x{:06x}] And (Int(1), String(Indirect({}))) -> (Int(1))", at(), q.missing));
    q.a.op(Opcode::And).op(Opcode::ExitProg);

    Machine m;
    const ProgramHandle h = m.prepare(q.a, q.start);
    // The base target is held at info while its parent is at debug, so the pushes and Pops write
    // nothing. Only the four expected lines appear, and the loop below checks that all of them
    // come from the parent target.
    test::LogCapture capture("tessarin::vm::instruction::impls=debug,tessarin::vm::instruction::impls::base=info");
    ASSERT_TRUE(m.run(h));
    EXPECT_EQ(capture.messages(), want);
    for (const auto& line : capture.lines()) EXPECT_EQ(line.target, "tessarin::vm::instruction::impls");
}

}  // namespace
}  // namespace tessarin::vm
