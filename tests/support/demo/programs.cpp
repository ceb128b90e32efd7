// Script programs: the script list and demo1's map script.

#include "support/demo/content.hpp"
#include "support/demo/ids.hpp"
#include "support/script_asm.hpp"
#include "support/script_files.hpp"

namespace tessarin::test::demo {
namespace {

using Opcode = vm::instruction::Opcode;

// map_var[var] += 1
void count(ScriptAsm& a, std::int32_t var) {
    a.push_int(var).push_int(var).op(Opcode::MapVar).push_int(1).op(Opcode::Add).op(Opcode::SetMapVar);
}

// Logs `text` followed by the value of map variable `var`.
void log_with(ScriptAsm& a, std::string_view text, std::int32_t var) {
    a.push_string(text).push_int(var).op(Opcode::MapVar).op(Opcode::Add).op(Opcode::DebugMsg);
}

// demo1's map script counts the visits and the map updates in its map variables and logs both.
std::vector<std::uint8_t> demo1_program() {
    ScriptAsm a;
    const Label enter = a.label(), update = a.label();
    a.proc("map_enter_p_proc", enter);
    a.proc("map_update_p_proc", update);
    a.bind(enter);
    count(a, kDemo1Visits);
    log_with(a, kDemo1EnterText, kDemo1Visits);
    a.op(Opcode::PopReturn);
    a.bind(update);
    count(a, kDemo1Updates);
    log_with(a, "demo1: map update ", kDemo1Updates);
    a.op(Opcode::PopReturn);
    return a.build();
}

}  // namespace

void write_programs(DataSink& out) {
    // In ProgramId order.
    write_scripts(out, {{"demo1", 0, demo1_program()}});
}

}  // namespace tessarin::test::demo
