/*
 * Collects glyph shapes in a 256-entry table by byte and turns them into a font whose glyph
 * textures come from the shared registry. `glyph` draws a shape from text rows, `blocks` fills
 * bytes that have no shape yet, and `build` creates one texture per table entry up to the highest
 * byte that has a shape.
 */
#include "support/font_builder.hpp"

#include "support/font_writer.hpp"

namespace tessarin::test {

using namespace graphics;

FontBuilder::FontBuilder(util::Shared<render::TextureRegistry> registry, std::int32_t height,
                         std::int32_t horz_spacing, std::int32_t vert_spacing)
    : registry_(std::move(registry)), height_(height), horz_spacing_(horz_spacing), vert_spacing_(vert_spacing) {}

FontBuilder& FontBuilder::glyph(std::uint8_t byte, const std::vector<std::string>& rows) {
    // The width comes from the first row; texels are appended row by row in the order given.
    Shape s{rows.empty() ? 0 : static_cast<std::int32_t>(rows[0].size()), static_cast<std::int32_t>(rows.size()), {}};
    for (const std::string& row : rows) {
        for (char c : row) s.texels.push_back(coverage_level(c));
    }
    // A later glyph for the same byte replaces the earlier one.
    shapes_[byte] = std::move(s);
    return *this;
}

FontBuilder& FontBuilder::blocks(std::uint8_t first, std::uint8_t last, std::int32_t width, std::int32_t height) {
    // The counter is 32-bit so that `last` = 255 ends the loop; an 8-bit counter would wrap to 0.
    // When `first` > `last`, nothing is added.
    for (std::uint32_t b = first; b <= last; ++b) {
        if (!shapes_[b]) shapes_[b] = Shape{width, height, std::vector<std::uint8_t>(std::size_t(width * height), 7)};
    }
    return *this;
}

font::Font FontBuilder::build() const {
    font::Font f{{}, height_, horz_spacing_, vert_spacing_};
    std::size_t count = 0;
    for (std::size_t b = 0; b < 256; ++b) {
        // `count` is one past the highest byte that has a shape. With shapes at 65 and 67, `count`
        // is 68, and bytes 0..64 and 66 get 0 x 0 glyphs.
        if (shapes_[b]) count = b + 1;
    }
    for (std::size_t b = 0; b < count; ++b) {
        const Shape s = shapes_[b].value_or(Shape{0, 0, {}});
        f.glyphs.push_back({render::new_texture(registry_, s.width, s.height, s.texels), s.width, s.height});
    }
    return f;
}

}  // namespace tessarin::test
