/*
 * Lays out, times, draws and expires floating texts. `layout` wraps the text once and stores the
 * pixel sizes that `render` later uses to centre and clamp the box, so a text is never re-wrapped
 * while it is shown. `end` turns the line count into a lifetime, and `FloatingTexts::expire` drops
 * every text whose lifetime has passed.
 */
#include "game/world/floating_text.hpp"

#include <algorithm>

#include "util/numeric.hpp"

namespace tessarin::game::world {

using graphics::font::DrawOptions;
using graphics::font::Overflow;
using graphics::font::OverflowMode;

std::optional<FloatingText> FloatingText::layout(std::optional<util::Handle> obj, std::string_view text,
                                                 const FloatingTextStyle& style, const graphics::font::Fonts& fonts,
                                                 Instant time) {
    const graphics::font::Font* font = fonts.get(style.font);
    if (!font) return std::nullopt;
    FloatingText out{.obj = obj, .lines = {}, .start = time, .style = style};
    out.lines = font->wrap(text, Overflow{kWrapWidth, true, OverflowMode::Wrap});
    // An outline makes the box 2 pixels wider and 2 pixels taller than the bare lines.
    const std::int64_t border = style.outline ? 2 : 0;
    std::int64_t widest = 0;
    for (const auto& line : out.lines) widest = std::max<std::int64_t>(widest, line.width);
    // Each line takes the font height, its vertical spacing and one more pixel: a 10-pixel font
    // with spacing 2 gives 13 per line, so three outlined lines are 3 * 13 + 2 = 41 high.
    const std::int64_t line_height = std::int64_t{font->height} + font->vert_spacing + 1;
    out.width = util::saturate_i32(widest + border);
    out.line_height = util::saturate_i32(line_height);
    out.height = util::saturate_i32(static_cast<std::int64_t>(out.lines.size()) * line_height + border);
    return out;
}

Instant FloatingText::end() const {
    return start + kShownFor + kShownPerLine * static_cast<std::int64_t>(lines.size());
}

void FloatingText::render(graphics::geometry::Point anchor, const graphics::geometry::Rect& clip,
                          graphics::render::Renderer& renderer) const {
    const std::int64_t w = width, h = height;
    std::int64_t left = std::int64_t{anchor.x} - w / 2;
    if (left < clip.left) {
        // The shift is capped at half the width, so the anchor stays inside the box: width 100,
        // anchor x 20 and clip left 0 give left -30, which is moved by min(30, 50) to 0.
        left += std::min(clip.left - left, w / 2);
    } else if (left + w > clip.right) {
        left -= std::min(left + w - clip.right, w / 2);
    }
    std::int64_t top = std::int64_t{anchor.y} - h;
    if (top < clip.top) top += std::min(clip.top - top, h);

    DrawOptions options;
    if (style.outline) options.outline = graphics::render::OutlineColor{graphics::render::OutlineColor::Solid{*style.outline}};
    for (const auto& line : lines) {
        // Each line is centred in the box by half of its spare width, and `top` then steps down by
        // `line_height`.
        renderer.draw_text(line.bytes, util::saturate_i32(left + (w - line.width) / 2), util::saturate_i32(top),
                           style.font, style.color, options);
        top += line_height;
    }
}

void FloatingTexts::expire(Instant time) {
    std::erase_if(texts_, [time](const FloatingText& t) { return time >= t.end(); });
}

void FloatingTexts::remove_for_object(std::optional<util::Handle> obj) {
    std::erase_if(texts_, [obj](const FloatingText& t) { return t.obj == obj; });
}

}  // namespace tessarin::game::world
