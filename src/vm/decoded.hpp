#pragma once

// The decoded code of a program, which the run loop executes instead of the bytes: one slot per
// code position, and one for the end of the code, each decoded the first time the run loop
// reaches its position. A slot holds what the bytes at its position say: the opcode that starts
// there with its table function and its operand, and the form in which the run loop executes it.
// Every position has a slot of its own, so that a jump to any position, even into the middle of
// an instruction, runs what the bytes from there say.
//
// A fast form does the work of the slot's instruction, or of a short sequence of instructions
// starting with it, in place on the stacks. It runs only while no debug or trace line can be
// written, and only for operands with which it ends exactly as the instructions themselves
// would; otherwise the run loop runs the slot's instruction through its table function and goes
// on at the position that leaves. Only opcodes that the table runs with their own functions get
// fast forms, so an instruction that a test puts into the table always runs.

#include <cstddef>
#include <cstdint>

#include "vm/instruction/impls/int_ops.hpp"
#include "vm/instruction/opcode.hpp"
#include "vm/instruction/table.hpp"

namespace tessarin::vm {

class Program;

// The fast forms: X(form) for each form of one instruction or of a sequence (named by its
// instructions), and I(opcode, IntOp) for each Int operation, which has two forms: `opcode` on
// the two top values and `Const` + `opcode`, a constant then the operation.
#define TESSARIN_VM_FAST_FORMS(X, I)                                                              \
    X(PushInt) X(PushFloat) X(PushString) X(Dup) X(Swap) X(Swapa) X(Pop) X(If) X(Jmp)             \
    X(ConstJmp) X(ConstSwapIf) X(DupConstSwapIf) X(ConstFetch) X(ConstStore) X(ConstFetchGlobal)  \
    X(ConstStoreGlobal)                                                                            \
    TESSARIN_VM_INT_OPS(I)

enum class Form : std::uint8_t {
    Undecoded,
    Eof,        // the code ends before an opcode
    BadOpcode,  // a code that the table lacks
    Full,       // the instruction through its table function, always
#define TESSARIN_VM_FORM(name) name,
#define TESSARIN_VM_INT_FORMS(op, fn) op, Const##op,
    TESSARIN_VM_FAST_FORMS(TESSARIN_VM_FORM, TESSARIN_VM_INT_FORMS)
#undef TESSARIN_VM_INT_FORMS
#undef TESSARIN_VM_FORM
};

struct Slot {
    instruction::InstructionFn fn = nullptr;  // the table's, for the opcode at this position
    std::uint32_t operand = 0;                // a constant's bits, or the jump target of a sequence
    std::uint16_t code = 0;                   // the opcode's value
    Form form = Form::Undecoded;
};

// The slot for a position up to the code's length (where the code has ended).
Slot decode(const Program& program, std::size_t pos);

// The last instruction of a slot's fast form, and how far its opcode lies from the slot.
struct LastInstruction {
    instruction::Opcode opcode;
    std::size_t offset;
};
LastInstruction last_instruction(const Slot& slot);

}  // namespace tessarin::vm
