#include "vm/vm.hpp"

#include <bit>
#include <cstring>

#include "log/log.hpp"
#include "util/fatal.hpp"

namespace tessarin::vm {

namespace {

constexpr std::string_view kTarget = "tessarin::vm";
constexpr std::int32_t kReturnPos = 24;

// The big-endian code at `pos`, in one load.
std::uint16_t read_opcode(std::span<const std::uint8_t> code, std::size_t pos) {
    std::uint16_t raw;
    std::memcpy(&raw, code.data() + pos, sizeof raw);
    return std::endian::native == std::endian::big ? raw : std::byteswap(raw);
}

// The fetch's trace lines, as far as the fetch gets: the position, the code there, its name.
[[gnu::cold]] void trace_fetch(std::span<const std::uint8_t> code, std::size_t pos,
                               const instruction::InstructionTable& table) {
    TLOG_TRACE(kTarget, "code_pos: 0x{:04x}", pos);
    if (pos + 2 > code.size()) return;
    const std::uint16_t value = read_opcode(code, pos);
    TLOG_TRACE(kTarget, "opcode: 0x{:04x}", value);
    if (table.find(value) == nullptr) return;
    TLOG_TRACE(kTarget, "opcode recognized: {}", static_cast<instruction::Opcode>(value));
}

// One instruction: the fetch, the dispatch and what the instruction's result asks for; none
// while the run goes on.
[[gnu::always_inline]] inline std::optional<Result<InvocationResult>> step(
    ProgramState& prg, Context& ctx, std::span<const std::uint8_t> code, const instruction::InstructionTable& table,
    std::span<const instruction::InstructionFn> fns) {
    // One test while trace lines are off.
    if (log::level_possible(log::Level::Trace)) [[unlikely]]
        trace_fetch(code, prg.code_pos, table);
    if (prg.code_pos + 2 > code.size()) return fail(Error::unexpected_eof());
    const std::uint16_t value = read_opcode(code, prg.code_pos);
    const instruction::InstructionFn fn = fns[value];
    if (fn == nullptr) return fail(Error::bad_opcode(value));
    // Every code in the table is an opcode.
    prg.opcode.emplace(static_cast<instruction::Opcode>(value), prg.code_pos);
    prg.code_pos += 2;

    const instruction::InstructionResult outcome = fn(ctx);
    if (outcome.goes_on()) [[likely]]
        return std::nullopt;
    if (outcome.stops()) {
        if (ctx.error->is(ErrorKind::Halted)) return InvocationResult{prg.script_overrides, std::nullopt};
        return fail(std::move(*ctx.error));
    }
    const Suspend reason = *outcome.suspend();
    TLOG_DEBUG(kTarget, "suspending at 0x{:x}: {}", prg.code_pos, reason);
    prg.suspend_stack.push_back(prg.code_pos);
    return InvocationResult{prg.script_overrides, reason};
}

}  // namespace

void InvocationResult::assert_no_suspend() const {
    if (suspend) util::fatalf("unexpected suspend: {}", *suspend);
}

ProgramState::ProgramState(std::shared_ptr<const Program> program, std::size_t max_stack_len)
    : data_stack("data", max_stack_len), return_stack("return", max_stack_len), program(std::move(program)) {}

Result<InvocationResult> ProgramState::run(ContextExt& ext) {
    script_overrides = false;
    const std::span<const std::uint8_t> code = program->code();
    Context ctx{*this, ext, code, std::nullopt};
    const instruction::InstructionTable& table = *program->instructions();
    const std::span<const instruction::InstructionFn> fns = table.functions();
    // Two dispatch sites taking turns: the branch predictor tells the instructions apart by the
    // site as well as by the path that led there, and mispredicts far less on tight loops.
    for (;;) {
        if (auto end = step(*this, ctx, code, table, fns)) [[unlikely]]
            return std::move(*end);
        if (auto end = step(*this, ctx, code, table, fns)) [[unlikely]]
            return std::move(*end);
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
