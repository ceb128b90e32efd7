// Reading every entry of a large zlib archive through the resource file system, against zlib's
// own one-shot `uncompress` of the same entries into buffers allocated beforehand. The ratio of
// the two medians is the cost of the provider stack, its streams and its allocations.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fs/dat/v2.hpp"
#include "fs/file_system.hpp"
#include "support/dat2_writer.hpp"
#include "support/temp_dir.hpp"
#include "ratio.hpp"

namespace {

using namespace tessarin;

constexpr int kEntries = 2000;

// One frame set: a few frames, each a transparent background around a shaded, noisy blob of
// palette indices, which is what sprite art compresses like.
void sprite(std::mt19937& rng, std::vector<std::uint8_t>& out) {
    std::uniform_int_distribution<int> width(50, 110), height(70, 130), frames(2, 4), noise(0, 9);
    out.clear();
    const int n = frames(rng);
    const int w = width(rng), h = height(rng);
    const int base = std::uniform_int_distribution<int>(1, 200)(rng);
    for (int f = 0; f < n; ++f) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
                const double d = dx * dx + dy * dy;
                std::uint8_t px = 0;
                if (d < 0.9 + 0.05 * f)
                    px = static_cast<std::uint8_t>(base + static_cast<int>(d * 12) + (noise(rng) < 3 ? noise(rng) : 0));
                out.push_back(px);
            }
        }
    }
}

// Built once. The writer (and so every packed entry) lives as long as the fixture and scratch
// buffers are reused, so the set-up leaves no holes in the heap for the timed loops to trip on.
struct Fixture {
    test::TempDir dir;
    test::Dat2Writer writer;
    std::vector<std::string> names;
    std::vector<const test::Dat2Writer::Entry*> entries;
    std::vector<std::vector<std::uint8_t>> unpacked_buffers;
    std::size_t unpacked_total = 0;
    fs::SharedFileSystem fs;

    Fixture() {
        std::mt19937 rng(12345);
        std::vector<std::uint8_t> data;
        names.reserve(kEntries);
        entries.reserve(kEntries);
        unpacked_buffers.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            sprite(rng, data);
            names.push_back("art/critters/bench" + std::to_string(i) + ".frm");
            entries.push_back(&writer.zlib("ART\\CRITTERS\\BENCH" + std::to_string(i) + ".FRM", data));
            unpacked_buffers.emplace_back(data.size());
            unpacked_total += data.size();
        }
        std::size_t archive_size = 0;
        std::filesystem::path path;
        {
            const auto bytes = writer.build();
            archive_size = bytes.size();
            path = dir.write("master.dat", bytes);
        }
        auto archive = fs::dat::Dat2::open(path);
        if (!archive) std::abort();
        std::vector<std::unique_ptr<fs::Provider>> providers;
        providers.push_back(std::make_unique<fs::dat::Dat2>(std::move(*archive)));
        fs = std::make_shared<const fs::FileSystem>(std::move(providers));
        std::fprintf(stderr, "archive: %d entries, %.1f MB unpacked, %.1f MB packed\n", kEntries,
                     unpacked_total / 1e6, archive_size / 1e6);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_FileSystemReadAll(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (const auto& name : f.names) {
            auto bytes = f.fs->read_all(name);
            if (!bytes) state.SkipWithError(bytes.error().message.c_str());
            benchmark::DoNotOptimize(bytes->data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.unpacked_total));
}
BENCHMARK(BM_FileSystemReadAll)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_ZlibUncompress(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (std::size_t i = 0; i < f.entries.size(); ++i) {
            const auto& packed = f.entries[i]->stored;
            uLongf len = static_cast<uLongf>(f.unpacked_buffers[i].size());
            if (uncompress(f.unpacked_buffers[i].data(), &len, packed.data(), static_cast<uLong>(packed.size())) != Z_OK)
                state.SkipWithError("uncompress failed");
            benchmark::DoNotOptimize(f.unpacked_buffers[i].data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.unpacked_total));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    return tessarin::bench::run_with_ratios(argc, argv,
                                            {{"FileSystem / uncompress", "BM_FileSystemReadAll", "BM_ZlibUncompress"}});
}
