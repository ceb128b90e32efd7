#pragma once

// The frame loop: one pass per frame until the window is closed or Escape is pressed and
// nobody else took it. A pass applies the map exits of the previous pass, routes the pending
// events, ticks the widgets and hands their commands to the game, advances the game, draws the
// UI and the debug overlay, presents, then sleeps a fixed time; the pass's work is not
// subtracted.

#include <chrono>
#include <vector>

#include "app/clock.hpp"
#include "app/system.hpp"
#include "asset/map/exit.hpp"
#include "ui/command.hpp"

namespace tessarin::app {

class FrameLoop {
public:
    static constexpr std::chrono::nanoseconds kPacing{16'666'666};

    // The first pass runs at the system's start time with a delta of zero.
    FrameLoop(System& system, Clock& clock, EventSource& events);

    // One pass. False when a quit or an unclaimed Escape ended the loop: the events after it
    // and the rest of the pass are skipped. A clock reading earlier than the pass's time is
    // fatal.
    bool pass();
    void run();

    bool overlay() const { return overlay_; }
    // The time of the next pass.
    Instant now() const { return now_; }

private:
    // False when the loop ends.
    bool handle_events();
    void handle_commands();
    void draw();

    System& system_;
    Clock& clock_;
    EventSource& events_;
    Instant now_;
    Instant last_;
    std::vector<asset::map::MapExit> map_exits_;
    std::vector<ui::UiCommand> commands_;
    bool overlay_ = true;
};

}  // namespace tessarin::app
