/*
 * Runs the action menu from opening to closing. `show` places the column beside the pointer inside
 * the parent window, sets the window's cursor, saves the cursor, limits the mouse to the column
 * and gives the new widget the capture. The widget then moves its selection as the pointer moves
 * and emits the selected row's stored command on the first release. `hide` undoes the cursor, the
 * mouse bounds and the widget, in that order, and leaves the window's cursor as `show` set it.
 */
#include "game/ui/action_menu/menu.hpp"

#include <algorithm>

#include "util/fatal.hpp"
#include "util/numeric.hpp"

namespace tessarin::game::ui::action_menu {

using graphics::geometry::Rect;
using tessarin::ui::Cursor;
using tessarin::ui::CursorShape;
using tessarin::ui::UiEvent;

namespace {

// Used both as the column's width and as each row's height.
constexpr std::int32_t kIconSize = 40;
// From the pointer to the menu's left edge when it opens on the right, and to its right edge
// when it opens on the left.
constexpr std::int32_t kGapRight = 29;
constexpr std::int32_t kGapLeft = 28;

// The selection moves one row per 26.7 pixels of pointer travel, not per 40.
std::uint32_t row_at(std::int32_t y, std::int32_t top, std::size_t count) {
    // Example: with the pointer 30 px below the top, v = 45 and the row is 45 / 40 = 1. At 10 px
    // above the top, v = -15, and integer division gives 0. With 3 rows and the pointer 100 px
    // down, v = 150 gives row 3, which is clamped to 2. The subtraction is done in double before
    // the truncation saturates to int32.
    const std::int32_t v = util::saturating_trunc_i32((static_cast<double>(y) - top) * 1.5);
    const auto row = static_cast<std::uint32_t>(std::max(v / kIconSize, 0));
    return std::min<std::uint32_t>(row, static_cast<std::uint32_t>(count - 1));
}

// The callers work out coordinates in int64, so a position near the int32 limits saturates instead
// of wrapping.
Rect rect_of(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    return {util::saturate_i32(left), util::saturate_i32(top), util::saturate_i32(right), util::saturate_i32(bottom)};
}

}  // namespace

// The pointer's y is measured against the widget's own rect top, which is the same top that
// `render` stacks the rows from.
void ActionMenu::handle_event(tessarin::ui::HandleEvent& ctx) {
    const std::int32_t top = ctx.base.rect.top;
    if (const auto* move = std::get_if<UiEvent::MouseMove>(&ctx.event.kind)) {
        selected_ = row_at(move->pos.y, top, actions_.size());
    } else if (const auto* up = std::get_if<UiEvent::MouseUp>(&ctx.event.kind)) {
        // `selected_` is left unchanged as well, so the command already emitted stays consistent
        // with the highlighted row.
        if (emitted_) return;
        selected_ = row_at(up->pos.y, top, actions_.size());
        emitted_ = true;
        ctx.out(actions_[selected_].command);
    }
}

void ActionMenu::render(tessarin::ui::RenderContext& ctx) {
    const Rect& r = ctx.base.rect;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const Action action = actions_[i].action;
        const graphics::sprite::Sprite sprite{
            .fid = i == selected_ ? selected_icon(action) : normal_icon(action),
            .pos = {r.left, util::saturate_i32(r.top + std::int64_t{kIconSize} * static_cast<std::int64_t>(i))}};
        sprite.draw(ctx.renderer, ctx.frame_db);
    }
}

util::Handle show(std::vector<Entry> actions, util::Handle window, tessarin::ui::Ui& ui) {
    if (actions.empty()) util::fatal("assertion failed: !actions.is_empty()");
    const graphics::geometry::Point mouse = ui.mouse_pos();
    Rect win;
    std::int64_t x = 0;
    {
        auto base = ui.widget_base_mut(window);
        win = base->rect;
        // rx is the pointer's x relative to the window's left edge.
        const std::int64_t rx = std::int64_t{mouse.x} - win.left;
        // Right of the pointer when the column and its gap fit, left of it otherwise.
        if (win.width() - rx >= kGapRight + kIconSize) {
            x = rx + kGapRight;
            base->cursor = Cursor(CursorShape::ActionArrow);
        } else {
            x = rx - kGapLeft - kIconSize;
            base->cursor = Cursor(CursorShape::ActionArrowFlipped);
        }
    }
    // This runs after the window's cursor has been switched, so the cursor saved is the one in
    // effect with the menu open.
    ui.save_cursor(ui.effective_cursor());

    const std::int64_t height = std::int64_t{kIconSize} * static_cast<std::int64_t>(actions.size());
    // Moved up so as not to reach below the window.
    const std::int64_t y = std::min<std::int64_t>(std::int64_t{mouse.y} - win.top, win.height() - height);
    // The mouse bounds are in screen coordinates, so the window's left and top are added. The
    // widget rect on the next line is relative to the window.
    ui.set_mouse_bounds(rect_of(win.left + x, win.top + y, win.left + x + kIconSize, win.top + y + height));
    const util::Handle menu =
        ui.new_widget(window, rect_of(x, y, x + kIconSize, y + height), Cursor(CursorShape::Plain), std::nullopt,
                      std::make_unique<ActionMenu>(std::move(actions)));
    // With the capture, the release reaches the menu even if the pointer is not over it.
    ui.set_capture(menu);
    return menu;
}

void hide(util::Handle menu, tessarin::ui::Ui& ui) {
    ui.restore_cursor();
    ui.clear_mouse_bounds();
    if (!ui.remove(menu)) util::fatalf("stale handle: {}", menu);
}

}  // namespace tessarin::game::ui::action_menu
