// The object table's spatial work among 3,000 objects on one elevation of the 200 x 200 map,
// each against the same work without the table:
// - rebuilding all light (`reset_lights`: 500 emitters of radius 8, the other objects shading
//   them) against `LightGrid::reset` and the same 500 updates over a plain array of the objects;
// - a walk to a walled-in goal, which uses up the 5000 steps (`path_for`), against
//   `PathFinder::find` over a bitmap of the same blocked hexes, computed beforehand.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/object/objects.hpp"
#include "graphics/geometry/hex.hpp"
#include "graphics/geometry/hex/path_finder.hpp"
#include "graphics/lighting/light_grid.hpp"
#include "ratio.hpp"
#include "support/game_data.hpp"

namespace {

using namespace tessarin;
using asset::EntityKind;
using asset::Flag;
using game::object::Object;
using game::object::Objects;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using graphics::lighting::LightGrid;
using graphics::lighting::LightObject;
namespace hex = graphics::geometry::hex;

constexpr std::int32_t kSize = 200;
constexpr int kEmitters = 500;
constexpr int kObjects = 3000;
constexpr Point kStart{10, 10};
constexpr Point kGoal{150, 150};

asset::frame::FrameId fid(EntityKind kind) { return *asset::frame::FrameId::try_from(static_cast<std::uint32_t>(kind) << 24); }

std::size_t index(Point p) { return static_cast<std::size_t>(p.y) * kSize + static_cast<std::size_t>(p.x); }

// The table with its objects, and the same objects as plain data.
struct World {
    test::GameData data;
    Objects objects{kSize, kSize, 3, data.frame_db(), data.proto_db()};
    std::vector<Point> emitters;
    game::object::Handle mover;

    World() {
        for (int i = 0; i < kEmitters; ++i) {
            const Point p{(i * 37) % kSize, (i * 53 + i / 7) % kSize};
            emitters.push_back(p);
            objects.insert(Object{.flags = Flag::LightThru, .pos = EPoint{0, p}, .fid = fid(EntityKind::Misc),
                                  .light_emitter = {0x10000, 8}});
        }
        // Walls, light-through scenery and critters spread over the map.
        for (int i = kEmitters; i < kObjects - 6; ++i) {
            const Point p{(i * 71 + 13) % kSize, (i * 29 + i / 11) % kSize};
            const EntityKind kind = i % 3 == 0 ? EntityKind::Wall : i % 3 == 1 ? EntityKind::Scenery : EntityKind::Critter;
            objects.insert(Object{.flags = kind == EntityKind::Scenery ? asset::Flags(Flag::LightThru) : asset::Flags(),
                                  .pos = EPoint{0, p},
                                  .fid = fid(kind)});
        }
        for (const auto& d : util::EnumTraits<graphics::geometry::Direction>::entries) {
            objects.insert(Object{.pos = EPoint{0, hex::neighbour(kGoal, d.value)}, .fid = fid(EntityKind::Wall)});
        }
        // The player, without any object on its way out.
        mover = objects.insert(Object{.pos = EPoint{0, kStart}, .fid = fid(EntityKind::Critter),
                                      .proto = data.proto_db()->dude()});
    }
};

World& world() {
    static World w;
    return w;
}

// The hex object view of the light grid over plain per-hex lists.
struct PlainCells {
    std::vector<std::vector<LightObject>> cells = std::vector<std::vector<LightObject>>(kSize * kSize);

    explicit PlainCells(const Objects& objects) {
        for (std::int32_t y = 0; y < kSize; ++y) {
            for (std::int32_t x = 0; x < kSize; ++x) {
                for (const auto h : objects.at({0, {x, y}})) {
                    const auto obj = objects.get(h);
                    cells[index({x, y})].push_back({obj->flags, obj->fid.kind(), {}});
                }
            }
        }
    }
    template <typename Visit>
    void operator()(EPoint hex, Visit&& visit) const {
        for (const LightObject& o : cells[index(hex.point)]) {
            if (!visit(o)) return;
        }
    }
};

void BM_ObjectsResetLights(benchmark::State& state) {
    Objects& objects = world().objects;
    for (auto _ : state) objects.reset_lights();
    benchmark::DoNotOptimize(objects.light_grid().get({0, {100, 100}}));
}
BENCHMARK(BM_ObjectsResetLights)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_LightGridPlainArray(benchmark::State& state) {
    const PlainCells cells(world().objects);
    LightGrid grid(kSize, kSize, 3);
    for (auto _ : state) {
        grid.reset();
        for (const Point p : world().emitters) grid.update(cells, {0, p}, 0x10000, 8, 1);
    }
    // Both rebuild the same light.
    world().objects.reset_lights();
    for (std::int32_t y = 0; y < kSize; ++y) {
        for (std::int32_t x = 0; x < kSize; ++x) {
            if (grid.get({0, {x, y}}) != world().objects.light_grid().get({0, {x, y}})) {
                state.SkipWithError("the two light grids differ");
                return;
            }
        }
    }
}
BENCHMARK(BM_LightGridPlainArray)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_ObjectsPathToWalledInGoal(benchmark::State& state) {
    World& w = world();
    const game::object::PathTarget target{game::object::PathTarget::Hex{kGoal, false}};
    for (auto _ : state) {
        auto path = w.objects.path_for(w.mover, target, false);
        if (path) state.SkipWithError("the goal was reached");
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(BM_ObjectsPathToWalledInGoal)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_PathFinderBlockedBitmap(benchmark::State& state) {
    World& w = world();
    std::vector<char> blocked(kSize * kSize, 0);
    for (std::int32_t y = 0; y < kSize; ++y) {
        for (std::int32_t x = 0; x < kSize; ++x) blocked[index({x, y})] = w.objects.blocker_at({0, {x, y}}, w.mover);
    }
    hex::PathFinder finder(kSize, kSize, Objects::kMaxPathSteps);
    const auto predicate = [&](Point p) { return hex::TileState{blocked[index(p)] == 0, 0}; };
    for (auto _ : state) {
        auto path = finder.find(kStart, kGoal, false, predicate);
        if (path) state.SkipWithError("the goal was reached");
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(BM_PathFinderBlockedBitmap)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    return tessarin::bench::run_with_ratios(
        argc, argv,
        {{"reset_lights / plain light grid", "BM_ObjectsResetLights", "BM_LightGridPlainArray"},
         {"path_for / path finder over a bitmap", "BM_ObjectsPathToWalledInGoal", "BM_PathFinderBlockedBitmap"}});
}
