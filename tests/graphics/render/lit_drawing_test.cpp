#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/render/software.hpp"
#include "support/render_scene.hpp"

namespace tessarin::graphics::render {
namespace {

using geometry::Rect;
using lighting::LightMap;
using test::RenderScene;
using namespace test::scene;

std::vector<std::uint8_t> frame(RenderScene& s) {
    return {s.renderer().pixels().begin(), s.renderer().pixels().end()};
}

TEST(DrawMultiLight, TenEqualLevelsDrawAsDrawLight) {
    for (std::uint32_t level : {0u, 0x6000u, lighting::kFullLight}) {
        RenderScene a(12, 6), b(12, 6);
        std::vector<std::uint8_t> pixels(80 * 36);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 0 : i % 74);
        a.renderer().draw_multi_light(a.texture(80, 36, pixels), -3, -2, std::vector<std::uint32_t>(10, level));
        b.renderer().draw_light(b.texture(80, 36, pixels), -3, -2, level);
        EXPECT_EQ(frame(a), frame(b)) << level;
    }
}

// A tile of lightable white drawn at (0, 0) with unequal levels: pixel (x, y) shows the light
// map's level for it.
TEST(DrawMultiLight, LightsEachTexelByItsLightMapEntry) {
    const color::Palette& p = test::scene_palette();
    RenderScene s(80, 36);
    const std::vector<std::uint32_t> levels = {lighting::kFullLight, 0, lighting::kFullLight, 0x8000, lighting::kFullLight, 0x4000, 0x2000, lighting::kFullLight, 0xC000, 0x1000};
    s.renderer().draw_multi_light(s.texture(80, 36, std::vector<std::uint8_t>(80 * 36, lit_grey(31))), 0, 0, levels);
    const LightMap& map = s.renderer().light_map();
    EXPECT_EQ(map.at(16, 0), lighting::kFullLight);  // the map was built from these levels
    for (std::int32_t y = 0; y < 35; ++y) {
        for (std::int32_t x = 0; x < 80; x += 7) {
            EXPECT_EQ(s.at(x, y), p.lighten(lit_grey(31), map.at(x, y + 2) >> 9)) << x << "," << y;
        }
    }
    // The last row would read map row 37, which no triangle writes: it reads row 36 instead
    // (the same as the row above) rather than coming out black.
    for (std::int32_t x = 0; x < 80; ++x) EXPECT_EQ(s.at(x, 35), s.at(x, 34)) << x;
    EXPECT_NE(s.at(40, 35), p.table[0]);
}

// A tile drawn over another: its pixels do not depend on how the first was lit, and under bright
// light none of them comes out dark, although the art reaches past the light map's triangles.
TEST(DrawMultiLight, ATileDrawsTheSameWhateverTileWasLitBeforeIt) {
    const std::vector<std::uint32_t> bright = {0x10000, 0xC000, 0xE000, 0x10000, 0xC000,
                                               0xF000,  0xD000, 0x10000, 0xC000, 0xE000};
    const std::vector<std::uint32_t> before[] = {
        {0, 0x10000, 0, 0x10000, 0, 0x10000, 0, 0x10000, 0, 0x10000},
        {0x10000, 0, 0x4000, 0, 0x8000, 0, 0xC000, 0, 0x2000, 0},
    };
    std::vector<std::vector<std::uint8_t>> frames;
    for (const auto& first : before) {
        RenderScene s(80, 36);
        const TextureHandle tile = s.texture(80, 36, std::vector<std::uint8_t>(80 * 36, lit_grey(31)));
        s.renderer().draw_multi_light(tile, 0, 0, first);
        s.renderer().draw_multi_light(tile, 0, 0, bright);
        frames.push_back(frame(s));
    }
    EXPECT_EQ(frames[0], frames[1]);
    // The darkest level, 0xC000, is amount 96; a row may overshoot it by one column step (amount
    // 1). Lit greys are ordered by brightness.
    const std::uint8_t darkest = test::scene_palette().lighten(lit_grey(31), 95);
    for (std::size_t i = 0; i < frames[0].size(); ++i) ASSERT_GE(frames[0][i], darkest) << i % 80 << "," << i / 80;
}

TEST(DrawMultiLight, ArtLargerThanTheMapReadsItsNearestEntries) {
    RenderScene s(100, 50);
    const std::vector<std::uint32_t> levels = {lighting::kFullLight, lighting::kFullLight, lighting::kFullLight, lighting::kFullLight, lighting::kFullLight, lighting::kFullLight, lighting::kFullLight, 0x3000, lighting::kFullLight, lighting::kFullLight};
    s.renderer().draw_multi_light(s.texture(100, 50, std::vector<std::uint8_t>(100 * 50, lit_grey(31))), 0, 0,
                                  levels);
    const LightMap& map = s.renderer().light_map();
    const color::Palette& p = test::scene_palette();
    for (std::int32_t y : {20, 30, 49}) {
        const std::int32_t row = std::min(y + 2, LightMap::kLastWrittenRow);
        for (std::int32_t x : {79, 80, 99}) {
            EXPECT_EQ(s.at(x, y), p.lighten(lit_grey(31), map.at(std::min(x, 79), row) >> 9)) << x << "," << y;
        }
    }
    EXPECT_EQ(s.at(99, 30), s.at(79, 30));
}

// Texels are taken eight at a time: runs that are all transparent, all opaque or mixed, cut
// anywhere by the clip and the frame's edges, must all leave the frame alone where the texel is
// transparent and show the lit texel elsewhere.
TEST(LitDrawing, EveryOpaqueTexelIsLitAndEveryTransparentOneKeepsTheFrame) {
    constexpr std::int32_t kW = 37, kH = 3;
    std::vector<std::uint8_t> pixels(kW * kH);
    for (std::int32_t i = 0; i < kW * kH; ++i) {
        // Eight transparent, eight opaque, then a mix, over and over.
        const std::int32_t phase = (i % kW) / 8;
        const bool opaque = phase == 1 || phase == 3 || (phase >= 2 && (i * 7) % 3 != 0);
        pixels[i] = opaque ? lit_grey(1 + static_cast<std::uint32_t>(i) % 31) : 0;
    }
    const std::vector<std::uint32_t> uneven = {lighting::kFullLight, 0, 0x8000, 0x4000, lighting::kFullLight,
                                               0x2000, 0xC000, 0x6000, 0x1000, 0xA000};
    const color::Palette& p = test::scene_palette();
    struct Case {
        std::int32_t x;
        Rect clip;
    };
    const Case cases[] = {{0, {0, 0, 50, 4}}, {3, {0, 0, 50, 4}}, {-5, {0, 0, 50, 4}}, {2, {5, 0, 30, 2}},
                          {7, {1, 1, 44, 4}}, {20, {0, 0, 50, 4}}};
    for (const bool multi : {false, true}) {
        for (const Case& c : cases) {
            RenderScene s(50, 4);
            for (std::int32_t y = 0; y < 4; ++y) {
                for (std::int32_t x = 0; x < 50; ++x) s.renderer().pixels()[y * 50 + x] = unlit_grey((x + y) % 32);
            }
            s.renderer().set_clip_rect(c.clip);
            const TextureHandle t = s.texture(kW, kH, pixels);
            if (multi) {
                s.renderer().draw_multi_light(t, c.x, 1, uneven);
            } else {
                s.renderer().draw_light(t, c.x, 1, 0x9000);
            }
            const LightMap& map = s.renderer().light_map();
            for (std::int32_t y = 0; y < 4; ++y) {
                for (std::int32_t x = 0; x < 50; ++x) {
                    const std::int32_t u = x - c.x, v = y - 1;
                    const bool covered = u >= 0 && u < kW && v >= 0 && v < kH && c.clip.contains({x, y});
                    const std::uint8_t texel = covered ? pixels[v * kW + u] : 0;
                    const std::uint32_t level = multi ? map.at(u, v + 2) : 0x9000;
                    const std::uint8_t expected =
                        texel == 0 ? unlit_grey((x + y) % 32) : p.lighten(texel, lighting::light_amount(level));
                    EXPECT_EQ(s.at(x, y), expected) << (multi ? "multi " : "") << c.x << ": " << x << "," << y;
                }
            }
        }
    }
}

TEST(DrawMultiLightDeathTest, NeedsTenLevels) {
    RenderScene s(4, 4);
    const TextureHandle t = s.texture(1, 1, {1});
    EXPECT_EXIT(s.renderer().draw_multi_light(t, 0, 0, std::vector<std::uint32_t>(4, lighting::kFullLight)),
                testing::ExitedWithCode(101), "light level count is 4, expected 10");
}

TEST(DrawMasked, AllZeroMaskDrawsAsDrawLight) {
    RenderScene a(6, 4), b(6, 4);
    for (RenderScene* s : {&a, &b}) s->fill(lit_grey(12));
    const std::vector<std::uint8_t> sprite = {lit_grey(20), 0, kRed, unlit_grey(9), lit_grey(31), lit_grey(2)};
    a.renderer().draw_masked(a.texture(3, 2, sprite), 1, 1, a.texture(6, 4, std::vector<std::uint8_t>(24, 0)), 0, 0,
                             0x8000);
    b.renderer().draw_light(b.texture(3, 2, sprite), 1, 1, 0x8000);
    EXPECT_EQ(frame(a), frame(b));
}

TEST(DrawMasked, MaskWeightsFadeTheSpriteIntoTheFrame) {
    struct Case {
        const char* name;
        std::uint8_t sprite, background, weight, expected;
    };
    const Case cases[] = {
        // 255 counts as 128: full sprite, and the lightable background lit by 0 adds nothing.
        {"weight 255 over lightable", lit_grey(10), lit_grey(20), 255, lit_grey(10)},
        // An unlit background keeps full strength: 10 + 20.
        {"weight 255 over unlit", lit_grey(10), unlit_grey(20), 255, lit_grey(30)},
        // Two halves of the same colour.
        {"weight 64, same colour", lit_grey(20), lit_grey(20), 64, lit_grey(20)},
        {"weight 32", lit_grey(31), lit_grey(8), 32, lit_grey((31 * 32 >> 7) + (8 * 96 >> 7))},
        // Red lit by 64 is (15, 0, 0); + (31, 10, 0) overflows red by 15: (31, 0, 0) pulled toward white by 15.
        {"channel sum above 31", kRed, kUnlitOrange, 64, kPink},
    };
    for (const Case& c : cases) {
        RenderScene s(3, 1);
        s.fill(c.background);
        s.renderer().draw_masked(s.texture(1, 1, {c.sprite}), 1, 0, s.texture(1, 1, {c.weight}), 1, 0, lighting::kFullLight);
        EXPECT_EQ(s.at(1, 0), c.expected) << c.name;
        EXPECT_EQ(s.at(0, 0), c.background);
    }
}

TEST(DrawMasked, TheMaskAppliesOnlyInsideItsRectangle) {
    RenderScene s(6, 3);
    s.fill(unlit_grey(20));
    // A 2 x 2 mask of full weight at (2, 1) over a 4 x 3 sprite at (1, 0); mask texel (1, 0) is 0.
    s.renderer().draw_masked(s.texture(4, 3, std::vector<std::uint8_t>(12, lit_grey(10))), 1, 0,
                             s.texture(2, 2, {128, 0, 128, 128}), 2, 1, lighting::kFullLight);
    const std::uint8_t faded = lit_grey(30), plain = lit_grey(10), bg = unlit_grey(20);
    const std::vector<std::vector<std::uint8_t>> expected = {
        {bg, plain, plain, plain, plain, bg},
        {bg, plain, faded, plain, plain, bg},
        {bg, plain, faded, faded, plain, bg},
    };
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 6; ++x) EXPECT_EQ(s.at(x, y), expected[y][x]) << x << "," << y;
    }
}

}  // namespace
}  // namespace tessarin::graphics::render
