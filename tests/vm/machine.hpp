#pragma once

// A machine with the host part of a run for tests: script variables of fixed lengths and the
// external variables, wired into one ContextExt.

#include <initializer_list>
#include <memory>
#include <vector>

#include "support/script_asm.hpp"
#include "vm/vm.hpp"

namespace tessarin::vm {

using instruction::Opcode;
using test::Label;
using test::ScriptAsm;

class Machine {
public:
    explicit Machine(std::size_t locals = 0, std::size_t maps = 0, std::size_t globals = 0,
                     std::shared_ptr<const instruction::InstructionTable> table = nullptr)
        : vm(table ? Vm(std::move(table)) : Vm()), local_vars(locals), map_vars(maps), global_vars(globals) {
        ext.local_vars = local_vars;
        ext.map_vars = map_vars;
        ext.global_vars = global_vars;
        ext.external_vars = &externals;
    }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // A new instance of the assembled program, about to run at `start`.
    ProgramHandle prepare(const ScriptAsm& a, Label start) {
        const ProgramHandle h = vm.insert(a.load(vm));
        vm.state(h).code_pos = a.address(start);
        return h;
    }
    // A new instance of a program whose code is `op` then ExitProg, about to run `op`.
    ProgramHandle prepare_single(Opcode op) {
        ScriptAsm a;
        const Label start = a.here();
        a.op(op).op(Opcode::ExitProg);
        return prepare(a, start);
    }
    ProgramState& state(ProgramHandle h) { return vm.state(h); }
    Result<InvocationResult> run(ProgramHandle h) { return vm.run(h, ext); }
    void push(ProgramHandle h, const std::vector<Value>& values) {
        for (const Value& v : values) TASSERT(state(h).data_stack.push(v));
    }
    std::vector<Value> data(ProgramHandle h) { return state(h).data_stack.values(); }
    std::vector<Value> returns(ProgramHandle h) { return state(h).return_stack.values(); }

    Vm vm;
    std::vector<std::int32_t> local_vars;
    std::vector<std::int32_t> map_vars;
    std::vector<std::int32_t> global_vars;
    ExternalVars externals;
    ContextExt ext;
};

inline Value i32(std::int32_t v) { return Value::from_int(v); }
inline Value f32(float v) { return Value::from_float(v); }
inline Value bytes(std::string_view b) { return Value::direct(b); }

}  // namespace tessarin::vm
