/*
 * Implements process-wide logging around one lazily built State: target directives, an optional
 * regex message filter, a colour flag and an optional sink. `set_filter` parses a spec into
 * directives ordered longest target first and stores the most verbose level in
 * `detail::max_level`. `enabled` lets the first directive whose target prefixes the given target
 * decide. `emit` applies the message regex, then either hands the message to the sink or writes a
 * timestamped line to stderr.
 */
#include "log/log.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
// libstdc++ 12's regex compiler trips a false -Wmaybe-uninitialized in std::function.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <vector>

#include "util/ascii.hpp"

namespace tessarin::log {
namespace {

struct Directive {
    std::string target;  // empty: every target
    Level level;
};

struct State {
    std::vector<Directive> directives;  // most specific (longest target) first
    std::optional<std::regex> message_filter;
    bool color = false;
    Sink sink;
};

State& state() {
    // Until a filter is set, only errors pass, for every target.
    static State s = [] {
        State initial;
        initial.directives = {{"", Level::Error}};
        return initial;
    }();
    return s;
}

// A match needs a "::" boundary: prefix "a::b" matches "a::b" and "a::b::c" but not "a::bc". An
// empty prefix matches every target.
bool target_matches(std::string_view prefix, std::string_view target) {
    if (prefix.empty()) return true;
    if (!target.starts_with(prefix)) return false;
    return target.size() == prefix.size() || target.substr(prefix.size()).starts_with("::");
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

const char* level_color(Level level) {
    switch (level) {
        case Level::Error: return "\x1b[31m";
        case Level::Warn: return "\x1b[33m";
        case Level::Info: return "\x1b[32m";
        case Level::Debug: return "\x1b[34m";
        case Level::Trace: return "\x1b[36m";
    }
    return "";
}

// A level name, or "off" (a level for the filter only: a line is never written at it).
std::optional<Level> directive_level(std::string_view text) {
    // "off" is accepted only in these two spellings, while level names match in any case.
    if (text == "off" || text == "OFF") return static_cast<Level>(0);
    return parse_level(text);
}

std::string time_stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    // `gmtime_r` gives UTC, which matches the "Z" at the end of the format.
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

std::string_view level_name(Level level) {
    switch (level) {
        case Level::Error: return "ERROR";
        case Level::Warn: return "WARN";
        case Level::Info: return "INFO";
        case Level::Debug: return "DEBUG";
        case Level::Trace: return "TRACE";
    }
    return "?";
}

std::optional<Level> parse_level(std::string_view text) {
    for (const Level level : {Level::Error, Level::Warn, Level::Info, Level::Debug, Level::Trace}) {
        // The comparison ignores case, so "warn", "Warn" and "WARN" all give Level::Warn.
        if (util::ascii_iequals(text, level_name(level))) return level;
    }
    return std::nullopt;
}

void set_filter(std::string_view spec) {
    State& s = state();
    // Each call replaces the previous directives and message filter rather than adding to them.
    s.directives.clear();
    s.message_filter.reset();

    std::string_view directives = spec;
    // Everything after the first slash is the message regex. A pattern that fails to compile only
    // prints a warning and leaves no message filter, and the directives before the slash still
    // apply.
    if (const auto slash = spec.find('/'); slash != std::string_view::npos) {
        directives = spec.substr(0, slash);
        const std::string pattern(spec.substr(slash + 1));
        try {
            s.message_filter.emplace(pattern);
        } catch (const std::regex_error& e) {
            std::fprintf(stderr, "warning: invalid regex filter '%s': %s\n", pattern.c_str(), e.what());
        }
    }

    while (!directives.empty()) {
        const auto comma = directives.find(',');
        const std::string_view part = trim(directives.substr(0, comma));
        // The rest is cut off before the empty check, so ",," and a trailing comma are simply
        // skipped.
        directives = comma == std::string_view::npos ? std::string_view{} : directives.substr(comma + 1);
        if (part.empty()) continue;

        const auto eq = part.find('=');
        // A part without "=" sets the level for every target when it parses as a level; otherwise
        // it names a target enabled down to Trace.
        if (eq == std::string_view::npos) {
            if (const auto level = directive_level(part)) {
                s.directives.push_back({"", *level});
            } else {
                s.directives.push_back({std::string(part), Level::Trace});
            }
            continue;
        }
        const std::string_view target = trim(part.substr(0, eq));
        if (const auto level = directive_level(trim(part.substr(eq + 1)))) {
            s.directives.push_back({std::string(target), *level});
        } else {
            std::fprintf(stderr, "warning: invalid logging spec '%.*s', ignoring it\n",
                         static_cast<int>(part.size()), part.data());
        }
    }
    // An empty spec, or one whose parts were all dropped, falls back to errors only.
    if (s.directives.empty()) s.directives.push_back({"", Level::Error});
    // Later directives for the same target replace earlier ones; keep the last of each.
    std::vector<Directive> unique;
    // Walking from the back keeps the last directive for each target: "a=info,a=debug" leaves
    // a=debug.
    for (auto it = s.directives.rbegin(); it != s.directives.rend(); ++it) {
        if (std::ranges::none_of(unique, [&](const Directive& d) { return d.target == it->target; }))
            unique.push_back(*it);
    }
    // Sorting longest target first makes the first match in `enabled` the most specific one; the
    // stable sort keeps equal lengths in their current order.
    std::ranges::stable_sort(unique, [](const Directive& a, const Directive& b) {
        return a.target.size() > b.target.size();
    });
    s.directives = std::move(unique);

    // `enabled` passes any level up to a directive's own, so the largest value here is the most
    // permissive directive.
    std::uint8_t max = 0;
    for (const Directive& d : s.directives) max = std::max(max, static_cast<std::uint8_t>(d.level));
    detail::max_level = max;
}

void set_color(ColorMode mode) {
    // Auto colours only when stderr is a terminal.
    state().color = mode == ColorMode::Always || (mode == ColorMode::Auto && isatty(STDERR_FILENO));
}

void init_from_env() {
    const char* filter = std::getenv(kFilterEnv);
    // An unset variable behaves like the spec "error".
    set_filter(filter ? filter : "error");
    const char* color = std::getenv(kColorEnv);
    const std::string_view c = color ? color : "";
    // Any value other than "never" or "always", including an unset variable, means Auto.
    set_color(c == "never" ? ColorMode::Never : c == "always" ? ColorMode::Always : ColorMode::Auto);
}

void set_sink(Sink sink) { state().sink = std::move(sink); }

bool enabled(Level level, std::string_view target) {
    for (const Directive& d : state().directives) {
        // The first matching directive decides, even if a shorter one would allow more. When no
        // directive matches, such as with only "a=debug" set, the message is disabled.
        if (target_matches(d.target, target)) return level <= d.level;
    }
    return false;
}

void emit(Level level, std::string_view target, std::string_view message) {
    State& s = state();
    // The regex also runs before the sink, so a sink only receives messages that match it.
    if (s.message_filter &&
        !std::regex_search(message.begin(), message.end(), *s.message_filter))
        return;
    if (s.sink) {
        s.sink(level, target, message);
        return;
    }
    const std::string stamp = time_stamp();
    const std::string_view name = level_name(level);
    std::string line;
    if (s.color) {
        // Only the level name, padded to five characters, is coloured; the escape after it resets
        // the colour for the rest of the line.
        line = fmt::format("[{} {}{:<5}\x1b[0m {}] {}\n", stamp, level_color(level), name, target, message);
    } else {
        line = fmt::format("[{} {:<5} {}] {}\n", stamp, name, target, message);
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace tessarin::log
