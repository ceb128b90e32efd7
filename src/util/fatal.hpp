#pragma once

// Broken invariants and start-up failures end the program here: the message and (when the
// backtrace switch is on) a stack trace go to standard error, and the exit status is 101.

#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace tessarin::util {

inline constexpr int kFatalExitStatus = 101;
// The environment switch that start-up turns on so fatal errors print a stack trace.
inline constexpr const char* kBacktraceEnv = "TESSARIN_BACKTRACE";

[[noreturn]] void fatal(std::string_view message);

template <typename... Args>
[[noreturn]] void fatalf(fmt::format_string<Args...> format, Args&&... args) {
    fatal(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace tessarin::util

#define TASSERT(cond)                                                  \
    do {                                                               \
        if (!(cond)) ::tessarin::util::fatal("assertion failed: " #cond); \
    } while (0)
