/*
 * Tests the FON and AAF font readers and the loader that scans numbered font files. Each reader
 * takes a file's bytes and a shared texture registry. It registers one texture per glyph and
 * returns a Font that holds those handles with the glyph sizes, the font's height and its spacing,
 * or it returns an io::Error. The tests build files with writer helpers and read the glyph
 * textures back through the registry as rows of digits. Broken inputs must fail with an exact
 * error kind and message and leave the registry empty, and load_fonts is checked for which numbers
 * it tries, what it keeps and what it logs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "asset/font/font.hpp"
#include "support/font_writer.hpp"
#include "support/log_capture.hpp"
#include "support/resource_dir.hpp"

namespace tessarin::asset::font {
namespace {

using graphics::font::Font;
using graphics::font::FontKey;
using graphics::font::FontKind;
using graphics::render::TextureHandle;
using graphics::render::TextureRegistry;
using Rows = std::vector<std::string>;

// A texture's texels as rows of digits.
Rows texels(const util::Shared<TextureRegistry>& registry, const TextureHandle& handle) {
    // Looks the texture up by the handle's key. Each texel value becomes one digit, so the rows
    // only read right for values 0 to 9.
    const auto& t = registry->borrow()->get(handle.key());
    Rows rows;
    for (std::int32_t y = 0; y < t.height; ++y) {
        std::string row;
        // Texels are stored row-major, so row y starts at index y * width.
        for (std::int32_t x = 0; x < t.width; ++x) row += char('0' + t.pixels[y * t.width + x]);
        rows.push_back(row);
    }
    return rows;
}

// One broken input: a function that builds its bytes, and the exact error kind and message
// expected for it.
struct ErrorCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> file;
    io::ErrorKind kind;
    std::string message;
};

// Every case fails with its error and leaves no texture behind.
template <typename Read>
void expect_errors(const std::vector<ErrorCase>& cases, Read read) {
    for (const ErrorCase& c : cases) {
        // Each case gets a fresh registry, so the size check below sees only what this case's read
        // left behind.
        const auto registry = util::make_shared_cell<TextureRegistry>();
        const io::Result<Font> font = read(c.file(), registry);
        ASSERT_FALSE(font) << c.name;
        EXPECT_EQ(font.error(), (io::Error{c.kind, c.message})) << c.name;
        // A failed read must not keep any texture it registered before it reached the error.
        EXPECT_EQ(registry->borrow()->size(), 0u) << c.name;
    }
}

// Two glyphs, 3 and 2 columns wide and two rows high. The broken-file cases start from this font
// and change or cut it.
test::FonWriter two_glyph_fon() {
    test::FonWriter w;
    w.height = 2;
    w.spacing = 1;
    w.glyph({"#.#", ".#."}).glyph({"##", "#."});
    return w;
}

TEST(ReadFon, GlyphsAreBitsMostSignificantFirst) {
    test::FonWriter w;
    w.height = 2;
    w.spacing = -2;
    // Nine columns take two bytes per row; the bits past the width in the second byte are noise.
    w.glyph({"#.......#", ".#......."});
    // Bytes 1 and 3 are the second byte of each row. Column 8 uses only that byte's top bit
    // (0x80), so setting the low seven bits must not show up in glyph 0.
    w.bitmap[1] |= 0x7F;
    w.bitmap[3] |= 0x7F;
    // Width 3 at offset 0 takes one byte per row. Row 0 is byte 0 (0x80, giving "700") and row 1
    // is byte 1 (0x80 | 0x7F = 0xFF, giving "777").
    w.glyphs.push_back({3, 0});  // shares the first glyph's bytes, one byte per row
    // A glyph of width 0 still gets a texture with the font's height: two empty rows.
    w.glyphs.push_back({0, 0});
    const auto registry = util::make_shared_cell<TextureRegistry>();
    const io::Result<Font> font = read_fon(w.bytes(), registry);
    ASSERT_TRUE(font) << font.error().message;
    EXPECT_EQ(font->height, 2);
    EXPECT_EQ(font->horz_spacing, -2);
    // The reader gives FON fonts a vertical spacing of 0.
    EXPECT_EQ(font->vert_spacing, 0);
    ASSERT_EQ(font->glyphs.size(), 3u);
    // A set bit becomes texel 7 and a clear bit becomes 0.
    EXPECT_EQ(texels(registry, font->glyphs[0].texture), (Rows{"700000007", "070000000"}));
    EXPECT_EQ(texels(registry, font->glyphs[1].texture), (Rows{"700", "777"}));
    EXPECT_EQ(texels(registry, font->glyphs[2].texture), (Rows{"", ""}));
    EXPECT_EQ(font->glyphs[0].width, 9);
    EXPECT_EQ(font->glyphs[1].width, 3);
    EXPECT_EQ(font->glyphs[1].height, 2);
}

TEST(ReadFon, TakesUpTo256Glyphs) {
    test::FonWriter w;
    w.height = 1;
    for (int i = 0; i < 256; ++i) w.glyph({"#"});
    const auto registry = util::make_shared_cell<TextureRegistry>();
    const io::Result<Font> font = read_fon(w.bytes(), registry);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->glyphs.size(), 256u);

    // One more glyph makes 257. The reader refuses that count as invalid data instead of reading
    // past the table.
    w.glyph({"#"});
    expect_errors({{"257 glyphs", [&] { return w.bytes(); }, io::ErrorKind::InvalidData,
                    "invalid glyph_count in FON file"}},
                  read_fon);
}

// Empty glyphs cost nothing, whatever the height says.
TEST(ReadFon, EmptyGlyphsOfAnyHeightAreReadAtOnce) {
    test::FonWriter w;
    // This is the largest int32 height. With every glyph 0 columns wide, no row needs a bitmap
    // byte, so the read must succeed without data or work that grows with the height.
    w.height = 0x7FFFFFFF;
    w.glyphs.assign(256, {0, 0});
    const auto registry = util::make_shared_cell<TextureRegistry>();
    const io::Result<Font> font = read_fon(w.bytes(), registry);
    ASSERT_TRUE(font) << font.error().message;
    ASSERT_EQ(font->glyphs.size(), 256u);
    EXPECT_EQ(font->glyphs[255].width, 0);
    EXPECT_EQ(font->glyphs[255].height, 0x7FFFFFFF);
}

TEST(ReadFon, BrokenFilesFail) {
    // Builds a case from the two-glyph font with one field changed.
    const auto fon = [](std::function<void(test::FonWriter&)> change) {
        return [change] {
            test::FonWriter w = two_glyph_fon();
            change(w);
            return w.bytes();
        };
    };
    // Builds a case from the two-glyph font's bytes cut to len.
    const auto cut = [](std::size_t len) {
        return [len] {
            std::vector<std::uint8_t> b = two_glyph_fon().bytes();
            b.resize(len);
            return b;
        };
    };
    const std::size_t full = two_glyph_fon().bytes().size();
    // Every cut, and any offset or glyph count that points past the data, gives UnexpectedEof. A
    // glyph size is checked as width x height and reported in that order, e.g. "-8 x 2". A product
    // of 2^31 texels (0x40000000 x 2) is InvalidData, while 2^31 - 1 (0x7FFFFFFF x 1) passes that
    // check and fails only because the file lacks the bytes for its bitmap.
    expect_errors(
        {
            {"empty", [] { return std::vector<std::uint8_t>{}; }, io::ErrorKind::UnexpectedEof, "unexpected end of file"},
            {"header cut", cut(19), io::ErrorKind::UnexpectedEof, "unexpected end of file"},
            {"table cut", cut(20 + 12), io::ErrorKind::UnexpectedEof, "unexpected end of file"},
            {"bitmap one byte short", cut(full - 1), io::ErrorKind::UnexpectedEof, "unexpected end of file"},
            {"offset past the data", fon([](auto& w) { w.glyphs[1].offset = 0xFFFFFFFF; }),
             io::ErrorKind::UnexpectedEof, "unexpected end of file"},
            {"more glyphs than the table holds", fon([](auto& w) { w.glyph_count = 3; }),
             io::ErrorKind::UnexpectedEof, "unexpected end of file"},
            {"negative height", fon([](auto& w) { w.height = -1; }), io::ErrorKind::InvalidData,
             "invalid height in FON file: -1"},
            {"negative width", fon([](auto& w) { w.glyphs[1].width = -8; }), io::ErrorKind::InvalidData,
             "invalid glyph size in FON file: -8 x 2"},
            // 2^31 texels: refused before the bitmap size is even looked at.
            {"too many texels", fon([](auto& w) { w.glyphs[0].width = 0x40000000; }),
             io::ErrorKind::InvalidData, "invalid glyph size in FON file: 1073741824 x 2"},
            // 2^31 - 1 texels that the file would need 256 MB for.
            {"huge glyph", fon([](auto& w) { w.height = 1; w.glyphs[0].width = 0x7FFFFFFF; }),
             io::ErrorKind::UnexpectedEof, "unexpected end of file"},
        },
        read_fon);
}

TEST(ReadAaf, GlyphsAreCoverageBytesInTableOrder) {
    test::AafWriter w;
    w.line_height = 12;
    w.horz_spacing = 2;
    w.space_width = 5;
    w.vert_spacing = -1;  // 0xFFFF
    // Glyphs are indexed by character code in a 256-entry list, so ' ', 'A' and 255 land at those
    // indices. Codes that are never drawn read as width 0, as 'B' shows below.
    w.glyph(' ', {"123"}).glyph('A', {"19", "0."}).glyph(255, {"7"});
    const auto registry = util::make_shared_cell<TextureRegistry>();
    const io::Result<Font> font = read_aaf(w.bytes(), registry);
    ASSERT_TRUE(font) << font.error().message;
    EXPECT_EQ(font->height, 12);
    EXPECT_EQ(font->horz_spacing, 2);
    // The 16-bit field 0xFFFF reads back as signed -1.
    EXPECT_EQ(font->vert_spacing, -1);
    ASSERT_EQ(font->glyphs.size(), 256u);
    // The space advances by the header's space width; its texture keeps the table's.
    EXPECT_EQ(font->glyphs[' '].width, 5);
    EXPECT_EQ(texels(registry, font->glyphs[' '].texture), Rows{"123"});
    EXPECT_EQ(font->glyphs['A'].width, 2);
    EXPECT_EQ(font->glyphs['A'].height, 2);
    // The '.' in the written second row reads back as coverage 0.
    EXPECT_EQ(texels(registry, font->glyphs['A'].texture), (Rows{"19", "00"}));
    EXPECT_EQ(texels(registry, font->glyphs[255].texture), Rows{"7"});
    EXPECT_EQ(font->glyphs['B'].width, 0);
}

TEST(ReadAaf, BrokenFilesFail) {
    // Builds a case from a one-glyph AAF file ('A', 2 x 2) with one field changed.
    const auto aaf = [](std::function<void(test::AafWriter&)> change) {
        return [change] {
            test::AafWriter w;
            w.glyph('A', {"12", "34"});
            change(w);
            return w.bytes();
        };
    };
    // Two bytes are too short even for the magic, and a wrong magic is InvalidData. Size errors
    // give width then height: glyph 7 was never drawn, so its height is 0 and its message ends "-1
    // x 0".
    expect_errors(
        {
            {"short", [] { return std::vector<std::uint8_t>{'A', 'A'}; }, io::ErrorKind::UnexpectedEof,
             "unexpected end of file"},
            {"magic", aaf([](auto& w) { w.magic = "AAFX"; }), io::ErrorKind::InvalidData, "no AAFF magic bytes found"},
            {"negative width", aaf([](auto& w) { w.glyphs[7].width = -1; }), io::ErrorKind::InvalidData,
             "invalid glyph size in AAF file: -1 x 0"},
            {"negative height", aaf([](auto& w) { w.glyphs['A'].height = -2; }), io::ErrorKind::InvalidData,
             "invalid glyph size in AAF file: 2 x -2"},
            {"pixels one byte short", aaf([](auto& w) { w.glyphs['A'].pixels.pop_back(); }),
             io::ErrorKind::UnexpectedEof, "unexpected end of file"},
            // 256 glyphs of 32767 x 32767 claim 256 GiB; nothing is allocated for them.
            {"huge glyphs",
             aaf([](auto& w) {
                 // Every entry, drawn or not, claims 32767 x 32767. The read must fail at the end
                 // of the data instead of reserving that memory up front.
                 for (auto& g : w.glyphs) g.width = g.height = 0x7FFF;
             }),
             io::ErrorKind::UnexpectedEof, "unexpected end of file"},
        },
        read_aaf);
}

TEST(LoadFonts, LoadsWhatIsThereAndSkipsTheRest) {
    test::AafWriter aaf;
    aaf.line_height = 9;
    aaf.glyph('x', {"7"});
    test::FonWriter broken = two_glyph_fon();
    // 300 is over the 256-glyph limit, so font2.fon fails to read.
    broken.glyph_count = 300;
    test::ResourceDir dir;
    dir.data_file("font1.fon", two_glyph_fon().bytes())
        .data_file("font2.fon", broken.bytes())
        .data_file("font10.fon", two_glyph_fon().bytes())  // past the numbers tried
        .data_file("font0.aaf", aaf.bytes())
        .data_file("font15.aaf", aaf.bytes())
        .data_file("font16.aaf", aaf.bytes());
    const auto registry = util::make_shared_cell<TextureRegistry>();

    test::LogCapture capture("tessarin::asset::font=debug");
    // load_fonts tries font0.fon to font9.fon and then font0.aaf to font15.aaf. That makes 10 + 16
    // = 26 log lines, and it is why font10.fon and font16.aaf are never loaded.
    const graphics::font::Fonts fonts = load_fonts(*dir.file_system(), registry);
    // Kept: font1.fon, font0.aaf and font15.aaf. The broken font2.fon is dropped.
    EXPECT_EQ(fonts.size(), 3u);
    ASSERT_NE(fonts.get({1, FontKind::Fon}), nullptr);
    EXPECT_EQ(fonts.get({1, FontKind::Fon})->glyphs.size(), 2u);
    ASSERT_NE(fonts.get({0, FontKind::Aaf}), nullptr);
    EXPECT_EQ(fonts.get({0, FontKind::Aaf})->height, 9);
    EXPECT_NE(fonts.get({15, FontKind::Aaf}), nullptr);
    // Two textures come from the FON font's two glyphs and 256 from each AAF font, whose glyph
    // list always has 256 entries.
    EXPECT_EQ(registry->borrow()->size(), 2u + 256u + 256u);  // nothing kept of the broken font

    const std::vector<std::string> messages = capture.messages();
    ASSERT_EQ(messages.size(), 26u);
    EXPECT_EQ(messages[0], "couldn't load FON font `font0.fon`: file not found: font0.fon");
    EXPECT_EQ(messages[1], "loaded FON font: font1.fon");
    EXPECT_EQ(messages[2], "couldn't load FON font `font2.fon`: invalid glyph_count in FON file");
    // Index 10 is the first AAF line, after the ten FON attempts.
    EXPECT_EQ(messages[10], "loaded AAF font: font0.aaf");
    EXPECT_EQ(messages[11], "couldn't load AAF font `font1.aaf`: file not found: font1.aaf");
    EXPECT_EQ(messages[25], "loaded AAF font: font15.aaf");
    // Missing files are only debug lines.
    for (const auto& line : capture.lines()) {
        // The read failure of font2.fon is a debug line too. Only successful loads are logged at
        // Info.
        EXPECT_EQ(line.level, line.message.starts_with("loaded") ? log::Level::Info : log::Level::Debug);
    }
}

}  // namespace
}  // namespace tessarin::asset::font
