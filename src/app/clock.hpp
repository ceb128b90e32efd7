#pragma once

// Time and input as the frame loop and start-up see them: a monotonic clock with a sleep, and a
// source of input events. The program passes the system's; tests pass fakes, so start-up and
// the loop run on made-up time and synthetic events.

#include <chrono>

union SDL_Event;

namespace tessarin::app {

using Instant = std::chrono::steady_clock::time_point;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() = 0;
    virtual void sleep(std::chrono::nanoseconds duration) = 0;
};

// The monotonic clock of the system and a real sleep.
class SystemClock final : public Clock {
public:
    Instant now() override;
    void sleep(std::chrono::nanoseconds duration) override;
};

class EventSource {
public:
    virtual ~EventSource() = default;
    // Takes the next pending event into `event`; false when none is left.
    virtual bool poll(SDL_Event& event) = 0;
};

// SDL's event queue (the events subsystem must be initialised).
class SdlEventSource final : public EventSource {
public:
    bool poll(SDL_Event& event) override;
};

}  // namespace tessarin::app
