/*
 * Implements `Ui`. `entries_` holds each widget's `Base` and `Widget` in separate `RefCell`s,
 * indexed by handle; `live_` gives the ascending order of the tick and sync passes; `windows_` is
 * the stack, top last, each `Window` listing its children. Mouse input goes to the capture, else
 * to `widget_at` (top window down, stopped by a visible modal window), with
 * `MouseLeave`/`MouseMove` keeping the hover current. `hover_dirty_`, set when widgets or the
 * restored cursor change, defers the hover update to the next `update`. Each call borrows only the
 * entry it works on.
 */
#include "ui/ui.hpp"

#include <algorithm>
#include <limits>

#include <SDL.h>

namespace tessarin::ui {

using graphics::geometry::Point;
using graphics::geometry::Rect;
using util::Handle;

namespace {

// Every handle carries this version; indexes are never reused, so none is needed to tell an
// old occupant from a new one.
constexpr std::uint32_t kVersion = 1;

Handle handle_at(std::uint32_t index) { return {index, kVersion}; }

// v clamped into [lo, end - 1]; lo when that range is empty.
std::int64_t clamp_into(std::int64_t v, std::int64_t lo, std::int64_t end) {
    // For example, `clamp_into(700, 0, 640)` gives 639; `max` comes last, so `lo` wins when `end
    // <= lo`.
    v = std::min(v, end - 1);
    return std::max(v, lo);
}

}  // namespace

// Listeners are chosen only among a window's children, so a window may not be one; only windows
// may be modal.
void Base::set_listener(bool listener) {
    if (window_) util::fatal("assertion failed: !self.window");
    listener_ = listener;
}

void Base::set_modal(bool modal) {
    if (!window_) util::fatal("assertion failed: self.window");
    modal_ = modal;
}

Ui::Ui(asset::frame::SharedFrameDb frame_db, std::int32_t width, std::int32_t height)
    : frame_db_(std::move(frame_db)), mouse_bounds_{Rect{0, 0, width, height}} {}

Ui::Entry* Ui::find(Handle handle) const {
    // A removed entry's slot is null, so `find` gives null for it as for an out-of-range index.
    if (handle.version != kVersion || handle.index >= entries_.size()) return nullptr;
    return entries_[handle.index].get();
}

Ui::Entry& Ui::entry(Handle handle) const {
    Entry* e = find(handle);
    if (!e) util::fatalf("stale handle: {}", handle);
    return *e;
}

void Ui::wrong_type(Handle handle) { util::fatalf("widget {} is not of the requested type", handle); }

Point Ui::clamp_to_bounds(std::int64_t x, std::int64_t y) const {
    if (mouse_bounds_.empty()) util::fatal("assertion failed: !self.mouse_bounds.is_empty()");
    // Right and bottom are exclusive: the screen bound 0..640 keeps x within 0–639.
    const Rect& r = mouse_bounds_.back();
    return {static_cast<std::int32_t>(clamp_into(x, r.left, r.right)),
            static_cast<std::int32_t>(clamp_into(y, r.top, r.bottom))};
}

void Ui::set_mouse_pos(Point point) { mouse_pos_ = clamp_to_bounds(point.x, point.y); }

void Ui::set_mouse_bounds(const Rect& rect) {
    // Bound 0, the screen, always stays; a second call replaces bound 1 rather than stacking. The
    // mouse is clamped into it at once.
    if (mouse_bounds_.size() == 1) {
        mouse_bounds_.push_back(rect);
    } else {
        mouse_bounds_[1] = rect;
    }
    set_mouse_pos(mouse_pos_);
}

void Ui::clear_mouse_bounds() { mouse_bounds_.resize(1); }

void Ui::save_cursor(Cursor cursor) { saved_cursor_.emplace(cursor, mouse_pos_); }

void Ui::restore_cursor() {
    if (!saved_cursor_) return;
    mouse_pos_ = saved_cursor_->second;
    saved_cursor_.reset();
    // The hover is recomputed at the restored position on the next `update`.
    hover_dirty_ = true;
}

Handle Ui::new_window(const Rect& rect, std::optional<graphics::sprite::Sprite> background) {
    Base base;
    base.background = std::move(background);
    base.rect = rect;
    base.window_ = true;
    Handle handle = insert_widget(std::nullopt, std::move(base), std::make_unique<Window>());
    windows_.push_back(handle);
    return handle;
}

Handle Ui::new_widget(Handle window, const Rect& rect, std::optional<Cursor> cursor,
                      std::optional<graphics::sprite::Sprite> background, std::unique_ptr<Widget> widget) {
    Point origin;
    {
        // The scope ends the window's borrow before `insert_widget` borrows the window mutably to
        // add the child.
        auto window_base = entry(window).base.borrow();
        origin = {window_base->rect.left, window_base->rect.top};
    }
    Base base;
    base.background = std::move(background);
    base.cursor = cursor;
    // From window-relative to screen coordinates.
    base.rect = {rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
    return insert_widget(window, std::move(base), std::move(widget));
}

Handle Ui::insert_widget(std::optional<Handle> parent, Base base, std::unique_ptr<Widget> widget) {
    if (entries_.size() >= std::numeric_limits<std::uint32_t>::max()) util::fatal("out of widget handles");
    Handle handle = handle_at(static_cast<std::uint32_t>(entries_.size()));
    entries_.push_back(std::make_unique<Entry>(std::move(base), std::move(widget)));
    live_.push_back(handle.index);
    // `widget_mut<Window>` makes a non-window parent fatal; the child is stored first, so its
    // handle is live.
    if (parent) widget_mut<Window>(*parent)->children_.push_back(handle);
    Entry& e = *entries_.back();
    (*e.widget.borrow_mut())->init(*e.base.borrow());
    hover_dirty_ = true;
    return handle;
}

bool Ui::remove(Handle handle) {
    Entry* e = find(handle);
    if (!e) return false;
    // Taking out an entry that is in use is a conflict like any other.
    {
        // Both guards end at once; they only make it fatal to remove an entry that is borrowed
        // right now, as from inside its own event handler.
        auto base_in_use = e->base.borrow_mut();
        auto widget_in_use = e->widget.borrow_mut();
    }
    // The slot stays null, so the index is never issued again; `taken` keeps the entry alive until
    // return.
    std::unique_ptr<Entry> taken = std::move(entries_[handle.index]);
    // `live_` is ascending, so `lower_bound` finds the index.
    live_.erase(std::lower_bound(live_.begin(), live_.end(), handle.index));
    if (capture_ == handle) capture_.reset();
    if (hover_ == handle) hover_.reset();

    std::unique_ptr<Widget> widget = std::move(*taken->widget.borrow_mut());
    if (auto* window = dynamic_cast<Window*>(widget.get())) {
        auto it = std::find(windows_.begin(), windows_.end(), handle);
        if (it == windows_.end()) util::fatalf("window {} is not on the window stack", handle);
        windows_.erase(it);
        // The window is already off the stack and out of its cell, so `window_of` finds nothing
        // for each child, and the list being walked is not edited.
        for (Handle child : window->children_) remove(child);
    } else if (auto window_handle = window_of(handle)) {
        // A plain widget is unlinked from its parent's list.
        auto& children = widget_mut<Window>(*window_handle)->children_;
        children.erase(std::find(children.begin(), children.end(), handle));
    }
    hover_dirty_ = true;
    return true;
}

std::optional<Handle> Ui::window_of(Handle handle) const {
    for (Handle window : windows_) {
        const auto& children = widget_ref<Window>(window)->children();
        if (std::find(children.begin(), children.end(), handle) != children.end()) return window;
    }
    return std::nullopt;
}

BaseMut Ui::widget_base_mut(Handle handle) { return entry(handle).base.borrow_mut(); }

void Ui::set_capture(std::optional<Handle> capture) {
    // Looking up the entry makes a stale handle fatal before it is stored.
    if (capture) entry(*capture);
    capture_ = capture;
}

void Ui::update(Instant now, std::vector<UiCommand>& out) {
    if (hover_dirty_) {
        hover_dirty_ = false;
        // Before the ticks, so they see the hover for the current widget set.
        update_hover(now, out);
    }
    // The pass runs over a copy taken here, unaffected if `live_` changes while it runs.
    const std::vector<std::uint32_t> handles = live_;
    for (std::uint32_t index : handles) send_event(now, handle_at(index), {UiEvent::Tick{}}, out);
}

void Ui::sync() {
    for (std::uint32_t index : live_) {
        Entry& e = *entries_[index];
        auto widget = e.widget.borrow_mut();
        auto base = e.base.borrow_mut();
        SyncContext ctx{*base, mouse_pos_};
        (*widget)->sync(ctx);
    }
}

void Ui::draw_background(const Base& base, graphics::render::Renderer& renderer) const {
    if (!base.background) return;
    graphics::sprite::Sprite sprite = *base.background;
    const Rect& r = base.rect;
    // A centre-anchored sprite is offset from the rect's centre, any other from its top-left.
    if (sprite.anchor == graphics::sprite::SpriteAnchor::Center) {
        sprite.pos.x += r.left + r.width() / 2;
        sprite.pos.y += r.top + r.height() / 2;
    } else {
        sprite.pos.x += r.left;
        sprite.pos.y += r.top;
    }
    sprite.draw(renderer, *frame_db_);
}

void Ui::render(graphics::render::Renderer& renderer) {
    for (Handle w : windows_) {
        auto window = entry(w).base.borrow();
        if (!window->visible) continue;
        draw_background(*window, renderer);
        for (Handle c : widget_ref<Window>(w)->children()) {
            Entry& e = entry(c);
            auto base = e.base.borrow();
            if (!base->visible) continue;
            draw_background(*base, renderer);
            auto widget = e.widget.borrow_mut();
            RenderContext ctx{*frame_db_, renderer, *base, mouse_pos_, hover_ == c};
            (*widget)->render(ctx);
        }
    }
    // The saved cursor is drawn first, so the live cursor lies over it.
    if (saved_cursor_) draw_cursor(saved_cursor_->first, saved_cursor_->second, renderer);
    draw_cursor(effective_cursor(), mouse_pos_, renderer);
}

void Ui::draw_cursor(const Cursor& cursor, Point pos, graphics::render::Renderer& renderer) const {
    using graphics::sprite::Sprite;
    if (const auto* shape = std::get_if<CursorShape>(&cursor.kind)) {
        // A shape stands bottom-centre on the point plus its offset; a frame is centred using the
        // size of its first frame.
        const Point offset = shape_offset(*shape);
        Sprite{.fid = shape_frame(*shape),
               .pos = {pos.x + offset.x, pos.y + offset.y},
               .anchor = graphics::sprite::SpriteAnchor::BottomCenter}
            .draw(renderer, *frame_db_);
        return;
    }
    const auto fid = std::get<asset::frame::FrameId>(cursor.kind);
    auto set = frame_db_->get(fid);
    if (!set) return;
    const auto& frame = (*set)->frame_lists[0].frames[0];
    Sprite{.fid = fid, .pos = {pos.x - frame.width / 2, pos.y - frame.height / 2}}.draw(renderer, *frame_db_);
}

void Ui::send_event(Instant now, Handle handle, UiEvent event, std::vector<UiCommand>& out) {
    Entry& e = entry(handle);
    auto widget = e.widget.borrow_mut();
    auto base = e.base.borrow_mut();
    // The capture is passed in so the handler can set or release it.
    HandleEvent ctx{now, handle, *base, capture_, out, std::move(event), mouse_pos_};
    (*widget)->handle_event(ctx);
}

std::optional<Handle> Ui::listener() const {
    if (windows_.empty()) return std::nullopt;
    // Only children of the top window are searched, topmost first; the first one marked as a
    // listener wins.
    const auto& children = widget_ref<Window>(windows_.back())->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (entry(*it).base.borrow()->listener()) return *it;
    }
    return std::nullopt;
}

std::optional<Handle> Ui::mouse_target() const {
    if (capture_) return capture_;
    if (auto at = widget_at(mouse_pos_)) return at->widget;
    return std::nullopt;
}

void Ui::move_hover(Handle target, Instant now, std::vector<UiCommand>& out) {
    // No `MouseLeave` when the hover stays on the same widget.
    if (hover_ && *hover_ != target) send_event(now, *hover_, {UiEvent::MouseLeave{}}, out);
    hover_ = target;
}

bool Ui::handle_input(const SDL_Event& event, Instant now, std::vector<UiCommand>& out) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            // Nothing gives widgets the keyboard but the capture.
            if (!capture_) return false;
            // `SDLK_UNKNOWN` arrives as no key.
            SDL_Keycode key = event.key.keysym.sym;
            send_event(now, *capture_, {UiEvent::KeyDown{key == SDLK_UNKNOWN ? std::nullopt : std::optional(key)}},
                       out);
            return true;
        }
        case SDL_MOUSEMOTION:
            // The hover is recomputed right here, so a pending recomputation is dropped.
            hover_dirty_ = false;
            // The position moves by the relative motion and is then clamped, so it never leaves
            // the current bound.
            mouse_pos_ = clamp_to_bounds(std::int64_t{mouse_pos_.x} + event.motion.xrel,
                                         std::int64_t{mouse_pos_.y} + event.motion.yrel);
            return update_hover(now, out);
        case SDL_MOUSEBUTTONDOWN: {
            UiEvent down{UiEvent::MouseDown{mouse_pos_, event.button.button}};
            // The listener gets every press first, wherever it lands, before the press is routed
            // to its target.
            if (auto l = listener()) send_event(now, *l, down, out);
            auto target = mouse_target();
            // With nothing under the mouse the press is not taken and goes to the game.
            if (!target) return false;
            move_hover(*target, now, out);
            send_event(now, *target, std::move(down), out);
            return true;
        }
        case SDL_MOUSEBUTTONUP: {
            auto target = mouse_target();
            if (!target) return false;
            move_hover(*target, now, out);
            send_event(now, *target, {UiEvent::MouseUp{mouse_pos_, event.button.button}}, out);
            return true;
        }
        default:
            return false;
    }
}

std::optional<WidgetAt> Ui::widget_at(Point point) const {
    for (auto w = windows_.rbegin(); w != windows_.rend(); ++w) {
        const Entry& window = entry(*w);
        auto base = window.base.borrow();
        // The first visible window containing the point wins: its topmost visible child containing
        // it, else the window itself.
        if (base->visible && base->rect.contains(point)) {
            const auto& children = widget_ref<Window>(*w)->children();
            for (auto c = children.rbegin(); c != children.rend(); ++c) {
                auto child = entry(*c).base.borrow();
                if (child->visible && child->rect.contains(point)) return WidgetAt{*c, *w};
            }
            return WidgetAt{*w, *w};
        }
        // A hidden modal window blocks nothing.
        if (base->visible && base->modal()) return std::nullopt;
    }
    return std::nullopt;
}

bool Ui::update_hover(Instant now, std::vector<UiCommand>& out) {
    auto target = mouse_target();
    if (!target) return false;
    move_hover(*target, now, out);
    send_event(now, *target, {UiEvent::MouseMove{mouse_pos_}}, out);
    return true;
}

// Picks the first cursor set on the capture, then the widget under the mouse, then its window,
// then the top visible window if it is modal, else the default arrow.
Cursor Ui::effective_cursor() const {
    if (capture_) {
        if (const auto& cursor = entry(*capture_).base.borrow()->cursor) return *cursor;
    }
    if (auto at = widget_at(mouse_pos_)) {
        if (const auto& cursor = entry(at->widget).base.borrow()->cursor) return *cursor;
        if (const auto& cursor = entry(at->window).base.borrow()->cursor) return *cursor;
    }
    // Only the topmost visible window is checked; `break` stops at it whether or not it is modal.
    for (auto w = windows_.rbegin(); w != windows_.rend(); ++w) {
        auto base = entry(*w).base.borrow();
        if (!base->visible) continue;
        if (base->modal() && base->cursor) return *base->cursor;
        break;
    }
    return default_cursor_;
}

}  // namespace tessarin::ui
