#pragma once

// The drawing interface through which everything on screen is drawn. Positions are screen
// pixels of a texture's top-left texel; light levels run from 0 to 0x10000 (full light);
// texel 0 is transparent for every operation.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "graphics/color/rgb.hpp"
#include "graphics/geometry/point.hpp"
#include "graphics/render/texture.hpp"

namespace tessarin::graphics::font {
struct DrawOptions;
struct FontKey;
class Fonts;
}  // namespace tessarin::graphics::font

namespace tessarin::graphics::render {

// How `draw_outline` colours the outline.
struct OutlineColor {
    // Every outline pixel becomes the colour.
    struct Solid {
        color::Rgb15 color;
    };
    // Every outline pixel becomes `blend` blended over the pixel there, weighted by the
    // brightness of `base`.
    struct Translucent {
        color::Rgb15 blend;
        color::Rgb15 base;
    };
    // Outline rows take the palette indices start to start + len - 1 (a colour-cycling range),
    // so the outline glows; start + len must not pass 255.
    struct PaletteRange {
        std::uint8_t start;
        std::uint8_t len;
    };

    std::variant<Solid, Translucent, PaletteRange> kind;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Frees the textures whose last handle was dropped; runs right after `present`.
    virtual void cleanup() = 0;
    // Converts the frame to RGB through the palette and its colour cycling, and shows it.
    virtual void present() = 0;
    // Steps the colour-cycling ranges that are due at `now` (wall-clock time).
    virtual void update_overlay(std::chrono::steady_clock::time_point now) = 0;
    // The loaded fonts, for measuring text.
    virtual const font::Fonts& fonts() const = 0;
    // Drawing is limited to the rectangle (right and bottom exclusive), bounded by the window.
    virtual void set_clip_rect(const geometry::Rect& rect) = 0;
    virtual void reset_clip_rect() = 0;
    virtual void clear(color::Rgb15 color) = 0;
    virtual void draw_light(const TextureHandle& texture, std::int32_t x, std::int32_t y, std::uint32_t light) = 0;
    // Ten levels at a tile's corners and edges, interpolated per pixel.
    virtual void draw_multi_light(const TextureHandle& texture, std::int32_t x, std::int32_t y,
                                  std::span<const std::uint32_t> lights) = 0;
    // Drawn lit; where the mask (placed at mask_x, mask_y) is not 0 the sprite fades into what
    // is already there by the mask's weight in 128ths.
    virtual void draw_masked(const TextureHandle& texture, std::int32_t x, std::int32_t y, const TextureHandle& mask,
                             std::int32_t mask_x, std::int32_t mask_y, std::uint32_t light) = 0;
    // Texels are coverage levels 1 to 7 of `color` over the background (or the frame).
    virtual void draw_alpha(color::Rgb15 color, std::optional<color::Rgb15> background, std::int32_t x,
                            std::int32_t y, const TextureHandle& texture) = 0;
    // Texels are intensities around `color`: high values fade into the frame, low ones brighten.
    virtual void draw_colored(color::Rgb15 color, std::int32_t x, std::int32_t y, const TextureHandle& texture) = 0;
    // Tints the frame by `color`, weighted by each texel's brightness, then lights the result.
    virtual void draw_translucent_luma(const TextureHandle& texture, std::int32_t x, std::int32_t y,
                                       color::Rgb15 color, std::uint32_t light) = 0;
    virtual void draw_translucent(const TextureHandle& texture, std::int32_t x, std::int32_t y, color::Rgb15 color,
                                  std::uint32_t light) = 0;
    // A one-pixel outline around the texture's opaque shape; the texture itself is not drawn.
    virtual void draw_outline(const TextureHandle& texture, std::int32_t x, std::int32_t y, OutlineColor color) = 0;
    // Draws the text bytes with the font of `font` (`Font::draw`); a font that is not loaded
    // draws nothing.
    virtual void draw_text(std::string_view text, std::int32_t x, std::int32_t y, font::FontKey font,
                           color::Rgb15 color, const font::DrawOptions& options) = 0;
    // Stretches the texture over the destination rectangle (right and bottom exclusive).
    virtual void draw_scaled(const TextureHandle& texture, const geometry::Rect& destination) = 0;
};

}  // namespace tessarin::graphics::render
