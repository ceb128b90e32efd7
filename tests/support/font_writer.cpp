/*
 * Serialises the two font formats from their public fields. `FonWriter::glyph` packs text rows
 * into a 1-bit bitmap and records each glyph's width and bitmap offset; `bytes` then writes the
 * header, the table and the bitmap. `AafWriter::glyph` fills a byte's slot with coverage levels,
 * and `bytes` derives each glyph's pixel offset from the glyph order.
 */
#include "support/font_writer.hpp"

#include <stdexcept>

#include "support/byte_writer.hpp"

namespace tessarin::test {

FonWriter& FonWriter::glyph(const std::vector<std::string>& rows) {
    if (rows.size() != static_cast<std::size_t>(height)) throw std::invalid_argument("FON glyph needs height rows");
    const std::size_t width = rows.empty() ? 0 : rows[0].size();
    // The offset is the bitmap size before this glyph's rows are appended, which is where its rows
    // start.
    glyphs.push_back({static_cast<std::int32_t>(width), static_cast<std::uint32_t>(bitmap.size())});
    for (const std::string& row : rows) {
        if (row.size() != width) throw std::invalid_argument("FON glyph rows differ in length");
        // Each row is padded to whole bytes, most significant bit first: width 10 takes 2 bytes,
        // and x = 9 sets 0x40 of the second byte.
        std::vector<std::uint8_t> bytes((width + 7) / 8);
        for (std::size_t x = 0; x < width; ++x) {
            if (row[x] == '#') bytes[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        bitmap.insert(bitmap.end(), bytes.begin(), bytes.end());
    }
    return *this;
}

std::vector<std::uint8_t> FonWriter::bytes() const {
    ByteWriter w;
    w.u32_le(glyph_count.value_or(static_cast<std::uint32_t>(glyphs.size())));
    // After the count come the height, the spacing and two zero 32-bit fields.
    w.i32_le(height).i32_le(spacing).u32_le(0).u32_le(0);
    for (const Glyph& g : glyphs) w.i32_le(g.width).u32_le(g.offset);
    w.bytes(bitmap);
    return w.take();
}

AafWriter& AafWriter::glyph(std::uint8_t byte, const std::vector<std::string>& rows) {
    Glyph& g = glyphs[byte];
    g.height = static_cast<std::int16_t>(rows.size());
    g.width = static_cast<std::int16_t>(rows.empty() ? 0 : rows[0].size());
    g.pixels.clear();
    for (const std::string& row : rows) {
        if (row.size() != static_cast<std::size_t>(g.width)) throw std::invalid_argument("AAF glyph rows differ in length");
        for (char c : row) g.pixels.push_back(coverage_level(c));
    }
    return *this;
}

std::vector<std::uint8_t> AafWriter::bytes() const {
    ByteWriter w;
    w.str(magic).i16_be(line_height).i16_be(horz_spacing).i16_be(space_width).i16_be(vert_spacing);
    std::uint32_t offset = 0;
    for (const Glyph& g : glyphs) {
        // Offsets count from the start of the pixel data and add up pixel sizes: glyphs of 6 and
        // 12 pixels get offsets 0 and 6, and the next gets 18. An empty slot adds 0 to the offset.
        w.i16_be(g.width).i16_be(g.height).u32_be(offset);
        offset += static_cast<std::uint32_t>(g.pixels.size());
    }
    // Pixel data follows the whole table, in the same slot order as the offsets.
    for (const Glyph& g : glyphs) w.bytes(g.pixels);
    return w.take();
}

}  // namespace tessarin::test
