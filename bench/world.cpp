// The world's frame: `World::render` of a full 640 x 380 view - a floor of varied tiles under an
// ambient light of 0x6000 and 30 emitters of radius 8, 300 objects (flat items, critters and
// scenery, walls that the egg around the player cuts, translucent glass), roofs over a quarter of
// the map, five outlines and four floating texts - between clear and present, against clear and
// present alone, in one run. The passes are timed one by one as well:
// - empty: a world holding only the player and the emitters, without tiles or texts (the scans
//   of the object passes over hexes with nothing to draw);
// - floor, roofs, texts: that world with the floor tiles, with only the roof tiles (every cell
//   without a roof a transparent tile), with only the texts; each less "empty" is the pass;
// - objects and outlines: the object passes and the outline pass of the full scene.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/world/world.hpp"
#include "graphics/geometry/hex.hpp"
#include "graphics/render/rgb_sink.hpp"
#include "graphics/render/software.hpp"
#include "ratio.hpp"
#include "support/font_builder.hpp"
#include "support/frm_writer.hpp"
#include "support/game_data.hpp"
#include "support/render_scene.hpp"

namespace {

using namespace tessarin;
using asset::EntityKind;
using asset::Flag;
using asset::frame::FrameId;
using game::object::Object;
using asset::map::TileGrid;
using asset::map::TilePair;
using game::world::World;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
namespace hex = graphics::geometry::hex;

constexpr Point kPlayer{100, 100};
constexpr int kObjects = 300, kLamps = 30;
constexpr std::uint16_t kNoTile = 5000;
constexpr graphics::font::FontKey kFont{0, graphics::font::FontKind::Fon};

struct Random {
    std::uint32_t seed = 1;
    std::uint32_t next(std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    }
};

// A w x h frame whose texels inside(x, y) are random colours 1 to 255 (0 elsewhere).
template <typename Inside>
test::FrmWriter art(Random& random, std::int16_t w, std::int16_t h, Inside&& inside) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) pixels[y * w + x] = inside(x, y) ? static_cast<std::uint8_t>(1 + random.next(255)) : 0;
    }
    test::FrmWriter frm;
    frm.block({test::frm_frame(w, h, std::move(pixels))});
    return frm;
}

// The diamond of a floor or roof tile, transparent in the corners.
bool in_tile(int x, int y) { return std::abs(2 * x - 79) + 2 * std::abs(4 * y - 70) <= 150; }
// An upright ellipse filling the frame.
auto ellipse(int w, int h) {
    return [w, h](int x, int y) {
        const double u = (x - (w - 1) / 2.0) / (w / 2.0), v = (y - (h - 1) / 2.0) / (h / 2.0);
        return u * u + v * v <= 1.0;
    };
}

struct Scene {
    test::GameData data;
    graphics::font::SharedFonts fonts;
    std::unique_ptr<graphics::render::SoftwareRenderer> renderer;
    std::unique_ptr<World> world;       // the full scene
    std::unique_ptr<World> tiles_only;  // the player and the emitters
    TileGrid floors{100, 100, TilePair{}}, roofs{100, 100, TilePair{}}, none{100, 100, TilePair{kNoTile, kNoTile}};
    game::world::FloatingTexts texts;

    Scene() {
        Random random;
        for (int i = 0; i < 8; ++i) data.art(EntityKind::SqrTile, art(random, 80, 36, in_tile));          // floors 0-7
        data.art(EntityKind::SqrTile, art(random, 80, 36, [](int, int) { return false; }));              // 8: no roof
        for (int i = 0; i < 2; ++i) data.art(EntityKind::SqrTile, art(random, 80, 36, in_tile));          // roofs 9-10
        std::vector<FrameId> items, standing, walls;
        for (int i = 0; i < 4; ++i) items.push_back(data.art(EntityKind::Item, art(random, 24, 12, ellipse(24, 12))));
        for (int i = 0; i < 4; ++i) standing.push_back(data.art(EntityKind::Critter, art(random, 50, 80, ellipse(50, 80))));
        for (int i = 0; i < 4; ++i) standing.push_back(data.art(EntityKind::Scenery, art(random, 60, 70, ellipse(60, 70))));
        for (int i = 0; i < 2; ++i) walls.push_back(data.art(EntityKind::Wall, art(random, 80, 100, [](int, int) { return true; })));
        // The egg: a soft disc that keeps the middle of what it cuts, weights 1 to 128.
        std::vector<std::uint8_t> egg(160 * 120);
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                const double d = std::hypot((x - 79.5) / 80.0, (y - 59.5) / 60.0);
                egg[y * 160 + x] = d >= 1.0 ? 0 : static_cast<std::uint8_t>(1 + 127 * d);
            }
        }
        test::FrmWriter egg_frm;
        egg_frm.block({test::frm_frame(160, 120, egg)});
        data.art_at(EntityKind::Interface, 2, egg_frm);
        test::ProWriter east_west = test::ProWriter::of_wall(1);
        east_west.flags_ext = 0x08000000;
        const auto wall_proto = data.proto(east_west);

        auto font_set = std::make_shared<graphics::font::Fonts>();
        font_set->insert(kFont, test::FontBuilder(data.textures(), 9, 1, 1).blocks('a', 'z', 6, 9).build());
        fonts = font_set;
        renderer = std::make_unique<graphics::render::SoftwareRenderer>(
            std::make_unique<graphics::render::MemorySink>(640, 480, 640 * 3), test::scene_palette(),
            graphics::color::palette::PaletteOverlay::standard(), data.textures(), fonts);

        for (std::int32_t y = 0; y < 100; ++y) {
            for (std::int32_t x = 0; x < 100; ++x) {
                floors.at(x, y) = {static_cast<std::uint16_t>(random.next(8)), kNoTile};
                // Roofs over the tiles up and to the left of the player: a quarter of the view.
                roofs.at(x, y) = {kNoTile, static_cast<std::uint16_t>(x > 50 && y < 50 ? 9 + random.next(2) : 8)};
            }
        }
        world = make_world();
        tiles_only = make_world();
        TileGrid both = floors;
        for (std::size_t i = 0; i < both.cells().size(); ++i) both.cells()[i].roof = roofs.cells()[i].roof;
        world->sqr_tiles[0] = both;

        // Objects on hexes under random points of the view.
        const auto random_hex = [&] {
            const Point screen{static_cast<std::int32_t>(random.next(640)), static_cast<std::int32_t>(random.next(380))};
            return EPoint{0, hex::from_screen(world->viewport.origin, screen)};
        };
        // The emitters are turned off: they light the map but draw nothing. Both worlds give
        // them the same handles.
        std::vector<util::Handle> lamps;
        for (int i = 0; i < kLamps; ++i) {
            const EPoint at = random_hex();
            for (World* w : {world.get(), tiles_only.get()}) {
                lamps.push_back(w->objects.insert(Object{.flags = asset::Flags{Flag::TurnedOff, Flag::LightThru},
                                                         .pos = at,
                                                         .fid = FrameId::try_from(0x05000000).value(),
                                                         .light_emitter = {0x10000, 8}}));
            }
        }
        for (int i = 0; i < kObjects; ++i) {
            const bool flat = i < 100, wall = i >= 240;
            const FrameId fid = flat ? items[i % items.size()] : wall ? walls[i % walls.size()] : standing[i % standing.size()];
            Object obj{.pos = random_hex(), .fid = fid};
            if (flat) obj.flags = Flag::Flat;
            if (!flat && !wall && i % 7 == 0) obj.flags = Flag::TransGlass;
            if (wall) obj.proto = data.load(wall_proto);
            if (i % 60 == 59) obj.outline = game::object::Outline{graphics::sprite::OutlineStyle(i / 60 % 3)};
            world->objects.insert(std::move(obj));
        }
        const game::world::FloatingTextStyle style{graphics::color::Rgb15(0, 0, 0), kFont, graphics::color::Rgb15(31, 31, 31)};
        world->add_floating_text(std::nullopt, "the quick brown fox jumps over the lazy dog", style);
        world->add_floating_text(world->objects.dude(), "hello there", style);
        world->add_floating_text(lamps[0], "what a lovely day for a walk", style);
        world->add_floating_text(lamps[10], "what a lovely day for a walk", style);
        texts = world->floating_texts;
    }

    std::unique_ptr<World> make_world() {
        auto w = std::make_unique<World>(data.proto_db(), data.frame_db(), asset::Messages{}, fonts,
                                         game::world::Instant{});
        w->set_ambient_light(0x6000);
        w->viewport.center_on_hex(kPlayer);
        w->objects.insert(Object{.pos = EPoint{0, kPlayer}, .fid = FrameId::try_from(0x01000000).value(),
                                 .proto = data.proto_db()->dude()});
        return w;
    }

    void frame(auto&& draw) {
        renderer->clear(graphics::color::Rgb15(0, 0, 0));
        draw();
        renderer->present();
        renderer->cleanup();
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_ClearPresent(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) s.frame([] {});
}
BENCHMARK(BM_ClearPresent)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_WorldFrame(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) s.frame([&] { s.world->render(*s.renderer, true); });
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The tiles-only world drawing one grid, with or without roofs, with or without the texts.
void tiles_pass(benchmark::State& state, const TileGrid& grid, bool roofs, bool texts) {
    Scene& s = scene();
    s.tiles_only->sqr_tiles[0] = grid;
    s.tiles_only->floating_texts = texts ? s.texts : game::world::FloatingTexts{};
    for (auto _ : state) s.tiles_only->render(*s.renderer, roofs);
}

void BM_EmptyPasses(benchmark::State& state) { tiles_pass(state, scene().none, true, false); }
BENCHMARK(BM_EmptyPasses)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_FloorPass(benchmark::State& state) { tiles_pass(state, scene().floors, false, false); }
BENCHMARK(BM_FloorPass)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_ObjectPasses(benchmark::State& state) {
    Scene& s = scene();
    World& w = *s.world;
    const game::object::Egg egg{FrameId::interface(2), kPlayer};
    for (auto _ : state) {
        for (const bool flat : {true, false}) {
            w.objects.render(*s.renderer, 0, w.viewport.rect, w.viewport.origin, egg, w.ambient_light(), flat);
        }
    }
}
BENCHMARK(BM_ObjectPasses)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_RoofPass(benchmark::State& state) { tiles_pass(state, scene().roofs, true, false); }
BENCHMARK(BM_RoofPass)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_OutlinePass(benchmark::State& state) {
    Scene& s = scene();
    World& w = *s.world;
    for (auto _ : state) w.objects.render_outlines(*s.renderer, 0, w.viewport.rect, w.viewport.origin);
}
BENCHMARK(BM_OutlinePass)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_TextPass(benchmark::State& state) { tiles_pass(state, scene().none, false, true); }
BENCHMARK(BM_TextPass)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    return tessarin::bench::run_with_ratios(argc, argv,
                                            {{"world frame / clear + present", "BM_WorldFrame", "BM_ClearPresent"}});
}
