// Frame database costs: a request for a frame set already in the cache (every sprite drawn
// makes one), the same for a critter animation whose key came from a per-direction file probe
// (remembered after the first load), that probe on its own for comparison, and decoding a
// typical critter FRM: 6 directions of 8 frames of 60 x 90 pixels, textures released after
// each decode.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "asset/frame/db.hpp"
#include "asset/frame/frm.hpp"
#include "fs/std_file_provider.hpp"
#include "support/frm_writer.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace tessarin;
using asset::frame::FrameDb;
using asset::frame::FrameId;

std::vector<std::uint8_t> critter_frm() {
    test::FrmWriter w;
    for (std::size_t d = 0; d < 6; ++d) {
        std::vector<test::FrmFrame> frames;
        for (int f = 0; f < 8; ++f) {
            std::vector<std::uint8_t> pixels(60 * 90);
            // A figure with a transparent margin, as sprites have.
            for (int y = 0; y < 90; ++y) {
                for (int x = 0; x < 60; ++x) {
                    const bool inside = x > 8 + f && x < 50 - f && y > 4 && y < 88;
                    pixels[y * 60 + x] = inside ? static_cast<std::uint8_t>(1 + (x * 7 + y * 3 + f) % 254) : 0;
                }
            }
            frames.push_back(test::frm_frame(60, 90, std::move(pixels)));
        }
        w.block(std::move(frames));
    }
    return w.fps(10).directions({0, 1, 2, 3, 4, 5}).bytes();
}

util::Shared<graphics::render::TextureRegistry> make_registry() {
    return util::make_shared_cell<graphics::render::TextureRegistry>();
}

// A resource directory on disk with the art lists and two critter files.
class ArtDir {
public:
    ArtDir() {
        for (const auto& entry : util::EnumTraits<asset::EntityKind>::entries) {
            const std::string dir(asset::kind_directory(entry.value));
            root_.write("art/" + dir + "/" + dir + ".lst", entry.value == asset::EntityKind::Critter ? "hapowr\n" : "");
        }
        const auto frm = critter_frm();
        root_.write("art/critters/hapowrab.frm", frm);  // Walk
        root_.write("art/critters/hapowrba.fr2", frm);  // FallBack, SE
    }

    std::shared_ptr<const FrameDb> open(const util::Shared<graphics::render::TextureRegistry>& textures) const {
        std::vector<std::unique_ptr<fs::Provider>> providers;
        providers.push_back(std::make_unique<fs::StdFileProvider>(root_.path()));
        auto db = FrameDb::create(std::make_shared<const fs::FileSystem>(std::move(providers)), "english", textures);
        if (!db) std::abort();
        return *db;
    }

private:
    test::TempDir root_;
};

const FrameId kWalkSe = *FrameId::try_from(3u << 28 | 1u << 24 | 1u << 16);
const FrameId kFallBackSe = *FrameId::try_from(3u << 28 | 1u << 24 | 20u << 16);

void get_cached(benchmark::State& state, FrameId id) {
    ArtDir dir;
    auto textures = make_registry();
    const auto db = dir.open(textures);
    if (!db->get(id)) std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(db->get(id));
}

void BM_GetCached(benchmark::State& state) { get_cached(state, kWalkSe); }
BENCHMARK(BM_GetCached);

void BM_GetCachedProbed(benchmark::State& state) { get_cached(state, kFallBackSe); }
BENCHMARK(BM_GetCachedProbed);

void BM_ResolveProbe(benchmark::State& state) {
    ArtDir dir;
    auto textures = make_registry();
    const auto db = dir.open(textures);
    for (auto _ : state) benchmark::DoNotOptimize(db->resolve_alias(kFallBackSe));
}
BENCHMARK(BM_ResolveProbe);

void BM_DecodeCritterFrm(benchmark::State& state) {
    const auto bytes = critter_frm();
    auto textures = make_registry();
    for (auto _ : state) {
        {
            auto set = asset::frame::read_frm(bytes, textures);
            benchmark::DoNotOptimize(set);
        }
        graphics::render::cleanup_textures(textures);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeCritterFrm);

}  // namespace

BENCHMARK_MAIN();
