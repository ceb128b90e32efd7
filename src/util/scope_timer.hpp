#pragma once

// Logs "<label> took <elapsed>" at debug level for its target when it goes out of scope. When
// debug logging is off for the target it reads no clock.

#include <chrono>
#include <string>
#include <string_view>

namespace tessarin::util {

class ScopeTimer {
public:
    ScopeTimer(std::string_view target, std::string label);
    ~ScopeTimer();
    ScopeTimer(const ScopeTimer&) = delete;
    ScopeTimer& operator=(const ScopeTimer&) = delete;

private:
    std::string_view target_;
    std::string label_;
    bool enabled_;
    std::chrono::steady_clock::time_point start_;
};

// A duration in the unit that suits it: "850ns", "12.5µs", "3.25ms", "1.5s".
std::string format_duration(std::chrono::nanoseconds d);

}  // namespace tessarin::util
