/*
 * Draws a `Panel`'s optional text from the rect point its alignment picks (left/centre/right edge,
 * top/middle/bottom), with an overflow size of 0 standing for the rect's width.
 */
#include "ui/panel.hpp"

#include "graphics/render/renderer.hpp"

namespace tessarin::ui {

using graphics::font::HorzAlign;
using graphics::font::VertAlign;

void Panel::render(RenderContext& ctx) {
    if (!text) return;
    const graphics::geometry::Rect& r = ctx.base.rect;
    std::int32_t x = r.left;
    if (options.horz_align == HorzAlign::Center) x = r.left + r.width() / 2;
    if (options.horz_align == HorzAlign::Right) x = r.right;
    std::int32_t y = r.top;
    if (options.vert_align == VertAlign::Middle) y = r.top + r.height() / 2;
    if (options.vert_align == VertAlign::Bottom) y = r.bottom;
    // The width is put into a copy, so `options` keeps its 0 and follows a later change of the
    // rect.
    if (options.overflow && options.overflow->size == 0) {
        graphics::font::DrawOptions sized = options;
        sized.overflow->size = r.width();
        ctx.renderer.draw_text(*text, x, y, font, color, sized);
    } else {
        ctx.renderer.draw_text(*text, x, y, font, color, options);
    }
}

}  // namespace tessarin::ui
