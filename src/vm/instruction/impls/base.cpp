/*
 * Implements the base instructions, which push constants, jump, call, return, shuffle stacks, keep
 * frame bases, reach frame slots, named external variables and scoped Int variables, and write
 * debug messages, and lists their table entries. The constant instructions read a 4-byte
 * big-endian operand after the opcode through take_operand, which moves code_pos past it. Jumps
 * and calls set code_pos only after check_address accepts the target. PushBase saves the old base
 * on the return stack as an Int and PopBase restores it, with -1 standing for an unset base. Fetch
 * and Store read the base, and FetchGlobal and StoreGlobal read global_base, to turn a signed
 * index into a data-stack slot. Most implementations go through instruction_adapter; the three
 * that return InstructionResult are entered directly.
 */
#include "vm/instruction/impls/base.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "util/utf8.hpp"
#include "vm/instruction/adapter.hpp"
#include "vm/instruction/trace.hpp"

namespace tessarin::vm::instruction::impls::base {

namespace {

constexpr std::string_view kTarget = kBaseTarget;
// DebugMsg writes its text as an info line on this target, apart from the trace lines.
constexpr std::string_view kDebugMsgTarget = "tessarin::vm::debug";

Result<std::int32_t> pop_int(Stack& stack) {
    const Value v = TRY(stack.pop());
    // The value is gone from the stack even when it is not an Int and bad_type is returned.
    if (!v.is_int()) return fail(Error::bad_type());
    return v.as_int();
}

// A jump target needs room for one opcode inside the code.
Result<std::size_t> check_address(const Context& ctx, std::int64_t address) {
    // The negative case is tested before the cast, so the cast cannot wrap. With 10 bytes of code,
    // address 8 passes and 9 fails.
    if (address < 0 || static_cast<std::uint64_t>(address) + 2 > ctx.code.size()) return fail(Error::bad_content());
    return static_cast<std::size_t>(address);
}

Result<void> jump(Context& ctx, std::int64_t address) {
    // code_pos changes only when the check passes; on failure it keeps its old value.
    ctx.prg.code_pos = TRY(check_address(ctx, address));
    return {};
}

// Reads the 4-byte big-endian operand after the opcode and moves code_pos past it; false,
// moving nothing, when the code ends before it. (No Result: a Result of 4 bytes costs a
// store-forwarding stall on the hottest instruction.)
bool take_operand(Context& ctx, std::uint32_t& out) {
    std::size_t& pos = ctx.prg.code_pos;
    // With 10 bytes of code, pos 6 reads bytes 6 to 9, while pos 7 fails and leaves pos where it
    // was.
    if (pos + 4 > ctx.code.size()) return false;
    std::uint32_t raw;
    // memcpy reads the bytes without an aligned load; on little-endian hosts they are then
    // byte-swapped into their big-endian value.
    std::memcpy(&raw, ctx.code.data() + pos, sizeof raw);
    out = std::endian::native == std::endian::big ? raw : std::byteswap(raw);
    pos += 4;
    return true;
}

Result<void> push_constant(ProgramState& prg, Value v) {
    TRY(prg.data_stack.push(std::move(v)));
    TESSARIN_VM_TRACE(kTarget, prg, "", fmt::format("{}", prg.data_stack.top()));
    return {};
}

// Both kinds of swap: the two top values change places.
Result<void> swap_top(ProgramState& prg, Stack& stack) {
    // On [a, b], first is b and second is a; pushing b then a leaves [b, a]. If the second pop
    // fails, b is already lost.
    Value first = TRY(stack.pop());
    Value second = TRY(stack.pop());
    TRY(stack.push(std::move(first)));
    TRY(stack.push(std::move(second)));
    // The trace shows the two values in their new order.
    TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}, {}", stack.at(stack.len() - 2), stack.top()), "");
    return {};
}

// Used by AToD and DToA to move a value between the two stacks.
Result<void> move_top(ProgramState& prg, Stack& from, Stack& to) {
    Value v = TRY(from.pop());
    TRY(to.push(std::move(v)));
    TESSARIN_VM_TRACE(kTarget, prg, "", fmt::format("{}", to.top()));
    return {};
}

// The caller must have checked that the base is set. Base 5 with index -2 gives slot 3, which must
// lie below the current length.
Result<std::size_t> slot_of(const ProgramState& prg, std::optional<std::size_t> base, std::int32_t index) {
    const std::int64_t slot = static_cast<std::int64_t>(*base) + index;
    if (slot < 0 || slot >= static_cast<std::int64_t>(prg.data_stack.len())) return fail(Error::bad_content());
    return static_cast<std::size_t>(slot);
}

Result<void> fetch_slot(ProgramState& prg, std::optional<std::size_t> ProgramState::*base, std::string_view unset) {
    // The index is popped before the base is checked, so it is consumed even when the result is
    // bad_state.
    const std::int32_t index = TRY(pop_int(prg.data_stack));
    if (!(prg.*base)) return fail(Error::bad_state(unset));
    const std::size_t slot = TRY(slot_of(prg, prg.*base, index));
    TRY(prg.data_stack.push(prg.data_stack.at(slot)));
    TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}", index), fmt::format("{}", prg.data_stack.top()));
    return {};
}

Result<void> store_slot(ProgramState& prg, std::optional<std::size_t> ProgramState::*base, std::string_view unset) {
    const std::int32_t index = TRY(pop_int(prg.data_stack));
    // Store expects [.., value, index]. The slot is checked against the length after both pops, so
    // it can never name either of them.
    Value v = TRY(prg.data_stack.pop());
    if (!(prg.*base)) return fail(Error::bad_state(unset));
    const std::size_t slot = TRY(slot_of(prg, prg.*base, index));
    prg.data_stack.set(slot, std::move(v));
    TESSARIN_VM_TRACE(kTarget, prg,
                      fmt::format("{}, {}", static_cast<std::uint64_t>(std::int64_t{index}), prg.data_stack.at(slot)), "");
    return {};
}

constexpr std::string_view kNoBase = "no base set";
constexpr std::string_view kNoGlobalBase = "no global_base set";

Result<SharedBytes> pop_external_name(ProgramState& prg) {
    const Value v = TRY(prg.data_stack.pop());
    // External names are resolved against the program's names table, not its strings table.
    return v.into_string(prg.program->names());
}

bool in_range(std::span<const std::int32_t> vars, std::int32_t index) {
    // A negative index widens to a huge unsigned value, so this one comparison rejects both
    // negative and too-large indices.
    return static_cast<std::uint64_t>(std::int64_t{index}) < vars.size();
}

// These wrappers give fetch_var and store_var the Context-only signature that the table needs.
template <VarScope S>
Result<void> fetch_scoped(Context& ctx) {
    return fetch_var(ctx, S);
}
template <VarScope S>
Result<void> store_scoped(Context& ctx) {
    return store_var(ctx, S);
}

}  // namespace

// ConstShort and ConstLong both map here, so both read the same 4-byte operand.
Result<void> const_int(Context& ctx) {
    std::uint32_t bits;
    // Code that ends too early gives unexpected_eof, and code_pos is left unmoved.
    if (!take_operand(ctx, bits)) return fail(Error::unexpected_eof());
    return push_constant(ctx.prg, Value::from_int(static_cast<std::int32_t>(bits)));
}

Result<void> const_float(Context& ctx) {
    std::uint32_t bits;
    if (!take_operand(ctx, bits)) return fail(Error::unexpected_eof());
    return push_constant(ctx.prg, Value::from_float(std::bit_cast<float>(bits)));
}

Result<void> const_string(Context& ctx) {
    std::uint32_t bits;
    if (!take_operand(ctx, bits)) return fail(Error::unexpected_eof());
    const auto offset = static_cast<std::int32_t>(bits);
    // Operands with the top bit set would be negative offsets and are rejected.
    if (offset < 0) return fail(Error::bad_instruction());
    return push_constant(ctx.prg, Value::indirect(static_cast<std::size_t>(offset)));
}

Result<void> jmp(Context& ctx) {
    ProgramState& prg = ctx.prg;
    // The address is consumed even when check_address then rejects it.
    const std::int32_t address = TRY(pop_int(prg.data_stack));
    TRY(jump(ctx, address));
    TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}", address), "");
    return {};
}

Result<void> if_(Context& ctx) {
    ProgramState& prg = ctx.prg;
    // If expects [.., address, condition]. Both are popped, but the address is only checked
    // against the code when a false condition makes the jump.
    const Value condition = TRY(prg.data_stack.pop());
    const std::int32_t address = TRY(pop_int(prg.data_stack));
    if (!condition.truthy()) TRY(jump(ctx, address));
    TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}", condition), fmt::format("{}", address));
    return {};
}

Result<void> while_(Context& ctx) {
    ProgramState& prg = ctx.prg;
    const Value condition = TRY(prg.data_stack.pop());
    // A true condition pops only itself and leaves the address on the stack, unlike If.
    if (condition.truthy()) {
        TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}", condition), "");
        return {};
    }
    const std::int32_t address = TRY(pop_int(prg.data_stack));
    TRY(jump(ctx, address));
    TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}", condition), fmt::format("{}", address));
    return {};
}

Result<void> call(Context& ctx) {
    ProgramState& prg = ctx.prg;
    // A negative index cast to unsigned becomes large: -1 becomes 4294967295, fails the size check
    // and is the id reported.
    const auto index = static_cast<std::uint32_t>(TRY(pop_int(prg.data_stack)));
    if (index >= prg.program->procedures().size()) return fail(Error::bad_procedure_id(index));
    const Procedure& proc = prg.program->procedure(index);
    if (proc.flags.contains(ProcedureFlag::Import)) return fail(Error::misc("calling imported procedure is not supported"));
    // Call only moves code_pos to the body; it pushes no return address.
    TRY(jump(ctx, static_cast<std::int64_t>(proc.body_pos)));
    TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}", index), fmt::format("{}", proc.body_pos));
    return {};
}

// Entered without the adapter. It always stops the run with halted and never moves code_pos.
InstructionResult exit_prog(Context& ctx) {
    TESSARIN_VM_TRACE(kTarget, ctx.prg, "", "");
    return InstructionResult::stop(ctx, Error::halted());
}

Result<void> pop_return(Context& ctx) {
    ProgramState& prg = ctx.prg;
    const std::int32_t address = TRY(pop_int(prg.return_stack));
    TRY(jump(ctx, address));
    TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}", address), "");
    return {};
}

Result<std::array<std::int32_t, 3>> pop_saved_flags(Context& ctx) {
    std::array<std::int32_t, 3> flags{};
    // Three Ints come off the data stack, with the top one in flags[0]. A failure partway leaves
    // the earlier ones popped.
    for (std::int32_t& flag : flags) flag = TRY(pop_int(ctx.prg.data_stack));
    return flags;
}

Result<void> pop_flags(Context& ctx) {
    // The flags are only shown in the trace and change no state.
    const auto flags = TRY(pop_saved_flags(ctx));
    TESSARIN_VM_TRACE(kTarget, ctx.prg, fmt::format("{}, {}, {}", flags[0], flags[1], flags[2]), "");
    return {};
}

Result<void> pop_flags_return(Context& ctx) {
    ProgramState& prg = ctx.prg;
    const auto flags = TRY(pop_saved_flags(ctx));
    // The flags come off the data stack first, then the return address off the return stack.
    const std::int32_t address = TRY(pop_int(prg.return_stack));
    TRY(jump(ctx, address));
    TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}, {}, {}, {}", flags[0], flags[1], flags[2], address), "");
    return {};
}

Result<void> pop_flags_exit(Context& ctx) {
    TRY(pop_flags_return(ctx));
    // Runs only after a successful return jump; code_pos has moved, and halted then stops the run.
    return fail(Error::halted());
}

// Cannot fail, so it returns InstructionResult directly.
InstructionResult script_overrides(Context& ctx) {
    ctx.prg.script_overrides = true;
    TESSARIN_VM_TRACE(kTarget, ctx.prg, "", "");
    return {};
}

Result<void> debug_msg(Context& ctx) {
    ProgramState& prg = ctx.prg;
    const Value v = TRY(prg.data_stack.pop());
    const SharedBytes text = TRY(v.into_string(prg.program->strings()));
    TESSARIN_VM_TRACE(kTarget, prg, quote_bytes(text.view()), "");
    // lossy_utf8 lets bytes that are not valid UTF-8 still be written to the log line.
    TLOG_INFO(kDebugMsgTarget, "{}", util::lossy_utf8(text.view()));
    return {};
}

Result<void> pop(Context& ctx) {
    const Value v = TRY(ctx.prg.data_stack.pop());
    // The trace shows the value that was dropped.
    TESSARIN_VM_TRACE(kTarget, ctx.prg, "", fmt::format("{}", v));
    return {};
}

Result<void> dup(Context& ctx) {
    Stack& data = ctx.prg.data_stack;
    // The net effect is one more value. On a full stack the second push fails after the first has
    // already succeeded.
    Value v = TRY(data.pop());
    TRY(data.push(v));
    TRY(data.push(std::move(v)));
    TESSARIN_VM_TRACE(kTarget, ctx.prg, fmt::format("{}", data.top()), "");
    return {};
}

Result<void> swap(Context& ctx) { return swap_top(ctx.prg, ctx.prg.data_stack); }
Result<void> swapa(Context& ctx) { return swap_top(ctx.prg, ctx.prg.return_stack); }
Result<void> a_to_d(Context& ctx) { return move_top(ctx.prg, ctx.prg.return_stack, ctx.prg.data_stack); }
Result<void> d_to_a(Context& ctx) { return move_top(ctx.prg, ctx.prg.data_stack, ctx.prg.return_stack); }

Result<void> push_base(Context& ctx) {
    ProgramState& prg = ctx.prg;
    const std::int32_t n = TRY(pop_int(prg.data_stack));
    // n is popped first: with 10 values, popping n leaves 9, and n = 3 gives base 6. A negative n
    // puts the base above the length.
    const std::int64_t new_base = static_cast<std::int64_t>(prg.data_stack.len()) - n;
    if (new_base < 0) return fail(Error::bad_content());
    // A base beyond the Int range keeps its low 32 bits when saved.
    const std::int32_t old_base = prg.base ? static_cast<std::int32_t>(*prg.base) : -1;
    TRY(prg.return_stack.push(Value::from_int(old_base)));
    prg.base = static_cast<std::size_t>(new_base);
    TLOG_DEBUG(kTarget, "{}: new base: {}", current_name(prg), new_base);
    TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}", n), fmt::format("{}, {}", prg.return_stack.top(), new_base));
    return {};
}

Result<void> pop_base(Context& ctx) {
    ProgramState& prg = ctx.prg;
    const std::int32_t v = TRY(pop_int(prg.return_stack));
    // Any negative saved value restores the unset state, not just -1.
    prg.base = v >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(v)) : std::nullopt;
    TESSARIN_VM_TRACE(kTarget, prg, "", prg.base ? fmt::format("Some({})", *prg.base) : std::string("None"));
    return {};
}

Result<void> pop_to_base(Context& ctx) {
    ProgramState& prg = ctx.prg;
    if (!prg.base) return fail(Error::bad_state(kNoBase));
    // Every value from the base upward is dropped.
    TRY(prg.data_stack.truncate(*prg.base));
    TESSARIN_VM_TRACE(kTarget, prg, "", fmt::format("{}", *prg.base));
    return {};
}

Result<void> set_global(Context& ctx) {
    ProgramState& prg = ctx.prg;
    // Nothing is popped; the global base is the current length of the data stack.
    prg.global_base = prg.data_stack.len();
    TESSARIN_VM_TRACE(kTarget, prg, "", fmt::format("{}", *prg.global_base));
    return {};
}

Result<void> fetch_global(Context& ctx) { return fetch_slot(ctx.prg, &ProgramState::global_base, kNoGlobalBase); }
Result<void> store_global(Context& ctx) { return store_slot(ctx.prg, &ProgramState::global_base, kNoGlobalBase); }
Result<void> fetch(Context& ctx) { return fetch_slot(ctx.prg, &ProgramState::base, kNoBase); }
Result<void> store(Context& ctx) { return store_slot(ctx.prg, &ProgramState::base, kNoBase); }

Result<void> export_var(Context& ctx) {
    const SharedBytes name = TRY(pop_external_name(ctx.prg));
    ExternalVars& vars = ctx.ext.externals();
    // A name can be exported only once; it starts with no value.
    if (vars.contains(name.view()))
        return fail(Error::misc(fmt::format("external variable `{}` already exists", util::lossy_utf8(name.view()))));
    TESSARIN_VM_TRACE(kTarget, ctx.prg, quote_bytes(name.view()), "");
    vars.emplace(std::string(name.view()), std::nullopt);
    return {};
}

Result<void> fetch_external(Context& ctx) {
    ProgramState& prg = ctx.prg;
    const SharedBytes name = TRY(pop_external_name(prg));
    ExternalVars& vars = ctx.ext.externals();
    const auto it = vars.find(name.view());
    if (it == vars.end()) return fail(Error::bad_external_var(name));
    // An exported name that was never stored reads as Int 0.
    TRY(prg.data_stack.push(it->second.value_or(Value::from_int(0))));
    TESSARIN_VM_TRACE(kTarget, prg, quote_bytes(name.view()), fmt::format("{}", prg.data_stack.top()));
    return {};
}

Result<void> store_external(Context& ctx) {
    ProgramState& prg = ctx.prg;
    const Value name_value = TRY(prg.data_stack.pop());
    Value v = TRY(prg.data_stack.pop());
    // Name and value are both popped before the name is converted, so a bad name still consumes
    // both of them.
    const SharedBytes name = TRY(name_value.into_string(prg.program->names()));
    ExternalVars& vars = ctx.ext.externals();
    const auto it = vars.find(name.view());
    if (it == vars.end()) return fail(Error::bad_external_var(name));
    // Only names that were already exported can be stored to; an unknown name gives
    // bad_external_var.
    it->second = std::move(v);
    TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}, Some({})", quote_bytes(name.view()), *it->second), "");
    return {};
}

Result<void> fetch_var(Context& ctx, VarScope scope) {
    ProgramState& prg = ctx.prg;
    const std::int32_t index = TRY(pop_int(prg.data_stack));
    const std::span<std::int32_t> vars = ctx.ext.vars(scope);
    std::int32_t value = 0;
    // An index out of range pushes 0 and writes a warning instead of failing.
    if (in_range(vars, index)) {
        value = vars[static_cast<std::size_t>(index)];
    } else {
        TLOG_WARN(kTarget, "{}: attempted to get undefined {} var {}", current_name(prg), scope, index);
    }
    TRY(prg.data_stack.push(Value::from_int(value)));
    TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}", index), fmt::format("{}", prg.data_stack.top()));
    return {};
}

Result<void> store_var(Context& ctx, VarScope scope) {
    ProgramState& prg = ctx.prg;
    const std::int32_t value = TRY(pop_int(prg.data_stack));
    // Expects [.., index, value], with the value on top. An out-of-range store is dropped with a
    // warning.
    const std::int32_t index = TRY(pop_int(prg.data_stack));
    TESSARIN_VM_TRACE(kTarget, prg, fmt::format("{}, {}", index, value), "");
    const std::span<std::int32_t> vars = ctx.ext.vars(scope);
    if (in_range(vars, index)) {
        vars[static_cast<std::size_t>(index)] = value;
    } else {
        TLOG_WARN(kTarget, "{}: attempted to set undefined {} var {} = {}", current_name(prg), scope, index, value);
    }
    return {};
}

InstructionResult noop(Context& ctx) {
    TESSARIN_VM_TRACE(kTarget, ctx.prg, "", "");
    return {};
}

std::span<const Instruction> entries() {
    using O = Opcode;
    // The entries without instruction_adapter already return InstructionResult; several opcodes
    // share noop.
    static constexpr Instruction kEntries[] = {
        {instruction_adapter<const_int>, O::ConstShort},
        {instruction_adapter<const_int>, O::ConstLong},
        {instruction_adapter<const_float>, O::ConstFloat},
        {instruction_adapter<const_string>, O::ConstString},
        {instruction_adapter<jmp>, O::Jmp},
        {instruction_adapter<if_>, O::If},
        {instruction_adapter<while_>, O::While},
        {instruction_adapter<call>, O::Call},
        {exit_prog, O::ExitProg},
        {instruction_adapter<pop_return>, O::PopReturn},
        {instruction_adapter<pop_flags>, O::PopFlags},
        {instruction_adapter<pop_flags_return>, O::PopFlagsReturn},
        {instruction_adapter<pop_flags_exit>, O::PopFlagsExit},
        {script_overrides, O::ScriptOverrides},
        {instruction_adapter<debug_msg>, O::DebugMsg},
        {instruction_adapter<pop>, O::Pop},
        {instruction_adapter<dup>, O::Dup},
        {instruction_adapter<swap>, O::Swap},
        {instruction_adapter<swapa>, O::Swapa},
        {instruction_adapter<a_to_d>, O::AToD},
        {instruction_adapter<d_to_a>, O::DToA},
        {instruction_adapter<push_base>, O::PushBase},
        {instruction_adapter<pop_base>, O::PopBase},
        {instruction_adapter<pop_to_base>, O::PopToBase},
        {instruction_adapter<set_global>, O::SetGlobal},
        {instruction_adapter<fetch_global>, O::FetchGlobal},
        {instruction_adapter<store_global>, O::StoreGlobal},
        {instruction_adapter<fetch>, O::Fetch},
        {instruction_adapter<store>, O::Store},
        {instruction_adapter<export_var>, O::ExportVar},
        {instruction_adapter<fetch_external>, O::FetchExternal},
        {instruction_adapter<store_external>, O::StoreExternal},
        {instruction_adapter<fetch_scoped<VarScope::Local>>, O::LocalVar},
        {instruction_adapter<store_scoped<VarScope::Local>>, O::SetLocalVar},
        {instruction_adapter<fetch_scoped<VarScope::Map>>, O::MapVar},
        {instruction_adapter<store_scoped<VarScope::Map>>, O::SetMapVar},
        {instruction_adapter<fetch_scoped<VarScope::Global>>, O::GlobalVar},
        {instruction_adapter<store_scoped<VarScope::Global>>, O::SetGlobalVar},
        {noop, O::Noop8000},
        {noop, O::CriticalStart},
        {noop, O::CriticalDone},
        {noop, O::CriticalStart804a},
        {noop, O::CriticalDone804b},
        {noop, O::Noop80d1},
    };
    return kEntries;
}

}  // namespace tessarin::vm::instruction::impls::base
