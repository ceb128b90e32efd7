#pragma once

// Made-up time for start-up and the frame loop: a clock that moves only when slept on or set.

#include "app/clock.hpp"

namespace tessarin::test {

class FakeClock final : public app::Clock {
public:
    explicit FakeClock(app::Instant start = app::Instant{} + std::chrono::seconds(1000)) : now_(start) {}

    app::Instant now() override {
        ++readings_;
        return now_;
    }
    // Advances the time by the duration at once.
    void sleep(std::chrono::nanoseconds duration) override { now_ += duration; }

    void advance(std::chrono::nanoseconds duration) { now_ += duration; }
    void set(app::Instant time) { now_ = time; }
    // How often the time was read.
    int readings() const { return readings_; }

private:
    app::Instant now_;
    int readings_ = 0;
};

}  // namespace tessarin::test
