#pragma once

// Writers of the two font file formats. Every field can be set, so a test can also write what
// a broken file holds (too many glyphs, sizes that run past the data, a wrong signature).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessarin::test {

// A coverage level drawn as text, as glyph rows are written here and in `FontBuilder`: '.' is
// 0, a digit its own level, any other character 7.
inline std::uint8_t coverage_level(char c) {
    if (c == '.') return 0;
    return c >= '0' && c <= '9' ? static_cast<std::uint8_t>(c - '0') : 7;
}

// A FON file (little-endian): header, glyph table, bitmap data.
struct FonWriter {
    struct Glyph {
        std::int32_t width = 0;
        std::uint32_t offset = 0;
    };

    std::int32_t height = 0;
    std::int32_t spacing = 0;
    std::vector<Glyph> glyphs;
    std::vector<std::uint8_t> bitmap;
    // Written instead of the number of glyphs when set.
    std::optional<std::uint32_t> glyph_count;

    // Appends a glyph drawn from `height` rows of text ('#' a set bit, anything else a clear
    // one), its bitmap at the end of the bitmap data; the width is the rows' length.
    FonWriter& glyph(const std::vector<std::string>& rows);

    std::vector<std::uint8_t> bytes() const;
};

// An AAF file (big-endian): "AAFF", header, 256 table entries, pixel data in glyph order.
struct AafWriter {
    struct Glyph {
        std::int16_t width = 0;
        std::int16_t height = 0;
        std::vector<std::uint8_t> pixels;  // width x height bytes, row by row
    };

    std::string magic = "AAFF";
    std::int16_t line_height = 0;
    std::int16_t horz_spacing = 0;
    std::int16_t space_width = 0;
    std::int16_t vert_spacing = 0;
    std::array<Glyph, 256> glyphs;

    // Sets the glyph of `byte` from rows of text, each character a `coverage_level`.
    AafWriter& glyph(std::uint8_t byte, const std::vector<std::string>& rows);

    std::vector<std::uint8_t> bytes() const;
};

}  // namespace tessarin::test
