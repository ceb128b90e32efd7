#pragma once

// The binding of every opcode to the function that executes it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "vm/context.hpp"
#include "vm/error.hpp"
#include "vm/instruction/opcode.hpp"

namespace tessarin::vm::instruction {

// Continue (no suspension), suspend with a reason, or fail. `Halted` is the normal end.
using InstructionResult = Result<std::optional<Suspend>>;
using InstructionFn = InstructionResult (*)(Context&);

struct Instruction {
    InstructionFn fn;
    Opcode opcode;
};

// INSTRUCTIONS: exactly one entry per opcode, in opcode order.
std::span<const Instruction> instructions();

// The handler of the opcodes known by name only: UnimplementedOpcode, touching nothing.
InstructionResult unimplemented(Context& ctx);

// The table the run loop dispatches through: one look-up by the 16-bit code. Built once and
// shared by the machine and every program it loads.
class InstructionTable {
public:
    static constexpr std::size_t kMaxStackLen = 2000;

    // From INSTRUCTIONS.
    InstructionTable();

    // The function for a code; null for a code that no opcode has.
    InstructionFn find(std::uint16_t code) const { return fns_[code]; }
    // Replaces the function of one opcode (tests put in instructions of their own).
    void set(Opcode op, InstructionFn fn) { fns_[opcode_value(op)] = fn; }

    std::size_t max_stack_len() const { return kMaxStackLen; }

private:
    std::vector<InstructionFn> fns_;  // indexed by code, 65536 entries
};

}  // namespace tessarin::vm::instruction
