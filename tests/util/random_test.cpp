/*
 * Tests the bounds of random_range and its fatal empty range, the success, failure and critical
 * outcomes of roll_checked, and the spread of random_deadline. roll_checked_with takes the draw
 * function as an argument, so ScriptedDraws can feed fixed values from 1 to 100 and count the
 * calls.
 */
#include "util/random.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace tessarin::util {
namespace {

TEST(RandomRange, StaysWithinInclusiveBounds) {
    bool saw_low = false, saw_high = false;
    // Each end has a 1 in 14 chance per draw, so 2000 draws should reach both.
    for (int i = 0; i < 2000; ++i) {
        const auto v = random_range(-1, 12);
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 12);
        saw_low |= v == -1;
        saw_high |= v == 12;
    }
    EXPECT_TRUE(saw_low && saw_high);
    EXPECT_EQ(random_range(5, 5), 5);
    (void)random_range(INT32_MIN, INT32_MAX);  // must not overflow
}

TEST(RandomRangeDeathTest, EmptyRangeIsFatal) {
    // A low bound above the high bound is fatal rather than swapped.
    EXPECT_EXIT((void)random_range(2, 1), testing::ExitedWithCode(101), "empty range");
}

struct RollCase {
    bool no_crit;
    std::int64_t skill;
    std::int32_t crit_chance;
    std::deque<std::int64_t> draws;
    RollResult result;
    std::int32_t margin;
};

TEST(RollChecked, ScriptedDraws) {
    // The margin is skill minus the first draw and counts as a success at 0 or more: 100 - 100 = 0
    // succeeds and 0 - 1 = -1 fails. With criticals on, a second draw decides them. The cases fit
    // a cut-off of margin / 10 + crit chance on success, where 49 / 10 + 5 = 9 makes 9 critical
    // and 10 not. On failure they fit -margin / 10, where 10 is critical and 11 is not.
    const RollCase cases[] = {
        {true, 100, 0, {100}, RollResult::Success, 0},
        {true, 0, 0, {1}, RollResult::Failure, -1},
        {false, 0, 0, {100, 10}, RollResult::CriticalFailure, -100},
        {false, 0, 0, {100, 11}, RollResult::Failure, -100},
        {false, 54, 5, {5, 9}, RollResult::CriticalSuccess, 49},
        {false, 54, 5, {5, 10}, RollResult::Success, 49},
        {false, 50, 1, {50, 1}, RollResult::CriticalSuccess, 0},  // margin 0 is a success
        {false, 50, 0, {50, 1}, RollResult::Success, 0},
        {false, INT32_MIN, 0, {100, 1}, RollResult::CriticalFailure, INT32_MIN},  // no overflow
        {false, INT32_MAX, INT32_MAX, {1, 100}, RollResult::CriticalSuccess, INT32_MAX - 1},
        // A skill plus a modifier beyond 32 bits: the margin saturates at both ends.
        {true, std::int64_t{INT32_MAX} + 300, 0, {1}, RollResult::Success, INT32_MAX},
        {true, std::int64_t{INT32_MIN} - 300, 0, {100}, RollResult::Failure, INT32_MIN},
    };
    // Each case is copied so the lambda can pop draws from its own deque.
    for (RollCase c : cases) {
        int calls = 0;
        auto draw = [&](std::int64_t lo, std::int64_t hi) {
            EXPECT_EQ(lo, 1);
            EXPECT_EQ(hi, 100);
            ++calls;
            const auto v = c.draws.front();
            c.draws.pop_front();
            return v;
        };
        const Roll roll = roll_checked_with(draw, c.no_crit, c.skill, c.crit_chance);
        EXPECT_EQ(roll.result, c.result) << c.skill;
        EXPECT_EQ(roll.margin, c.margin) << c.skill;
        EXPECT_TRUE(c.draws.empty()) << "draws left for skill " << c.skill;
        // Without criticals only one draw is taken.
        EXPECT_EQ(calls, c.no_crit ? 1 : 2);
    }
}

TEST(RollChecked, BoundsOfMarginWithoutCriticals) {
    for (int i = 0; i < 500; ++i) {
        // A first draw of 1 to 100 gives a margin from 100 - 100 = 0 to 100 - 1 = 99; with skill 0
        // the margin spans -100 to -1.
        const Roll sure = roll_checked(true, 100, 0);
        ASSERT_EQ(sure.result, RollResult::Success);
        ASSERT_TRUE(sure.margin >= 0 && sure.margin <= 99);
        const Roll hopeless = roll_checked(true, 0, 0);
        ASSERT_EQ(hopeless.result, RollResult::Failure);
        ASSERT_TRUE(hopeless.margin >= -100 && hopeless.margin <= -1);
    }
}

TEST(RandomDeadline, SevenToTenSecondsLater) {
    const auto now = std::chrono::steady_clock::now();
    for (int i = 0; i < 500; ++i) {
        // The deadline is measured from the given time, so it must lie 7000 to 10000 ms after now,
        // both ends included.
        const auto d = random_deadline(now) - now;
        ASSERT_GE(d, std::chrono::milliseconds(7000));
        ASSERT_LE(d, std::chrono::milliseconds(10000));
    }
}

}  // namespace
}  // namespace tessarin::util
