/*
 * Exercises SoftwareRenderer through a RenderScene whose sink keeps the presented bytes in memory.
 * The tests cover how the window bounds the clip rectangle, clearing, clipping of draws against
 * the clip and the buffer, and how a light level scales only lightable texels. They also check
 * when too much light is fatal, how present turns palette indices into padded RGB rows with colour
 * cycling, and how cleanup frees released textures. Rect values here are left, top, right and
 * bottom.
 */
#include "graphics/render/software.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "support/palette_builder.hpp"
#include "support/render_scene.hpp"

namespace tessarin::graphics::render {
namespace {

using color::Rgb15;
using color::Rgb18;
using test::RenderScene;
using namespace test::scene;
using geometry::Rect;

TEST(SoftwareRenderer, ClipRectIsBoundedByTheWindowAtEachCall) {
    RenderScene s(640, 480);
    SoftwareRenderer& r = s.renderer();
    r.set_clip_rect({-10, -10, 2000, 2000});
    EXPECT_EQ(r.clip_rect(), (Rect{0, 0, 640, 480}));
    // Right 80 is left of left 100, so this clip is empty and neither draw below changes the
    // frame.
    r.set_clip_rect({100, 50, 80, 40});
    EXPECT_EQ(r.clip_rect(), (Rect{100, 50, 80, 40}));
    const TextureHandle t = s.texture(1, 1, {lit_grey(9)});
    s.fill(lit_grey(1));
    r.draw_light(t, 90, 45, lighting::kFullLight);
    r.draw_light(t, 100, 50, lighting::kFullLight);
    EXPECT_EQ(s.picture(lit_grey(1), lit_grey(9))[50][100], '.');

    // The window size is asked again at every call; the back buffer keeps its own.
    s.sink().set_window_size({300, 200});
    r.reset_clip_rect();
    EXPECT_EQ(r.clip_rect(), (Rect{0, 0, 300, 200}));
    r.set_clip_rect({10, 10, 2000, 2000});
    // Right and bottom are cut to the new 300 x 200 window, not to the 640 x 480 buffer.
    EXPECT_EQ(r.clip_rect(), (Rect{10, 10, 300, 200}));
    EXPECT_EQ(r.width(), 640);
}

TEST(SoftwareRenderer, ClearUsesTheTableEntryOfTheColour) {
    RenderScene s(4, 3);
    // Clearing to an Rgb15 writes that colour's palette entry into every pixel: black gives entry
    // 0, and grey (20, 20, 20) gives lit_grey(20).
    s.renderer().clear(Rgb15(0, 0, 0));
    EXPECT_EQ(s.picture(test::scene_palette().table[0], 0), std::vector<std::string>(3, "...."));
    s.renderer().clear(Rgb15(20, 20, 20));
    EXPECT_EQ(s.picture(lit_grey(20), 0), std::vector<std::string>(3, "...."));
}

// Each case draws a 3 x 3 ring on a fresh 6 x 4 scene. At the INT_MIN and INT_MAX positions,
// adding the texture's size overflows 32 bits, and those draws must show nothing.
TEST(SoftwareRenderer, DrawingIsClippedToTheClipRectAndTheBuffer) {
    struct Case {
        const char* name;
        std::int32_t x, y;
        Rect clip;
        std::vector<std::string> expected;
    };
    // A 3 x 3 texture of ink with a transparent centre.
    const Case cases[] = {
        {"inside", 1, 1, {0, 0, 6, 4}, {"......", ".###..", ".#.#..", ".###.."}},
        {"top-left corner", -1, -2, {0, 0, 6, 4}, {"##....", "......", "......", "......"}},
        {"bottom-right corner", 4, 3, {0, 0, 6, 4}, {"......", "......", "......", "....##"}},
        {"cut by the clip", 1, 0, {2, 1, 4, 3}, {"......", "...#..", "..##..", "......"}},
        {"empty clip", 1, 1, {3, 3, 2, 2}, {"......", "......", "......", "......"}},
        {"far left", INT_MIN, 0, {0, 0, 6, 4}, {"......", "......", "......", "......"}},
        {"far right", INT_MAX, INT_MAX, {0, 0, 6, 4}, {"......", "......", "......", "......"}},
        {"just past the right", 6, 0, {0, 0, 6, 4}, {"......", "......", "......", "......"}},
    };
    // Worked case "cut by the clip": the texture at (1, 0) spans columns 1 to 3 and rows 0 to 2,
    // and the clip keeps columns 2 to 3 and rows 1 to 2. Row 1 therefore shows ".#" from texel row
    // "#.#", and row 2 shows "##".
    for (const Case& c : cases) {
        RenderScene s(6, 4);
        const TextureHandle t = s.shape({"###", "#.#", "###"}, lit_grey(9));
        s.fill(lit_grey(1));
        s.renderer().set_clip_rect(c.clip);
        s.renderer().draw_light(t, c.x, c.y, lighting::kFullLight);
        EXPECT_EQ(s.picture(lit_grey(1), lit_grey(9)), c.expected) << c.name;
    }
}

TEST(SoftwareRenderer, AnOffScreenPositionShowsTheTexelsFromTheOffsetOn) {
    RenderScene s(4, 4);
    std::vector<std::uint8_t> pixels;
    for (std::uint8_t i = 1; i <= 64; ++i) pixels.push_back(unlit_grey(i % 32));
    const TextureHandle t = s.texture(8, 8, pixels);
    // At (-5, -5), screen pixel (x, y) shows texel (x + 5, y + 5). Only columns and rows 0 to 2
    // are covered, because texel 7, the last one, lands on 2.
    s.renderer().draw_light(t, -5, -5, lighting::kFullLight);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(s.at(x, y), pixels[(y + 5) * 8 + x + 5]) << x << "," << y;
    }
}

TEST(SoftwareRenderer, DrawLightScalesOnlyLightableTexels) {
    struct Case {
        std::uint32_t light;
        std::uint8_t texel, expected;
    };
    // The amount is the level shifted right by 9. 0x8000 gives 64, half of 128, so lit_grey(20)
    // becomes lit_grey(10). 0x101FF still gives 128, which is full light. Unlit texels such as
    // unlit_grey(20) and kUnlitOrange stay as they are.
    const Case cases[] = {
        {lighting::kFullLight, lit_grey(20), lit_grey(20)},
        {lighting::kFullLight, kRed, kRed},
        {lighting::kFullLight, unlit_grey(20), unlit_grey(20)},
        {0x8000, lit_grey(20), lit_grey(10)},
        {0x8000, kRed, kDarkRed},
        {0x8000, kUnlitOrange, kUnlitOrange},
        {0, lit_grey(20), test::scene_palette().table[0]},
        {0x101FF, lit_grey(20), lit_grey(20)},  // amount 128
    };
    for (const Case& c : cases) {
        RenderScene s(2, 1);
        s.fill(lit_grey(5));
        // The second texel is 0 and transparent, so pixel (1, 0) keeps the fill.
        s.renderer().draw_light(s.texture(2, 1, {c.texel, 0}), 0, 0, c.light);
        EXPECT_EQ(s.at(0, 0), c.expected) << "texel " << int(c.texel) << " at " << c.light;
        EXPECT_EQ(s.at(1, 0), lit_grey(5));
    }
}

TEST(SoftwareRendererDeathTest, TooMuchLightIsFatalOnlyOnLightableTexels) {
    RenderScene s(4, 2);
    // Unlightable texels draw unchanged at any level.
    s.renderer().draw_light(s.texture(2, 1, {unlit_grey(3), kUnlitOrange}), 0, 0, 0x10200);
    EXPECT_EQ(s.at(0, 0), unlit_grey(3));
    EXPECT_EQ(s.at(1, 0), kUnlitOrange);
    const TextureHandle lit = s.texture(2, 1, {unlit_grey(3), lit_grey(3)});
    // 0x10200 shifted right by 9 is 129, one over the limit, and the lightable second texel is
    // drawn, so this exits.
    EXPECT_EXIT(s.renderer().draw_light(lit, 0, 0, 0x10200), testing::ExitedWithCode(101),
                "assertion failed: amount <= 128");
    // An amount that an 8-bit cut would wrap to 0 is still too much.
    EXPECT_EXIT(s.renderer().draw_light(lit, 0, 0, 0x20000), testing::ExitedWithCode(101),
                "assertion failed: amount <= 128");
    // A lightable texel outside the visible area does not count.
    s.renderer().draw_light(lit, 3, 1, 0x10200);
    // Only the first texel, unlit_grey(3), lands in the 4 x 2 frame at (3, 1); the lightable one
    // would fall at column 4.
    EXPECT_EQ(s.at(3, 1), unlit_grey(3));
}

TEST(SoftwareRenderer, PresentWritesPaletteOrCyclingColoursThroughThePitch) {
    const color::Palette palette = test::PaletteBuilder()
                                       .color(1, Rgb18(63, 63, 63))
                                       .color(2, Rgb18(1, 2, 3))
                                       .color(229, Rgb18(5, 5, 5))
                                       .build();
    RenderScene s(3, 2, palette, 7);
    SoftwareRenderer& r = s.renderer();
    r.pixels()[0] = 1;
    r.pixels()[1] = 2;
    r.pixels()[2] = 229;
    r.pixels()[3] = 254;
    // Each Rgb18 channel is written times 4, so (63, 63, 63) gives 252 and (1, 2, 3) gives 4, 8,
    // 12. Pixel index 3 is the first of the second row, so its bytes start one pitch in.
    r.present();
    const std::vector<std::uint8_t>& out = s.sink().bytes();
    const int pitch = s.sink().pitch();
    ASSERT_EQ(pitch, 16);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 9),
              (std::vector<std::uint8_t>{252, 252, 252, 4, 8, 12, 0, 27 * 4, 0}));  // 229 cycles
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + pitch, out.begin() + pitch + 3),
              (std::vector<std::uint8_t>{16, 0, 0}));  // the pulse at 254 starts at (4, 0, 0)
    // Bytes 9 to 15 of the first row lie past its three RGB pixels and stay 0.
    for (int pad = 9; pad < pitch; ++pad) EXPECT_EQ(out[pad], 0) << "padding byte " << pad;
    EXPECT_EQ(s.sink().shown(), 1);

    // Stepping the overlay changes what cycling entry 229 shows on the next present.
    r.update_overlay(std::chrono::steady_clock::time_point{});
    r.present();
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 6, out.begin() + 9),
              (std::vector<std::uint8_t>{40, 128, 24}));  // (10, 32, 6) after the first step
    EXPECT_EQ(s.sink().shown(), 2);
}

TEST(SoftwareRenderer, CleanupFreesReleasedTextures) {
    RenderScene s(2, 2);
    std::optional<TextureHandle> t = s.texture(1, 1, {lit_grey(4)});
    t.reset();
    // The optional holding the second handle is a temporary destroyed at the end of this
    // statement, so that texture is released right after the draw.
    s.renderer().draw_light(*std::make_optional(s.texture(1, 1, {lit_grey(6)})), 0, 0, lighting::kFullLight);
    EXPECT_EQ(s.registry()->borrow()->size(), 2u);  // both queued, both still stored
    s.renderer().cleanup();
    EXPECT_EQ(s.registry()->borrow()->size(), 0u);
}

TEST(SoftwareRendererDeathTest, AnEmptyWindowIsFatal) {
    auto registry = util::make_shared_cell<TextureRegistry>();
    // A sink that reports width 0 trips the constructor's assertion.
    EXPECT_EXIT(SoftwareRenderer(std::make_unique<MemorySink>(0, 10, 0), test::scene_palette(),
                                 color::palette::PaletteOverlay::standard(), registry,
                                 std::make_shared<font::Fonts>()),
                testing::ExitedWithCode(101), "assertion failed: width > 0 && height > 0");
}

}  // namespace
}  // namespace tessarin::graphics::render
