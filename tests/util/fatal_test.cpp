/*
 * Checks that fatal and TASSERT print their message and exit with code 101, and that setting the
 * backtrace variable adds a stack trace. Also checks that ScopeTimer logs only for targets enabled
 * at debug level, and how format_duration prints times.
 */
#include "util/fatal.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "util/scope_timer.hpp"
#include "support/log_capture.hpp"

namespace tessarin::util {
namespace {

TEST(FatalDeathTest, WritesMessageAndExitsWith101) {
    EXPECT_EXIT(fatal("file not found: color.pal"), testing::ExitedWithCode(101),
                "^file not found: color.pal\n");
    // The + is escaped because the death-test matcher reads the text as a regular expression.
    // TASSERT prints the source text of the failed expression.
    EXPECT_EXIT(TASSERT(1 + 1 == 3), testing::ExitedWithCode(101), "assertion failed: 1 \\+ 1 == 3");
}

TEST(FatalDeathTest, BacktraceSwitchAddsAStackTrace) {
    // setenv runs inside the death-test statement, so only the process that exits sees the
    // variable.
    EXPECT_EXIT(
        {
            setenv(kBacktraceEnv, "1", 1);
            fatal("boom");
        },
        testing::ExitedWithCode(101), "boom\nstack backtrace:\n");
}

TEST(ScopeTimer, LogsElapsedTimeOnlyWhenDebugIsOnForItsTarget) {
    {
        // Debug for tessarin::asset also covers its child target tessarin::asset::frame, but not
        // tessarin::vm.
        test::LogCapture capture("tessarin::asset=debug");
        { ScopeTimer t("tessarin::asset::frame", "loading frames"); }
        { ScopeTimer t("tessarin::vm", "hidden"); }
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].target, "tessarin::asset::frame");
        EXPECT_TRUE(capture.lines()[0].message.starts_with("loading frames took ")) << capture.lines()[0].message;
    }
    EXPECT_EQ(format_duration(std::chrono::nanoseconds(850)), "850ns");
    // 3250 microseconds is printed as 3.25ms.
    EXPECT_EQ(format_duration(std::chrono::microseconds(3250)), "3.25ms");
}

}  // namespace
}  // namespace tessarin::util
