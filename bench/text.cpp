// Text costs: 2 KB of words laid out into lines wrapped at words (measuring every line, as
// centring does), and the same text drawn wrapped, centred on both axes, through the renderer.
// Each figure is a median over repetitions.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/font/font.hpp"
#include "graphics/render/rgb_sink.hpp"
#include "graphics/render/software.hpp"

namespace {

using namespace tessarin;
using namespace tessarin::graphics;

constexpr int kWidth = 640, kHeight = 480;
constexpr std::size_t kTextBytes = 2048;
constexpr font::FontKey kKey{1, font::FontKind::Aaf};
const font::Overflow kOverflow{400, true, font::OverflowMode::Wrap};

struct Scene {
    util::Shared<render::TextureRegistry> registry = util::make_shared_cell<render::TextureRegistry>();
    std::unique_ptr<render::SoftwareRenderer> renderer;
    const font::Font* font = nullptr;
    std::string text;

    Scene() {
        std::uint32_t seed = 7;
        const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
        // An anti-aliased font: 256 glyphs 3 to 7 pixels wide and 6 to 8 high, coverage 0..7.
        font::Font f{{}, 8, 1, 1};
        for (int b = 0; b < 256; ++b) {
            const std::int32_t w = 3 + b % 5, h = 6 + b % 3;
            std::vector<std::uint8_t> texels(static_cast<std::size_t>(w * h));
            for (auto& t : texels) t = static_cast<std::uint8_t>(next() % 8);
            f.glyphs.push_back({render::new_texture(registry, w, h, std::move(texels)), w, h});
        }
        auto fonts = std::make_shared<font::Fonts>();
        fonts->insert(kKey, std::move(f));
        font = fonts->get(kKey);
        renderer = std::make_unique<render::SoftwareRenderer>(
            // Text costs table look-ups whatever the colours are, so an all-black palette serves.
            std::make_unique<render::MemorySink>(kWidth, kHeight, kWidth * 3), color::Palette{},
            color::palette::PaletteOverlay::standard(), registry, fonts);
        // Words of 2 to 9 letters; a line feed ends a paragraph now and then.
        while (text.size() < kTextBytes) {
            const std::size_t len = 2 + next() % 8;
            for (std::size_t i = 0; i < len; ++i) text += static_cast<char>('a' + next() % 26);
            text += next() % 40 == 0 ? '\n' : ' ';
        }
        text.resize(kTextBytes);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_LayoutWrapped(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        font::Lines lines(*s.font, s.text, kOverflow);
        std::int64_t widths = 0;
        while (const auto line = lines.next()) widths += s.font->line_width(*line, kOverflow);
        benchmark::DoNotOptimize(widths);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_LayoutWrapped)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_DrawWrappedCentred(benchmark::State& state) {
    Scene& s = scene();
    font::DrawOptions options;
    options.horz_align = font::HorzAlign::Center;
    options.vert_align = font::VertAlign::Middle;
    options.overflow = kOverflow;
    for (auto _ : state) {
        s.renderer->draw_text(s.text, kWidth / 2, kHeight / 2, kKey, color::Rgb15(31, 31, 8), options);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_DrawWrappedCentred)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
