#pragma once

// The machine's own instructions: constants, stack shuffles, control flow, frames and variables,
// and the no-op. Operands are popped one at a time and tested right after their pop; values
// popped before a failure are lost. Each success ends with the trace line on
// "tessarin::vm::instruction::impls::base".

#include <array>
#include <cstdint>
#include <span>

#include "vm/context.hpp"
#include "vm/error.hpp"
#include "vm/instruction/table.hpp"

namespace tessarin::vm::instruction::impls::base {

// Constants (a 4-byte big-endian operand after the opcode).
Result<void> const_int(Context& ctx);  // ConstShort and ConstLong
Result<void> const_float(Context& ctx);
Result<void> const_string(Context& ctx);

// Control flow.
Result<void> jmp(Context& ctx);
Result<void> if_(Context& ctx);
Result<void> while_(Context& ctx);
Result<void> call(Context& ctx);
InstructionResult exit_prog(Context& ctx);
Result<void> pop_return(Context& ctx);
Result<void> pop_flags(Context& ctx);
Result<void> pop_flags_return(Context& ctx);
Result<void> pop_flags_exit(Context& ctx);
InstructionResult script_overrides(Context& ctx);
Result<void> debug_msg(Context& ctx);

// The three saved flags of the data stack, in the order popped.
Result<std::array<std::int32_t, 3>> pop_saved_flags(Context& ctx);

// Stack shuffles.
Result<void> pop(Context& ctx);
Result<void> dup(Context& ctx);
Result<void> swap(Context& ctx);
Result<void> swapa(Context& ctx);
Result<void> a_to_d(Context& ctx);
Result<void> d_to_a(Context& ctx);

// Frames and stack slots.
Result<void> push_base(Context& ctx);
Result<void> pop_base(Context& ctx);
Result<void> pop_to_base(Context& ctx);
Result<void> set_global(Context& ctx);
Result<void> fetch_global(Context& ctx);
Result<void> store_global(Context& ctx);
Result<void> fetch(Context& ctx);
Result<void> store(Context& ctx);

// External variables, named through the program's name table.
Result<void> export_var(Context& ctx);
Result<void> fetch_external(Context& ctx);
Result<void> store_external(Context& ctx);

// Script variables; an index outside the variables only warns (reads give 0).
Result<void> fetch_var(Context& ctx, VarScope scope);
Result<void> store_var(Context& ctx, VarScope scope);

InstructionResult noop(Context& ctx);

// The table entries of the core instructions and the no-ops.
std::span<const Instruction> entries();

}  // namespace tessarin::vm::instruction::impls::base
