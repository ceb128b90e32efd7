/*
 * Implements the inventory list widget. handle_event sends left presses, releases, moves, leave
 * and ticks to small handlers, and those handlers emit InventoryCommands through ctx.out. render
 * draws rows from `scroll` downward. row_at finds a row by dividing the pointer's offset by the
 * pitch (item height plus spacing) and adding `scroll`. Drag mode keeps the picked row in
 * dragging_ between press and release. Action mode keeps press_time_ and pressed_ for the hold
 * timer in tick, and keeps hovered_ so that a Hover is sent only when the object under the pointer
 * changes.
 */
#include "game/ui/inventory_list/inventory_list.hpp"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "game/inventory/command.hpp"
#include "graphics/font/font.hpp"
#include "graphics/sprite/sprite.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::ui::inventory_list {

using graphics::geometry::Point;
using graphics::geometry::Rect;
using inventory::InventoryCommand;
using tessarin::ui::HandleEvent;
using tessarin::ui::kLeftButton;
using tessarin::ui::kRightButton;
using tessarin::ui::UiCommandData;
using tessarin::ui::UiEvent;

namespace {

constexpr graphics::font::FontKey kCountFont{1, graphics::font::FontKind::Aaf};
constexpr graphics::color::Rgb15 kCountColor{31, 31, 31};
// The hover icon's top-left, right of the pointer.
constexpr std::int32_t kIconOffset = 29;

template <typename T>
UiCommandData inventory(T kind) {
    // Wraps any InventoryCommand alternative in the UI's command type.
    return {InventoryCommand{std::move(kind)}};
}

}  // namespace

bool InventoryList::reset(MouseMode mode) {
    mouse_mode_ = mode;
    hover_action_.reset();
    press_time_.reset();
    // Clearing hovered_ makes the next move over a row in action mode report its Hover again.
    hovered_.reset();
    const bool was_dragging = dragging_.has_value();
    dragging_.reset();
    return was_dragging;
}

void InventoryList::init(const tessarin::ui::Base& base) {
    if (pitch() == 0) util::fatal("attempt to divide by zero");
    // Rows that fit in the widget's height; for example, a height of 100 with a pitch of 34 gives
    // 2. A negative quotient is clamped to 0.
    visible_ = static_cast<std::size_t>(std::max<std::int64_t>(base.rect.height() / pitch(), 0));
}

std::optional<std::size_t> InventoryList::row_at(const Rect& rect, Point p) const {
    if (!rect.contains(p)) return std::nullopt;
    // The gap below a row counts as part of that row. For example, with top 10, pointer y 80,
    // pitch 34 and scroll 3, the row is 70/34 + 3 = 5. A row past the end of items gives none.
    const std::size_t index = static_cast<std::size_t>((p.y - rect.top) / pitch()) + scroll;
    if (index >= items.size()) return std::nullopt;
    return index;
}

void InventoryList::handle_event(HandleEvent& ctx) {
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, UiEvent::MouseDown>) {
                // Only the left button acts here; right presses reach the MouseModeToggle instead.
                if (e.button == kLeftButton) mouse_down(ctx);
            } else if constexpr (std::is_same_v<E, UiEvent::MouseUp>) {
                if (e.button == kLeftButton) mouse_up(ctx);
            } else if constexpr (std::is_same_v<E, UiEvent::MouseMove>) {
                mouse_move(ctx);
            } else if constexpr (std::is_same_v<E, UiEvent::MouseLeave>) {
                // Leaving only hides the icon; a pending press and hovered_ are kept.
                hover_action_.reset();
            } else if constexpr (std::is_same_v<E, UiEvent::Tick>) {
                tick(ctx);
            }
        },
        ctx.event.kind);
}

void InventoryList::mouse_down(HandleEvent& ctx) {
    const auto row = row_at(ctx.base.rect, ctx.mouse_pos);
    if (!row) return;
    if (mouse_mode_ == MouseMode::Drag) {
        if (const auto& fid = items[*row].fid) {
            // The cursor becomes the item's picture; an item with no picture leaves no cursor set.
            ctx.base.cursor = tessarin::ui::Cursor(*fid);
        } else {
            ctx.base.cursor.reset();
        }
        // Taking the capture makes the release arrive here even when it happens outside the list.
        ctx.capture = ctx.handle;
        dragging_ = row;
    } else {
        // Starts the hold timer that tick checks.
        press_time_ = ctx.now;
        pressed_ = *row;
    }
}

void InventoryList::mouse_up(HandleEvent& ctx) {
    if (mouse_mode_ == MouseMode::Drag) {
        if (!dragging_) return;
        // dragging_ is cleared before the row is used, so a second release does nothing.
        const std::size_t row = *std::exchange(dragging_, std::nullopt);
        ctx.base.cursor.reset();
        ctx.capture.reset();
        // The screen may rewrite items between press and release; the dragged index must still be
        // in range.
        TASSERT(row < items.size());
        ctx.out(inventory(InventoryCommand::Drop{ctx.mouse_pos, items[row].object}));
    } else {
        press_time_.reset();
        if (const auto row = row_at(ctx.base.rect, ctx.mouse_pos)) {
            // Any release over a row asks for that row's object's action, even if it is not the
            // row that was pressed.
            ctx.out(inventory(InventoryCommand::Action{std::nullopt, items[*row].object}));
        }
    }
}

void InventoryList::mouse_move(HandleEvent& ctx) {
    // Hover is reported only in action mode.
    if (mouse_mode_ != MouseMode::Action) return;
    const auto row = row_at(ctx.base.rect, ctx.mouse_pos);
    if (!row) {
        hover_action_.reset();
        return;
    }
    // Every row shows the Look icon.
    hover_action_ = action_menu::Action::Look;
    const util::Handle object = items[*row].object;
    if (hovered_ != object) {
        hovered_ = object;
        ctx.out(inventory(InventoryCommand::Hover{object}));
    }
}

void InventoryList::tick(HandleEvent& ctx) {
    // Fires once per press: press_time_ is cleared before the ActionMenu is emitted, so later
    // ticks return early.
    if (!press_time_ || ctx.now - *press_time_ < kActionMenuDelay) return;
    hover_action_.reset();
    press_time_.reset();
    TASSERT(pressed_ < items.size());
    ctx.out(inventory(InventoryCommand::ActionMenu{items[pressed_].object}));
}

void InventoryList::render(tessarin::ui::RenderContext& ctx) {
    const Rect& r = ctx.base.rect;
    const std::int32_t height = static_cast<std::int32_t>(item_height_);
    std::int64_t y = r.top;
    // Stops at the first row that would not fit whole. For example, with top 0, bottom 100, height
    // 30 and spacing 4, rows are drawn at y 0, 34 and 68; the next one, at 102, is not drawn.
    for (std::size_t i = scroll; i < items.size() && y + height <= r.bottom; ++i, y += pitch()) {
        const InventoryRow& row = items[i];
        const Point pos{r.left, static_cast<std::int32_t>(y)};
        if (row.fid) {
            // The picture is scaled to fit the list's width and the item height.
            graphics::sprite::Sprite{.fid = *row.fid,
                                     .effect = {graphics::sprite::Effect::Fit{r.width(), height}},
                                     .pos = pos,
                                     .object = row.object}
                .draw(ctx.renderer, ctx.frame_db);
        }
        // A count of 0 or 1 draws no text.
        if (row.count >= 2) {
            ctx.renderer.draw_text(fmt::format("x{}", row.count), pos.x, pos.y, kCountFont, kCountColor, {});
        }
    }
    if (hover_action_) {
        // The icon's top-left sits kIconOffset pixels right of the pointer, at the pointer's
        // height.
        graphics::sprite::Sprite{.fid = action_menu::normal_icon(*hover_action_),
                                 .pos = {ctx.mouse_pos.x + kIconOffset, ctx.mouse_pos.y}}
            .draw(ctx.renderer, ctx.frame_db);
    }
}

void MouseModeToggle::handle_event(HandleEvent& ctx) {
    const auto* down = std::get_if<UiEvent::MouseDown>(&ctx.event.kind);
    // A right press anywhere in the listener's area emits the toggle; every other event is
    // ignored.
    if (down && down->button == kRightButton) ctx.out(inventory(InventoryCommand::ToggleMouseMode{}));
}

}  // namespace tessarin::game::ui::inventory_list
