/*
 * Builds the digit strip's glyph table and draws text glyph by glyph from one picture, clipping to
 * each glyph's width.
 */
#include "ui/image_text.hpp"

#include "graphics/lighting/light_map.hpp"

namespace tessarin::ui {

ImageText ImageText::big_numbers() {
    Glyphs glyphs;
    // Glyph i spans columns 14*i to 14*i+14, so '3' covers 42 to 56.
    for (std::int32_t i = 0; i < 10; ++i) glyphs['0' + i] = graphics::geometry::Rect{14 * i, 0, 14 * i + 14, 65535};
    return ImageText(asset::frame::FrameId::interface(170), glyphs);
}

void ImageText::render(RenderContext& ctx) {
    auto set = ctx.frame_db.get(fid_);
    if (!set) return;
    const graphics::render::TextureHandle& picture = (*set)->frame_lists[0].frames[0].texture;
    std::int32_t x = ctx.base.rect.left;
    const std::int32_t y = ctx.base.rect.top;
    // Bytes are read unsigned, so each one indexes 0 to 255.
    for (unsigned char byte : text) {
        const auto& glyph = glyphs_[byte];
        if (!glyph) continue;
        // Only the glyph's columns of the strip show.
        ctx.renderer.set_clip_rect({x, 0, x + glyph->width(), glyph->height()});
        // The whole strip is shifted left by the glyph's left edge so that this glyph lands at x,
        // and the clip hides its neighbours.
        ctx.renderer.draw_light(picture, x - glyph->left, y, graphics::lighting::kFullLight);
        x += glyph->width();
    }
    // Clears the clip so later drawing is not cut to the last glyph.
    ctx.renderer.reset_clip_rect();
}

}  // namespace tessarin::ui
