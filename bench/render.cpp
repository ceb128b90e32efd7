// The software renderer's frame costs: the floor of every frame (clear + present of 640 x 480),
// a floor of 300 tiles, 200 sprites drawn lit, translucent and outlined, and a whole synthetic
// frame. Each figure is a median over repetitions; the closing line is the ratio of the whole
// frame to clear + present, measured in the same run.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "graphics/render/rgb_sink.hpp"
#include "graphics/render/software.hpp"

namespace {

using namespace tessarin;
using namespace tessarin::graphics;

// Builds one deterministic scene of random tiles and sprites drawn into a 640 x 480 memory sink,
// and times renderer calls on it. Every benchmark reaches the same Scene through scene(), so
// textures, positions and the renderer are shared and are built before the first timed loop. The
// floor and sprites_with helpers drive the draw calls. MedianReporter collects one time per
// benchmark while the console output goes on as usual, and main divides the full frames by clear +
// present once every benchmark has run.
constexpr int kWidth = 640, kHeight = 480;
constexpr int kTiles = 300, kSprites = 200, kOutlines = 40;

// A palette in code: varied colours, most of them lightable, and a scrambled colour table.
color::Palette make_palette() {
    color::Palette p;
    for (std::uint32_t i = 0; i < 256; ++i) {
        // Each channel is reduced mod 64, so it stays within 0..63; for example i = 10 gives (6,
        // 2, 34).
        p.colors[i] = color::Rgb18((i * 7) % 64, (i * 13) % 64, (i * 29) % 64);
        p.flags[i] = i < 224 ? 1 : 0;
    }
    for (std::uint32_t k = 0; k < color::Palette::kTableSize; ++k) {
        // The product wraps in 32 bits and the shift keeps its top byte, so every entry is 0..255.
        p.table[k] = static_cast<std::uint8_t>((k * 2654435761u) >> 24);
    }
    return p;
}

// The position and level vectors run in parallel: entry i of tile_pos, even and uneven all belong
// to floor tile i.
struct Scene {
    util::Shared<render::TextureRegistry> registry = util::make_shared_cell<render::TextureRegistry>();
    std::unique_ptr<render::SoftwareRenderer> renderer;
    std::vector<render::TextureHandle> tiles, sprites;
    std::vector<std::array<std::int32_t, 2>> tile_pos, sprite_pos;
    std::vector<std::array<std::uint32_t, 10>> even, uneven;

    Scene() {
        renderer = std::make_unique<render::SoftwareRenderer>(
            std::make_unique<render::MemorySink>(kWidth, kHeight, kWidth * 3), make_palette(),
            color::palette::PaletteOverlay::standard(), registry, std::make_shared<font::Fonts>());
        std::uint32_t seed = 1;
        // Linear congruential step; the comma expression updates seed, then yields its upper 16
        // bits. Starting from 1 keeps the scene the same on every run, but any added or reordered
        // next() call shifts every value drawn after it.
        const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
        for (int i = 0; i < 8; ++i) {
            // A floor tile: an 80 x 36 diamond, transparent in the corners.
            std::vector<std::uint8_t> tile(80 * 36);
            for (int y = 0; y < 36; ++y) {
                for (int x = 0; x < 80; ++x) {
                    // dx runs 1..79 and dy 2..70. The centre (40, 17) gives 1 + 4 = 5, which is
                    // opaque; the corner (0, 0) gives 79 + 140 = 219, which is transparent. Opaque
                    // texels take 1..255, so 0 only ever marks transparency.
                    const int dx = std::abs(2 * x - 79), dy = std::abs(4 * y - 70);
                    tile[y * 80 + x] = dx + 2 * dy <= 150 ? static_cast<std::uint8_t>(1 + next() % 255) : 0;
                }
            }
            tiles.push_back(render::new_texture(registry, 80, 36, std::move(tile)));
            // A sprite: an upright 50 x 80 ellipse.
            std::vector<std::uint8_t> sprite(50 * 80);
            for (int y = 0; y < 80; ++y) {
                for (int x = 0; x < 50; ++x) {
                    // The centre 24.5, 39.5 lies between the middle pixels. The corner (0, 0)
                    // gives about 0.96 + 0.98 > 1, so it stays transparent.
                    const double u = (x - 24.5) / 25.0, v = (y - 39.5) / 40.0;
                    sprite[y * 50 + x] = u * u + v * v <= 1.0 ? static_cast<std::uint8_t>(1 + next() % 255) : 0;
                }
            }
            sprites.push_back(render::new_texture(registry, 50, 80, std::move(sprite)));
        }
        for (int i = 0; i < kTiles; ++i) {
            // Taking the value modulo the view size less the texture size keeps each texture
            // wholly on screen: x in 0..559, y in 0..443.
            tile_pos.push_back({static_cast<std::int32_t>(next() % (kWidth - 80)),
                                static_cast<std::int32_t>(next() % (kHeight - 36))});
            std::array<std::uint32_t, 10> e, u;
            // The even levels cycle through five values, from 0x8000 to 0xC000 in steps of 0x1000.
            e.fill(0x8000 + (i % 5) * 0x1000);
            // Each of the ten uneven levels is drawn on its own, from 0x4000 up to 0x10000.
            for (auto& l : u) l = 0x4000 + next() % 0xC001;
            even.push_back(e);
            uneven.push_back(u);
        }
        for (int i = 0; i < kSprites; ++i) {
            sprite_pos.push_back({static_cast<std::int32_t>(next() % (kWidth - 50)),
                                  static_cast<std::int32_t>(next() % (kHeight - 80))});
        }
    }

    void floor(const std::vector<std::array<std::uint32_t, 10>>& levels) {
        for (int i = 0; i < kTiles; ++i) {
            // The index i % 8 cycles the textures; levels must hold at least kTiles entries.
            renderer->draw_multi_light(tiles[i % tiles.size()], tile_pos[i][0], tile_pos[i][1], levels[i]);
        }
    }
    template <typename Draw>
    void sprites_with(int count, Draw&& draw) {
        // The count must not exceed kSprites, the size of sprite_pos; the 40 outlines reuse the
        // first 40 positions.
        for (int i = 0; i < count; ++i) draw(sprites[i % sprites.size()], sprite_pos[i][0], sprite_pos[i][1]);
    }
};

// This function-local static is built on the first call, which comes before any timed loop.
Scene& scene() {
    static Scene s;
    return s;
}

void BM_ClearPresent(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.renderer->clear(color::Rgb15(0, 0, 0));
        s.renderer->present();
    }
}
BENCHMARK(BM_ClearPresent)->Unit(benchmark::kMicrosecond);

void BM_FloorEqualLevels(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) s.floor(s.even);
}
BENCHMARK(BM_FloorEqualLevels)->Unit(benchmark::kMicrosecond);

void BM_FloorUnequalLevels(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) s.floor(s.uneven);
}
BENCHMARK(BM_FloorUnequalLevels)->Unit(benchmark::kMicrosecond);

void BM_SpritesLight(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.sprites_with(kSprites, [&](const auto& t, int x, int y) { s.renderer->draw_light(t, x, y, 0xA000); });
    }
}
BENCHMARK(BM_SpritesLight)->Unit(benchmark::kMicrosecond);

void BM_SpritesTranslucent(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.sprites_with(kSprites, [&](const auto& t, int x, int y) {
            s.renderer->draw_translucent(t, x, y, color::Rgb15(9, 31, 31), 0xA000);
        });
    }
}
BENCHMARK(BM_SpritesTranslucent)->Unit(benchmark::kMicrosecond);

void BM_SpritesOutline(benchmark::State& state) {
    Scene& s = scene();
    const render::OutlineColor glow{render::OutlineColor::PaletteRange{229, 4}};
    for (auto _ : state) {
        s.sprites_with(kSprites, [&](const auto& t, int x, int y) { s.renderer->draw_outline(t, x, y, glow); });
    }
}
BENCHMARK(BM_SpritesOutline)->Unit(benchmark::kMicrosecond);

// Argument 1: every floor tile lit unevenly (the worst case); 0: evenly lit tiles, the common
// case of a uniformly lit map.
void BM_FullFrame(benchmark::State& state) {
    Scene& s = scene();
    // A nonzero argument selects the uneven levels.
    const auto& floor_levels = state.range(0) ? s.uneven : s.even;
    const render::OutlineColor red{render::OutlineColor::Solid{color::Rgb15(31, 0, 0)}};
    for (auto _ : state) {
        s.renderer->clear(color::Rgb15(0, 0, 0));
        s.floor(floor_levels);
        s.sprites_with(kSprites, [&](const auto& t, int x, int y) { s.renderer->draw_light(t, x, y, 0xA000); });
        s.sprites_with(kOutlines, [&](const auto& t, int x, int y) { s.renderer->draw_outline(t, x, y, red); });
        s.renderer->present();
        s.renderer->cleanup();
    }
}
// The arguments produce the run names "BM_FullFrame/uneven_floor:1" and ":0" that main looks up.
BENCHMARK(BM_FullFrame)->ArgName("uneven_floor")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Keeps the median real time of every benchmark for the closing ratio.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Output is tabular when stdout is not a terminal.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Median aggregates are kept, and so are plain iteration runs when there is only one
            // repetition, so the map fills either way. The key is the function name plus "/args",
            // for example "BM_FullFrame/uneven_floor:0".
            if (run.aggregate_name == "median" || (run.run_type == Run::RT_Iteration && run.repetitions <= 1)) {
                const std::string& args = run.run_name.args;
                medians[run.run_name.function_name + (args.empty() ? "" : "/" + args)] = run.GetAdjustedRealTime();
            }
        }
        // Runs are passed on to the console reporter so its output is unchanged.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    // Medians of five repetitions unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5", aggregates = "--benchmark_report_aggregates_only=true";
    bool custom = false;
    // Any user argument with this prefix suppresses both injected flags.
    for (int i = 1; i < argc; ++i) custom |= std::string(argv[i]).starts_with("--benchmark_repetitions");
    if (!custom) {
        // Inserting at index 1 twice leaves the order: program name, repetitions, aggregates, then
        // the user's arguments. args points into these strings, so they must outlive Initialize.
        args.insert(args.begin() + 1, aggregates.data());
        args.insert(args.begin() + 1, repetitions.data());
    }
    int count = static_cast<int>(args.size());
    // Initialize removes the flags it recognises and lowers count.
    benchmark::Initialize(&count, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto floor = reporter.medians.find("BM_ClearPresent");
    for (const char* frame : {"BM_FullFrame/uneven_floor:1", "BM_FullFrame/uneven_floor:0"}) {
        const auto full = reporter.medians.find(frame);
        // A frame is skipped if either benchmark was filtered out or the floor is not positive,
        // which avoids dividing by zero. For example, 2000 us over 250 us prints 8.00.
        if (floor == reporter.medians.end() || full == reporter.medians.end() || floor->second <= 0) continue;
        std::printf("%s / clear + present: %.2f (medians %.1f us / %.1f us)\n", frame, full->second / floor->second,
                    full->second, floor->second);
    }
    benchmark::Shutdown();
    return 0;
}
