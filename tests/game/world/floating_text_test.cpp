/*
 * Checks how floating texts are laid out, where they are drawn and how long they last. The
 * `layout` helper lays a text out in the green `kFont` style with block fonts, and `render`
 * replays one text into a `RecordingRenderer` and returns its text calls. Later tests push
 * laid-out texts into a `FloatingTexts` list and then call `expire` or `remove_for_object` on it.
 * Texts are stamped with their start instant, so expiry is checked against fixed times after
 * `kT0`.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/world/fixture.hpp"
#include "support/recording_renderer.hpp"

namespace tessarin::game::world {
namespace {

using namespace std::chrono_literals;
using graphics::color::Rgb15;

class FloatingTextTest : public testing::Test {
protected:
    // A failed layout is reported through EXPECT_TRUE and replaced by a default FloatingText, so
    // the calling test keeps running.
    FloatingText layout(std::string_view text, std::optional<Rgb15> outline = std::nullopt,
                        std::optional<Handle> obj = std::nullopt, Instant at = kT0) {
        auto laid = FloatingText::layout(obj, text, {outline, kFont, Rgb15(0, 31, 0)}, *fonts, at);
        EXPECT_TRUE(laid.has_value());
        return laid.value_or(FloatingText{});
    }
    // The default clip is the 640 x 380 view. The calls come back in drawing order, one per line.
    std::vector<test::TextCall> render(const FloatingText& t, Point anchor, Rect clip = {0, 0, 640, 380}) {
        test::RecordingRenderer r(fonts);
        t.render(anchor, clip, r);
        return r.texts();
    }

    // Declared before `fonts` so that it is initialised first, since members are built in
    // declaration order and the fonts are made on top of this registry.
    util::Shared<graphics::render::TextureRegistry> textures = util::make_shared_cell<graphics::render::TextureRegistry>();
    graphics::font::SharedFonts fonts = block_fonts(textures);
};

TEST_F(FloatingTextTest, LayoutWrapsAt200PixelsAndMeasuresTheBlock) {
    // Words of 50 pixels, spaces of 1 (a byte without glyph advances by the spacing): the fourth
    // word would end at 203, so the line breaks before it.
    const FloatingText t = layout("abcdefghij abcdefghij abcdefghij abcdefghij ab");
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[0].bytes, "abcdefghij abcdefghij abcdefghij");
    EXPECT_EQ(t.lines[1].bytes, "abcdefghij ab");
    // The block is as wide as its widest line, here the first.
    EXPECT_EQ(t.width, t.lines[0].width);
    EXPECT_EQ(t.line_height, 7);
    // Two lines of 7 pixels each.
    EXPECT_EQ(t.height, 14);
    EXPECT_EQ(t.start, kT0);

    const FloatingText outlined = layout("abcd", Rgb15(31, 0, 0));
    // An outline adds one pixel on every side: "abcd" is 4 x 5 = 20 wide and 7 high.
    EXPECT_EQ(outlined.width, 20 + 2);
    EXPECT_EQ(outlined.height, 7 + 2);
    // This font is not among the loaded block fonts, so no layout is returned.
    EXPECT_FALSE(FloatingText::layout(std::nullopt, "ab", {std::nullopt, {1, graphics::font::FontKind::Fon}, {}},
                                      *fonts, kT0));
}

TEST_F(FloatingTextTest, LinesAreCentredOnTopOfTheAnchor) {
    // The block is 20 x 14. Anchored at (100, 100), it starts at (100 - 10, 100 - 14) = (90, 86),
    // and the second line "ab" starts at (100 - 5, 86 + 7).
    const FloatingText t = layout("abcd\nab");
    const auto calls = render(t, {100, 100});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].pos, (Point{90, 86}));
    EXPECT_EQ(calls[1].pos, (Point{95, 93}));  // the shorter line centred under the wider
    EXPECT_EQ(calls[1].text, "ab");
    EXPECT_EQ(calls[0].font, kFont);
    EXPECT_EQ(calls[0].color, Rgb15(0, 31, 0));
    // Every position is worked out by the text itself, so the calls ask for plain left and top
    // alignment with no background, overflow or outline.
    const graphics::font::DrawOptions& o = calls[0].options;
    EXPECT_EQ(o.horz_align, graphics::font::HorzAlign::Left);
    EXPECT_EQ(o.vert_align, graphics::font::VertAlign::Top);
    EXPECT_FALSE(o.bg_color || o.overflow || o.outline);

    const auto outlined = render(layout("abcd", Rgb15(31, 0, 0)), {100, 100});
    ASSERT_EQ(outlined.size(), 1u);
    EXPECT_EQ(outlined[0].pos, (Point{90, 91}));  // 22 x 9: from (89, 91), the line 1 in
    // The outline colour reaches the renderer as a Solid outline kind.
    const auto* solid = std::get_if<graphics::render::OutlineColor::Solid>(&outlined[0].options.outline.value().kind);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->color, Rgb15(31, 0, 0));
}

TEST_F(FloatingTextTest, NearTheViewsEdgesTextsMoveInwardByAtMostHalfTheirWidthOrTheirHeight) {
    // "abcd" is 20 x 7.
    const FloatingText t = layout("abcd");
    // `at` is the expected top left of the 20 x 7 block. Before any move it is the anchor minus
    // (10, 7).
    struct Case {
        const char* what;
        Point anchor;
        Rect clip;
        Point at;
    };
    // A worked case: near the left, anchor x 4 gives x -6, which is moved in by 6 to reach 0.
    // Beyond the left, x -40 could only move by half the width, 10, and ends at -30. Near the top,
    // y -4 moves by 4 to 0, and above the top, y -27 moves by the full height, 7. In the small
    // view, (2, 15) moves in to (10, 20).
    const Case cases[] = {
        {"inside", {100, 100}, {0, 0, 640, 380}, {90, 93}},
        {"near the left", {4, 100}, {0, 0, 640, 380}, {0, 93}},
        {"beyond the left", {-30, 100}, {0, 0, 640, 380}, {-30, 93}},
        {"near the right", {636, 100}, {0, 0, 640, 380}, {620, 93}},
        {"beyond the right", {700, 100}, {0, 0, 640, 380}, {680, 93}},
        {"near the top", {100, 3}, {0, 0, 640, 380}, {90, 0}},
        {"above the top", {100, -20}, {0, 0, 640, 380}, {90, -20}},
        {"below the bottom: not moved", {100, 400}, {0, 0, 640, 380}, {90, 393}},
        {"a view away from the corner", {12, 22}, {10, 20, 110, 120}, {10, 20}},
    };
    for (const Case& c : cases) {
        const auto calls = render(t, c.anchor, c.clip);
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].pos, c.at) << c.what;
    }
}

// Lifetime is 3.5 s plus 0.4 s per line. A text is gone once `now` reaches start plus lifetime:
// 3899 ms keeps the first text and 3900 ms removes it.
TEST_F(FloatingTextTest, TextsLastThreeAndAHalfSecondsAndFourTenthsPerLine) {
    FloatingTexts texts;
    texts.push(layout("ab", std::nullopt, Handle{1, 1}));           // one line: 3.9 s
    texts.push(layout("ab\nab\nab", std::nullopt, Handle{2, 1}));   // three lines: 4.7 s
    texts.push(layout("ab", std::nullopt, Handle{3, 1}, kT0 + 1s));  // 3.9 s from T0 + 1 s
    // Lists the object indexes in iteration order. This shows that expiry keeps the order of the
    // texts that remain.
    const auto objects = [&] {
        std::vector<std::uint32_t> out;
        for (const FloatingText& t : texts) out.push_back(t.obj->index);
        return out;
    };
    texts.expire(kT0 + 3899ms);
    EXPECT_EQ(objects(), (std::vector<std::uint32_t>{1, 2, 3}));
    texts.expire(kT0 + 3900ms);
    EXPECT_EQ(objects(), (std::vector<std::uint32_t>{2, 3}));
    texts.expire(kT0 + 4699ms);
    EXPECT_EQ(objects(), (std::vector<std::uint32_t>{2, 3}));
    texts.expire(kT0 + 4700ms);
    EXPECT_EQ(objects(), (std::vector<std::uint32_t>{3}));
    // The third text started 1 s late and ends at 1 + 3.9 = 4.9 s.
    texts.expire(kT0 + 4900ms);
    EXPECT_EQ(texts.size(), 0u);
}

// Matching takes the whole handle, so {1, 1} does not take {1, 2}. Passing nullopt removes only
// the texts that have no object.
TEST_F(FloatingTextTest, RemovingForAnObjectTakesOnlyItsTexts) {
    FloatingTexts texts;
    texts.push(layout("ab", std::nullopt, Handle{1, 1}));
    texts.push(layout("ab"));
    texts.push(layout("ab", std::nullopt, Handle{1, 2}));
    texts.remove_for_object(Handle{1, 1});
    ASSERT_EQ(texts.size(), 2u);
    texts.remove_for_object(std::nullopt);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.begin()->obj, (Handle{1, 2}));
}

}  // namespace
}  // namespace tessarin::game::world
