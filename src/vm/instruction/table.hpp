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

// What an instruction reports to the run loop, small enough to come back in a register: go on
// with the next instruction (the default), suspend the program for a reason, or stop the run
// with an error, which `stop` leaves in the context (`Halted` is the normal end).
class InstructionResult {
public:
    constexpr InstructionResult() = default;
    // Suspends for the reason given; goes on without one.
    constexpr InstructionResult(std::optional<Suspend> suspend)
        : code_(suspend ? kSuspended + static_cast<std::uint8_t>(*suspend) : kNext) {}
    static InstructionResult stop(Context& ctx, Error error) {
        ctx.error = std::move(error);
        return InstructionResult(kStopped);
    }

    bool goes_on() const { return code_ == kNext; }
    bool stops() const { return code_ == kStopped; }
    // The reason of a suspension; none otherwise.
    std::optional<Suspend> suspend() const {
        if (code_ < kSuspended) return std::nullopt;
        return static_cast<Suspend>(code_ - kSuspended);
    }

private:
    // One byte: going on is 0, which an instruction returns with a single instruction.
    static constexpr std::uint8_t kNext = 0;
    static constexpr std::uint8_t kStopped = 1;
    static constexpr std::uint8_t kSuspended = 2;  // plus the reason
    explicit constexpr InstructionResult(std::uint8_t code) : code_(code) {}

    std::uint8_t code_ = kNext;
};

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
    // Replaces the function of one opcode (tests put in instructions of their own), before any
    // program loaded with the table runs: a program decodes its code with the functions the
    // table holds then.
    void set(Opcode op, InstructionFn fn) { fns_[opcode_value(op)] = fn; }

    std::size_t max_stack_len() const { return kMaxStackLen; }

private:
    std::vector<InstructionFn> fns_;  // indexed by code, 65536 entries
};

}  // namespace tessarin::vm::instruction
