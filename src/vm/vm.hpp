#pragma once

// The virtual machine: one execution state per script instance, run from the program's decoded
// code (vm/decoded.hpp), which says for each position what the two-byte opcode there and its
// operand are and which function of the instruction table runs it, until the program halts,
// fails or suspends.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "util/slot_map.hpp"
#include "vm/context.hpp"
#include "vm/error.hpp"
#include "vm/instruction/opcode.hpp"
#include "vm/instruction/table.hpp"
#include "vm/program.hpp"
#include "vm/stack.hpp"

namespace tessarin::sequence {
class Chain;
}

namespace tessarin::vm {

// Names one program instance; valid for the life of its `Vm`.
using ProgramHandle = util::Handle;

// What a run that did not fail returns.
struct InvocationResult {
    bool script_overrides = false;
    std::optional<Suspend> suspend;  // present when an instruction suspended the program

    // For callers that cannot handle a suspension: a suspended result is fatal
    // ("unexpected suspend: GsayEnd").
    void assert_no_suspend() const;
};

// The instruction being executed and the position of its opcode.
struct CurrentOpcode {
    instruction::Opcode opcode;
    std::size_t pos;
};

// The execution state of one instance. Instructions work on its fields directly.
class ProgramState {
public:
    ProgramState(std::shared_ptr<const Program> program, std::size_t max_stack_len);

    // Runs from code_pos until the program halts (a normal end), fails or suspends; a
    // suspension saves the position after the suspending instruction on suspend_stack.
    Result<InvocationResult> run(ContextExt& ext);

    std::optional<std::size_t> base;         // the current frame base in the data stack
    std::optional<std::size_t> global_base;  // the base of the program's globals
    Stack data_stack;
    Stack return_stack;
    // Animations registered per object, started by a later instruction.
    std::unordered_map<util::Handle, std::shared_ptr<sequence::Chain>> reg_anim_seqs;
    bool script_overrides = false;
    std::vector<std::size_t> suspend_stack;
    // Set before each instruction runs through the table, and at the end of a run for the last
    // one; kept after the run.
    std::optional<CurrentOpcode> opcode;
    std::shared_ptr<const Program> program;
    // The position of the next opcode: up to date for each instruction that runs through the
    // table, and at the end of a run.
    std::size_t code_pos = 0;
};

class Vm {
public:
    // With the standard instruction table.
    Vm();
    explicit Vm(std::shared_ptr<const instruction::InstructionTable> instructions);

    // A new instance at code position 0 with empty stacks; the program must have been loaded
    // with an instruction table.
    ProgramHandle insert(std::shared_ptr<const Program> program);

    // The state of an instance; an unknown handle is fatal ("invalid program handle"). The
    // reference is valid until the next insert.
    ProgramState& state(ProgramHandle handle);
    // Drops an instance's state; false when the handle names none. Other handles stay valid.
    bool remove(ProgramHandle handle);
    std::size_t instance_count() const { return states_.size(); }

    // Runs the instance from its current position (position 0 for its first run).
    Result<InvocationResult> run(ProgramHandle handle, ContextExt& ext);
    // Starts a procedure: the return stack gets the current position and 24 (where procedures
    // started from outside return, in the start-up code), the data stack four zeros; then runs
    // its body.
    Result<InvocationResult> execute_proc(ProgramHandle handle, std::uint32_t index, ContextExt& ext);
    // Continues a suspended instance after its suspending instruction. Calling it for an
    // instance that is not suspended is fatal.
    Result<InvocationResult> resume(ProgramHandle handle, ContextExt& ext);

    const std::shared_ptr<const instruction::InstructionTable>& instructions() const { return instructions_; }

private:
    std::shared_ptr<const instruction::InstructionTable> instructions_;
    util::SlotMap<ProgramState> states_;
};

}  // namespace tessarin::vm
