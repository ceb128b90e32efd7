#include "util/scope_timer.hpp"

#include <fmt/format.h>

#include "log/log.hpp"

namespace tessarin::util {

// target_ is a view, so the target's text must outlive the timer; the debug check is made once,
// here, and the clock is read only when it passes.
ScopeTimer::ScopeTimer(std::string_view target, std::string label)
    : target_(target),
      label_(std::move(label)),
      enabled_(TLOG_ENABLED(log::Level::Debug, target)),
      start_(enabled_ ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{}) {}

ScopeTimer::~ScopeTimer() {
    if (!enabled_) return;
    // Uses the decision made at construction even if the log level changed meanwhile.
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    log::emit(log::Level::Debug, target_,
              fmt::format("{} took {}", label_, format_duration(elapsed)));
}

// Picks the largest unit the value reaches: 12500 ns is at least 1000 but under a million, so it
// prints as 12.5µs.
std::string format_duration(std::chrono::nanoseconds d) {
    const auto ns = d.count();
    if (ns < 1'000) return fmt::format("{}ns", ns);
    if (ns < 1'000'000) return fmt::format("{}µs", static_cast<double>(ns) / 1e3);
    if (ns < 1'000'000'000) return fmt::format("{}ms", static_cast<double>(ns) / 1e6);
    return fmt::format("{}s", static_cast<double>(ns) / 1e9);
}

}  // namespace tessarin::util
