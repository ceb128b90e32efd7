/*
 * Builds, once, the list binding each opcode to the function that runs it, then spreads that list
 * into a table indexed by raw 16-bit code for the run loop. Every opcode starts as
 * `unimplemented`, and the entry a module lists for it overwrites that default. The checks then
 * tie the finished list to each opcode's class.
 */
#include "vm/instruction/table.hpp"

#include <array>

#include "util/fatal.hpp"
#include "vm/instruction/impls/arithmetic.hpp"
#include "vm/instruction/impls/base.hpp"
#include "vm/instruction/impls/game/entries.hpp"
#include "vm/vm.hpp"

namespace tessarin::vm::instruction {

namespace {

// Every opcode of the classes `Core`, `Arithmetic` and `Noop` comes from its module's list, and
// a module enters no opcode of the class `Unimplemented`; every other opcode is entered as
// unimplemented until its implementation exists.
std::array<Instruction, kOpcodeCount> build_instructions() {
    std::array<Instruction, kOpcodeCount> out{};
    std::array<bool, kOpcodeCount> from_module{};
    // Filling every slot first keeps the list complete and in opcode order, with each slot's
    // opcode set, whatever the modules leave out.
    for (std::size_t i = 0; i < kOpcodeCount; ++i) out[i] = {unimplemented, kOpcodes[i].opcode};
    const std::span<const Instruction> modules[] = {
        impls::base::entries(),
        impls::entries(),
        impls::game::context_entries(),
        impls::game::message_time_entries(),
        impls::game::anim_entries(),
        impls::game::object_entries(),
        impls::game::lock_inventory_entries(),
        impls::game::rules_entries(),
        impls::game::stub_entries(),
        impls::game::dialog_entries(),
    };
    for (const auto& module : modules) {
        for (const Instruction& entry : module) {
            const std::size_t i = detail::opcode_position(opcode_value(entry.opcode));
            // Fails on a code outside the opcode list, and on one opcode entered by two modules,
            // so no entry silently replaces another.
            TASSERT(i < kOpcodeCount && !from_module[i]);
            out[i] = entry;
            from_module[i] = true;
        }
    }
    for (std::size_t i = 0; i < kOpcodeCount; ++i) {
        const OpcodeClass cls = kOpcodes[i].cls;
        const bool required = cls == OpcodeClass::Core || cls == OpcodeClass::Arithmetic || cls == OpcodeClass::Noop;
        TASSERT(!required || from_module[i]);
        TASSERT(!from_module[i] || cls != OpcodeClass::Unimplemented);
    }
    return out;
}

}  // namespace

std::span<const Instruction> instructions() {
    // A function-local static, built on the first call; the language makes that initialisation
    // happen once even across threads, and every later caller shares it.
    static const std::array<Instruction, kOpcodeCount> list = build_instructions();
    return list;
}

InstructionResult unimplemented(Context& ctx) {
    return InstructionResult::stop(ctx, Error::unimplemented_opcode(ctx.prg.opcode->opcode));
}

// Codes that no opcode has keep their null, which is how `find` reports them.
InstructionTable::InstructionTable() : fns_(std::size_t{1} << 16, nullptr) {
    for (const Instruction& entry : instructions()) fns_[opcode_value(entry.opcode)] = entry.fn;
}

}  // namespace tessarin::vm::instruction
