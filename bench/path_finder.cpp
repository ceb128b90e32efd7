// Path searches on the world's 200 x 200 grid with the object table's limit of 5000 steps: a long
// route over an open map (270 hexes; the search runs into the step limit before it gets there,
// since a step costs 50 and the estimate counts pixels), and the worst case, a walled-in goal
// that uses up the step limit. The counter "found" tells whether a route came back.

#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/geometry/hex.hpp"
#include "graphics/geometry/hex/path_finder.hpp"

namespace {

using namespace tessarin::graphics::geometry;

constexpr std::int32_t kSize = 200;

struct Blocked {
    std::vector<char> cells = std::vector<char>(kSize * kSize, 0);
    hex::TileState operator()(Point p) const { return {cells[static_cast<std::size_t>(p.y * kSize + p.x)] == 0, 0}; }
};

void BM_FindOpenMap(benchmark::State& state) {
    hex::PathFinder finder(kSize, kSize, 5000);
    const Blocked open;
    const bool smooth = state.range(0) != 0;
    for (auto _ : state) {
        auto route = finder.find({10, 10}, {190, 190}, smooth, open);
        state.counters["found"] = route.has_value();
        benchmark::DoNotOptimize(route);
    }
}
BENCHMARK(BM_FindOpenMap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FindWalledInGoal(benchmark::State& state) {
    hex::PathFinder finder(kSize, kSize, 5000);
    Blocked walls;
    const Point goal{150, 150};
    for (const auto& e : tessarin::util::EnumTraits<Direction>::entries) {
        const Point n = hex::neighbour(goal, e.value);
        walls.cells[static_cast<std::size_t>(n.y * kSize + n.x)] = 1;
    }
    for (auto _ : state) {
        auto route = finder.find({10, 10}, goal, false, walls);
        state.counters["found"] = route.has_value();
        benchmark::DoNotOptimize(route);
    }
}
BENCHMARK(BM_FindWalledInGoal)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
