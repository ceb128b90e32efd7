#pragma once

// The one `Renderer`: frames are composed in an 8-bit palette-indexed back buffer by software
// (lighting and blending are table look-ups on indices) and converted to RGB once per frame,
// when presented through an `RgbSink`. Every draw call clips once; its per-pixel loops make no
// virtual call, allocation or bounds check.

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "graphics/color/palette.hpp"
#include "graphics/color/palette/overlay.hpp"
#include "graphics/font/font.hpp"
#include "graphics/lighting/light_map.hpp"
#include "graphics/render/renderer.hpp"
#include "graphics/render/rgb_sink.hpp"
#include "graphics/render/texture.hpp"

namespace tessarin::graphics::render {

class SoftwareRenderer final : public Renderer {
public:
    // The back buffer takes the sink's window size (both sides must be above 0, else fatal).
    // The fonts' glyphs are textures of `textures`.
    SoftwareRenderer(std::unique_ptr<RgbSink> sink, const color::Palette& palette,
                     color::palette::PaletteOverlay overlay, util::Shared<TextureRegistry> textures,
                     font::SharedFonts fonts);

    void cleanup() override;
    void present() override;
    void update_overlay(std::chrono::steady_clock::time_point now) override;
    const font::Fonts& fonts() const override { return *fonts_; }
    void set_clip_rect(const geometry::Rect& rect) override;
    void reset_clip_rect() override;
    void clear(color::Rgb15 color) override;
    void draw_light(const TextureHandle& texture, std::int32_t x, std::int32_t y, std::uint32_t light) override;
    void draw_multi_light(const TextureHandle& texture, std::int32_t x, std::int32_t y,
                          std::span<const std::uint32_t> lights) override;
    void draw_masked(const TextureHandle& texture, std::int32_t x, std::int32_t y, const TextureHandle& mask,
                     std::int32_t mask_x, std::int32_t mask_y, std::uint32_t light) override;
    void draw_alpha(color::Rgb15 color, std::optional<color::Rgb15> background, std::int32_t x, std::int32_t y,
                    const TextureHandle& texture) override;
    void draw_colored(color::Rgb15 color, std::int32_t x, std::int32_t y, const TextureHandle& texture) override;
    void draw_translucent_luma(const TextureHandle& texture, std::int32_t x, std::int32_t y, color::Rgb15 color,
                               std::uint32_t light) override;
    void draw_translucent(const TextureHandle& texture, std::int32_t x, std::int32_t y, color::Rgb15 color,
                          std::uint32_t light) override;
    void draw_outline(const TextureHandle& texture, std::int32_t x, std::int32_t y, OutlineColor color) override;
    void draw_text(std::string_view text, std::int32_t x, std::int32_t y, font::FontKey font, color::Rgb15 color,
                   const font::DrawOptions& options) override;
    void draw_scaled(const TextureHandle& texture, const geometry::Rect& destination) override;

    // The back buffer, row-major, width() bytes per row.
    std::span<std::uint8_t> pixels() { return buffer_; }
    std::span<const std::uint8_t> pixels() const { return buffer_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    const color::Palette& palette() const { return palette_; }
    const color::palette::PaletteOverlay& overlay() const { return overlay_; }
    const lighting::LightMap& light_map() const { return light_map_; }
    const util::Shared<TextureRegistry>& textures() const { return textures_; }

    geometry::Rect clip_rect() const { return clip_; }

private:
    struct Row;
    struct Channels {
        std::uint8_t r, g, b;
    };

    template <typename Fn>
    void for_each_row(const Texture& t, std::int32_t x, std::int32_t y, Fn&& fn);
    // The light table of `light`'s amount; an amount above 128 is fatal once a lightable
    // texel would be drawn with it, which a scan of the visible texels finds first.
    const std::uint8_t* lit_table(const Texture& t, std::int32_t x, std::int32_t y, std::uint32_t light);
    void draw_tinted(const TextureHandle& texture, std::int32_t x, std::int32_t y, color::Rgb15 color,
                     std::uint32_t light, const std::array<std::uint8_t, 256>& weights);
    std::uint8_t masked_mix(std::uint8_t s, std::uint8_t d, std::uint32_t m) const;
    // The blends of colour `c` over every index: [w * 256 + d] = `Palette::blend`(c, d, w).
    const std::uint8_t* blend_over(std::uint8_t c);

    std::unique_ptr<RgbSink> sink_;
    color::Palette palette_;
    color::palette::PaletteOverlay overlay_;
    util::Shared<TextureRegistry> textures_;
    font::SharedFonts fonts_;
    // Keys that `draw_text` found missing and has warned about once.
    std::vector<font::FontKey> missing_fonts_;
    lighting::LightMap light_map_;
    std::int32_t width_;
    std::int32_t height_;
    std::vector<std::uint8_t> buffer_;
    geometry::Rect clip_;

    // Memoised colour arithmetic of the palette, which never changes.
    std::vector<std::uint8_t> lit_;  // lit_[amount * 256 + index], amount 0..128
    std::array<Channels, 256> channels_{};        // 5-bit channels of every index
    std::array<std::uint8_t, 256> tint_weight_{};  // (r + 5 g + 4 b) / 40
    std::array<std::uint8_t, 256> luma_weight_{};  // (3 r + 6 g + b) / 40
    // Filled per colour the first time it is blended (a handful of tints and text colours).
    std::array<std::unique_ptr<std::array<std::uint8_t, 8 * 256>>, 256> blends_;
};

}  // namespace tessarin::graphics::render
