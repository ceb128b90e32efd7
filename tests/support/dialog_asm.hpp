#pragma once

// Assembles the usual steps of a scripted conversation, with their arguments in source order:
// texts are message ids of the message file of program `list`.

#include <cstdint>

#include "support/script_asm.hpp"

namespace tessarin::test {

// Opens the dialogue with the running script's own object as the speaker.
inline ScriptAsm& start_dialog(ScriptAsm& a, std::int32_t list) {
    using Opcode = vm::instruction::Opcode;
    return a.push_int(list).op(Opcode::SelfObj).push_int(4).push_int(-1).push_int(-1).op(Opcode::StartGdialog)
        .op(Opcode::GsayStart);
}

inline ScriptAsm& gsay_reply(ScriptAsm& a, std::int32_t list, std::int32_t message) {
    return a.push_int(list).push_int(message).op(vm::instruction::Opcode::GsayReply);
}

inline ScriptAsm& gsay_message(ScriptAsm& a, std::int32_t list, std::int32_t message) {
    return a.push_int(list).push_int(message).push_int(50).op(vm::instruction::Opcode::GsayMessage);
}

// An option that any intelligence may choose; picking it runs procedure `procedure`.
inline ScriptAsm& giq_option(ScriptAsm& a, std::int32_t list, std::int32_t message, std::int32_t procedure) {
    return a.push_int(0).push_int(list).push_int(message).push_int(procedure).push_int(50).op(
        vm::instruction::Opcode::GiqOption);
}

}  // namespace tessarin::test
