#pragma once

// The widget side of the UI: the per-widget `Base` record kept by the `Ui`, the `Widget`
// interface that a widget's behaviour implements, and the contexts the `Ui` hands to it. A
// widget never sees the `Ui`; it answers only through the capture slot and the command queue of
// its `HandleEvent` context. Concrete types are told apart by RTTI (`typeid`, `dynamic_cast`).

#include <chrono>
#include <optional>
#include <vector>

#include "asset/frame/db.hpp"
#include "graphics/geometry/point.hpp"
#include "graphics/render/renderer.hpp"
#include "graphics/sprite/sprite.hpp"
#include "ui/command.hpp"
#include "ui/cursor.hpp"
#include "ui/event.hpp"
#include "util/slot_map.hpp"

namespace tessarin::ui {

using Instant = std::chrono::steady_clock::time_point;

class Base {
public:
    // Drawn under the widget. Its position is an offset from the rect's centre when its anchor
    // is `Center`, from the rect's top-left corner otherwise.
    std::optional<graphics::sprite::Sprite> background;
    // Shown while the mouse is over the widget.
    std::optional<Cursor> cursor;
    // Absolute screen pixels.
    graphics::geometry::Rect rect;
    // A hidden widget or window is neither drawn nor hit by the mouse.
    bool visible = true;

    bool window() const { return window_; }
    // Receives every mouse press in the top window before the widget under the mouse does.
    bool listener() const { return listener_; }
    // Nothing below a visible modal window takes the mouse, and its cursor wins.
    bool modal() const { return modal_; }

    // Only for widgets that are not windows (fatal otherwise).
    void set_listener(bool listener);
    // Only for windows (fatal otherwise).
    void set_modal(bool modal);

private:
    friend class Ui;
    bool window_ = false;
    bool listener_ = false;
    bool modal_ = false;
};

// What `Widget::handle_event` gets.
struct HandleEvent {
    Instant now;
    // The widget's own handle.
    util::Handle handle;
    Base& base;
    // The UI's capture: a widget takes it by storing its own handle and releases it by clearing.
    std::optional<util::Handle>& capture;
    std::vector<UiCommand>& queue;
    UiEvent event;
    graphics::geometry::Point mouse_pos;

    // Queues a command with this widget as its source.
    void out(UiCommandData data) const { queue.push_back({std::move(data), handle}); }
};

struct SyncContext {
    Base& base;
    graphics::geometry::Point mouse_pos;
};

struct RenderContext {
    const asset::frame::FrameDb& frame_db;
    graphics::render::Renderer& renderer;
    const Base& base;
    graphics::geometry::Point mouse_pos;
    // The widget is the UI's hover.
    bool is_hovered = false;
};

// A widget's behaviour; every operation does nothing by default.
class Widget {
public:
    virtual ~Widget() = default;

    // Once, right after the widget is stored (widgets that need their size read it here).
    virtual void init(const Base& base) { (void)base; }
    virtual void handle_event(HandleEvent& ctx) { (void)ctx; }
    // Once per frame; may change the widget's own base.
    virtual void sync(SyncContext& ctx) { (void)ctx; }
    virtual void render(RenderContext& ctx) { (void)ctx; }
};

// A window holds its children in insertion order, which is drawing order: later children are
// drawn over earlier ones and hit first. It has no behaviour of its own.
class Window final : public Widget {
public:
    const std::vector<util::Handle>& children() const { return children_; }

private:
    friend class Ui;
    std::vector<util::Handle> children_;
};

}  // namespace tessarin::ui
