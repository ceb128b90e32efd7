#include "game/ui/world/edge_scroller.hpp"

namespace tessarin::game::ui::world {

using tessarin::ui::UiEvent;

void EdgeScroller::handle_event(tessarin::ui::HandleEvent& ctx) {
    if (std::holds_alternative<UiEvent::MouseMove>(ctx.event.kind)) {
        armed_since_ = ctx.now;
        repeat_ = false;
    } else if (std::holds_alternative<UiEvent::MouseLeave>(ctx.event.kind)) {
        armed_since_.reset();
    } else if (std::holds_alternative<UiEvent::Tick>(ctx.event.kind) && armed_since_) {
        const std::chrono::milliseconds delay = repeat_ ? kRepeatDelay : kFirstDelay;
        // One scroll a tick at most: a strip behind its schedule catches up one tick at a time.
        if (ctx.now < *armed_since_ + delay) return;
        *armed_since_ += delay;
        repeat_ = true;
        ctx.out({tessarin::ui::UiCommandData::EdgeScroll{}});
    }
}

void EdgeScroller::sync(tessarin::ui::SyncContext& ctx) { ctx.base.cursor = scrolled ? scrolling_ : refused_; }

}  // namespace tessarin::game::ui::world
