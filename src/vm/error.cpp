/*
 * Renders an error as its kind name followed by any payload in parentheses. Texts and byte strings
 * are quoted with quote_bytes; numbers, BadValue reasons and opcodes appear as values.
 */
#include "vm/error.hpp"

namespace tessarin::vm {

std::string Error::debug() const {
    const std::string_view name = util::enum_name(kind_);
    switch (kind_) {
        case ErrorKind::BadMetadata:
        case ErrorKind::BadProcedure:
        case ErrorKind::BadState:
        case ErrorKind::BadExternalVar:
        case ErrorKind::Misc:
            return fmt::format("{}({})", name, quote_bytes(text_.view()));
        case ErrorKind::BadOpcode:
        case ErrorKind::BadProcedureId:
            return fmt::format("{}({})", name, number_);
        case ErrorKind::BadValue:
            return fmt::format("{}({})", name, bad_value());
        case ErrorKind::UnimplementedOpcode:
            return fmt::format("{}({})", name, opcode());
        // Kinds without a payload, such as Halted or StackUnderflow, give only their name.
        default:
            return std::string(name);
    }
}

}  // namespace tessarin::vm
