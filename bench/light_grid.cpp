// Light grid updates: one emitter of radius 8 added or removed among a few walls, and the
// rebuild of all light when a door changes (refill, then 500 emitters added again).

#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/lighting/light_grid.hpp"

namespace {

using namespace tessarin;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using graphics::lighting::LightGrid;
using graphics::lighting::LightObject;

constexpr std::int32_t kSize = 200;

// Objects by hex on one elevation; every 7th hex holds a wall, every 11th a light-through scenery.
struct Scene {
    std::vector<std::vector<LightObject>> cells = std::vector<std::vector<LightObject>>(kSize * kSize);
    Scene() {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i % 7 == 0) cells[i].push_back({{}, asset::EntityKind::Wall, asset::FlagExt::WallEastOrWest});
            if (i % 11 == 0) cells[i].push_back({asset::Flag::LightThru, asset::EntityKind::Scenery, {}});
        }
    }
    template <typename Visit>
    void operator()(EPoint hex, Visit&& visit) const {
        for (const LightObject& o : cells[static_cast<std::size_t>(hex.point.y * kSize + hex.point.x)]) {
            if (!visit(o)) return;
        }
    }
};

void BM_UpdateRadius8(benchmark::State& state) {
    LightGrid grid(kSize, kSize, 3);
    const Scene scene;
    int sign = 1;
    for (auto _ : state) {
        grid.update(scene, {0, {100, 100}}, 0x10000, 8, sign);
        sign = -sign;
    }
    benchmark::DoNotOptimize(grid.get({0, {100, 100}}));
}
BENCHMARK(BM_UpdateRadius8);

void BM_ResetLights500Emitters(benchmark::State& state) {
    LightGrid grid(kSize, kSize, 3);
    const Scene scene;
    std::vector<Point> emitters;
    for (std::int32_t i = 0; i < 500; ++i) emitters.push_back({(i * 37) % kSize, (i * 53 + i / 7) % kSize});
    for (auto _ : state) {
        grid.reset();
        for (const Point p : emitters) grid.update(scene, {0, p}, 0x10000, 8, 1);
    }
    benchmark::DoNotOptimize(grid.get({0, {100, 100}}));
}
BENCHMARK(BM_ResetLights500Emitters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
