/*
 * Tests the software renderer's effect draws on small RenderScene frames: alpha coverage, coloured
 * intensities, translucent tints, outlines and scaled blits. one_pixel draws one texel over a 1 by
 * 1 frame filled with a background index and returns the resulting palette index. The outline
 * tests compare clipped draws with unclipped ones, so each clipped pixel must match the whole
 * outline. numbered gives each texel a distinct non-zero index, so scaled draws show which texel
 * lands on which pixel.
 */
#include <gtest/gtest.h>

#include <climits>

#include "graphics/render/software.hpp"
#include "support/render_scene.hpp"

namespace tessarin::graphics::render {
namespace {

using color::Rgb15;
using geometry::Rect;
using test::RenderScene;
using namespace test::scene;

// One texel drawn over a one-pixel frame of `background`.
template <typename Draw>
std::uint8_t one_pixel(std::uint8_t background, std::uint8_t texel, Draw&& draw) {
    RenderScene s(1, 1);
    s.fill(background);
    // The texture and the draw both use the same scene, so the result reads back from it.
    draw(s.renderer(), s.texture(1, 1, {texel}));
    return s.at(0, 0);
}

TEST(DrawAlpha, TexelsAreCoverageLevelsOfTheColour) {
    const Rgb15 colour(28, 28, 28);
    struct Case {
        std::uint8_t texel;
        std::optional<Rgb15> background;
        std::uint8_t expected;
    };
    // The texel is a coverage level out of 7, and 7 or more paints the colour fully. Without a
    // background, the colour blends over the frame: texel 2 over grey 14 gives (56 + 70) / 7 = 18.
    // Given a background, that background replaces the frame: texel 1 over grey 21 gives (28 +
    // 126) / 7 = 22.
    const Case cases[] = {
        {7, std::nullopt, lit_grey(28)},
        {9, std::nullopt, lit_grey(28)},
        {2, std::nullopt, lit_grey((28 * 2 + 14 * 5) / 7)},  // over the frame's grey 14
        {3, Rgb15(0, 0, 0), lit_grey(28 * 3 / 7)},         // the frame does not matter
        {7, Rgb15(0, 0, 0), lit_grey(28)},
        {1, Rgb15(21, 21, 21), lit_grey((28 + 21 * 6) / 7)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(one_pixel(lit_grey(14), c.texel,
                            [&](SoftwareRenderer& r, const TextureHandle& t) { r.draw_alpha(colour, c.background, 0, 0, t); }),
                  c.expected)
            << int(c.texel);
    }
    // Texel 0 leaves the frame untouched even when a background is given.
    EXPECT_EQ(one_pixel(lit_grey(14), 0, [](SoftwareRenderer& r, const TextureHandle& t) {
                  r.draw_alpha(Rgb15(28, 28, 28), Rgb15(0, 0, 0), 0, 0, t);
              }),
              lit_grey(14));
}

TEST(DrawColored, TexelsAreIntensitiesAroundTheColour) {
    struct Case {
        Rgb15 colour;
        std::uint8_t texel, expected;
    };
    const Rgb15 grey20(20, 20, 20), orange(31, 10, 0);
    // Traced values over a grey 8 frame with grey 20: texels 241 and above keep the frame, 240
    // gives (48 + 20) / 7 = 9, and 129 gives the colour. Lower texels first dim the colour (120
    // gives 2540 >> 7 = 19), then brighten it (112 gives 20 + 1 = 21, and 1 gives 20 + 10 = 30).
    const Case cases[] = {
        {grey20, 250, lit_grey(8)},                          // fades out completely
        {grey20, 241, lit_grey(8)},
        {grey20, 240, lit_grey((8 * 6 + 20) / 7)},           // one seventh of the colour
        {grey20, 129, lit_grey(20)},                         // the colour itself
        {grey20, 120, lit_grey(20 * 127 >> 7)},              // 127/128 of it
        {grey20, 112, lit_grey(20 + (11 * 18 >> 7))},        // brightened a little
        {grey20, 1, lit_grey(20 + (11 * 127 >> 7))},         // the brightest
        {orange, 120, kUnlitOrange},                         // not lightable: the colour itself
        {orange, 1, kUnlitOrange},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(one_pixel(lit_grey(8), c.texel,
                            [&](SoftwareRenderer& r, const TextureHandle& t) { r.draw_colored(c.colour, 0, 0, t); }),
                  c.expected)
            << int(c.texel);
    }
}

TEST(DrawTranslucent, TintsByTheTexelsBrightnessThenLights) {
    const Rgb15 tint(28, 28, 28);
    const auto translucent = [&](std::uint8_t texel, std::uint32_t light) {
        return one_pixel(lit_grey(8), texel,
                         [&](SoftwareRenderer& r, const TextureHandle& t) { r.draw_translucent(t, 0, 0, tint, light); });
    };
    const auto luma = [&](std::uint8_t texel, std::uint32_t light) {
        return one_pixel(lit_grey(8), texel, [&](SoftwareRenderer& r, const TextureHandle& t) {
            r.draw_translucent_luma(t, 0, 0, tint, light);
        });
    };
    // The tint's share follows the texel's brightness: white gives all tint, and black keeps the
    // frame.
    EXPECT_EQ(translucent(lit_grey(31), lighting::kFullLight), lit_grey(28));  // white: all tint
    EXPECT_EQ(translucent(unlit_grey(0), lighting::kFullLight), lit_grey(8));  // black: the frame kept
    // Light 0x8000 is half of full light, so the kept grey 8 becomes grey 4.
    EXPECT_EQ(translucent(unlit_grey(0), 0x8000), lit_grey(4)); // ... then lit
    // Pure green weighs 5 * 31 / 40 = 3 here and 6 * 31 / 40 = 4 by luma.
    EXPECT_EQ(translucent(kGreen, lighting::kFullLight), lit_grey((28 * 3 + 8 * 4) / 7));
    // The two weightings differ only in how green is weighed: 3 against 4 sevenths for the tint.
    EXPECT_EQ(luma(kGreen, lighting::kFullLight), lit_grey((28 * 4 + 8 * 3) / 7));
    // With no light, the result is palette entry 0.
    EXPECT_EQ(luma(kGreen, 0), test::scene_palette().table[0]);
}

TEST(DrawTranslucentDeathTest, TooMuchLightOnALightableResultIsFatal) {
    RenderScene s(1, 1);
    const TextureHandle t = s.texture(1, 1, {lit_grey(31)});
    // 0x10200 is just past full light 0x10000.
    EXPECT_EXIT(s.renderer().draw_translucent(t, 0, 0, Rgb15(28, 28, 28), 0x10200), testing::ExitedWithCode(101),
                "assertion failed: amount <= 128");
    // An unlightable result is drawn as it is.
    s.fill(kUnlitOrange);
    // The same light does not trip the assertion when the result is unlightable.
    s.renderer().draw_translucent(t, 0, 0, Rgb15(31, 10, 0), 0x10200);
    EXPECT_EQ(s.at(0, 0), kUnlitOrange);
}

TEST(DrawOutline, OneTexelGetsFourNeighbours) {
    RenderScene s(14, 14);
    s.fill(lit_grey(1));
    // The texel at (10, 10) yields outline pixels only at its four edge neighbours, never at the
    // diagonals.
    s.renderer().draw_outline(s.texture(1, 1, {lit_grey(9)}), 10, 10, {OutlineColor::Solid{Rgb15(5, 5, 5)}});
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            const bool outline = (x == 9 && y == 10) || (x == 11 && y == 10) || (x == 10 && y == 9) ||
                                 (x == 10 && y == 11);
            EXPECT_EQ(s.at(x, y), outline ? lit_grey(5) : lit_grey(1)) << x << "," << y;
        }
    }
}

TEST(DrawOutline, SurroundsTheShapeWithoutDrawingIt) {
    RenderScene s(7, 6);
    s.fill(lit_grey(1));
    s.renderer().draw_outline(s.shape({".#..", "####", ".#.#"}, lit_grey(9)), 1, 1,
                              {OutlineColor::Solid{Rgb15(5, 5, 5)}});
    // The shape is placed at (1, 1). The outline covers the frame pixels that share an edge with a
    // shape pixel, so the shape's own pixels, including the hole at (2, 2), stay '.'.
    EXPECT_EQ(s.picture(lit_grey(1), lit_grey(5)), (std::vector<std::string>{
                                                       "..#....",
                                                       ".#.##..",
                                                       "#....#.",
                                                       ".#.#.#.",
                                                       "..#.#..",
                                                       ".......",
                                                   }));
}

TEST(DrawOutline, PaletteRangeColoursByRow) {
    // A column 8 rows high: step 2, so rows 0-1 use 230, 2-3 231, 4-5 232, 6-7 229.
    RenderScene s(3, 10);
    s.fill(lit_grey(1));
    s.renderer().draw_outline(s.texture(1, 8, std::vector<std::uint8_t>(8, lit_grey(9))), 1, 1,
                              {OutlineColor::PaletteRange{229, 4}});
    const std::uint8_t by_row[8] = {230, 230, 231, 231, 232, 232, 229, 229};
    for (int i = 0; i < 8; ++i) {
        // Both sides of the column get the same colour, since the colour depends on the row alone.
        EXPECT_EQ(s.at(0, 1 + i), by_row[i]) << "row " << i;
        EXPECT_EQ(s.at(2, 1 + i), by_row[i]) << "row " << i;
    }
    EXPECT_EQ(s.at(1, 0), 230);  // above: the colour of row 0
    EXPECT_EQ(s.at(1, 9), 230);  // below: the colour of row 8, (4 + 1) mod 4 = 0 after 229

    // A clip that starts in the middle of a band keeps every row's colour.
    for (const std::int32_t top : {2, 4, 5}) {
        RenderScene clipped(3, 10);
        clipped.fill(lit_grey(1));
        clipped.renderer().set_clip_rect({0, top, 3, 10});
        clipped.renderer().draw_outline(clipped.texture(1, 8, std::vector<std::uint8_t>(8, lit_grey(9))), 1, 1,
                                        {OutlineColor::PaletteRange{229, 4}});
        // The row band is worked out from the whole outline, not from the clip's first row. The
        // outline pixel at y = top belongs to row top - 1.
        for (int i = top - 1; i < 8; ++i) EXPECT_EQ(clipped.at(0, 1 + i), by_row[i]) << "row " << i << " from " << top;
        // The pixel below the column keeps row 8's colour despite the clip.
        EXPECT_EQ(clipped.at(1, 9), 230);
    }
}

TEST(DrawOutline, ThePassDownTheColumnsIsWrittenLast) {
    // Three rows and four colours: step 1, row i uses 229 + (i + 1) mod 4.
    RenderScene s(5, 5);
    s.fill(lit_grey(1));
    s.renderer().draw_outline(s.shape({".#.", "###", ".#."}, lit_grey(9)), 1, 1, {OutlineColor::PaletteRange{229, 4}});
    const std::uint8_t g = lit_grey(1);
    const std::vector<std::vector<std::uint8_t>> expected = {
        {g, g, 230, g, g},          // above the middle column: row 0
        {g, 231, g, 231, g},        // the row pass wrote 230, the column pass row 1's colour
        {231, g, g, g, 231},
        {g, 232, g, 232, g},        // row 2 from both passes
        {g, g, 229, g, g},          // below the middle column: row 3
    };
    // The middle row keeps what the column pass wrote, where the two passes disagree.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(s.at(x, y), expected[y][x]) << x << "," << y;
    }
}

TEST(DrawOutline, TranslucentBlendsOverTheFrameByTheBaseBrightness) {
    RenderScene s(3, 1);
    s.fill(lit_grey(8));
    // Base grey 20 weighs (3 + 6 + 1) * 20 / 40 = 5: five sevenths of grey 28 over grey 8.
    s.renderer().draw_outline(s.texture(1, 1, {lit_grey(9)}), 1, 0,
                              {OutlineColor::Translucent{Rgb15(28, 28, 28), Rgb15(20, 20, 20)}});
    EXPECT_EQ(s.at(0, 0), lit_grey((28 * 5 + 8 * 2) / 7));
    // The shape's own pixel is left as the frame.
    EXPECT_EQ(s.at(1, 0), lit_grey(8));
}

TEST(DrawOutline, OnlyPixelsOfTheWholeOutlineInsideTheClipAreDrawn) {
    RenderScene s(6, 5);
    s.fill(lit_grey(1));
    s.renderer().set_clip_rect({0, 0, 3, 5});
    // The clip keeps x below 3. The outline's left side and the left two pixels of its top and
    // bottom rows survive, and the shape's pixels are not drawn.
    s.renderer().draw_outline(s.shape({"###", "###", "###"}, lit_grey(9)), 1, 1, {OutlineColor::Solid{Rgb15(5, 5, 5)}});
    EXPECT_EQ(s.picture(lit_grey(1), lit_grey(5)), (std::vector<std::string>{
                                                       ".##...",
                                                       "#.....",
                                                       "#.....",
                                                       "#.....",
                                                       ".##...",
                                                   }));
    // Far off screen nothing is written and nothing fails.
    s.renderer().reset_clip_rect();
    // Coordinates at the int extremes must not wrap into the frame.
    s.renderer().draw_outline(s.shape({"#"}, lit_grey(9)), INT_MAX, INT_MIN, {OutlineColor::Solid{Rgb15(5, 5, 5)}});
    EXPECT_EQ(s.at(5, 4), lit_grey(1));
}

TEST(DrawOutline, AClipKeepsEachPixelOfTheWholeOutline) {
    // Row colours and the pass order show through wherever the clip cuts the rows.
    const std::vector<std::string> shape = {"..#..", ".###.", "#####", ".#.#.", "#...#", "..#.."};
    // The clips cut the rows, miss the top, take the bottom rows, and cover a small inner box.
    const Rect clips[] = {{0, 3, 9, 6}, {0, 0, 9, 2}, {0, 7, 9, 9}, {2, 2, 5, 5}};
    for (const Rect& clip : clips) {
        RenderScene clipped(9, 9), whole(9, 9);
        for (RenderScene* s : {&clipped, &whole}) s->fill(lit_grey(1));
        clipped.renderer().set_clip_rect(clip);
        for (RenderScene* s : {&clipped, &whole}) {
            s->renderer().draw_outline(s->shape(shape, lit_grey(9)), 2, 1, {OutlineColor::PaletteRange{229, 4}});
        }
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                // Inside the clip each pixel matches the unclipped draw, and outside it the frame
                // is left as filled.
                EXPECT_EQ(clipped.at(x, y), clip.contains({x, y}) ? whole.at(x, y) : lit_grey(1))
                    << x << "," << y << " in " << clip.top << ".." << clip.bottom;
            }
        }
    }
}

TEST(DrawOutlineDeathTest, APaletteRangeMustNotWrap) {
    RenderScene s(2, 2);
    const TextureHandle t = s.texture(1, 1, {1});
    // Both 250 + 6, which runs past the last 8-bit index 255, and a zero length fail this check.
    EXPECT_EXIT(s.renderer().draw_outline(t, 0, 0, {OutlineColor::PaletteRange{250, 6}}),
                testing::ExitedWithCode(101), "assertion failed: start \\+ len > start");
    EXPECT_EXIT(s.renderer().draw_outline(t, 0, 0, {OutlineColor::PaletteRange{229, 0}}),
                testing::ExitedWithCode(101), "assertion failed: start \\+ len > start");
}

// A 10 x 10 texture whose texel (u, v) is 1 + v * 10 + u (unlit, drawn unchanged).
std::vector<std::uint8_t> numbered() {
    std::vector<std::uint8_t> pixels(100);
    // Starting at 1 keeps every texel distinct from the 0 that the scaled tests fill the frame
    // with.
    for (int i = 0; i < 100; ++i) pixels[i] = static_cast<std::uint8_t>(1 + i);
    return pixels;
}

TEST(DrawScaled, StretchesAndShrinksByFixedPointSteps) {
    RenderScene s(24, 24);
    const TextureHandle t = s.texture(10, 10, numbered());
    // A 20 by 20 destination doubles the texture, so pixel (x, y) takes texel (x / 2, y / 2).
    s.renderer().draw_scaled(t, {2, 3, 22, 23});
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) ASSERT_EQ(s.at(2 + x, 3 + y), 1 + (y / 2) * 10 + x / 2) << x << "," << y;
    }
    s.fill(0);
    // Shrinking to 5 by 5 takes every second texel: pixel (x, y) shows texel (2x, 2y).
    s.renderer().draw_scaled(t, {0, 0, 5, 5});
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(s.at(x, y), 1 + (2 * y) * 10 + 2 * x);
    }
    // The destination's right edge is exclusive.
    EXPECT_EQ(s.at(5, 0), 0);
}

TEST(DrawScaled, ClippingKeepsTheTexelsOfEachPixel) {
    RenderScene clipped(24, 24), whole(24, 24);
    // The clip keeps x >= 6 and y < 9 of a draw that starts at x = 1.
    clipped.renderer().set_clip_rect({6, 0, 24, 9});
    clipped.renderer().draw_scaled(clipped.texture(10, 10, numbered()), {1, 2, 14, 19});
    whole.renderer().draw_scaled(whole.texture(10, 10, numbered()), {1, 2, 14, 19});
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // A clipped pixel shows the same texel the unclipped draw put there, so clipping does
            // not shift the texture.
            EXPECT_EQ(clipped.at(x, y), x >= 6 && y < 9 ? whole.at(x, y) : 0) << x << "," << y;
        }
    }
}

TEST(DrawScaled, EmptyOrHugeDestinationsAreSafe) {
    RenderScene s(8, 8);
    const TextureHandle t = s.texture(10, 10, numbered());
    s.renderer().draw_scaled(t, {2, 2, 2, 6});  // no width
    s.renderer().draw_scaled(t, {6, 6, 2, 2});  // inverted
    // A 0 by 0 texture draws nothing.
    s.renderer().draw_scaled(s.texture(0, 0, {}), {0, 0, 8, 8});
    // Every pixel still reads 0, the frame's initial index.
    EXPECT_EQ(s.picture(0, 1), std::vector<std::string>(8, "........"));
    // A destination 2^32 - 1 wide: the 16.16 step rounds down to 0, so every pixel shows the
    // first column; nothing overflows.
    s.renderer().draw_scaled(t, {INT_MIN, 0, INT_MAX, 10});
    EXPECT_EQ(s.at(0, 0), 1);
    EXPECT_EQ(s.at(7, 7), 1 + 7 * 10);
}

}  // namespace
}  // namespace tessarin::graphics::render
