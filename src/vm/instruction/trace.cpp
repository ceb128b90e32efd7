/*
 * Writes one debug line for an instruction, such as "[0x00002a] name (in) -> (out)", with the
 * position padded to six hex digits and each empty part left out.
 */
#include "vm/instruction/trace.hpp"

namespace tessarin::vm::instruction {

void write_trace(std::string_view target, const ProgramState& prg, std::string_view inputs, std::string_view outputs) {
    std::string line = fmt::format("[0x{:06x}] {}", prg.opcode->pos, current_name(prg));
    if (!inputs.empty()) line += fmt::format(" ({})", inputs);
    if (!outputs.empty()) line += fmt::format(" -> ({})", outputs);
    log::emit(log::Level::Debug, target, line);
}

}  // namespace tessarin::vm::instruction
