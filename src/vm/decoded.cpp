/*
 * Decodes one code position into a Slot. It holds the table function for the big-endian 16-bit
 * opcode there, a 32-bit operand for constants, and the fast form the run loop may use. Fast forms
 * are chosen only while the table's entry is the standard function for that opcode. Fusing looks
 * ahead for fixed layouts: a 6-byte int constant followed by Jmp, Fetch, Store, FetchGlobal,
 * StoreGlobal or an Int operation, or an optional Dup, then constant, Swap, If with a valid
 * target. last_instruction maps a fused form back to its final opcode and that opcode's byte
 * offset from the slot.
 */
#include "vm/decoded.hpp"

#include <bit>
#include <cstring>
#include <optional>
#include <span>

#include "vm/program.hpp"

namespace tessarin::vm {

namespace {

using instruction::Opcode;

// What the bytes from a position say, for one slot.
class Decoder {
public:
    // The program must have an instruction table, since it is dereferenced here; each Decoder
    // lives for one decode call.
    explicit Decoder(const Program& program) : code_(program.code()), table_(*program.instructions()) {}

    Slot slot(std::size_t pos) const {
        // An opcode needs two bytes, so a position one byte before the end is Eof too.
        if (pos + 2 > code_.size()) return {.form = Form::Eof};
        const std::uint16_t value = u16_at(pos);
        const instruction::InstructionFn fn = table_.find(value);
        if (fn == nullptr) return {.code = value, .form = Form::BadOpcode};
        Slot s{.fn = fn, .code = value, .form = Form::Full};
        const std::optional<Opcode> op = standard_at(pos);
        // A code whose table entry was replaced stays Full, so the replacement function always
        // runs.
        if (!op) return s;
        if (is_int_constant(*op) || *op == Opcode::ConstFloat || *op == Opcode::ConstString) {
            if (pos + 6 > code_.size()) return s;  // the instruction reports the missing operand
            // The operand is read big-endian: bytes 00 00 00 2A give 42.
            s.operand = u32_at(pos + 2);
        }
        s.form = form(*op, pos, s.operand);
        // Here the operand becomes the jump target of the constant after the Dup. form() has just
        // found that target, so the dereference holds.
        if (s.form == Form::DupConstSwapIf) s.operand = *branch_target_at(pos + 2);
        return s;
    }

private:
    static bool is_int_constant(Opcode op) { return op == Opcode::ConstShort || op == Opcode::ConstLong; }

    std::uint16_t u16_at(std::size_t pos) const {
        std::uint16_t raw;
        std::memcpy(&raw, code_.data() + pos, sizeof raw);
        // On little-endian hosts the bytes are swapped, so 12 34 always reads as 0x1234.
        return std::endian::native == std::endian::big ? raw : std::byteswap(raw);
    }
    std::uint32_t u32_at(std::size_t pos) const {
        std::uint32_t raw;
        std::memcpy(&raw, code_.data() + pos, sizeof raw);
        return std::endian::native == std::endian::big ? raw : std::byteswap(raw);
    }

    // The opcode at `pos` when the table runs it with its own function, whose work the fast
    // forms do; none otherwise and where the code ends.
    std::optional<Opcode> standard_at(std::size_t pos) const {
        if (pos + 2 > code_.size()) return std::nullopt;
        const std::uint16_t value = u16_at(pos);
        const std::optional<Opcode> op = instruction::opcode_from_u16(value);
        if (!op) return std::nullopt;
        // Compares with the built-in entry for this opcode; any other function in the table gives
        // none.
        const instruction::InstructionFn standard = instruction::instructions()[instruction::detail::opcode_position(value)].fn;
        if (table_.find(value) != standard) return std::nullopt;
        return op;
    }

    // Room for one opcode inside the code: where a jump may go.
    bool valid_address(std::int64_t address) const {
        // With 10 bytes of code, address 8 is valid (8 + 2 <= 10) and 9 is not; a negative address
        // never is.
        return address >= 0 && static_cast<std::uint64_t>(address) + 2 <= code_.size();
    }

    // The valid target of a sequence ConstShort or ConstLong, Swap, If at `pos`.
    std::optional<std::uint32_t> branch_target_at(std::size_t pos) const {
        const std::optional<Opcode> op = standard_at(pos);
        if (!op || !is_int_constant(*op) || pos + 6 > code_.size()) return std::nullopt;
        const std::uint32_t target = u32_at(pos + 2);
        // Layout: the constant at pos, its operand at pos+2..pos+5, Swap at pos+6, If at pos+8.
        // The operand is signed, so 0xFFFFFFFE is -2 and fails.
        if (!valid_address(static_cast<std::int32_t>(target)) || standard_at(pos + 6) != Opcode::Swap ||
            standard_at(pos + 8) != Opcode::If)
            return std::nullopt;
        return target;
    }

    // The fast form of a standard opcode, with the instructions that follow it.
    Form form(Opcode op, std::size_t pos, std::uint32_t operand) const {
        switch (op) {
            case Opcode::ConstShort:
            case Opcode::ConstLong: return int_constant_form(pos, static_cast<std::int32_t>(operand));
            case Opcode::ConstFloat: return Form::PushFloat;
            // A negative offset is the instruction's error.
            case Opcode::ConstString: return static_cast<std::int32_t>(operand) < 0 ? Form::Full : Form::PushString;
            // Dup fuses only when a complete constant, Swap, If sequence with a valid target
            // starts right after it.
            case Opcode::Dup: return branch_target_at(pos + 2) ? Form::DupConstSwapIf : Form::Dup;
            case Opcode::Swap: return Form::Swap;
            case Opcode::Swapa: return Form::Swapa;
            case Opcode::Pop: return Form::Pop;
            case Opcode::If: return Form::If;
            case Opcode::Jmp: return Form::Jmp;
#define TESSARIN_VM_INT_FORM(name, fn) \
    case Opcode::name: return Form::name;
                TESSARIN_VM_INT_OPS(TESSARIN_VM_INT_FORM)
#undef TESSARIN_VM_INT_FORM
            default: return Form::Full;
        }
    }

    // A ConstShort or ConstLong, alone or with what follows it.
    Form int_constant_form(std::size_t pos, std::int32_t value) const {
        // This is tried first, so a constant followed by Swap and If never takes another fused
        // form.
        if (branch_target_at(pos)) return Form::ConstSwapIf;
        const std::optional<Opcode> next = standard_at(pos + 6);
        if (!next) return Form::PushInt;
        switch (*next) {
            // A Jmp to an invalid address is not fused: the constant is pushed plainly and the Jmp
            // runs from its own slot.
            case Opcode::Jmp: return valid_address(value) ? Form::ConstJmp : Form::PushInt;
            case Opcode::Fetch: return Form::ConstFetch;
            case Opcode::Store: return Form::ConstStore;
            case Opcode::FetchGlobal: return Form::ConstFetchGlobal;
            case Opcode::StoreGlobal: return Form::ConstStoreGlobal;
#define TESSARIN_VM_INT_FORM(name, fn) \
    case Opcode::name: return Form::Const##name;
                TESSARIN_VM_INT_OPS(TESSARIN_VM_INT_FORM)
#undef TESSARIN_VM_INT_FORM
            default: return Form::PushInt;
        }
    }

    std::span<const std::uint8_t> code_;
    const instruction::InstructionTable& table_;
};

}  // namespace

// A new Decoder is built on every call and nothing is cached here.
Slot decode(const Program& program, std::size_t pos) { return Decoder(program).slot(pos); }

LastInstruction last_instruction(const Slot& slot) {
    // Offsets follow the layouts: a constant takes 6 bytes, so the fused opcode lies at 6, Swap
    // adds 2 for If at 8, and a leading Dup gives 10. Every other form, Full among them, returns
    // the slot's own code at offset 0.
    switch (slot.form) {
        case Form::ConstJmp: return {Opcode::Jmp, 6};
        case Form::ConstSwapIf: return {Opcode::If, 8};
        case Form::DupConstSwapIf: return {Opcode::If, 10};
        case Form::ConstFetch: return {Opcode::Fetch, 6};
        case Form::ConstStore: return {Opcode::Store, 6};
        case Form::ConstFetchGlobal: return {Opcode::FetchGlobal, 6};
        case Form::ConstStoreGlobal: return {Opcode::StoreGlobal, 6};
#define TESSARIN_VM_INT_FORM(name, fn) \
    case Form::Const##name: return {Opcode::name, 6};
            TESSARIN_VM_INT_OPS(TESSARIN_VM_INT_FORM)
#undef TESSARIN_VM_INT_FORM
        default: return {static_cast<Opcode>(slot.code), 0};
    }
}

}  // namespace tessarin::vm
