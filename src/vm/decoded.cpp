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
    explicit Decoder(const Program& program) : code_(program.code()), table_(*program.instructions()) {}

    Slot slot(std::size_t pos) const {
        if (pos + 2 > code_.size()) return {.form = Form::Eof};
        const std::uint16_t value = u16_at(pos);
        const instruction::InstructionFn fn = table_.find(value);
        if (fn == nullptr) return {.code = value, .form = Form::BadOpcode};
        Slot s{.fn = fn, .code = value, .form = Form::Full};
        const std::optional<Opcode> op = standard_at(pos);
        if (!op) return s;
        if (is_int_constant(*op) || *op == Opcode::ConstFloat || *op == Opcode::ConstString) {
            if (pos + 6 > code_.size()) return s;  // the instruction reports the missing operand
            s.operand = u32_at(pos + 2);
        }
        s.form = form(*op, s.operand);
        return s;
    }

private:
    static bool is_int_constant(Opcode op) { return op == Opcode::ConstShort || op == Opcode::ConstLong; }

    std::uint16_t u16_at(std::size_t pos) const {
        std::uint16_t raw;
        std::memcpy(&raw, code_.data() + pos, sizeof raw);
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
        const instruction::InstructionFn standard = instruction::instructions()[instruction::detail::opcode_position(value)].fn;
        if (table_.find(value) != standard) return std::nullopt;
        return op;
    }

    // The fast form of a standard opcode.
    static Form form(Opcode op, std::uint32_t operand) {
        switch (op) {
            case Opcode::ConstShort:
            case Opcode::ConstLong: return Form::PushInt;
            case Opcode::ConstFloat: return Form::PushFloat;
            // A negative offset is the instruction's error.
            case Opcode::ConstString: return static_cast<std::int32_t>(operand) < 0 ? Form::Full : Form::PushString;
            case Opcode::Dup: return Form::Dup;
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

    std::span<const std::uint8_t> code_;
    const instruction::InstructionTable& table_;
};

}  // namespace

Slot decode(const Program& program, std::size_t pos) { return Decoder(program).slot(pos); }

}  // namespace tessarin::vm
