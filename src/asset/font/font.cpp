/*
 * Parses the two bitmap font formats into Font values whose glyphs are registry textures, and
 * loads the numbered font files at start-up. Each reader first walks the header and glyph table.
 * It rejects bad sizes and works out how many pixel bytes the table needs, then takes those bytes
 * from the reader before any call to new_texture. A short or malformed file therefore fails before
 * any glyph texture exists. load_fonts runs both readers over fixed number ranges and keeps
 * whatever parses.
 */
#include "asset/font/font.hpp"

#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "io/byte_reader.hpp"
#include "log/log.hpp"

namespace tessarin::asset::font {

using graphics::font::Font;
using graphics::font::FontKey;
using graphics::font::FontKind;
using graphics::font::Glyph;
using graphics::render::new_texture;
using graphics::render::TextureRegistry;

namespace {

constexpr const char* kTarget = "tessarin::asset::font";
// Bounds the FON glyph count so the fixed entries array in read_fon cannot overflow.
constexpr std::uint32_t kMaxFonGlyphs = 256;
// AAF tables always hold this many glyphs, one per byte value, so the space glyph is index 32.
constexpr std::size_t kAafGlyphs = 256;

// Only the upper bound is tested because callers pass a product of two non-negative values; 70000
// x 40000 = 2.8e9 exceeds 2147483647 and is rejected.
bool fits_i32(std::int64_t v) { return v <= std::numeric_limits<std::int32_t>::max(); }

}  // namespace

io::Result<Font> read_fon(std::span<const std::uint8_t> data, const util::Shared<TextureRegistry>& registry) {
    io::ByteReader r(data);
    const std::uint32_t count = TRY(r.u32_le());
    if (count > kMaxFonGlyphs) return io::fail(io::ErrorKind::InvalidData, "invalid glyph_count in FON file");
    const std::int32_t height = TRY(r.i32_le());
    const std::int32_t spacing = TRY(r.i32_le());
    TRY(r.skip(8));
    if (height < 0) return io::fail(io::ErrorKind::InvalidData, fmt::format("invalid height in FON file: {}", height));

    struct Entry {
        std::int32_t width;
        std::uint32_t offset;
    };
    Entry entries[kMaxFonGlyphs];
    std::uint64_t bitmap_len = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t width = TRY(r.i32_le());
        const std::uint32_t offset = TRY(r.u32_le());
        if (width < 0 || !fits_i32(std::int64_t{width} * height)) {
            return io::fail(io::ErrorKind::InvalidData,
                            fmt::format("invalid glyph size in FON file: {} x {}", width, height));
        }
        entries[i] = {width, offset};
        const std::uint64_t row_bytes = (std::uint64_t(width) + 7) / 8;
        // Offsets are relative to the bitmap block after the table, so its length is the furthest
        // end any glyph reaches, not a sum; rows pad to whole bytes, so width 10 at offset 40 with
        // height 12 ends at 40 + 2 * 12 = 64.
        bitmap_len = std::max(bitmap_len, offset + row_bytes * std::uint64_t(height));
    }
    // Taking the whole block here fails on a short file and keeps every row pointer below inside
    // the data.
    const std::span<const std::uint8_t> bitmap = TRY(r.bytes(bitmap_len));

    Font font{{}, height, spacing, 0};
    font.glyphs.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto [width, offset] = entries[i];
        const std::size_t row_bytes = (std::size_t(width) + 7) / 8;
        std::vector<std::uint8_t> texels(std::size_t(width) * std::size_t(height));
        // An empty glyph has no rows to walk, however tall the font says it is.
        for (std::size_t y = 0; !texels.empty() && y < std::size_t(height); ++y) {
            const std::uint8_t* row = bitmap.data() + offset + y * row_bytes;
            std::uint8_t* out = texels.data() + y * std::size_t(width);
            // Bits are read most significant first; a set bit becomes level 7 and a clear one 0.
            // For x = 9 the pixel is bit 6 (7 - 9 % 8) of the row's byte 1.
            for (std::size_t x = 0; x < std::size_t(width); ++x) out[x] = (row[x >> 3] >> (7 - (x & 7)) & 1) ? 7 : 0;
        }
        font.glyphs.push_back({new_texture(registry, width, height, std::move(texels)), width, height});
    }
    return font;
}

io::Result<Font> read_aaf(std::span<const std::uint8_t> data, const util::Shared<TextureRegistry>& registry) {
    io::ByteReader r(data);
    const std::span<const std::uint8_t> magic = TRY(r.bytes(4));
    if (std::string_view(reinterpret_cast<const char*>(magic.data()), 4) != "AAFF") {
        return io::fail(io::ErrorKind::InvalidData, "no AAFF magic bytes found");
    }
    const std::int16_t line_height = TRY(r.i16_be());
    const std::int16_t horz_spacing = TRY(r.i16_be());
    const std::int16_t space_width = TRY(r.i16_be());
    const std::int16_t vert_spacing = TRY(r.i16_be());

    struct Entry {
        std::int16_t width, height;
    };
    Entry entries[kAafGlyphs];
    std::uint64_t pixels_len = 0;
    for (Entry& e : entries) {
        e.width = TRY(r.i16_be());
        e.height = TRY(r.i16_be());
        TRY(r.skip(4));  // the offset; the pixels follow one another in glyph order
        if (e.width < 0 || e.height < 0) {
            return io::fail(io::ErrorKind::InvalidData,
                            fmt::format("invalid glyph size in AAF file: {} x {}", e.width, e.height));
        }
        pixels_len += std::uint64_t(e.width) * std::uint64_t(e.height);
    }
    // The total is checked against the remaining bytes before the first texture is made, so a
    // truncated file reports end of data instead of leaving some glyphs registered.
    if (pixels_len > r.remaining()) return std::unexpected(io::Error::unexpected_eof());

    Font font{{}, line_height, horz_spacing, vert_spacing};
    font.glyphs.reserve(kAafGlyphs);
    for (std::size_t i = 0; i < kAafGlyphs; ++i) {
        const auto [width, height] = entries[i];
        const std::span<const std::uint8_t> pixels = TRY(r.bytes(std::uint64_t(width) * std::uint64_t(height)));
        Glyph g{new_texture(registry, width, height, {pixels.begin(), pixels.end()}), width, height};
        if (i == ' ') g.width = space_width;  // the texture keeps the table's width
        font.glyphs.push_back(std::move(g));
    }
    return font;
}

graphics::font::Fonts load_fonts(const fs::FileSystem& files, const util::Shared<TextureRegistry>& registry) {
    graphics::font::Fonts fonts;
    // Builds the name from format and number, e.g. font3.aaf for (Aaf, 3); a read or parse error
    // is logged at debug level and that key is simply absent from the result.
    const auto load = [&](FontKind kind, std::uint32_t id) {
        const bool fon = kind == FontKind::Fon;
        const std::string path = fmt::format("font{}.{}", id, fon ? "fon" : "aaf");
        io::Result<Font> font = [&]() -> io::Result<Font> {
            const std::vector<std::uint8_t> data = TRY(files.read_all(path));
            return fon ? read_fon(data, registry) : read_aaf(data, registry);
        }();
        if (!font) {
            TLOG_DEBUG(kTarget, "couldn't load {} font `{}`: {}", fon ? "FON" : "AAF", path, font.error());
            return;
        }
        fonts.insert(FontKey{id, kind}, std::move(*font));
        TLOG_INFO(kTarget, "loaded {} font: {}", fon ? "FON" : "AAF", path);
    };
    for (std::uint32_t n = 0; n <= 9; ++n) load(FontKind::Fon, n);
    for (std::uint32_t n = 0; n <= 15; ++n) load(FontKind::Aaf, n);
    return fonts;
}

}  // namespace tessarin::asset::font
