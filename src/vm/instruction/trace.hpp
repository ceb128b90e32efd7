#pragma once

// The instruction trace line, written at debug level after an instruction has done its work:
// "[0x" position "] " name, then " (" inputs ")" and " -> (" outputs ")" where there are any.

#include <string_view>

#include "log/log.hpp"
#include "vm/vm.hpp"

namespace tessarin::vm::instruction {

inline constexpr std::string_view kBaseTarget = "tessarin::vm::instruction::impls::base";
inline constexpr std::string_view kImplsTarget = "tessarin::vm::instruction::impls";

// The name of the running instruction's opcode.
inline std::string_view current_name(const ProgramState& prg) { return opcode_name(prg.opcode->opcode); }

// Empty `inputs` or `outputs`: none shown.
void write_trace(std::string_view target, const ProgramState& prg, std::string_view inputs, std::string_view outputs);

}  // namespace tessarin::vm::instruction

// Formats the shown values only when the line is written, in a cold out-of-line block so that
// the instruction's own code stays small enough to inline.
#define TESSARIN_VM_TRACE(target, prg, inputs, outputs)                                        \
    do {                                                                                       \
        if (TLOG_ENABLED(::tessarin::log::Level::Debug, target)) [[unlikely]]                  \
            [&]() __attribute__((noinline, cold)) {                                            \
                ::tessarin::vm::instruction::write_trace(target, prg, inputs, outputs);        \
            }();                                                                               \
    } while (0)
