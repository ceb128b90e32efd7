#pragma once

// Arithmetic, logic and comparison: each pops its operands (the right one first), pushes one
// result and writes the trace line on "tessarin::vm::instruction::impls". Integer arithmetic
// wraps (Add, Negate) or is checked (Sub, Mul, Div, Mod) as two's-complement 32-bit numbers.

#include <span>

#include "vm/context.hpp"
#include "vm/error.hpp"
#include "vm/instruction/table.hpp"

namespace tessarin::vm::instruction::impls {

Result<void> equal(Context& ctx);
Result<void> not_equal(Context& ctx);
Result<void> less_equal(Context& ctx);
Result<void> greater_equal(Context& ctx);
Result<void> less(Context& ctx);
Result<void> greater(Context& ctx);
Result<void> add(Context& ctx);
Result<void> sub(Context& ctx);
Result<void> mul(Context& ctx);
Result<void> div(Context& ctx);
Result<void> mod(Context& ctx);
Result<void> and_(Context& ctx);
Result<void> or_(Context& ctx);
Result<void> bwand(Context& ctx);
Result<void> bwor(Context& ctx);
Result<void> bwxor(Context& ctx);
Result<void> bwnot(Context& ctx);
Result<void> not_(Context& ctx);
Result<void> negate(Context& ctx);

// The table entries of these instructions.
std::span<const Instruction> entries();

}  // namespace tessarin::vm::instruction::impls
