// The run loop on counting loops of 10^7 iterations with the default log filter: the dispatch
// and stack cost of plain instructions, of frame slots, and of string concatenation. Each run
// must end with balanced stacks, so a broken machine cannot look fast.

#include <benchmark/benchmark.h>

#include "log/log.hpp"
#include "support/script_asm.hpp"
#include "vm/vm.hpp"

namespace {

using namespace tessarin;
using vm::instruction::Opcode;

constexpr std::int32_t kIterations = 10'000'000;

enum class Variant { Plain, Frame, StringAdd };

struct Loop {
    test::ScriptAsm a;
    test::Label start = a.label();
    std::uint64_t instructions = 0;  // executed by one run
};

// The counter n lies on the data stack; each iteration ends when n is 0, else n = n - 1:
//   loop: Dup, ConstShort end, Swap, If (jumps when n is 0), <body>, ConstShort 1, Sub,
//         ConstShort loop, Jmp
//   end:  ExitProg
// The Frame variant keeps n in the frame slot 0 instead (PushBase, then Fetch and Store).
Loop build(Variant variant) {
    Loop l;
    test::ScriptAsm& a = l.a;
    const test::Label loop = a.label();
    const test::Label end = a.label();
    std::uint64_t per_iteration = 0;
    std::uint64_t once = 0;
    a.bind(l.start);
    if (variant == Variant::Frame) {
        a.push_int(1).op(Opcode::PushBase);  // base = 0: the counter's slot
        once += 2;
        a.bind(loop).push_address(end).push_int(0).op(Opcode::Fetch).op(Opcode::If);
        a.push_int(0).op(Opcode::Fetch).push_int(1).op(Opcode::Sub).push_int(0).op(Opcode::Store);
        a.push_address(loop).op(Opcode::Jmp);
        per_iteration = 12;
    } else {
        a.bind(loop).op(Opcode::Dup).push_address(end).op(Opcode::Swap).op(Opcode::If);
        if (variant == Variant::StringAdd) {
            a.push_string("counting ").push_string("loop").op(Opcode::Add).op(Opcode::Pop);
            per_iteration += 4;
        }
        a.push_int(1).op(Opcode::Sub).push_address(loop).op(Opcode::Jmp);
        per_iteration += 8;
    }
    a.bind(end).op(Opcode::ExitProg);
    // The last pass stops at the If; then ExitProg.
    l.instructions = once + per_iteration * kIterations + 4 + 1;
    return l;
}

void BM_CountingLoop(benchmark::State& state, Variant variant) {
    log::set_filter("tessarin=info");
    const Loop loop = build(variant);
    vm::Vm machine;
    const auto program = loop.a.load(machine);
    vm::ExternalVars externals;
    vm::ContextExt ext;
    ext.external_vars = &externals;

    for (auto _ : state) {
        state.PauseTiming();
        const vm::ProgramHandle h = machine.insert(program);
        vm::ProgramState& s = machine.state(h);
        s.code_pos = loop.a.address(loop.start);
        if (!s.data_stack.push(vm::Value::from_int(kIterations))) state.SkipWithError("set-up push failed");
        state.ResumeTiming();

        const auto result = machine.run(h, ext);

        state.PauseTiming();
        const bool frame = variant == Variant::Frame;
        const bool balanced = result && !result->suspend &&
                              s.data_stack.values() == std::vector<vm::Value>{vm::Value::from_int(0)} &&
                              s.return_stack.len() == (frame ? 1u : 0u) && s.base == (frame ? std::optional<std::size_t>(0) : std::nullopt);
        if (!balanced) {
            state.SkipWithError(result ? "the loop did not end with balanced stacks" : result.error().debug().c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(loop.instructions), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["iterations/s"] = benchmark::Counter(kIterations, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_CountingLoop, plain, Variant::Plain)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_CAPTURE(BM_CountingLoop, fetch_store, Variant::Frame)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_CAPTURE(BM_CountingLoop, string_add, Variant::StringAdd)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
