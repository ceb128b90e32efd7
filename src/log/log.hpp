#pragma once

// One leveled logger for the whole program. Call sites use the TLOG_* macros, which test the
// level before anything is formatted: a disabled line costs one comparison of a global byte.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/fmt.hpp"

namespace tessarin::log {

enum class Level : std::uint8_t { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

enum class ColorMode { Auto, Always, Never };

std::string_view level_name(Level level);  // "ERROR", "WARN", ...
std::optional<Level> parse_level(std::string_view text);

// Names of the environment variables the logger reads.
inline constexpr const char* kFilterEnv = "TESSARIN_LOG";
inline constexpr const char* kColorEnv = "TESSARIN_LOG_STYLE";

// Replaces the filter: comma-separated directives ("tessarin::vm=debug", a bare level, or a bare
// target meaning every level), optionally followed by "/regex" that messages must match. The most
// specific matching target wins; a target matches itself and its sub-modules ("a" matches "a::b").
// Bad directives are reported on standard error and skipped.
void set_filter(std::string_view spec);
void set_color(ColorMode mode);

// Reads the filter and colour variables from the environment. An absent filter enables errors only.
void init_from_env();

// Receives every line that passes the filter instead of standard error (tests capture lines).
using Sink = std::function<void(Level, std::string_view target, std::string_view message)>;
void set_sink(Sink sink);

// Whether a line of this level and target passes the filter (without the message regex).
bool enabled(Level level, std::string_view target);

// Writes one line that has passed `enabled`; the message regex is applied here.
void emit(Level level, std::string_view target, std::string_view message);

namespace detail {
// The most verbose level of any directive: the one comparison a disabled line costs.
inline std::uint8_t max_level = static_cast<std::uint8_t>(Level::Error);
}  // namespace detail

inline bool level_possible(Level level) {
    return static_cast<std::uint8_t>(level) <= detail::max_level;
}

}  // namespace tessarin::log

#define TLOG(level, target, ...)                                                              \
    do {                                                                                      \
        if (::tessarin::log::level_possible(level) && ::tessarin::log::enabled(level, target)) \
            ::tessarin::log::emit(level, target, ::fmt::format(__VA_ARGS__));                \
    } while (0)

#define TLOG_ERROR(target, ...) TLOG(::tessarin::log::Level::Error, target, __VA_ARGS__)
#define TLOG_WARN(target, ...) TLOG(::tessarin::log::Level::Warn, target, __VA_ARGS__)
#define TLOG_INFO(target, ...) TLOG(::tessarin::log::Level::Info, target, __VA_ARGS__)
#define TLOG_DEBUG(target, ...) TLOG(::tessarin::log::Level::Debug, target, __VA_ARGS__)
#define TLOG_TRACE(target, ...) TLOG(::tessarin::log::Level::Trace, target, __VA_ARGS__)

// True when a line of that level and target would be written; for work done only to log.
#define TLOG_ENABLED(level, target) \
    (::tessarin::log::level_possible(level) && ::tessarin::log::enabled(level, target))
