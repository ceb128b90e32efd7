/*
 * Builds a SoftwareRenderer whose output goes to an in-memory sink, and keeps a raw pointer to
 * that sink while the renderer owns it. Helpers make textures in the registry that the renderer
 * also holds, fill the frame, read single pixels and print the frame as text. Both public
 * constructors delegate to the private one; the one taking a registry fixes the scene palette and
 * padding 5.
 */
#include "support/render_scene.hpp"

#include <algorithm>

#include "support/palette_builder.hpp"

namespace tessarin::test {

using namespace graphics;

// Built on first call and shared by reference afterwards. Each Rgb18 channel is twice the 5-bit
// level listed in the header, e.g. 62 for 31 in kRed and 30 for 15 in kDarkRed.
const color::Palette& scene_palette() {
    static const color::Palette palette = PaletteBuilder()
                                              .grey_ramp(0)
                                              .grey_ramp(32, false)
                                              .color(scene::kRed, color::Rgb18(62, 0, 0))
                                              .color(scene::kUnlitOrange, color::Rgb18(62, 20, 0), false)
                                              .color(scene::kPink, color::Rgb18(62, 6, 6))
                                              .color(scene::kGreen, color::Rgb18(0, 62, 0))
                                              .color(scene::kDarkRed, color::Rgb18(30, 0, 0))
                                              .build();
    return palette;
}

RenderScene::RenderScene(std::int32_t width, std::int32_t height, const color::Palette& palette,
                         std::int32_t padding)
    : RenderScene(width, height, palette, padding, util::make_shared_cell<render::TextureRegistry>(),
                  std::make_shared<font::Fonts>()) {}

RenderScene::RenderScene(std::int32_t width, std::int32_t height, util::Shared<render::TextureRegistry> registry,
                         font::SharedFonts fonts)
    : RenderScene(width, height, scene_palette(), 5, std::move(registry), std::move(fonts)) {}

RenderScene::RenderScene(std::int32_t width, std::int32_t height, const color::Palette& palette,
                         std::int32_t padding, util::Shared<render::TextureRegistry> registry,
                         font::SharedFonts fonts)
    : registry_(std::move(registry)) {
    // Each sink row gets 3 * width bytes plus `padding`, e.g. 35 for width 10 and padding 5.
    auto sink = std::make_unique<render::MemorySink>(width, height, 3 * width + padding);
    // The pointer is taken before the unique_ptr moves into the renderer, which owns the sink from
    // then on, so `sink_` lives exactly as long as `renderer_`.
    sink_ = sink.get();
    renderer_ = std::make_unique<render::SoftwareRenderer>(
        std::move(sink), palette, color::palette::PaletteOverlay::standard(), registry_, std::move(fonts));
}

// The texture goes into `registry_`, which the renderer shares, so the renderer can draw it.
render::TextureHandle RenderScene::texture(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> pixels) {
    return render::new_texture(registry_, width, height, std::move(pixels));
}

// Width comes from the first row, so every row should be that long. Rows {"#.", ".#"} with ink 5
// give a 2x2 texture with pixels 5, 0, 0, 5; no rows give 0x0.
render::TextureHandle RenderScene::shape(const std::vector<std::string>& rows, std::uint8_t ink) {
    std::vector<std::uint8_t> pixels;
    for (const std::string& row : rows) {
        for (char c : row) pixels.push_back(c == '.' ? 0 : ink);
    }
    const auto height = static_cast<std::int32_t>(rows.size());
    return texture(height == 0 ? 0 : static_cast<std::int32_t>(rows[0].size()), height, std::move(pixels));
}

// Sets the renderer's pixel buffer, not the sink.
void RenderScene::fill(std::uint8_t index) {
    std::fill(renderer_->pixels().begin(), renderer_->pixels().end(), index);
}

// Reads row-major at y * width + x, so (3, 2) in a 10-wide frame reads index 23. x must lie in
// 0..width-1 and y in 0..height-1.
std::uint8_t RenderScene::at(std::int32_t x, std::int32_t y) const {
    return renderer_->pixels()[static_cast<std::size_t>(y) * renderer_->width() + x];
}

// The background is tested first, so when it equals `ink` those pixels print as '.'.
std::vector<std::string> RenderScene::picture(std::uint8_t background, std::uint8_t ink) const {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < renderer_->height(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < renderer_->width(); ++x) {
            const std::uint8_t p = at(x, y);
            row += p == background ? '.' : p == ink ? '#' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace tessarin::test
