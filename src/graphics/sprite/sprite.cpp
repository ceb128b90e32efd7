/*
 * Draws one sprite. It looks up the frame set and frame, turns the anchored position into a
 * top-left corner, and calls the renderer method that matches the effect's variant. When loading
 * fails, the sprite is logged and the result is an empty rectangle at `pos`. Coordinates are
 * summed in 64 bits and saturated to int32, so extreme positions clamp instead of wrapping. `tint`
 * and `outline_color` map enum values to fixed colours, and any value outside their switches is
 * fatal.
 */
#include "graphics/sprite/sprite.hpp"

#include "log/log.hpp"
#include "util/numeric.hpp"

namespace tessarin::graphics::sprite {

using color::Rgb15;
using geometry::Rect;
using render::OutlineColor;
using util::saturate_i32;
using util::saturating_trunc_i32;

namespace {

constexpr const char* kTarget = "tessarin::graphics::sprite";

// The frame set of `fid`, or none when it cannot be loaded: a warning naming the object the
// first time the id fails for an object, a debug line otherwise.
asset::frame::SharedFrameSet frame_set(const asset::frame::FrameDb& frames, asset::frame::FrameId fid,
                                       util::Handle object) {
    io::Result<asset::frame::SharedFrameSet> set = frames.get(fid);
    if (set) return *set;
    // A warning needs both a named object and the database's first report of this id; every other
    // failure logs at debug level, so a repeatedly missing id does not flood warnings.
    if (object && frames.first_report_of_missing(fid)) {
        TLOG_WARN(kTarget, "{} not drawn: {}", object, set.error());
    } else {
        TLOG_DEBUG(kTarget, "{} not drawn: {}", fid, set.error());
    }
    return nullptr;
}

const asset::frame::Frame* frame_at(const asset::frame::FrameList& list, std::uint32_t idx) {
    // An index at or past the list's size gives null instead of reading out of bounds.
    return idx < list.frames.size() ? &list.frames[idx] : nullptr;
}

// Where a w x h frame's top-left corner goes when its bottom centre stands at `pos` plus the
// list's centre shift.
geometry::Point bottom_centered(geometry::Point pos, geometry::Point center, std::int32_t w, std::int32_t h) {
    // Example: pos (100, 200), centre (0, 0) and a 32 x 40 frame give left 100 - 16 = 84 and top
    // 200 + 1 - 40 = 161, so the frame's bottom row lands on y 200.
    return {saturate_i32(std::int64_t{pos.x} + center.x - w / 2), saturate_i32(std::int64_t{pos.y} + center.y + 1 - h)};
}

void draw_fit(render::Renderer& renderer, const render::TextureHandle& texture, geometry::Point pos, std::int32_t w,
              std::int32_t h, Effect::Fit box) {
    if (w <= 0 || h <= 0 || box.width <= 0 || box.height <= 0) return;
    std::int32_t width = w, height = h;
    // A frame is only ever shrunk; one that already fits keeps its own size.
    if (w > box.width || h > box.height) {
        const double aspect = double(w) / double(h);
        // Example: a 200 x 100 frame in a 100 x 100 box has aspect 2 >= 1, so it fits by width and
        // becomes 100 x 50.
        if (aspect >= double(box.width) / double(box.height)) {
            width = box.width;
            height = saturating_trunc_i32(box.width / aspect);
        } else {
            width = saturating_trunc_i32(aspect * box.height);
            height = box.height;
        }
    }
    // The leftover space is split evenly; in the example (100 - 50) / 2 = 25 rows go above the
    // frame.
    const std::int64_t left = std::int64_t{pos.x} + (std::int64_t{box.width} - width) / 2;
    const std::int64_t top = std::int64_t{pos.y} + (std::int64_t{box.height} - height) / 2;
    renderer.draw_scaled(
        texture, Rect{saturate_i32(left), saturate_i32(top), saturate_i32(left + width), saturate_i32(top + height)});
}

}  // namespace

Rgb15 tint(Translucency kind) {
    switch (kind) {
        case Translucency::Energy: return Rgb15(31, 31, 1);
        case Translucency::Glass: return Rgb15(9, 31, 31);
        case Translucency::Red: return Rgb15(31, 0, 1);
        case Translucency::Steam: return Rgb15(31, 31, 31);
        case Translucency::Wall: return Rgb15(24, 26, 31);
    }
    // Every member returns inside the switch, so this line runs only for a value outside the enum.
    util::fatalf("assertion failed: no tint for translucency {}", static_cast<int>(kind));
}

OutlineColor outline_color(OutlineStyle style, bool translucent) {
    const auto solid_or_translucent = [translucent](Rgb15 solid, Rgb15 blend) {
        if (translucent) return OutlineColor{OutlineColor::Translucent{blend, solid}};
        return OutlineColor{OutlineColor::Solid{solid}};
    };
    switch (style) {
        // The glowing styles, Brown and Purple ignore `translucent`.
        case OutlineStyle::GlowingRed: return {OutlineColor::PaletteRange{229, 4}};
        case OutlineStyle::Red: return solid_or_translucent(Rgb15(31, 0, 0), Rgb15(31, 0, 1));
        case OutlineStyle::Gray: return solid_or_translucent(Rgb15(15, 15, 15), Rgb15(24, 26, 31));
        case OutlineStyle::GlowingGreen: return {OutlineColor::PaletteRange{243, 5}};
        case OutlineStyle::Yellow: return solid_or_translucent(Rgb15(29, 29, 8), Rgb15(31, 0, 1));
        case OutlineStyle::Brown: return {OutlineColor::Solid{Rgb15(20, 17, 6)}};
        case OutlineStyle::Purple: return {OutlineColor::Solid{Rgb15(31, 0, 31)}};
    }
    util::fatalf("assertion failed: no outline colour for style {}", static_cast<int>(style));
}

Rect Sprite::draw(render::Renderer& renderer, const asset::frame::FrameDb& frames) const {
    // Every failure path returns this zero-size rectangle at `pos`.
    const Rect nothing{pos.x, pos.y, pos.x, pos.y};
    const asset::frame::SharedFrameSet set = frame_set(frames, fid, object);
    if (!set) return nothing;
    const asset::frame::FrameList& list = set->list(direction);
    const asset::frame::Frame* frame = frame_at(list, frame_idx);
    if (!frame) {
        TLOG_DEBUG(kTarget, "{} not drawn: no frame {} of {} in direction {}", fid, frame_idx, list.frames.size(),
                   direction);
        return nothing;
    }
    const std::int32_t w = frame->width, h = frame->height;
    geometry::Point top_left = pos;
    if (anchor == SpriteAnchor::Center) {
        // Example: a 32 x 40 frame at (100, 100) starts at (84, 80); an odd width such as 33 still
        // halves to 16.
        top_left = {saturate_i32(std::int64_t{pos.x} - w / 2), saturate_i32(std::int64_t{pos.y} - h / 2)};
    }
    if (anchor == SpriteAnchor::BottomCenter) top_left = bottom_centered(pos, list.center, w, h);
    const auto [left, top] = top_left;

    const render::TextureHandle& texture = frame->texture;
    if (std::holds_alternative<Effect::None>(effect.kind)) {
        renderer.draw_light(texture, left, top, light);
    } else if (const auto* translucent = std::get_if<Effect::Translucent>(&effect.kind)) {
        renderer.draw_translucent(texture, left, top, tint(translucent->kind), light);
    } else if (const auto* masked = std::get_if<Effect::Masked>(&effect.kind)) {
        const asset::frame::SharedFrameSet mask_set = frame_set(frames, masked->fid, object);
        if (!mask_set) return nothing;
        // The mask is always frame 0 of direction NE, whatever direction the sprite faces.
        const asset::frame::FrameList& mask_list = mask_set->list(geometry::Direction::NE);
        const asset::frame::Frame* mask = frame_at(mask_list, 0);
        if (!mask) return nothing;
        // The mask is placed by the same bottom-centre rule as objects, but at `masked->pos`
        // rather than at the sprite's position.
        const geometry::Point m = bottom_centered(masked->pos, mask_list.center, mask->width, mask->height);
        renderer.draw_masked(texture, left, top, mask->texture, m.x, m.y, light);
    } else if (const auto* colored = std::get_if<Effect::Colored>(&effect.kind)) {
        renderer.draw_colored(colored->color, left, top, texture);
    } else if (const auto* outline = std::get_if<Effect::Outline>(&effect.kind)) {
        renderer.draw_outline(texture, left, top, outline_color(outline->style, outline->translucent));
    } else {
        // Fit is the only alternative left here. It is placed from `pos`, not from `top_left`, so
        // the anchor does not move the box.
        draw_fit(renderer, texture, pos, w, h, std::get<Effect::Fit>(effect.kind));
    }
    // For Fit this is still the unscaled frame at its anchored corner, not the scaled image.
    return Rect{left, top, saturate_i32(std::int64_t{left} + w), saturate_i32(std::int64_t{top} + h)};
}

}  // namespace tessarin::graphics::sprite
