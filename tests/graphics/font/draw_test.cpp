/*
 * Tests text drawing onto a RenderScene whose renderer shares one texture registry with the fonts
 * built by FontBuilder. Frames are read back as pictures in which '.' is the first colour passed
 * to picture and '#' the second; the outline case shows '?' for another colour. The cases cover
 * glyph placement and advance, alignment, wrapping, coverage blending, outlines and extreme
 * coordinates. They then cover Font::wrap, Renderer::draw_text looking fonts up by key in a shared
 * Fonts, and Fonts insertion and lookup.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "graphics/font/font.hpp"
#include "support/font_builder.hpp"
#include "support/log_capture.hpp"
#include "support/render_scene.hpp"

namespace tessarin::graphics::font {
namespace {

using color::Rgb15;
using test::RenderScene;
using namespace test::scene;
using Picture = std::vector<std::string>;

const Rgb15 kWhite(31, 31, 31);  // lit_grey(31)

// A scene and a font over the same texture registry.
struct TextScene {
    // Declared before scene because members are initialised in declaration order, and the scene's
    // constructor receives this registry.
    util::Shared<render::TextureRegistry> registry = util::make_shared_cell<render::TextureRegistry>();
    RenderScene scene;

    TextScene(std::int32_t width, std::int32_t height) : scene(width, height, registry, std::make_shared<Fonts>()) {}
    Picture picture() const { return scene.picture(lit_grey(0), lit_grey(31)); }
};

// With height 4 and spacing 1, starting at x = 1: 'a' fills columns 1-2 on the bottom rows 3-4 and
// advances 2 + 1 to x = 4. 'b' fills column 4 and advances to 6, 0x90 adds nothing, and the last
// 'a' fills columns 7-8.
TEST(FontDraw, GlyphsStandOnTheLineBottomAndAdvanceByWidthAndSpacing) {
    TextScene t(10, 6);
    const Font font = test::FontBuilder(t.registry, 4, 1).glyph('a', {"##", "##"}).glyph('b', {"#", "#", "#", "#"}).build();
    font.draw(t.scene.renderer(), "ab\x90" "a", 1, 1, kWhite, {});  // 0x90 has no glyph: no room taken
    EXPECT_EQ(t.picture(), (Picture{
                               "..........",
                               "....#.....",
                               "....#.....",
                               ".##.#.##..",
                               ".##.#.##..",
                               "..........",
                           }));
}

// Left starts each line at x = 5 and Right ends each just before it, so "bbb" covers columns 2-4
// and "aa" columns 3-4.
TEST(FontDraw, HorizontalAlignmentPlacesEachLine) {
    struct Case {
        HorzAlign align;
        Picture expected;
    };
    // "bbb" is 3 wide (odd), "aa" 2: centred at x = 5 they start at 5 - 1 = 4.
    const Case cases[] = {
        {HorzAlign::Left, {".....###..", ".....##..."}},
        {HorzAlign::Center, {"....###...", "....##...."}},
        {HorzAlign::Right, {"..###.....", "...##....."}},
    };
    for (const Case& c : cases) {
        TextScene t(10, 2);
        const Font font = test::FontBuilder(t.registry, 1).glyph('a', {"#"}).glyph('b', {"#"}).build();
        DrawOptions options;
        options.horz_align = c.align;
        font.draw(t.scene.renderer(), "bbb\naa", 5, 0, kWhite, options);
        EXPECT_EQ(t.picture(), c.expected) << int(c.align);
    }
}

TEST(FontDraw, VerticalAlignmentMovesTheBlockOfLines) {
    // Three lines (the overflow wraps "a a a"), each advancing 10 + 2: the block is 36 high.
    struct Case {
        VertAlign align;
        std::int32_t y;
        std::vector<std::int32_t> rows;  // the rows the 1 x 1 glyphs land on (line top + 9)
    };
    // Traced for Middle, the block's top is 20 - 36 / 2 = 2, so the glyphs land on rows 2 + 9, 14
    // + 9 and 26 + 9. Bottom puts the top at 40 - 36 = 4.
    const Case cases[] = {
        {VertAlign::Top, 0, {9, 21, 33}},
        {VertAlign::Middle, 20, {11, 23, 35}},
        {VertAlign::Bottom, 40, {13, 25, 37}},
    };
    for (const Case& c : cases) {
        TextScene t(1, 40);
        const Font font = test::FontBuilder(t.registry, 10, 0, 2).glyph('a', {"#"}).build();
        DrawOptions options;
        options.vert_align = c.align;
        // A limit of 1 pixel with word wrap puts each 'a' on a line of its own.
        options.overflow = Overflow{1, true, OverflowMode::Wrap};
        font.draw(t.scene.renderer(), "a a a", 0, c.y, kWhite, options);
        std::vector<std::int32_t> rows;
        for (std::int32_t y = 0; y < 40; ++y) {
            if (t.scene.at(0, y) == lit_grey(31)) rows.push_back(y);
        }
        EXPECT_EQ(rows, c.rows) << int(c.align);
    }
}

// The glyph '3' covers 3 of 7 parts of its pixel. Over the frame's grey 14 the result is (93 + 56)
// / 7 = 21. With bg_color set, pixel 1 blends over black instead of the grey it holds, giving 93 /
// 7 = 13.
TEST(FontDraw, CoverageBlendsOverTheFrameOrTheBackgroundColour) {
    TextScene t(2, 1);
    const Font font = test::FontBuilder(t.registry, 1).glyph('a', {"3"}).build();
    t.scene.fill(lit_grey(14));
    DrawOptions options;
    font.draw(t.scene.renderer(), "a", 0, 0, kWhite, options);
    EXPECT_EQ(t.scene.at(0, 0), lit_grey((31 * 3 + 14 * 4) / 7));
    options.bg_color = Rgb15(0, 0, 0);
    font.draw(t.scene.renderer(), "a", 1, 0, kWhite, options);
    EXPECT_EQ(t.scene.at(1, 0), lit_grey(31 * 3 / 7));
}

// Each glyph gets a one-pixel outline above, below, left and right of it. With spacing 1 the
// glyphs sit at x = 2 and x = 4, and their outlines meet at column 3.
TEST(FontDraw, OutlinedGlyphsGetAnOutlineEach) {
    TextScene t(7, 3);
    const Font font = test::FontBuilder(t.registry, 1, 1).glyph('a', {"#"}).build();
    DrawOptions options;
    options.outline = render::OutlineColor{render::OutlineColor::Solid{Rgb15(31, 0, 0)}};
    font.draw(t.scene.renderer(), "aa", 2, 1, kWhite, options);
    // '#' is the outline's red, '?' the glyphs' white.
    EXPECT_EQ(t.scene.picture(lit_grey(0), kRed), (Picture{
                                                      "..#.#..",
                                                      ".#?#?#.",
                                                      "..#.#..",
                                                  }));
}

// Spacing and positions at the ends of the int range must not wrap around into the 4 x 4 frame, so
// every draw leaves it blank.
TEST(FontDraw, PositionsFarOutsideTheFrameDrawNothing) {
    TextScene t(4, 4);
    Font font = test::FontBuilder(t.registry, 1).glyph('a', {"#"}).build();
    font.horz_spacing = INT_MAX;
    font.draw(t.scene.renderer(), "aaaa", INT_MAX - 1, 0, kWhite, {});
    font.draw(t.scene.renderer(), "a\na\na", 0, INT_MIN, kWhite, {});
    DrawOptions bottom;
    bottom.vert_align = VertAlign::Bottom;
    font.draw(t.scene.renderer(), "aaaa", INT_MIN, INT_MIN, kWhite, bottom);
    EXPECT_EQ(t.picture(), Picture(4, "...."));
}

// At 48 pixels, "one two" takes 7 * 6 = 42, and adding " three" would pass the limit, so the break
// falls at that space; "three" is then 30 wide and "four" 24.
TEST(FontWrap, CopiesTheLinesWithTheirWidths) {
    const auto registry = util::make_shared_cell<render::TextureRegistry>();
    const Font font = test::FontBuilder(registry, 8, 1).blocks(32, 127, 5, 8).build();  // advance 6
    const std::vector<TextLine> lines = font.wrap("one two three\nfour", Overflow{48, true, OverflowMode::Wrap});
    EXPECT_EQ(lines, (std::vector<TextLine>{{"one two", 42}, {"three", 30}, {"four", 24}}));
    EXPECT_TRUE(font.wrap("", std::nullopt).empty());
}

// Both fonts have id 1, and only the Aaf one is two rows tall, so two drawn rows show that the
// key's kind chose it. Right-aligned at x = 6, "aa" is 2 * (1 + 1) = 4 wide and starts at column
// 2.
TEST(DrawText, DrawsWithTheFontOfTheKey) {
    const auto registry = util::make_shared_cell<render::TextureRegistry>();
    auto fonts = std::make_shared<Fonts>();
    fonts->insert({1, FontKind::Aaf}, test::FontBuilder(registry, 2, 1).glyph('a', {"#", "#"}).build());
    fonts->insert({1, FontKind::Fon}, test::FontBuilder(registry, 1, 1).glyph('a', {"#"}).build());
    RenderScene scene(6, 2, registry, fonts);
    DrawOptions options;
    options.horz_align = HorzAlign::Right;
    scene.renderer().draw_text("aa", 6, 0, {1, FontKind::Aaf}, kWhite, options);
    EXPECT_EQ(scene.picture(lit_grey(0), lit_grey(31)), (Picture{"..#.#.", "..#.#."}));
    // fonts() must return the very Fonts object handed to the scene, not a copy.
    EXPECT_EQ(&scene.renderer().fonts(), fonts.get());
}

// Three draws with the unloaded key leave the frame blank and produce a single warning.
TEST(DrawText, AFontThatIsNotLoadedDrawsNothingAndWarnsOnce) {
    const auto registry = util::make_shared_cell<render::TextureRegistry>();
    auto fonts = std::make_shared<Fonts>();
    fonts->insert({1, FontKind::Fon}, test::FontBuilder(registry, 1).glyph('a', {"#"}).build());
    RenderScene scene(2, 1, registry, fonts);
    test::LogCapture capture("tessarin=warn");
    for (int i = 0; i < 3; ++i) scene.renderer().draw_text("aa", 0, 0, {1, FontKind::Aaf}, kWhite, {});
    EXPECT_EQ(scene.picture(lit_grey(0), lit_grey(31)), Picture{".."});
    EXPECT_EQ(capture.messages(),
              std::vector<std::string>{"FontKey { id: 1, kind: Aaf } is not loaded; its text is not drawn"});
}

// A lookup needs both id and kind to match, and a miss returns null.
TEST(Fonts, LookUpByIdAndKind) {
    const auto registry = util::make_shared_cell<render::TextureRegistry>();
    Fonts fonts;
    fonts.insert({3, FontKind::Fon}, test::FontBuilder(registry, 7).build());
    ASSERT_NE(fonts.get({3, FontKind::Fon}), nullptr);
    EXPECT_EQ(fonts.get({3, FontKind::Fon})->height, 7);
    EXPECT_EQ(fonts.get({3, FontKind::Aaf}), nullptr);
    EXPECT_EQ(fonts.get({4, FontKind::Fon}), nullptr);
}

// The braces are escaped because EXPECT_EXIT matches its message as a regular expression.
TEST(FontsDeathTest, AKeyInsertedTwiceIsFatal) {
    const auto registry = util::make_shared_cell<render::TextureRegistry>();
    Fonts fonts;
    fonts.insert({3, FontKind::Fon}, test::FontBuilder(registry, 7).build());
    EXPECT_EXIT(fonts.insert({3, FontKind::Fon}, test::FontBuilder(registry, 7).build()),
                testing::ExitedWithCode(101), "assertion failed: FontKey \\{ id: 3, kind: Fon \\} inserted twice");
}

}  // namespace
}  // namespace tessarin::graphics::font
