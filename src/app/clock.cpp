/*
 * Real implementations behind the clock and event source: the steady clock, a thread sleep, and
 * SDL's own event queue.
 */
#include "app/clock.hpp"

#include <thread>

#include <SDL.h>

namespace tessarin::app {

Instant SystemClock::now() { return std::chrono::steady_clock::now(); }

void SystemClock::sleep(std::chrono::nanoseconds duration) { std::this_thread::sleep_for(duration); }

bool SdlEventSource::poll(SDL_Event& event) { return SDL_PollEvent(&event) != 0; }

}  // namespace tessarin::app
