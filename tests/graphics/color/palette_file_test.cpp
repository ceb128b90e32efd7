/*
 * Checks that Palette::read parses a palette file built with a test writer. Colour entries whose
 * channels all fit in six bits keep their colour with flag 1. An entry with any channel above 63
 * reads as black with flag 0. The lookup table comes back byte for byte, bytes past kFileSize are
 * ignored, and a file one byte short fails with UnexpectedEof.
 */
#include <gtest/gtest.h>

#include "graphics/color/palette.hpp"
#include "support/palette_file.hpp"

namespace tessarin::graphics::color {
namespace {

TEST(PaletteFile, KeepsSixBitEntriesAndBlanksTheOthers) {
    test::PaletteFileWriter w;
    // Entry 2 has red 64 and entry 4 has blue 255, both past the six-bit maximum of 63, so both
    // are expected blank; entries 1, 3 and 5 are in range.
    w.entry(1, 63, 63, 63).entry(2, 64, 0, 0).entry(3, 10, 20, 30).entry(4, 0, 0, 255).entry(5, 1, 2, 3);
    for (std::uint32_t c = 0; c < Palette::kTableSize; ++c) {
        // The value is cut to a byte so that neighbouring entries differ; e.g. c = 300 gives 2101,
        // which is stored as 53.
        w.table_entry(static_cast<std::uint16_t>(c), static_cast<std::uint8_t>(c * 7 + (c >> 8)));
    }
    const auto p = Palette::read(w.bytes());
    ASSERT_TRUE(p.has_value()) << p.error().message;

    struct Case {
        std::uint8_t index;
        Rgb18 color;
        std::uint8_t flag;
    };
    // Index 0 is set by no entry() call and expects black with flag 1.
    const Case cases[] = {
        {0, Rgb18(0, 0, 0), 1},    {1, Rgb18(63, 63, 63), 1}, {2, Rgb18(0, 0, 0), 0},
        {3, Rgb18(10, 20, 30), 1}, {4, Rgb18(0, 0, 0), 0},    {5, Rgb18(1, 2, 3), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p->colors[c.index], c.color) << int(c.index);
        EXPECT_EQ(p->flags[c.index], c.flag) << int(c.index);
    }
    for (std::uint32_t c = 0; c < Palette::kTableSize; ++c) {
        ASSERT_EQ(p->table[c], static_cast<std::uint8_t>(c * 7 + (c >> 8))) << c;
    }
}

TEST(PaletteFile, ReadsExactlyTheEntriesAndTable) {
    auto bytes = test::PaletteFileWriter().entry(7, 5, 6, 7).table_entry(32767, 9).bytes();
    ASSERT_EQ(bytes.size(), Palette::kFileSize);

    // Four extra bytes after kFileSize must change no parsed field.
    auto longer = bytes;
    longer.insert(longer.end(), {1, 2, 3, 4});
    const auto a = Palette::read(bytes);
    const auto b = Palette::read(longer);
    ASSERT_TRUE(a.has_value() && b.has_value());
    EXPECT_EQ(a->colors, b->colors);
    EXPECT_EQ(a->flags, b->flags);
    EXPECT_EQ(a->table, b->table);
    EXPECT_EQ(b->table[32767], 9);

    // The input is now kFileSize - 1 bytes long.
    bytes.pop_back();
    const auto short_read = Palette::read(bytes);
    ASSERT_FALSE(short_read.has_value());
    EXPECT_EQ(short_read.error().kind, io::ErrorKind::UnexpectedEof);
}

}  // namespace
}  // namespace tessarin::graphics::color
