#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "graphics/font/font.hpp"
#include "support/font_builder.hpp"

namespace tessarin::graphics::font {
namespace {

using Lines_ = std::vector<std::string>;

// Every byte below 128 advances by one pixel, except 'W' (ten); bytes from 128 have no glyph.
const Font& narrow_font() {
    static const auto registry = util::make_shared_cell<render::TextureRegistry>();
    static const Font font =
        test::FontBuilder(registry, 1).glyph('W', {std::string(10, '#')}).blocks(0, 127, 1, 1).build();
    return font;
}

Lines_ lines_of(std::string_view text, std::optional<Overflow> overflow) {
    Lines lines(narrow_font(), text, overflow);
    Lines_ out;
    while (const auto line = lines.next()) out.emplace_back(*line);
    return out;
}

constexpr auto kWrap = OverflowMode::Wrap;
constexpr auto kTruncate = OverflowMode::Truncate;

TEST(Lines, BreakAtLineEnds) {
    struct Case {
        std::string text;
        Lines_ expected;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n", {"a"}},
        {"a\n\n", {"a", ""}},
        {"a b", {"a b"}},
        {"  a", {"  a"}},      // leading white space stays without wrapping
        {"ab \t\ncd ", {"ab", "cd"}},
        {"   \nx", {" ", "x"}},  // a line of spaces keeps one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines_of(c.text, std::nullopt), c.expected) << testing::PrintToString(c.text);
    }
}

TEST(Lines, BreakAtTheWidthLimit) {
    struct Case {
        std::string text;
        Overflow overflow;
        Lines_ expected;
    };
    const Case cases[] = {
        // The space that "aaa" and its break fit in is consumed.
        {"aaa bbb", {4, true, kWrap}, {"aaa", "bbb"}},
        {"aaa bbb", {5, true, kWrap}, {"aaa", "bbb"}},
        {"aaa bbb", {7, true, kWrap}, {"aaa bbb"}},  // a byte that fits exactly stays
        // Only the bytes before the one that does not fit are searched for a break.
        {"aaa bbb", {3, true, kWrap}, {"aaa", "", "bbb"}},
        {"well-known", {6, true, kWrap}, {"well", "known"}},
        {"a\tb", {2, true, kWrap}, {"a", "b"}},
        // A word longer than the limit is cut before its first byte that does not fit.
        {"abcdefgh", {3, true, kWrap}, {"abc", "def", "gh"}},
        {"abcdefgh", {3, false, kWrap}, {"abc", "def", "gh"}},
        {"aa bbbbbb", {4, true, kWrap}, {"aa", "bbbb", "bb"}},
        // Without word wrap the cut falls anywhere, and leading spaces of later lines stay.
        {"aaa bbb", {5, false, kWrap}, {"aaa b", "bb"}},
        {"abc  de", {3, false, kWrap}, {"abc", "  d", "e"}},
        // With word wrap they go; a line of nothing but spaces becomes empty.
        {"ab   cd", {3, true, kWrap}, {"ab", "", "cd"}},
        {"ab\n  cd", {9, true, kWrap}, {"ab", "cd"}},
        // Truncate drops the rest of the line up to its end.
        {"aaa bbb\nccc", {3, true, kTruncate}, {"aaa", "ccc"}},
        {"aaa bbb\nccc", {4, false, kTruncate}, {"aaa", "ccc"}},
        {"aaa bbb\nccc", {5, false, kTruncate}, {"aaa b", "ccc"}},
        {"aaa bbb\r\n", {5, true, kTruncate}, {"aaa"}},
        {"  aaa", {3, true, kTruncate}, {" "}},
        // Bytes without a glyph take no room.
        {"ab\x80\x80\x80", {2, false, kWrap}, {"ab\x80\x80\x80"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines_of(c.text, c.overflow), c.expected)
            << testing::PrintToString(c.text) << " size " << c.overflow.size << " word_wrap " << c.overflow.word_wrap
            << " mode " << int(c.overflow.mode);
    }
}

// A glyph wider than the limit, or a limit of zero or less, still moves the walk on: the first
// byte of a line stays on it.
TEST(Lines, EveryLineTakesAtLeastItsFirstByte) {
    struct Case {
        std::string text;
        Overflow overflow;
        Lines_ expected;
    };
    const Case cases[] = {
        {"aWb", {4, true, kWrap}, {"a", "W", "b"}},
        {"W\nx", {4, false, kWrap}, {"W", "x"}},
        {"WW", {4, false, kWrap}, {"W", "W"}},
        {"Wa\nb", {4, true, kTruncate}, {"W", "b"}},
        {"abc", {0, true, kWrap}, {"a", "b", "c"}},
        {"ab", {-5, false, kWrap}, {"a", "b"}},
        {"ab\ncd", {0, false, kTruncate}, {"a", "c"}},
        {"a b", {INT_MIN, true, kWrap}, {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines_of(c.text, c.overflow), c.expected)
            << testing::PrintToString(c.text) << " size " << c.overflow.size;
    }
}

TEST(Lines, WidthsCountTheSpacingAfterEveryGlyph) {
    const auto registry = util::make_shared_cell<render::TextureRegistry>();
    // 'a' 3 wide, 'b' 5 wide, spacing 1; 'c' has no glyph.
    const Font font = test::FontBuilder(registry, 4, 1).glyph('a', {"###"}).glyph('b', {"#####"}).build();
    EXPECT_EQ(font.line_width("", std::nullopt), 0);
    EXPECT_EQ(font.line_width("ab", std::nullopt), 3 + 1 + 5 + 1);
    EXPECT_EQ(font.line_width("acb", std::nullopt), 10);
    EXPECT_EQ(font.line_width("a\nbb\nab", std::nullopt), 12);  // the widest line
    EXPECT_EQ(font.line_width("\n\n", std::nullopt), 0);
    // "ab" needs 10; with 9 every glyph goes on a line of its own.
    EXPECT_EQ(font.line_width("abab", Overflow{9, false, kWrap}), 6);
    EXPECT_EQ(font.line_width("abab", Overflow{10, false, kWrap}), 10);
    // The bytes between the glyphs (here the space) have empty glyphs that advance by the spacing.
    EXPECT_EQ(font.wrap("aba b", Overflow{10, true, kWrap}),
              (std::vector<TextLine>{{"ab", 10}, {"a", 4}, {"b", 6}}));
}

TEST(Lines, HugeWidthsFromAFontDoNotOverflow) {
    const auto registry = util::make_shared_cell<render::TextureRegistry>();
    Font font{{}, 1, INT_MAX, 0};
    font.glyphs.push_back({render::new_texture(registry, 0, 0, {}), INT_MAX, 0});
    const std::string zeros(4, '\0');
    EXPECT_EQ(font.line_width(zeros, std::nullopt), INT_MAX);
    Lines lines(font, zeros, Overflow{INT_MAX, false, kWrap});
    int count = 0;
    while (lines.next()) ++count;
    EXPECT_EQ(count, 4);
}

}  // namespace
}  // namespace tessarin::graphics::font
