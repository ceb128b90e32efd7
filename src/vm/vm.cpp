#include "vm/vm.hpp"

#include "log/log.hpp"
#include "util/fatal.hpp"

namespace tessarin::vm {

namespace {
constexpr std::string_view kTarget = "tessarin::vm";
constexpr std::int32_t kReturnPos = 24;
}  // namespace

void InvocationResult::assert_no_suspend() const {
    if (suspend) util::fatalf("unexpected suspend: {}", *suspend);
}

ProgramState::ProgramState(std::shared_ptr<const Program> program, std::size_t max_stack_len)
    : data_stack("data", max_stack_len), return_stack("return", max_stack_len), program(std::move(program)) {}

Result<InvocationResult> ProgramState::run(ContextExt& ext) {
    script_overrides = false;
    Context ctx{*this, ext};
    const std::span<const std::uint8_t> code = program->code();
    const instruction::InstructionTable& table = *program->instructions();
    for (;;) {
        TLOG_TRACE(kTarget, "code_pos: 0x{:04x}", code_pos);
        if (code_pos + 2 > code.size()) return fail(Error::unexpected_eof());
        const auto value = static_cast<std::uint16_t>(code[code_pos] << 8 | code[code_pos + 1]);
        TLOG_TRACE(kTarget, "opcode: 0x{:04x}", value);
        const instruction::InstructionFn fn = table.find(value);
        if (fn == nullptr) return fail(Error::bad_opcode(value));
        const auto op = static_cast<instruction::Opcode>(value);  // every code in the table is an opcode
        TLOG_TRACE(kTarget, "opcode recognized: {}", op);
        opcode = CurrentOpcode{op, code_pos};
        code_pos += 2;

        instruction::InstructionResult outcome = fn(ctx);
        if (!outcome) [[unlikely]] {
            if (outcome.error().is(ErrorKind::Halted)) return InvocationResult{script_overrides, std::nullopt};
            return fail(std::move(outcome).error());
        }
        if (*outcome) [[unlikely]] {
            TLOG_DEBUG(kTarget, "suspending at 0x{:x}: {}", code_pos, **outcome);
            suspend_stack.push_back(code_pos);
            return InvocationResult{script_overrides, *outcome};
        }
    }
}

Vm::Vm() : Vm(std::make_shared<const instruction::InstructionTable>()) {}

Vm::Vm(std::shared_ptr<const instruction::InstructionTable> instructions) : instructions_(std::move(instructions)) {}

ProgramHandle Vm::insert(std::shared_ptr<const Program> program) {
    TASSERT(program->instructions() != nullptr);
    return states_.insert(ProgramState(std::move(program), instructions_->max_stack_len()));
}

ProgramState& Vm::state(ProgramHandle handle) {
    ProgramState* state = states_.get(handle);
    if (state == nullptr) util::fatal("invalid program handle");
    return *state;
}

bool Vm::remove(ProgramHandle handle) { return states_.remove(handle).has_value(); }

Result<InvocationResult> Vm::run(ProgramHandle handle, ContextExt& ext) { return state(handle).run(ext); }

Result<InvocationResult> Vm::execute_proc(ProgramHandle handle, std::uint32_t index, ContextExt& ext) {
    ProgramState& s = state(handle);
    if (index >= s.program->procedures().size()) return fail(Error::bad_procedure_id(index));
    // The position as an Int keeps its low 32 bits.
    TRY(s.return_stack.push(Value::from_int(static_cast<std::int32_t>(s.code_pos))));
    TRY(s.return_stack.push(Value::from_int(kReturnPos)));
    for (int i = 0; i < 4; ++i) TRY(s.data_stack.push(Value::from_int(0)));
    s.code_pos = s.program->procedure(index).body_pos;
    return s.run(ext);
}

Result<InvocationResult> Vm::resume(ProgramHandle handle, ContextExt& ext) {
    ProgramState& s = state(handle);
    if (s.suspend_stack.empty()) util::fatal("resume of a program that is not suspended");
    s.code_pos = s.suspend_stack.back();
    s.suspend_stack.pop_back();
    return s.run(ext);
}

}  // namespace tessarin::vm
