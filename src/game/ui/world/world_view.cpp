/*
 * Implements the world view widget. It renders the shared world and turns mouse input into hex
 * picks or object picks according to `mode`. It also keeps a hex cursor object inside the world's
 * object table; in hex mode that object follows the pointer. The world is borrowed for each access
 * rather than held. In object mode, a left press held for kHoldTime asks for an action menu, and a
 * pointer resting for kHoldTime reports a hover. In skill mode, the next clicked object receives
 * the skill and the mode in saved_mode comes back. sync chooses the cursor shape, and render draws
 * the action icon and the no-path mark.
 */
#include "game/ui/world/world_view.hpp"

#include <utility>

#include "asset/flags.hpp"
#include "graphics/font/font.hpp"
#include "graphics/geometry/hex.hpp"
#include "graphics/sprite/sprite.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::ui::world {

using asset::Flag;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using tessarin::ui::Cursor;
using tessarin::ui::CursorShape;
using tessarin::ui::HandleEvent;
using tessarin::ui::ObjectPickKind;
using tessarin::ui::UiCommandData;
using tessarin::ui::UiEvent;
namespace hex = graphics::geometry::hex;

namespace {

constexpr std::uint16_t kHexCursorArt = 0xF9;
// Walked, lit and shot through, never blocking, drawn flat, not kept when the map is saved.
constexpr asset::Flags kHexCursorFlags = {Flag::WalkThru, Flag::Flat,      Flag::NoBlock,
                                          Flag::Temp,     Flag::LightThru, Flag::ShootThru};
constexpr object::Outline kHexCursorOutline{graphics::sprite::OutlineStyle::Red, true, false};

// The action icon stands this far right of the pointer, or when that is too close to the view's
// right edge, its right edge this far left of it; it never reaches below the view.
constexpr std::int32_t kIconRight = 29;
// The icon's right edge then lies kIconLeft minus the icon's width left of the pointer; the icon
// is assumed to be kIconHeight tall.
constexpr std::int32_t kIconLeft = 68;
constexpr std::int32_t kIconHeight = 40;
// The arrow cursor flips to point left closer than this to the view's right edge.
constexpr std::int64_t kArrowFlipDistance = 69;

constexpr graphics::font::FontKey kNoPathFont{1, graphics::font::FontKind::Aaf};

// Placed once it is Flat, so that it sorts before whatever else stands on its hex.
util::Handle create_hex_cursor(object::Objects& objects) {
    util::Handle h;
    {
        auto cursor = objects.create(asset::frame::FrameId::interface(kHexCursorArt), nullptr, std::nullopt, nullptr);
        cursor->flags = kHexCursorFlags;
        cursor->outline = kHexCursorOutline;
        h = *cursor->handle;
    }
    // Gives the cursor a position at once; cursor_position treats a missing one as fatal.
    objects.move_to(h, EPoint{0, {0, 0}});
    return h;
}

}  // namespace

WorldView::WorldView(game::world::SharedWorld world)
    : world_(std::move(world)), hex_cursor_(create_hex_cursor(world_->borrow_mut()->objects)) {}

std::optional<EPoint> WorldView::hex_cursor_pos() const {
    // Outside hex mode there is no hex cursor position to report.
    if (!mode.is<PickMode::Hex>()) return std::nullopt;
    return cursor_position(*world_->borrow()->objects.get(hex_cursor_));
}

EPoint WorldView::cursor_position(const object::Object& cursor) const {
    if (!cursor.pos) util::fatalf("the hex cursor {} has no position", hex_cursor_);
    return *cursor.pos;
}

void WorldView::ensure_hex_cursor() {
    auto world = world_->borrow_mut();
    // Makes a new cursor when the table no longer holds the old handle.
    if (!world->objects.contains(hex_cursor_)) hex_cursor_ = create_hex_cursor(world->objects);
}

std::optional<WorldView::PickedHex> WorldView::update_pick(Point screen) {
    auto world = world_->borrow_mut();
    // The pick always lies on the player's current elevation.
    const EPoint pos{world->dude_elevation(), hex::from_screen(world->viewport.origin, screen)};
    // Where the camera shows the grid's border, the view reaches past the hexes the table holds.
    if (!world->objects.on_grid(pos)) return std::nullopt;
    // `changed` lets callers skip repeated reports while the pointer stays on one hex.
    const bool changed = world->objects.get(hex_cursor_)->pos != pos;
    if (changed) world->objects.move_to(hex_cursor_, pos);
    return PickedHex{pos, changed};
}

// The hex cursor is shown only in hex mode.
void WorldView::set_hex_cursor_visible() { set_hex_cursor_hidden(!mode.is<PickMode::Hex>()); }

void WorldView::set_hex_cursor_hidden(bool hidden) {
    world_->borrow_mut()->objects.get_mut(hex_cursor_)->flags.set(Flag::TurnedOff, hidden);
}

std::optional<util::Handle> WorldView::pick_object(Point pos) const { return world_->borrow()->pick_object(pos); }

void WorldView::preview(HandleEvent& ctx, Point pos) {
    const auto picked = update_pick(pos);
    // The `false` marks a preview rather than a click. It is sent only when the hex under the
    // pointer changed.
    if (picked && picked->changed) ctx.out({UiCommandData::HexPick{picked->pos, false}});
}

void WorldView::handle_event(HandleEvent& ctx) {
    if (const auto* down = std::get_if<UiEvent::MouseDown>(&ctx.event.kind)) {
        // Only left presses in object mode start the hold timer, and only over an object.
        if (down->button != tessarin::ui::kLeftButton || !mode.is<PickMode::Object>()) return;
        if (const auto obj = pick_object(down->pos)) {
            press_time_ = ctx.now;
            pressed_obj_ = *obj;
        }
    } else if (const auto* move = std::get_if<UiEvent::MouseMove>(&ctx.event.kind)) {
        if (mode.is<PickMode::Object>()) {
            // Each move restarts the resting timer and drops the icon until the next Hover.
            hover_pos_ = move->pos;
            hover_time_ = ctx.now;
            action.reset();
        } else if (mode.is<PickMode::Hex>()) {
            preview(ctx, move->pos);
        }
        set_hex_cursor_visible();
    } else if (const auto* up = std::get_if<UiEvent::MouseUp>(&ctx.event.kind)) {
        on_mouse_up(ctx, up->pos, up->button);
    } else if (std::holds_alternative<UiEvent::MouseLeave>(ctx.event.kind)) {
        // Leaving hides the hex cursor and stops both timers.
        set_hex_cursor_hidden(true);
        press_time_.reset();
        hover_time_.reset();
        action.reset();
    } else if (std::holds_alternative<UiEvent::Tick>(ctx.event.kind)) {
        on_tick(ctx);
    }
}

void WorldView::on_mouse_up(HandleEvent& ctx, Point pos, std::uint8_t button) {
    // Any release ends a hold, so a release before kHoldTime gets no action menu.
    press_time_.reset();
    if (button == tessarin::ui::kLeftButton) {
        if (mode.is<PickMode::Hex>()) {
            // A click off the grid picks nothing.
            if (const auto picked = update_pick(pos)) ctx.out({UiCommandData::HexPick{picked->pos, true}});
            return;
        }
        const auto obj = pick_object(pos);
        // A click on no object does nothing, and skill mode stays.
        if (!obj) return;
        if (mode.is<PickMode::Object>()) {
            ctx.out({UiCommandData::ObjectPick{*obj, {ObjectPickKind::Default{}}}});
            return;
        }
        // Only skill mode reaches here. The saved mode is restored before the pick is emitted.
        const asset::Skill skill = std::get<PickMode::Skill>(mode.kind).skill;
        TASSERT(saved_mode.has_value());
        mode = *std::exchange(saved_mode, std::nullopt);
        ctx.out({UiCommandData::ObjectPick{*obj, {ObjectPickKind::Skill{skill}}}});
        // Back in hex mode, the cursor is shown and moved under the pointer at once.
        if (mode.is<PickMode::Hex>()) {
            set_hex_cursor_visible();
            preview(ctx, pos);
        }
    } else if (button == tessarin::ui::kRightButton) {
        // Right releases switch between hex and object mode; skill mode goes to hex mode.
        if (mode.is<PickMode::Hex>()) {
            mode = {PickMode::Object{}};
        } else {
            mode = {PickMode::Hex{}};
            preview(ctx, pos);
        }
        set_hex_cursor_visible();
        action.reset();
        // The switch ends a rest begun in object mode: reported later, in hex mode or back in
        // object mode at a stale point, its Hover would bring back an action icon that belongs
        // to no pointer position.
        hover_time_.reset();
    }
}

void WorldView::on_tick(HandleEvent& ctx) {
    // Fires once per press, since press_time_ is cleared first. The menu is for the object under
    // the press, not under the pointer now.
    if (press_time_ && ctx.now - *press_time_ >= kHoldTime) {
        press_time_.reset();
        action.reset();
        ctx.out({UiCommandData::ObjectPick{pressed_obj_, {ObjectPickKind::ActionMenu{}}}});
    }
    if (hover_time_ && ctx.now - *hover_time_ >= kHoldTime) {
        hover_time_.reset();
        // The object is picked again at the resting point, so a rest over empty ground reports
        // nothing.
        if (const auto obj = pick_object(hover_pos_)) ctx.out({UiCommandData::ObjectPick{*obj, {ObjectPickKind::Hover{}}}});
    }
}

void WorldView::sync(tessarin::ui::SyncContext& ctx) {
    if (action) {
        // For example, with right edge 640 and pointer x 600, the distance is 40, which is under
        // 69, so the cursor flips.
        const bool near_right = std::int64_t{ctx.base.rect.right} - ctx.mouse_pos.x < kArrowFlipDistance;
        ctx.base.cursor = Cursor(near_right ? CursorShape::ActionArrowFlipped : CursorShape::ActionArrow);
    } else if (mode.is<PickMode::Hex>()) {
        ctx.base.cursor = Cursor(CursorShape::Plain);
    } else if (mode.is<PickMode::Object>()) {
        ctx.base.cursor = Cursor(CursorShape::ActionArrow);
    } else {
        // Skill mode shows the pick cursor.
        ctx.base.cursor = Cursor(CursorShape::Pick);
    }
}

void WorldView::render(tessarin::ui::RenderContext& ctx) {
    world_->borrow_mut()->render(ctx.renderer, draw_roofs);
    const graphics::geometry::Rect& r = ctx.base.rect;
    const Point p = ctx.mouse_pos;
    if (mode.is<PickMode::Object>() && action) {
        // For example, with right edge 640 and pointer x 500, the gap is 140, which is over 68, so
        // x is 529. At pointer x 600 the gap is 40, so x is 532.
        const std::int64_t x = std::int64_t{r.right} - p.x > kIconLeft ? std::int64_t{p.x} + kIconRight
                                                                         : std::int64_t{p.x} - kIconLeft;
        // For example, with bottom 479 and pointer y 460, the gap is 19, which is under 40, so y
        // is 439.
        const std::int64_t y = std::int64_t{r.bottom} - p.y < kIconHeight ? std::int64_t{r.bottom} - kIconHeight : p.y;
        graphics::sprite::Sprite{.fid = action_menu::normal_icon(*action),
                                 .pos = {util::saturate_i32(x), util::saturate_i32(y)}}
            .draw(ctx.renderer, ctx.frame_db);
    }
    // The no-path mark is drawn only in hex mode, while the game reports no path.
    if (mode.is<PickMode::Hex>() && no_path) render_no_path(ctx);
}

void WorldView::render_no_path(tessarin::ui::RenderContext& ctx) const {
    const auto world = world_->borrow();
    const auto cursor = world->objects.get(hex_cursor_);
    const EPoint pos = cursor_position(*cursor);
    // Nothing is drawn while the cursor is turned off or on another elevation than the player's.
    if (cursor->flags.contains(Flag::TurnedOff) || pos.elevation != world->dude_elevation()) return;
    const Point centre = hex::center_to_screen(pos.point);
    // Converts the hex centre from map space to view space through the camera origin.
    const Point at = offset(world->viewport.origin, centre.x, centre.y);
    const graphics::color::Rgb15 black(0, 0, 0);
    const graphics::font::DrawOptions options{
        .horz_align = graphics::font::HorzAlign::Center,
        .vert_align = graphics::font::VertAlign::Middle,
        .bg_color = black,
        .overflow = std::nullopt,
        .outline = graphics::render::OutlineColor{graphics::render::OutlineColor::Solid{black}},
    };
    // A red X, centred on the hex and outlined in black.
    ctx.renderer.draw_text("X", at.x, at.y, kNoPathFont, graphics::color::Rgb15(31, 0, 0), options);
}

}  // namespace tessarin::game::ui::world
