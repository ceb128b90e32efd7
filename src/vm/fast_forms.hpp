#pragma once

// The work of the fast forms (vm/decoded.hpp), for the run loop alone. Each takes the running
// instance and the slot, and gives the slot to go on with; or null, having changed nothing,
// where the operands are not of the kinds the form handles or where one of its instructions
// would fail, and the run loop then runs the slot's own instruction through its table function.
// No form writes a log line: the run loop uses them only while none can be written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "vm/decoded.hpp"
#include "vm/instruction/impls/int_ops.hpp"
#include "vm/program.hpp"
#include "vm/vm.hpp"

namespace tessarin::vm::fast {

using instruction::Opcode;
using namespace instruction::impls;  // the Int operations

struct Run {
    ProgramState& prg;
    Slot* slots;  // the program's decoded code
    std::size_t code_size;
};

// The slot of a jump target; null where the address has no room for an opcode inside the code.
inline Slot* target(const Run& run, std::int64_t address) {
    if (address < 0 || static_cast<std::uint64_t>(address) + 2 > run.code_size) return nullptr;
    return run.slots + address;
}

template <Form F>
Slot* apply(Run& run, Slot* s);

// Constants: the operand follows the opcode.
inline Slot* push(Run& run, Slot* s, Value value) {
    Stack& data = run.prg.data_stack;
    if (data.full()) return nullptr;
    data.put(std::move(value));
    return s + 6;
}
template <>
inline Slot* apply<Form::PushInt>(Run& run, Slot* s) {
    return push(run, s, Value::from_int(static_cast<std::int32_t>(s->operand)));
}
template <>
inline Slot* apply<Form::PushFloat>(Run& run, Slot* s) {
    return push(run, s, Value::from_float(std::bit_cast<float>(s->operand)));
}
template <>
inline Slot* apply<Form::PushString>(Run& run, Slot* s) {
    return push(run, s, Value::indirect(s->operand));
}

// Stack shuffles.
template <>
inline Slot* apply<Form::Dup>(Run& run, Slot* s) {
    Stack& data = run.prg.data_stack;
    if (data.empty() || data.full()) return nullptr;
    data.put(Value(data.top()));
    return s + 2;
}
template <Stack ProgramState::*S>
Slot* swap_top(Run& run, Slot* s) {
    const std::span<Value> top = (run.prg.*S).top_slots(2);
    if (top.empty()) return nullptr;
    swap(top[0], top[1]);
    return s + 2;
}
template <>
inline Slot* apply<Form::Swap>(Run& run, Slot* s) {
    return swap_top<&ProgramState::data_stack>(run, s);
}
template <>
inline Slot* apply<Form::Swapa>(Run& run, Slot* s) {
    return swap_top<&ProgramState::return_stack>(run, s);
}
template <>
inline Slot* apply<Form::Pop>(Run& run, Slot* s) {
    Stack& data = run.prg.data_stack;
    if (data.empty()) return nullptr;
    data.drop(1);
    return s + 2;
}

// Jumps to an Int address.
template <>
inline Slot* apply<Form::If>(Run& run, Slot* s) {
    Stack& data = run.prg.data_stack;
    const std::span<Value> top = data.top_slots(2);  // the address, the condition
    if (top.empty() || !top[0].is_int()) return nullptr;
    Slot* next = s + 2;
    if (!top[1].truthy()) {
        next = target(run, top[0].as_int());
        if (next == nullptr) return nullptr;
    }
    data.drop(2);
    return next;
}
template <>
inline Slot* apply<Form::Jmp>(Run& run, Slot*) {
    Stack& data = run.prg.data_stack;
    const std::span<Value> top = data.top_slots(1);
    if (top.empty() || !top[0].is_int()) return nullptr;
    Slot* const next = target(run, top[0].as_int());
    if (next == nullptr) return nullptr;
    data.drop(1);
    return next;
}

// Sequences that jump to a constant address, which decoding found valid. The constant is
// pushed and popped again, so the stack needs room for it.
template <>
inline Slot* apply<Form::ConstJmp>(Run& run, Slot* s) {
    if (run.prg.data_stack.full()) return nullptr;
    return run.slots + s->operand;
}
// The top value is the condition: popped, and the jump taken when it is false.
template <>
inline Slot* apply<Form::ConstSwapIf>(Run& run, Slot* s) {
    Stack& data = run.prg.data_stack;
    if (data.empty() || data.full()) return nullptr;
    const bool jumps = !data.top().truthy();
    data.drop(1);
    return jumps ? run.slots + s->operand : s + 10;
}
// As ConstSwapIf on a copy of the top value, which stays.
template <>
inline Slot* apply<Form::DupConstSwapIf>(Run& run, Slot* s) {
    Stack& data = run.prg.data_stack;
    if (data.empty() || data.room() < 2) return nullptr;
    return data.top().truthy() ? s + 12 : run.slots + s->operand;
}

// Frame slots at a constant index from a base.
using Base = std::optional<std::size_t> ProgramState::*;

// The stack slot at the index from the base in `slot`; false where the base is unset or the
// slot does not lie below `limit`.
inline bool frame_slot(const ProgramState& prg, Base base, std::uint32_t index, std::size_t limit, std::size_t& slot) {
    if (!(prg.*base)) return false;
    const std::int64_t at = static_cast<std::int64_t>(*(prg.*base)) + static_cast<std::int32_t>(index);
    if (at < 0 || at >= static_cast<std::int64_t>(limit)) return false;
    slot = static_cast<std::size_t>(at);
    return true;
}
template <Base B>
Slot* fetch_constant(Run& run, Slot* s) {
    Stack& data = run.prg.data_stack;
    std::size_t slot;
    if (data.full() || !frame_slot(run.prg, B, s->operand, data.len(), slot)) return nullptr;
    data.put(Value(data.at(slot)));
    return s + 8;
}
// The top value goes to the slot, which must lie below it.
template <Base B>
Slot* store_constant(Run& run, Slot* s) {
    Stack& data = run.prg.data_stack;
    std::size_t slot;
    if (data.empty() || data.full() || !frame_slot(run.prg, B, s->operand, data.len() - 1, slot)) return nullptr;
    data.set(slot, std::move(data.top_slots(1)[0]));
    data.drop(1);
    return s + 8;
}
template <>
inline Slot* apply<Form::ConstFetch>(Run& run, Slot* s) {
    return fetch_constant<&ProgramState::base>(run, s);
}
template <>
inline Slot* apply<Form::ConstStore>(Run& run, Slot* s) {
    return store_constant<&ProgramState::base>(run, s);
}
template <>
inline Slot* apply<Form::ConstFetchGlobal>(Run& run, Slot* s) {
    return fetch_constant<&ProgramState::global_base>(run, s);
}
template <>
inline Slot* apply<Form::ConstStoreGlobal>(Run& run, Slot* s) {
    return store_constant<&ProgramState::global_base>(run, s);
}

// The bytes of a String without taking a reference to them; false for another kind and for an
// offset that the program's strings lack.
inline bool text_of(const Program& program, const Value& v, std::string_view& out) {
    if (v.is_direct()) {
        out = v.direct_view();
        return true;
    }
    if (!v.is_indirect()) return false;
    const SharedBytes* text = program.string_at(v.offset());
    if (text == nullptr) return false;
    out = text->view();
    return true;
}

// Add of two strings: a new Direct string of both. One too long is the instruction's error.
inline Slot* join(Run& run, Slot* s, std::span<Value> top) {
    const Program& program = *run.prg.program;
    std::string_view left, right;
    if (!text_of(program, top[0], left) || !text_of(program, top[1], right)) return nullptr;
    if (!SharedBytes::concat_fits(left, right)) return nullptr;
    run.prg.data_stack.replace_top(2, Value::direct(SharedBytes::concat(left, right)));
    return s + 2;
}

// The operation on two Ints, whose result replaces them.
template <Opcode Op, IntOp F>
Slot* binary(Run& run, Slot* s) {
    Stack& data = run.prg.data_stack;
    const std::span<Value> top = data.top_slots(2);  // left, right
    if (top.empty()) return nullptr;
    if (top[0].is_int() && top[1].is_int()) {
        std::int32_t v;
        if (!F(top[0].as_int(), top[1].as_int(), v)) return nullptr;
        top[0] = Value::from_int(v);
        data.drop(1);
        return s + 2;
    }
    if constexpr (Op == Opcode::Add) return join(run, s, top);
    return nullptr;
}
// The operation on an Int and the constant, whose result replaces the Int.
template <IntOp F>
Slot* with_constant(Run& run, Slot* s) {
    Stack& data = run.prg.data_stack;
    const std::span<Value> top = data.top_slots(1);
    if (top.empty() || data.full() || !top[0].is_int()) return nullptr;
    std::int32_t v;
    if (!F(top[0].as_int(), static_cast<std::int32_t>(s->operand), v)) return nullptr;
    top[0] = Value::from_int(v);
    return s + 8;
}
#define TESSARIN_VM_INT_FORMS(op, fn)                          \
    template <>                                                \
    inline Slot* apply<Form::op>(Run & run, Slot * s) {        \
        return binary<Opcode::op, fn>(run, s);                 \
    }                                                          \
    template <>                                                \
    inline Slot* apply<Form::Const##op>(Run & run, Slot * s) { \
        return with_constant<fn>(run, s);                      \
    }
TESSARIN_VM_INT_OPS(TESSARIN_VM_INT_FORMS)
#undef TESSARIN_VM_INT_FORMS

}  // namespace tessarin::vm::fast
