/*
 * Implements the comparison, arithmetic, logical and bitwise instructions and lists their table
 * entries. Every public function hands a small lambda to binary or unary. The helper pops the
 * operands, runs the lambda, pushes its one Value and then writes the trace line. Integer work
 * goes through the IntOp functions from int_ops.hpp, which report failure by returning false;
 * int_result turns that into a bad_content error. entries() pairs each opcode with
 * instruction_adapter wrapping its function.
 */
#include "vm/instruction/impls/arithmetic.hpp"

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "vm/instruction/adapter.hpp"
#include "vm/instruction/impls/int_ops.hpp"
#include "vm/instruction/trace.hpp"

namespace tessarin::vm::instruction::impls {

namespace {

constexpr std::string_view kTarget = kImplsTarget;

// Shown in the trace line with an Indirect string resolved; one that cannot be resolved is
// shown with its offset.
std::string shown(const Value& v, const StringTable& strings) {
    if (v.is_indirect()) {
        if (const auto resolved = v.as_string().resolve(strings)) return Value::direct(*resolved).debug();
    }
    return v.debug();
}

// The trace line of a binary instruction, given copies of its operands so that the operands
// themselves need no address and can stay in registers.
[[gnu::cold]] void trace_binary(const ProgramState& prg, Value left, Value right) {
    // The same table that compute received, so the trace shows the text that was compared or
    // joined.
    const StringTable& strings = prg.program->strings();
    // The second field reads the result back from the top of the stack, so this call must follow
    // the push.
    write_trace(kTarget, prg, fmt::format("{}, {}", shown(left, strings), shown(right, strings)),
                fmt::format("{}", prg.data_stack.top()));
}

// Pops right, then left; computes; pushes; traces.
template <typename F>
[[gnu::always_inline]] inline Result<void> binary(Context& ctx, F compute) {
    ProgramState& prg = ctx.prg;
    Stack& data = prg.data_stack;
    // Right is popped first because it was pushed last: for Sub on [.., 7, 2], right is 2, left is
    // 7 and the result is 5. A failed pop, compute or push does not restore values that were
    // already popped.
    const Value right = TRY(data.pop());
    const Value left = TRY(data.pop());
    Value result = TRY(compute(left, right, prg.program->strings()));
    TRY(data.push(std::move(result)));
    // Left and right are still usable here because they were taken out of the stack before the
    // push.
    if (TLOG_ENABLED(log::Level::Debug, kTarget)) [[unlikely]]
        trace_binary(prg, left, right);
    return {};
}

// Follows the same pop, compute, push and trace order as binary, for a single operand.
template <typename F>
Result<void> unary(Context& ctx, F compute) {
    ProgramState& prg = ctx.prg;
    Stack& data = prg.data_stack;
    const Value operand = TRY(data.pop());
    Value result = TRY(compute(operand));
    TRY(data.push(std::move(result)));
    TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}", operand), fmt::format("{}", data.top()));
    return {};
}

// Truth becomes Int 1 and falsehood Int 0; comparisons, And, Or and Not push these.
Value boolean(bool b) { return Value::from_int(b ? 1 : 0); }

template <Holds H>
Result<void> compare(Context& ctx) {
    return binary(ctx, [](const Value& l, const Value& r, const StringTable& strings) -> Result<Value> {
        // An error from partial_cmp is passed on and nothing is pushed; otherwise H decides from
        // the ordering whether the comparison holds.
        return boolean(H(TRY(Value::partial_cmp(l, r, strings))));
    });
}

Result<Value> int_result(IntOp op, std::int32_t a, std::int32_t b) {
    std::int32_t v;
    // An IntOp that cannot produce a result, such as sub_ints on INT32_MIN and 1 under checked
    // arithmetic, becomes bad_content.
    if (!op(a, b, v)) return fail(Error::bad_content());
    return Value::from_int(v);
}

bool is_number(const Value& v) { return v.is_int() || v.is_float(); }

// Sub, Mul and Div: numbers only; Ints stay Ints, else both become Floats (what coercion does
// with two numbers).
template <typename FloatOp>
Result<Value> numeric(const Value& l, const Value& r, IntOp int_op, FloatOp float_op) {
    // Any non-number operand is rejected before conversion; Int 3 and Float 0.5 become 3.0 and
    // 0.5, so Sub gives 2.5.
    if (!is_number(l) || !is_number(r)) return fail(Error::bad_type());
    if (l.is_int() && r.is_int()) return int_result(int_op, l.as_int(), r.as_int());
    return float_op(l.number_as_float(), r.number_as_float());
}

Result<Value> add_values(const Value& l, const Value& r, const StringTable& strings) {
    // Two Ints take this path before coercion; only after coercion does an Int pair use
    // wrapping_add.
    if (l.is_int() && r.is_int()) return int_result(add_ints, l.as_int(), r.as_int());
    const auto [a, b] = TRY(Value::coerce(l, r, strings));
    switch (a.kind()) {
        case Value::Kind::Int: return Value::from_int(wrapping_add(a.as_int(), b.as_int()));
        case Value::Kind::Float: return Value::from_float(a.as_float() + b.as_float());
        case Value::Kind::String: {
            const SharedBytes ls = TRY(a.as_string().resolve(strings));
            const SharedBytes rs = TRY(b.as_string().resolve(strings));
            // The size is checked before concat, so a join that would be too long fails as
            // bad_content and no string is built.
            if (!SharedBytes::concat_fits(ls.view(), rs.view())) return fail(Error::bad_content());
            return Value::direct(SharedBytes::concat(ls.view(), rs.view()));
        }
        // No addition is defined for Objects, so they fall through to bad_type.
        case Value::Kind::Object: break;
    }
    return fail(Error::bad_type());
}

template <typename Op>
Result<Value> bitwise(const Value& l, const Value& r, Op op) {
    const std::int32_t a = TRY(l.into_int());
    const std::int32_t b = TRY(r.into_int());
    // The operation runs on the unsigned bit patterns and is cast back, which keeps all 32 bits;
    // -1 & 255 gives 255.
    return Value::from_int(static_cast<std::int32_t>(op(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b))));
}

}  // namespace

// The six comparisons share compare and differ only in the predicate given to it.
Result<void> equal(Context& ctx) { return compare<equal_holds>(ctx); }
Result<void> not_equal(Context& ctx) { return compare<not_equal_holds>(ctx); }
Result<void> less_equal(Context& ctx) { return compare<less_equal_holds>(ctx); }
Result<void> greater_equal(Context& ctx) { return compare<greater_equal_holds>(ctx); }
Result<void> less(Context& ctx) { return compare<less_holds>(ctx); }
Result<void> greater(Context& ctx) { return compare<greater_holds>(ctx); }

Result<void> add(Context& ctx) { return binary(ctx, add_values); }

Result<void> sub(Context& ctx) {
    return binary(ctx, [](const Value& l, const Value& r, const StringTable&) {
        return numeric(l, r, sub_ints, [](float a, float b) -> Result<Value> { return Value::from_float(a - b); });
    });
}

Result<void> mul(Context& ctx) {
    return binary(ctx, [](const Value& l, const Value& r, const StringTable&) {
        return numeric(l, r, mul_ints, [](float a, float b) -> Result<Value> { return Value::from_float(a * b); });
    });
}

Result<void> div(Context& ctx) {
    return binary(ctx, [](const Value& l, const Value& r, const StringTable&) {
        return numeric(l, r, div_ints, [](float a, float b) -> Result<Value> {
            if (b == 0.0f) return fail(Error::bad_content());  // also -0.0
            return Value::from_float(a / b);
        });
    });
}

Result<void> mod(Context& ctx) {
    return binary(ctx, [](const Value& l, const Value& r, const StringTable&) -> Result<Value> {
        // Mod uses the strict conversion, unlike the bitwise instructions; either operand failing
        // to convert is passed on as the error.
        const std::int32_t a = TRY(l.into_int_strict());
        const std::int32_t b = TRY(r.into_int_strict());
        return int_result(mod_ints, a, b);
    });
}

Result<void> and_(Context& ctx) {
    return binary(ctx, [](const Value& l, const Value& r, const StringTable&) -> Result<Value> {
        // Both operands are always popped, so neither value is skipped; the result is Int 1 or 0.
        return boolean(l.truthy() && r.truthy());
    });
}

Result<void> or_(Context& ctx) {
    return binary(ctx, [](const Value& l, const Value& r, const StringTable&) -> Result<Value> {
        return boolean(l.truthy() || r.truthy());
    });
}

Result<void> bwand(Context& ctx) {
    return binary(ctx, [](const Value& l, const Value& r, const StringTable&) {
        return bitwise(l, r, [](std::uint32_t a, std::uint32_t b) { return a & b; });
    });
}

Result<void> bwor(Context& ctx) {
    return binary(ctx, [](const Value& l, const Value& r, const StringTable&) {
        return bitwise(l, r, [](std::uint32_t a, std::uint32_t b) { return a | b; });
    });
}

Result<void> bwxor(Context& ctx) {
    return binary(ctx, [](const Value& l, const Value& r, const StringTable&) {
        return bitwise(l, r, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
    });
}

Result<void> bwnot(Context& ctx) {
    return unary(ctx, [](const Value& v) -> Result<Value> {
        const std::int32_t a = TRY(v.into_int());
        // Complements every bit: 0 becomes -1, and 5 becomes -6.
        return Value::from_int(~a);
    });
}

Result<void> not_(Context& ctx) {
    return unary(ctx, [](const Value& v) -> Result<Value> { return boolean(!v.truthy()); });
}

Result<void> negate(Context& ctx) {
    return unary(ctx, [](const Value& v) -> Result<Value> {
        // Negating through unsigned subtraction wraps instead of overflowing: INT32_MIN gives 0 -
        // 0x80000000, which is INT32_MIN again.
        if (v.is_int()) return Value::from_int(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v.as_int())));
        // Only the sign bit is flipped, so 0.0 becomes -0.0 and a NaN stays a NaN with its sign
        // changed.
        if (v.is_float()) return Value::from_float(std::bit_cast<float>(std::bit_cast<std::uint32_t>(v.as_float()) ^ 0x80000000u));
        return fail(Error::bad_type());
    });
}

std::span<const Instruction> entries() {
    using O = Opcode;
    // A static constexpr array, so the span returned from the function stays valid for the life of
    // the program.
    static constexpr Instruction kEntries[] = {
        {instruction_adapter<equal>, O::Equal},
        {instruction_adapter<not_equal>, O::NotEqual},
        {instruction_adapter<less_equal>, O::LessEqual},
        {instruction_adapter<greater_equal>, O::GreaterEqual},
        {instruction_adapter<less>, O::Less},
        {instruction_adapter<greater>, O::Greater},
        {instruction_adapter<add>, O::Add},
        {instruction_adapter<sub>, O::Sub},
        {instruction_adapter<mul>, O::Mul},
        {instruction_adapter<div>, O::Div},
        {instruction_adapter<mod>, O::Mod},
        {instruction_adapter<and_>, O::And},
        {instruction_adapter<or_>, O::Or},
        {instruction_adapter<bwand>, O::Bwand},
        {instruction_adapter<bwor>, O::Bwor},
        {instruction_adapter<bwxor>, O::Bwxor},
        {instruction_adapter<bwnot>, O::Bwnot},
        {instruction_adapter<not_>, O::Not},
        {instruction_adapter<negate>, O::Negate},
    };
    return kEntries;
}

}  // namespace tessarin::vm::instruction::impls
