#pragma once

// Enters an implementation that reports success or an error in the instruction table: success
// continues with the next instruction, an error is passed on unchanged.

#include "vm/instruction/table.hpp"

namespace tessarin::vm::instruction {

// Flattened: the implementation and its helpers become one function per table entry.
template <Result<void> (*F)(Context&)>
[[gnu::flatten]] InstructionResult instruction_adapter(Context& ctx) {
    Result<void> r = F(ctx);
    if (!r) [[unlikely]]
        return fail(std::move(r).error());
    return std::optional<Suspend>{};
}

}  // namespace tessarin::vm::instruction
