#pragma once

// Fonts built in code with known metrics, their glyphs stored in a given texture registry.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/font/font.hpp"
#include "graphics/render/texture.hpp"

namespace tessarin::test {

class FontBuilder {
public:
    FontBuilder(util::Shared<graphics::render::TextureRegistry> registry, std::int32_t height,
                std::int32_t horz_spacing = 0, std::int32_t vert_spacing = 0);

    // The glyph of `byte` drawn from rows of text, each character a `coverage_level`. Its width
    // is the rows' length, its height their count.
    FontBuilder& glyph(std::uint8_t byte, const std::vector<std::string>& rows);
    // Full-coverage blocks of width x height for the bytes first..last that have no glyph yet.
    FontBuilder& blocks(std::uint8_t first, std::uint8_t last, std::int32_t width, std::int32_t height);

    // The glyph table reaches up to the highest byte given; bytes below it without a glyph get
    // an empty 0 x 0 one (which still advances by the spacing).
    graphics::font::Font build() const;

private:
    struct Shape {
        std::int32_t width, height;
        std::vector<std::uint8_t> texels;
    };
    util::Shared<graphics::render::TextureRegistry> registry_;
    std::int32_t height_, horz_spacing_, vert_spacing_;
    std::optional<Shape> shapes_[256];
};

}  // namespace tessarin::test
