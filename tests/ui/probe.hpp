#pragma once

// A widget that writes down what reaches it, for routing tests, and a UI harness that logs what
// its probes receive.

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "support/ui_harness.hpp"
#include "ui/ui.hpp"

namespace tessarin::ui::test {

struct Received {
    util::Handle widget;
    UiEvent event;
    bool operator==(const Received&) const = default;
};

inline void PrintTo(const Received& r, std::ostream* os) {
    static constexpr const char* kNames[] = {"KeyDown", "MouseDown", "MouseLeave", "MouseMove", "MouseUp", "Tick"};
    *os << fmt::format("{} {}", r.widget, kNames[r.event.kind.index()]);
    std::visit(
        [&](const auto& e) {
            if constexpr (requires { e.pos; }) *os << fmt::format(" {}", e.pos);
            if constexpr (requires { e.button; }) *os << fmt::format(" button {}", e.button);
        },
        r.event.kind);
}

class Probe : public Widget {
public:
    struct Options {
        // Takes the capture on a press and releases it on a release.
        bool capture_while_down = false;
        // Queued on every release.
        std::optional<UiCommandData> on_release;
        // Becomes the base cursor in sync.
        std::optional<Cursor> sync_cursor;
    };
    static Options capturing() {
        Options o;
        o.capture_while_down = true;
        return o;
    }
    static Options releasing(UiCommandData command) {
        Options o;
        o.on_release = std::move(command);
        return o;
    }
    static Options syncing(Cursor cursor) {
        Options o;
        o.sync_cursor = cursor;
        return o;
    }

    Probe(std::vector<Received>& log, Options options) : log_(&log), options_(std::move(options)) {}

    std::optional<graphics::geometry::Rect> init_rect;
    // The is_hovered flag of every render call.
    std::vector<bool> renders;

    void init(const Base& base) override { init_rect = base.rect; }
    void handle_event(HandleEvent& ctx) override {
        log_->push_back({ctx.handle, ctx.event});
        if (std::holds_alternative<UiEvent::MouseDown>(ctx.event.kind) && options_.capture_while_down) {
            ctx.capture = ctx.handle;
        }
        if (std::holds_alternative<UiEvent::MouseUp>(ctx.event.kind)) {
            if (options_.capture_while_down) ctx.capture.reset();
            if (options_.on_release) ctx.out(*options_.on_release);
        }
    }
    void render(RenderContext& ctx) override { renders.push_back(ctx.is_hovered); }
    void sync(SyncContext& ctx) override {
        if (options_.sync_cursor) ctx.base.cursor = options_.sync_cursor;
    }

private:
    std::vector<Received>* log_;
    Options options_;
};

using tessarin::test::at_ms;
using tessarin::test::interface_art;
using tessarin::test::InterfaceArt;

// A UI harness with a log of every event its probes receive.
struct Harness : tessarin::test::UiHarness {
    using UiHarness::UiHarness;

    std::vector<Received> log;

    util::Handle window(graphics::geometry::Rect rect) { return ui.new_window(rect, std::nullopt); }
    util::Handle probe(util::Handle window, graphics::geometry::Rect rect, Probe::Options options = {},
                       std::optional<Cursor> cursor = std::nullopt) {
        return ui.new_widget(window, rect, cursor, std::nullopt, std::make_unique<Probe>(log, std::move(options)));
    }
    // The log since the last call.
    std::vector<Received> take() { return std::exchange(log, {}); }
};

inline UiEvent leave() { return {UiEvent::MouseLeave{}}; }
inline UiEvent move(graphics::geometry::Point p) { return {UiEvent::MouseMove{p}}; }
inline UiEvent down(graphics::geometry::Point p, std::uint8_t button = 1) { return {UiEvent::MouseDown{p, button}}; }
inline UiEvent up(graphics::geometry::Point p, std::uint8_t button = 1) { return {UiEvent::MouseUp{p, button}}; }
inline UiEvent tick() { return {UiEvent::Tick{}}; }

}  // namespace tessarin::ui::test
