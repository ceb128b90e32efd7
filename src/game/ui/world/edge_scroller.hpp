#pragma once

// An invisible strip along a screen edge that asks the game state to scroll the map while the
// pointer rests on it: once when the pointer arrives or moves, then every 30 ms. Which way to
// scroll is the game state's to know from the strip's handle; it reports back in `scrolled`
// whether the last scroll went through, and the strip shows its refused cursor until one does.

#include <chrono>
#include <optional>

#include "ui/cursor.hpp"
#include "ui/widget.hpp"

namespace tessarin::game::ui::world {

class EdgeScroller final : public tessarin::ui::Widget {
public:
    static constexpr std::chrono::milliseconds kFirstDelay{0};
    static constexpr std::chrono::milliseconds kRepeatDelay{30};

    EdgeScroller(tessarin::ui::Cursor refused, tessarin::ui::Cursor scrolling) : refused_(refused), scrolling_(scrolling) {}

    // Written by the game state: whether the strip's last scroll moved the map.
    bool scrolled = true;

    void handle_event(tessarin::ui::HandleEvent& ctx) override;
    // The base cursor: the scrolling one, or the refused one after a refused scroll.
    void sync(tessarin::ui::SyncContext& ctx) override;

private:
    tessarin::ui::Cursor refused_;
    tessarin::ui::Cursor scrolling_;
    // The time the current delay counts from; none while the pointer is not on the strip.
    std::optional<tessarin::ui::Instant> armed_since_;
    // A scroll came since the pointer arrived: the repeat delay applies.
    bool repeat_ = false;
};

}  // namespace tessarin::game::ui::world
