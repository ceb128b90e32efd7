// The run loop on counting loops of 10^7 iterations with the default log filter: the dispatch
// and stack cost of plain instructions, of frame slots, and of string concatenation. Each run
// must end with balanced stacks, so a broken machine cannot look fast. Lua 5.4 counts the same
// loop in the same run as a yardstick; the closing lines give each loop's iteration rate over
// Lua's (medians, the benchmarks interleaved so that load from elsewhere hits all alike).

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <lua.hpp>

#include "log/log.hpp"
#include "support/script_asm.hpp"
#include "vm/vm.hpp"
#include "ratio.hpp"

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

// The same count in Lua, compiled once; each run must return 0.
void BM_LuaCountingLoop(benchmark::State& state) {
    const std::unique_ptr<lua_State, decltype(&lua_close)> lua(luaL_newstate(), lua_close);
    lua_State* L = lua.get();
    const std::string chunk = fmt::format("local i = {} while i > 0 do i = i - 1 end return i", kIterations);
    if (L == nullptr || luaL_loadstring(L, chunk.c_str()) != LUA_OK) {
        state.SkipWithError("Lua could not load the loop");
        return;
    }
    for (auto _ : state) {
        lua_pushvalue(L, -1);
        const int status = lua_pcall(L, 0, 1, 0);

        state.PauseTiming();
        const bool counted = status == LUA_OK && lua_isinteger(L, -1) && lua_tointeger(L, -1) == 0;
        lua_pop(L, 1);
        if (!counted) {
            state.SkipWithError("the Lua loop did not count down to 0");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["iterations/s"] = benchmark::Counter(kIterations, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LuaCountingLoop)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    // Equal iteration counts: ours over Lua's iteration rate is Lua's time over ours. Plain last.
    return tessarin::bench::run_with_ratios(
        argc, argv,
        {{"of iterations/s, fetch_store / Lua 5.4", "BM_LuaCountingLoop", "BM_CountingLoop/fetch_store"},
         {"of iterations/s, string_add / Lua 5.4", "BM_LuaCountingLoop", "BM_CountingLoop/string_add"},
         {"of iterations/s, plain / Lua 5.4", "BM_LuaCountingLoop", "BM_CountingLoop/plain"}});
}
