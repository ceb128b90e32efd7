#pragma once

// The one error type of loading and running script programs, the reason a program suspends,
// and the result types built on them.

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "util/enum_table.hpp"
#include "vm/bytes.hpp"
#include "vm/instruction/opcode.hpp"

namespace tessarin::vm {

// Why an operand was refused.
enum class BadValue : std::uint8_t {
    Type,     // the wrong kind of value
    Content,  // the right kind, but unusable (address outside the code, division by zero, ...)
};

enum class ErrorKind : std::uint8_t {
    BadInstruction,
    BadMetadata,
    BadOpcode,
    BadProcedure,
    BadProcedureId,
    BadState,
    BadValue,
    BadExternalVar,
    Halted,  // the normal end of a run, not a failure
    Misc,
    UnimplementedOpcode,
    StackOverflow,
    StackUnderflow,
    UnexpectedEof,
};

// The reason an instruction stops the running program until it is resumed.
enum class Suspend : std::uint8_t { GsayEnd };

}  // namespace tessarin::vm

namespace tessarin::util {
template <>
struct EnumTraits<vm::BadValue> {
    static constexpr std::string_view type_name = "BadValue";
    static constexpr std::array entries = {EnumEntry{vm::BadValue::Type, "Type"},
                                           EnumEntry{vm::BadValue::Content, "Content"}};
};
template <>
struct EnumTraits<vm::Suspend> {
    static constexpr std::string_view type_name = "Suspend";
    static constexpr std::array entries = {EnumEntry{vm::Suspend::GsayEnd, "GsayEnd"}};
};
template <>
struct EnumTraits<vm::ErrorKind> {
    using K = vm::ErrorKind;
    static constexpr std::string_view type_name = "Error";
    static constexpr std::array entries = {
        EnumEntry{K::BadInstruction, "BadInstruction"}, EnumEntry{K::BadMetadata, "BadMetadata"},
        EnumEntry{K::BadOpcode, "BadOpcode"},           EnumEntry{K::BadProcedure, "BadProcedure"},
        EnumEntry{K::BadProcedureId, "BadProcedureId"}, EnumEntry{K::BadState, "BadState"},
        EnumEntry{K::BadValue, "BadValue"},             EnumEntry{K::BadExternalVar, "BadExternalVar"},
        EnumEntry{K::Halted, "Halted"},                 EnumEntry{K::Misc, "Misc"},
        EnumEntry{K::UnimplementedOpcode, "UnimplementedOpcode"},
        EnumEntry{K::StackOverflow, "StackOverflow"},   EnumEntry{K::StackUnderflow, "StackUnderflow"},
        EnumEntry{K::UnexpectedEof, "UnexpectedEof"},
    };
};
}  // namespace tessarin::util

namespace tessarin::vm {

// A variant with its payload: a text (BadMetadata, BadState, Misc), a byte string
// (BadProcedure, BadExternalVar), a number (BadOpcode, BadProcedureId), a `BadValue` or an
// opcode (UnimplementedOpcode). Small enough to return by value on every instruction.
class Error {
public:
    static Error bad_instruction() { return Error(ErrorKind::BadInstruction); }
    static Error bad_metadata(std::string_view text) { return Error(ErrorKind::BadMetadata, 0, SharedBytes(text)); }
    static Error bad_opcode(std::uint16_t code) { return Error(ErrorKind::BadOpcode, code); }
    static Error bad_procedure(SharedBytes name) { return Error(ErrorKind::BadProcedure, 0, std::move(name)); }
    static Error bad_procedure_id(std::uint32_t index) { return Error(ErrorKind::BadProcedureId, index); }
    static Error bad_state(std::string_view text) { return Error(ErrorKind::BadState, 0, SharedBytes(text)); }
    static Error bad_value(BadValue why) { return Error(ErrorKind::BadValue, static_cast<std::uint32_t>(why)); }
    static Error bad_type() { return bad_value(BadValue::Type); }
    static Error bad_content() { return bad_value(BadValue::Content); }
    static Error bad_external_var(SharedBytes name) { return Error(ErrorKind::BadExternalVar, 0, std::move(name)); }
    static Error halted() { return Error(ErrorKind::Halted); }
    static Error misc(std::string_view text) { return Error(ErrorKind::Misc, 0, SharedBytes(text)); }
    static Error unimplemented_opcode(instruction::Opcode op) {
        return Error(ErrorKind::UnimplementedOpcode, instruction::opcode_value(op));
    }
    static Error stack_overflow() { return Error(ErrorKind::StackOverflow); }
    static Error stack_underflow() { return Error(ErrorKind::StackUnderflow); }
    static Error unexpected_eof() { return Error(ErrorKind::UnexpectedEof); }

    ErrorKind kind() const { return kind_; }
    bool is(ErrorKind kind) const { return kind_ == kind; }
    bool is_bad_value(BadValue why) const { return kind_ == ErrorKind::BadValue && number_ == static_cast<std::uint32_t>(why); }
    // The payload of the variant that carries it.
    std::uint32_t number() const { return number_; }
    BadValue bad_value() const { return static_cast<BadValue>(number_); }
    instruction::Opcode opcode() const { return static_cast<instruction::Opcode>(number_); }
    std::string_view text() const { return text_.view(); }

    // "BadValue(Content)", "BadMetadata(\"invalid procedure flags\")", "BadOpcode(4660)".
    std::string debug() const;

    bool operator==(const Error&) const = default;

private:
    explicit Error(ErrorKind kind, std::uint32_t number = 0, SharedBytes text = {})
        : kind_(kind), number_(number), text_(std::move(text)) {}

    ErrorKind kind_;
    std::uint32_t number_;
    SharedBytes text_;
};

template <typename T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(Error e) { return std::unexpected(std::move(e)); }

}  // namespace tessarin::vm

template <>
struct fmt::formatter<tessarin::vm::Error> : fmt::formatter<std::string_view> {
    auto format(const tessarin::vm::Error& e, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.debug(), ctx);
    }
};
