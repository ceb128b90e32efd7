#pragma once

// The table entries of the game instructions (module "tessarin::vm::instruction::impls::game"),
// one list per group. Each instruction is a function of its group's file named after its opcode
// in lower snake case.

#include <span>

#include "vm/instruction/table.hpp"

namespace tessarin::vm::instruction::impls::game {

// SelfObj, SourceObj, TargetObj, DudeObj, CurMapIndex, ActionBeingUsed.
std::span<const Instruction> context_entries();
// The twenty stubs.
std::span<const Instruction> stub_entries();

}  // namespace tessarin::vm::instruction::impls::game
