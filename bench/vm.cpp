// The run loop on counting loops of 10^7 iterations with the default log filter: the dispatch
// and stack cost of plain instructions, of frame slots, and of string concatenation. Each run
// must end with balanced stacks, so a broken machine cannot look fast. Lua 5.4 counts the same
// loop in the same run as a yardstick; the closing lines give each loop's iteration rate over
// Lua's (medians, the benchmarks interleaved so that load from elsewhere hits all alike), and
// the time of a map update pass of game instructions over the same pass of core instructions.
// The machine's load averages at the start and at the end frame the figures: only runs on a
// quiet machine compare with Lua fairly.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <lua.hpp>

#include "asset/script/db.hpp"
#include "game/rpg/rpg.hpp"
#include "game/script/context.hpp"
#include "game/script/sid_allocator.hpp"
#include "game/sequence/object_sequencer.hpp"
#include "game/ui/dialog/dialog.hpp"
#include "game/world/world.hpp"
#include "log/log.hpp"
#include "support/game_data.hpp"
#include "support/script_asm.hpp"
#include "support/script_files.hpp"
#include "support/text_formats.hpp"
#include "ui/ui.hpp"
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

// ---- Game instructions ----
//
// A map update pass: 200 instances, each bound to an object of its own, run a procedure of 50
// game instructions (tile, object, lock and time queries); the same pass with as many core
// instructions of the same stack effect (ConstShort for a query that pushes, LocalVar for one
// that takes a value and gives one) is the yardstick.

struct GamePass {
    static constexpr int kInstances = 200;
    static constexpr int kBlocks = 10;  // of five counted instructions each

    test::GameData data;
    std::optional<game::rpg::Rpg> rpg;
    std::optional<asset::script::ScriptDb> script_db;
    std::optional<tessarin::ui::Ui> ui;
    std::optional<game::world::World> world;
    std::optional<game::sequence::ObjectSequencer> sequencer;
    std::optional<game::script::SidAllocator> allocator;
    std::optional<game::ui::dialog::Dialog> dialog;
    std::optional<vm::GameExt> game;
    std::vector<std::int32_t> locals = std::vector<std::int32_t>(1);

    GamePass() {
        for (std::string_view path : {"game/stat.msg", "game/skill.msg", "game/perk.msg"})
            data.dir().data_file(fmt::format("text/english/{}", path), test::MsgWriter().add(100, path).build());
        test::write_scripts(data.dir(), {});
        rpg.emplace(std::move(*game::rpg::Rpg::create(*data.dir().file_system(), "english")));
        script_db.emplace(std::move(*asset::script::ScriptDb::open(data.dir().file_system(), "english")));
        ui.emplace(data.frame_db(), 640, 480);
        world.emplace(data.proto_db(), data.frame_db(), asset::Messages{}, std::make_shared<graphics::font::Fonts>(),
                      game::world::Instant{});
        world->objects.create(std::nullopt, data.proto_db()->dude(), graphics::geometry::EPoint{0, {100, 100}}, &*rpg);
        sequencer.emplace(game::world::Instant{});
        allocator.emplace(std::vector<asset::script::ScriptIId>{});
        game.emplace(vm::GameExt{*allocator, *ui, *world, *sequencer, dialog, {}, *script_db, data.proto_db(), *rpg, 1,
                                 std::nullopt});
    }

    // map_update_p_proc: kBlocks times SelfObj TileNum Pop, SelfObj ObjIsLocked Pop, GameTime Pop
    // (or their core stand-ins), then PopReturn.
    static test::ScriptAsm program(bool game_ops) {
        test::ScriptAsm a;
        const test::Label body = a.label();
        a.proc("map_update_p_proc", body);
        a.bind(body);
        for (int i = 0; i < kBlocks; ++i) {
            for (const Opcode query : {Opcode::TileNum, Opcode::ObjIsLocked}) {
                if (game_ops) {
                    a.op(Opcode::SelfObj).op(query);
                } else {
                    a.push_int(0).op(Opcode::LocalVar);
                }
                a.op(Opcode::Pop);
            }
            if (game_ops) {
                a.op(Opcode::GameTime);
            } else {
                a.push_int(0);
            }
            a.op(Opcode::Pop);
        }
        a.op(Opcode::PopReturn);
        return a;
    }
};

void BM_MapUpdatePass(benchmark::State& state, bool game_ops) {
    log::set_filter("tessarin=info");
    GamePass pass;
    vm::Vm machine;
    const test::ScriptAsm a = GamePass::program(game_ops);
    const auto program = a.load(machine);
    std::vector<std::pair<vm::ProgramHandle, util::Handle>> instances;
    for (int i = 0; i < GamePass::kInstances; ++i) {
        const graphics::geometry::EPoint at{0, {10 + i % 100, 10 + i / 100}};
        const util::Handle obj = pass.world->objects.insert(game::object::Object{
            .pos = at, .fid = *asset::frame::FrameId::try_from(0x03000000)});
        instances.emplace_back(machine.insert(program), obj);
    }
    vm::ExternalVars externals;
    vm::ContextExt ext;
    ext.local_vars = pass.locals;
    ext.external_vars = &externals;
    ext.game = &*pass.game;
    const std::uint32_t proc = *program->predefined_proc_id(vm::PredefinedProc::MapUpdate);
    for (auto _ : state) {
        for (const auto& [h, obj] : instances) {
            ext.self_obj = obj;
            const auto result = machine.execute_proc(h, proc, ext);
            if (!result || !machine.state(h).data_stack.empty()) {
                state.SkipWithError(result ? "the procedure left values behind" : result.error().debug().c_str());
                return;
            }
        }
    }
    state.counters["instructions/s"] = benchmark::Counter(
        static_cast<double>(GamePass::kInstances) * GamePass::kBlocks * 5, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_MapUpdatePass, game, true)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK_CAPTURE(BM_MapUpdatePass, core, false)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The load averages of the machine (1, 5 and 15 minutes), which say whether the ratios were
// taken on a quiet machine; "unknown" where the system does not tell.
std::string load_average() {
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    if (f == nullptr) return "unknown";
    double one = 0, five = 0, fifteen = 0;
    const int read = std::fscanf(f, "%lf %lf %lf", &one, &five, &fifteen);
    std::fclose(f);
    return read == 3 ? fmt::format("{:.2f} {:.2f} {:.2f}", one, five, fifteen) : "unknown";
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("load average at the start: %s\n", load_average().c_str());
    // Equal iteration counts: ours over Lua's iteration rate is Lua's time over ours. Plain last.
    const int status = tessarin::bench::run_with_ratios(
        argc, argv,
        {{"of pass time, game / core instructions", "BM_MapUpdatePass/game", "BM_MapUpdatePass/core"},
         {"of iterations/s, fetch_store / Lua 5.4", "BM_LuaCountingLoop", "BM_CountingLoop/fetch_store"},
         {"of iterations/s, string_add / Lua 5.4", "BM_LuaCountingLoop", "BM_CountingLoop/string_add"},
         {"of iterations/s, plain / Lua 5.4", "BM_LuaCountingLoop", "BM_CountingLoop/plain"}});
    std::printf("load average at the end: %s\n", load_average().c_str());
    return status;
}
