#include "vm/vm.hpp"

#include <algorithm>

#include "log/log.hpp"
#include "util/fatal.hpp"
#include "vm/decoded.hpp"
#include "vm/fast_forms.hpp"

namespace tessarin::vm {

namespace {

constexpr std::string_view kRunTarget = "tessarin::vm";
constexpr std::int32_t kReturnPos = 24;

// The fetch's trace lines, as far as the fetch gets: the position, the code there, its name.
[[gnu::cold]] void trace_fetch(std::size_t pos, const Slot& slot) {
    TLOG_TRACE(kRunTarget, "code_pos: 0x{:04x}", pos);
    if (slot.form == Form::Eof) return;
    TLOG_TRACE(kRunTarget, "opcode: 0x{:04x}", slot.code);
    if (slot.form == Form::BadOpcode) return;
    TLOG_TRACE(kRunTarget, "opcode recognized: {}", static_cast<instruction::Opcode>(slot.code));
}

// At a fetch that fails after fast forms: the opcode and the position that they left to the
// end of the run; `last` is the latest of them, `slot` where the fetch failed.
[[gnu::cold]] void catch_up(ProgramState& prg, const Slot* slots, const Slot* slot, const Slot* last) {
    if (last == nullptr) return;
    const LastInstruction ran = last_instruction(*last);
    prg.opcode.emplace(ran.opcode, static_cast<std::size_t>(last - slots) + ran.offset);
    prg.code_pos = static_cast<std::size_t>(slot - slots);
}

// What an instruction's outcome other than going on makes of the run.
Result<InvocationResult> finish(ProgramState& prg, instruction::InstructionResult outcome, Context& ctx) {
    if (outcome.stops()) {
        if (ctx.error->is(ErrorKind::Halted)) return InvocationResult{prg.script_overrides, std::nullopt};
        return fail(std::move(*ctx.error));
    }
    const Suspend reason = *outcome.suspend();
    TLOG_DEBUG(kRunTarget, "suspending at 0x{:x}: {}", prg.code_pos, reason);
    prg.suspend_stack.push_back(prg.code_pos);
    return InvocationResult{prg.script_overrides, reason};
}

}  // namespace

void InvocationResult::assert_no_suspend() const {
    if (suspend) util::fatalf("unexpected suspend: {}", *suspend);
}

ProgramState::ProgramState(std::shared_ptr<const Program> program, std::size_t max_stack_len)
    : data_stack("data", max_stack_len), return_stack("return", max_stack_len), program(std::move(program)) {}

// The instruction at each position runs from its slot of the decoded code: in a fast form while
// no debug or trace line can be written and its operands allow, else through its table function
// with the opcode recorded and code_pos past the opcode, as the instructions expect. The fast
// forms leave both for the run's end: `last` keeps the slot of the latest one.
Result<InvocationResult> ProgramState::run(ContextExt& ext) {
    script_overrides = false;
    const std::span<const std::uint8_t> code = program->code();
    Context ctx{*this, ext, code, std::nullopt};
    fast::Run run{*this, program->decoded(), code.size()};
    // Each form's handler dispatches the next slot itself, so that each has its own indirect
    // branch for the predictor to learn.
#define TESSARIN_VM_FAST_LABEL(name) &&fast_##name,
#define TESSARIN_VM_INT_LABELS(op, fn) &&fast_##op, &&fast_Const##op,
    static const void* const kFast[] = {&&undecoded, &&eof, &&bad_opcode, &&full,
                                        TESSARIN_VM_FAST_FORMS(TESSARIN_VM_FAST_LABEL, TESSARIN_VM_INT_LABELS)};
#define TESSARIN_VM_LOGGED_LABEL(name) &&logged,
#define TESSARIN_VM_LOGGED_INT_LABELS(op, fn) &&logged, &&logged,
    static const void* const kLogged[] = {&&logged, &&logged, &&logged, &&logged,
                                          TESSARIN_VM_FAST_FORMS(TESSARIN_VM_LOGGED_LABEL, TESSARIN_VM_LOGGED_INT_LABELS)};
    static_assert(std::size(kFast) == std::size(kLogged));
    const void* const* forms;
    Slot* slot;
    const Slot* last = nullptr;  // the slot of the latest fast form since code_pos was up to date

#define TESSARIN_VM_DISPATCH() goto* forms[static_cast<std::size_t>(slot->form)]

resync:
    // At the start and after each call out of the loop, which may have changed code_pos and the
    // log filter. A position beyond the end has the end's slot, where the fetch fails alike.
    forms = log::level_possible(log::Level::Debug) ? kLogged : kFast;
    slot = run.slots + std::min(code_pos, code.size());
    TESSARIN_VM_DISPATCH();

undecoded:
    *slot = decode(*program, static_cast<std::size_t>(slot - run.slots));
    TESSARIN_VM_DISPATCH();

logged:
    if (slot->form == Form::Undecoded) *slot = decode(*program, static_cast<std::size_t>(slot - run.slots));
    if (log::level_possible(log::Level::Trace)) [[unlikely]]
        trace_fetch(code_pos, *slot);
    if (slot->form == Form::Eof) goto eof;
    if (slot->form == Form::BadOpcode) goto bad_opcode;
    goto full;

eof:
    catch_up(*this, run.slots, slot, last);
    return fail(Error::unexpected_eof());

bad_opcode:
    catch_up(*this, run.slots, slot, last);
    return fail(Error::bad_opcode(slot->code));

full: {
    const auto pos = static_cast<std::size_t>(slot - run.slots);
    opcode.emplace(static_cast<instruction::Opcode>(slot->code), pos);
    code_pos = pos + 2;
    const instruction::InstructionResult outcome = slot->fn(ctx);
    if (!outcome.goes_on()) [[unlikely]]
        return finish(*this, outcome, ctx);
    last = nullptr;
    goto resync;
}

#define TESSARIN_VM_FAST_HANDLER(name)                                      \
    fast_##name : {                                                         \
        Slot* const next = fast::apply<Form::name>(run, slot);              \
        if (next == nullptr) [[unlikely]]                                   \
            goto full;                                                      \
        last = slot;                                                        \
        slot = next;                                                        \
        TESSARIN_VM_DISPATCH();                                             \
    }
#define TESSARIN_VM_INT_HANDLERS(op, fn) TESSARIN_VM_FAST_HANDLER(op) TESSARIN_VM_FAST_HANDLER(Const##op)
    TESSARIN_VM_FAST_FORMS(TESSARIN_VM_FAST_HANDLER, TESSARIN_VM_INT_HANDLERS)
}
#undef TESSARIN_VM_INT_HANDLERS
#undef TESSARIN_VM_FAST_HANDLER
#undef TESSARIN_VM_DISPATCH
#undef TESSARIN_VM_LOGGED_INT_LABELS
#undef TESSARIN_VM_LOGGED_LABEL
#undef TESSARIN_VM_INT_LABELS
#undef TESSARIN_VM_FAST_LABEL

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
