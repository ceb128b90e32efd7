/*
 * Records each Renderer call by appending one entry to `calls` in call order; nothing is drawn.
 * Calls that place a texture at a point go through `texture_call`, which stores the op name,
 * texture key, position and light and hands back the stored entry, so each caller can add its own
 * extra arguments. Clip calls and calls without a point become ClipCall or OtherCall. Some
 * arguments are dropped: the background of draw_alpha, the outline colour, the clear colour and
 * the time of update_overlay.
 */
#include "support/recording_renderer.hpp"

namespace tessarin::test {

using graphics::render::TextureHandle;

// Returns a reference into `calls.back()`, which is valid only until the next push_back, so
// callers fill it in at once. std::get cannot fail, since the entry just pushed is a TextureCall.
TextureCall& RecordingRenderer::texture_call(const char* op, const TextureHandle& texture, std::int32_t x,
                                             std::int32_t y, std::uint32_t light) {
    calls.push_back(TextureCall{op, texture.key(), {x, y}, light});
    return std::get<TextureCall>(calls.back());
}

// These keep only the op name; texture and rect stay empty.
void RecordingRenderer::cleanup() { calls.push_back(OtherCall{"cleanup", {}, {}}); }
void RecordingRenderer::present() { calls.push_back(OtherCall{"present", {}, {}}); }
void RecordingRenderer::update_overlay(std::chrono::steady_clock::time_point) {
    calls.push_back(OtherCall{"update_overlay", {}, {}});
}
// A ClipCall with a rect marks a set, and one without marks a reset.
void RecordingRenderer::set_clip_rect(const graphics::geometry::Rect& rect) { calls.push_back(ClipCall{rect}); }
void RecordingRenderer::reset_clip_rect() { calls.push_back(ClipCall{}); }
void RecordingRenderer::clear(graphics::color::Rgb15) { calls.push_back(OtherCall{"clear", {}, {}}); }
void RecordingRenderer::draw_light(const TextureHandle& texture, std::int32_t x, std::int32_t y, std::uint32_t light) {
    texture_call("draw_light", texture, x, y, light);
}
void RecordingRenderer::draw_multi_light(const TextureHandle& texture, std::int32_t x, std::int32_t y,
                                         std::span<const std::uint32_t> lights) {
    // The light levels are copied into `lights` because the span does not own them; `light` stays
    // 0.
    texture_call("draw_multi_light", texture, x, y).lights.assign(lights.begin(), lights.end());
}
void RecordingRenderer::draw_masked(const TextureHandle& texture, std::int32_t x, std::int32_t y,
                                    const TextureHandle& mask, std::int32_t mask_x, std::int32_t mask_y,
                                    std::uint32_t light) {
    TextureCall& call = texture_call("draw_masked", texture, x, y, light);
    call.mask = mask.key();
    call.mask_pos = graphics::geometry::Point{mask_x, mask_y};
}
// The background argument is not recorded.
void RecordingRenderer::draw_alpha(graphics::color::Rgb15 color, std::optional<graphics::color::Rgb15>,
                                   std::int32_t x, std::int32_t y, const TextureHandle& texture) {
    texture_call("draw_alpha", texture, x, y).color = color;
}
void RecordingRenderer::draw_colored(graphics::color::Rgb15 color, std::int32_t x, std::int32_t y,
                                     const TextureHandle& texture) {
    texture_call("draw_colored", texture, x, y).color = color;
}
void RecordingRenderer::draw_translucent_luma(const TextureHandle& texture, std::int32_t x, std::int32_t y,
                                              graphics::color::Rgb15 color, std::uint32_t light) {
    texture_call("draw_translucent_luma", texture, x, y, light).color = color;
}
void RecordingRenderer::draw_translucent(const TextureHandle& texture, std::int32_t x, std::int32_t y,
                                         graphics::color::Rgb15 color, std::uint32_t light) {
    texture_call("draw_translucent", texture, x, y, light).color = color;
}
void RecordingRenderer::draw_outline(const TextureHandle& texture, std::int32_t x, std::int32_t y,
                                     graphics::render::OutlineColor) {
    texture_call("draw_outline", texture, x, y);
}
void RecordingRenderer::draw_text(std::string_view text, std::int32_t x, std::int32_t y, graphics::font::FontKey font,
                                  graphics::color::Rgb15 color, const graphics::font::DrawOptions& options) {
    calls.push_back(TextCall{std::string(text), {x, y}, font, color, options});
}
void RecordingRenderer::draw_scaled(const TextureHandle& texture, const graphics::geometry::Rect& destination) {
    // Stored as an OtherCall with the texture key and destination, so `textures()` does not list
    // it.
    calls.push_back(OtherCall{"draw_scaled", texture.key(), destination});
}

}  // namespace tessarin::test
