/*
 * Tests the log filter spec and output. Comma-separated directives take the form target=level, a
 * bare level or a bare target. An optional "/regex" limits which messages are kept. level_possible
 * gives the cheap upper bound checked first. Arguments of a disabled line are never evaluated. A
 * written line has a fixed format on stderr.
 */
#include "log/log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/log_capture.hpp"

namespace tessarin::log {
namespace {

using test::LogCapture;

struct FilterCase {
    const char* spec;
    const char* target;
    Level level;
    bool enabled;
};

TEST(LogFilter, DirectivesSelectTargetsAndLevels) {
    // Each case sets a spec, then asks whether a line at that level for that target passes. A
    // target covers its submodules only at "::" boundaries, so tessarin::vm does not cover
    // tessarin::vmx. A longer target overrides a shorter one that covers it, and a bare level
    // covers every other target. Level names ignore case and surrounding spaces. An unparsable
    // directive is dropped, and an empty spec leaves errors only. For a repeated target the last
    // directive counts.
    const FilterCase cases[] = {
        {"tessarin=info", "tessarin", Level::Info, true},
        {"tessarin=info", "tessarin::vm", Level::Debug, false},
        {"tessarin=info", "other", Level::Error, false},
        {"tessarin=info,tessarin::vm=debug", "tessarin::vm::stack", Level::Debug, true},
        {"tessarin=info,tessarin::vm=debug", "tessarin::vm::stack", Level::Trace, false},
        {"tessarin::vm=debug,tessarin=info", "tessarin::vmx", Level::Debug, false},  // module boundary
        {"tessarin=info,tessarin::vm=off", "tessarin::vm", Level::Error, false},
        {"warn", "anything", Level::Warn, true},
        {"warn", "anything", Level::Info, false},
        {"tessarin::ui", "tessarin::ui::button", Level::Trace, true},  // bare target: all levels
        {"tessarin::ui", "tessarin::vm", Level::Error, false},
        {"debug,tessarin=error", "tessarin", Level::Warn, false},
        {"debug,tessarin=error", "elsewhere", Level::Debug, true},
        {"tessarin=INFO", "tessarin", Level::Info, true},
        {"", "tessarin", Level::Error, true},  // nothing usable: errors only
        {"", "tessarin", Level::Warn, false},
        {"tessarin=loud", "tessarin", Level::Error, true},  // bad directive is skipped
        {" tessarin = debug ", "tessarin", Level::Debug, true},
        {"tessarin=debug,tessarin=warn", "tessarin", Level::Info, false},  // last one wins
    };
    for (const FilterCase& c : cases) {
        set_filter(c.spec);
        EXPECT_EQ(TLOG_ENABLED(c.level, c.target), c.enabled)
            << "spec '" << c.spec << "' target " << c.target << " level " << level_name(c.level);
    }
    // Restores a plain "error" filter so later tests in the same process start from it.
    set_filter("error");
}

TEST(LogFilter, MaxLevelIsTheOneComparisonOfADisabledLine) {
    // level_possible answers from the most verbose level any directive allows: Info here, then
    // Trace once tessarin::vm=trace is added.
    set_filter("tessarin=info");
    EXPECT_TRUE(level_possible(Level::Info));
    EXPECT_FALSE(level_possible(Level::Debug));
    set_filter("tessarin=info,tessarin::vm=trace");
    EXPECT_TRUE(level_possible(Level::Trace));
    set_filter("error");
}

TEST(LogFilter, DisabledLineFormatsNothing) {
    LogCapture capture("tessarin=info");
    int formatted = 0;
    auto count = [&] { return ++formatted; };
    // This Debug line is disabled, so count() is never called; only the Info line evaluates it,
    // giving formatted == 1 and the message "1".
    TLOG_DEBUG("tessarin::vm", "{}", count());
    TLOG_INFO("tessarin::vm", "{}", count());
    EXPECT_EQ(formatted, 1);
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"1"});
}

TEST(LogFilter, RegexKeepsOnlyMatchingMessages) {
    // Text after "/" is a regex on the formatted message; only the first message has letters
    // followed by ".dat".
    LogCapture capture("tessarin=info/Found [a-z]+\\.dat");
    TLOG_INFO("tessarin", "Found master.dat");
    TLOG_INFO("tessarin", "Using resources dir: x");
    TLOG_INFO("tessarin", "Found `data` dir");
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"Found master.dat"});
}

TEST(LogCapture, RecordsLevelTargetAndMessageInOrder) {
    LogCapture capture("tessarin=debug");
    TLOG_WARN("tessarin::fs", "first {}", 1);
    TLOG_DEBUG("tessarin::fs::dat", "second");
    // Trace lies above the debug limit, so only two lines are recorded.
    TLOG_TRACE("tessarin::fs", "hidden");
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0].level, Level::Warn);
    EXPECT_EQ(capture.lines()[0].target, "tessarin::fs");
    EXPECT_EQ(capture.lines()[0].message, "first 1");
    EXPECT_EQ(capture.lines()[1].target, "tessarin::fs::dat");
}

TEST(LogOutput, LineHasTimeStampLevelTargetAndMessage) {
    set_filter("tessarin=info");
    // Colour is turned off so the captured text can be matched without escape sequences.
    set_color(ColorMode::Never);
    testing::internal::CaptureStderr();
    TLOG_INFO("tessarin", "Version: {}", "x");
    const std::string out = testing::internal::GetCapturedStderr();
    set_filter("error");
    // A UTC timestamp to the second, the level name left-aligned in five columns, the target, then
    // the message and a newline.
    EXPECT_THAT(out, testing::MatchesRegex(
                         "\\[[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}Z INFO  tessarin\\] Version: x\n"));
}

}  // namespace
}  // namespace tessarin::log
