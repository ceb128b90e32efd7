#pragma once

// The widget framework: a store of widgets addressed by handles, a stack of windows that own
// their children, input routing (capture, hover, modal windows, a listener per window), the
// per-frame tick and sync passes, and drawing with the mouse cursor. SDL stays out of it but for
// the events that `handle_input` reads, so all of it runs headless.
//
// Handles are never issued twice: indexes only grow, so a handle kept past its widget's removal
// always fails. A stale handle, a widget of another type than asked for, or a widget or base
// used while already in use is a broken invariant (fatal).

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "graphics/geometry/point.hpp"
#include "ui/command.hpp"
#include "ui/cursor.hpp"
#include "ui/event.hpp"
#include "ui/widget.hpp"
#include "util/fatal.hpp"
#include "util/ref_cell.hpp"
#include "util/slot_map.hpp"

union SDL_Event;

namespace tessarin::ui {

// A widget borrowed as its concrete type for as long as this lives.
template <typename T, typename Borrow>
class WidgetBorrow {
public:
    T& operator*() const { return *widget_; }
    T* operator->() const { return widget_; }

private:
    friend class Ui;
    WidgetBorrow(Borrow borrow, T* widget) : borrow_(std::move(borrow)), widget_(widget) {}
    Borrow borrow_;
    T* widget_;
};

using WidgetCell = util::RefCell<std::unique_ptr<Widget>>;
template <typename T>
using WidgetRef = WidgetBorrow<const T, WidgetCell::Ref>;
template <typename T>
using WidgetMut = WidgetBorrow<T, WidgetCell::RefMut>;
using BaseMut = util::RefCell<Base>::RefMut;

// The widget under a point and the window it lies in (the window itself when no child is hit).
struct WidgetAt {
    util::Handle widget;
    util::Handle window;
    bool operator==(const WidgetAt&) const = default;
};

class Ui {
public:
    // The first mouse bound is the screen, (0, 0, width, height); the mouse starts at (0, 0).
    Ui(asset::frame::SharedFrameDb frame_db, std::int32_t width, std::int32_t height);

    // The art the UI draws from; screens read their pictures' sizes from it to lay themselves out.
    const asset::frame::SharedFrameDb& frame_db() const { return frame_db_; }
    graphics::geometry::Point mouse_pos() const { return mouse_pos_; }
    // The point is clamped into the last mouse bound.
    void set_mouse_pos(graphics::geometry::Point point);
    // Confines the mouse: the rect becomes the second bound (added, or replacing the one there)
    // and the mouse is clamped into it.
    void set_mouse_bounds(const graphics::geometry::Rect& rect);
    // Back to the screen alone.
    void clear_mouse_bounds();
    // The cursor is drawn at the current mouse position until `restore_cursor`.
    void save_cursor(Cursor cursor);
    // Drops the saved cursor and moves the mouse back to where it was saved.
    void restore_cursor();

    // A window on top of the stack, visible, with no cursor.
    util::Handle new_window(const graphics::geometry::Rect& rect, std::optional<graphics::sprite::Sprite> background);
    // A visible child of `window`; `rect` is relative to the window's top-left corner.
    util::Handle new_widget(util::Handle window, const graphics::geometry::Rect& rect, std::optional<Cursor> cursor,
                            std::optional<graphics::sprite::Sprite> background, std::unique_ptr<Widget> widget);
    // Stores a widget with a base made by the caller (rect in screen pixels), as a child of
    // `parent` (which must be a window) or of none; `Widget::init` runs before this returns.
    util::Handle insert_widget(std::optional<util::Handle> parent, Base base, std::unique_ptr<Widget> widget);
    // False when the handle is not live. A window takes its children with it. Capture and hover
    // never outlive the widget they name.
    bool remove(util::Handle handle);
    // The first window, bottom up, whose children hold the handle.
    std::optional<util::Handle> window_of(util::Handle handle) const;

    BaseMut widget_base_mut(util::Handle handle);
    template <typename T>
    WidgetRef<T> widget_ref(util::Handle handle) const {
        auto borrow = entry(handle).widget.borrow();
        auto* widget = dynamic_cast<const T*>(borrow->get());
        if (!widget) wrong_type(handle);
        return WidgetRef<T>(std::move(borrow), widget);
    }
    template <typename T>
    WidgetMut<T> widget_mut(util::Handle handle) {
        auto borrow = entry(handle).widget.borrow_mut();
        auto* widget = dynamic_cast<T*>(borrow->get());
        if (!widget) wrong_type(handle);
        return WidgetMut<T>(std::move(borrow), widget);
    }

    // Windows, bottom first.
    const std::vector<util::Handle>& windows() const { return windows_; }
    std::optional<util::Handle> capture() const { return capture_; }
    // The capture gets every mouse event and key press until it is released.
    void set_capture(std::optional<util::Handle> capture);
    std::optional<util::Handle> hover() const { return hover_; }

    // Recomputes the hover when the widget set changed, then ticks every widget in handle order.
    void update(Instant now, std::vector<UiCommand>& out);
    // `Widget::sync` for every widget in handle order.
    void sync();
    // Visible windows bottom to top, each with its background and then its visible children in
    // order (background, then the widget); then the saved cursor, then the mouse cursor.
    void render(graphics::render::Renderer& renderer);

    // True when the UI took the event; only events it did not take go to the game.
    bool handle_input(const SDL_Event& event, Instant now, std::vector<UiCommand>& out);
    std::optional<WidgetAt> widget_at(graphics::geometry::Point point) const;
    // Sends MouseLeave to the old hover and MouseMove to the new one; false when nothing is
    // under the mouse (the hover then stays as it was).
    bool update_hover(Instant now, std::vector<UiCommand>& out);
    // A stale handle, or a widget already in use, is fatal.
    void send_event(Instant now, util::Handle handle, UiEvent event, std::vector<UiCommand>& out);
    Cursor effective_cursor() const;
    // A shape stands on the point (plus its offset); a frame is centred on it. Art that cannot
    // be loaded draws nothing.
    void draw_cursor(const Cursor& cursor, graphics::geometry::Point pos, graphics::render::Renderer& renderer) const;

private:
    struct Entry {
        template <typename B>
        Entry(B&& base, std::unique_ptr<Widget> widget) : base(std::forward<B>(base)), widget(std::move(widget)) {}
        util::RefCell<Base> base;
        WidgetCell widget;
    };

    Entry* find(util::Handle handle) const;
    Entry& entry(util::Handle handle) const;
    [[noreturn]] static void wrong_type(util::Handle handle);
    graphics::geometry::Point clamp_to_bounds(std::int64_t x, std::int64_t y) const;
    std::optional<util::Handle> listener() const;
    // The capture, else the widget under the mouse.
    std::optional<util::Handle> mouse_target() const;
    // MouseLeave to the hover when it is not `target`; then `target` is the hover.
    void move_hover(util::Handle target, Instant now, std::vector<UiCommand>& out);
    void draw_background(const Base& base, graphics::render::Renderer& renderer) const;

    asset::frame::SharedFrameDb frame_db_;
    // Indexed by handle index; a removed widget leaves null behind, so its index is never used
    // again.
    std::vector<std::unique_ptr<Entry>> entries_;
    // Indexes of the live entries, ascending: the order of the frame passes.
    std::vector<std::uint32_t> live_;
    std::vector<util::Handle> windows_;
    std::vector<graphics::geometry::Rect> mouse_bounds_;
    Cursor default_cursor_ = CursorShape::Arrow;
    std::optional<std::pair<Cursor, graphics::geometry::Point>> saved_cursor_;
    graphics::geometry::Point mouse_pos_;
    std::optional<util::Handle> capture_;
    std::optional<util::Handle> hover_;
    bool hover_dirty_ = false;
};

}  // namespace tessarin::ui
