/*
 * Tests palette colour ranges that cycle their colours over time. `standard()` builds six ranges.
 * `color` returns a range's current colour for a palette index, or nothing outside every range.
 * `rotate` steps each range whose period has passed since its last step, and its stepping, timing
 * and fatal invariant checks are verified here.
 */
#include "graphics/color/palette/overlay.hpp"

#include <gtest/gtest.h>

namespace tessarin::graphics::color::palette {
namespace {

using namespace std::chrono_literals;

// The clock's zero time point, which all rotation times are measured from.
const Clock::time_point t0{};

TEST(PaletteOverlay, StandardRangesStepToTheirLastColourFirst) {
    PaletteOverlay o = PaletteOverlay::standard();
    ASSERT_EQ(o.ranges().size(), 6u);
    EXPECT_EQ(o.color(229), Rgb18(0, 27, 0));
    // The first rotation steps every range once. Each position moves down from 0 and wraps to its
    // last colour.
    o.rotate(t0);
    const std::uint8_t starts[] = {229, 233, 238, 243, 248, 254};
    const std::size_t positions[] = {3, 4, 4, 4, 5, 29};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(o.ranges()[i].start, starts[i]);
        EXPECT_EQ(o.ranges()[i].position, positions[i]) << "range at " << int(starts[i]);
    }
    EXPECT_EQ(o.color(229), Rgb18(10, 32, 6));
    EXPECT_EQ(o.color(230), Rgb18(0, 27, 0));  // (1 + 3) mod 4 = 0
    EXPECT_EQ(o.color(254), Rgb18(0, 0, 0));   // the pulse's last colour
}

TEST(PaletteOverlay, ColourOnlyInsideARange) {
    const PaletteOverlay o = PaletteOverlay::standard();
    EXPECT_EQ(o.color(0), std::nullopt);
    EXPECT_EQ(o.color(228), std::nullopt);
    EXPECT_EQ(o.color(255), std::nullopt);
    EXPECT_EQ(o.color(232), Rgb18(10, 32, 6));
    EXPECT_EQ(o.color(233), Rgb18(26, 26, 27));
    EXPECT_EQ(o.color(254), Rgb18(4, 0, 0));
    EXPECT_EQ(PaletteOverlay({}).color(10), std::nullopt);

    // Ranges given out of order are sorted; a range whose end wraps past 255 covers nothing.
    const PaletteOverlay custom({{20, 2, {{1, 1, 1}}, 1ms, {}, 0},
                                 {250, 10, {{2, 2, 2}}, 1ms, {}, 0},
                                 {5, 3, {{3, 3, 3}, {4, 4, 4}}, 1ms, {}, 0}});
    EXPECT_EQ(custom.color(6), Rgb18(4, 4, 4));
    EXPECT_EQ(custom.color(21), Rgb18(1, 1, 1));
    EXPECT_EQ(custom.color(8), std::nullopt);
    EXPECT_EQ(custom.color(252), std::nullopt);
}

TEST(PaletteOverlay, StepsWhenAPeriodHasPassedSinceTheLastStep) {
    PaletteOverlay o({{10, 3, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 200ms, {}, 0}});
    // The first step wraps to 2. At 210 ms the position steps to 1, and since 409 - 210 < 200
    // there is no step at 409 ms. At 410 ms it steps to 0. At 2000 ms it takes one step only,
    // despite 1590 ms having passed.
    const std::pair<Clock::duration, std::size_t> steps[] = {
        {0ms, 2}, {150ms, 2}, {210ms, 1}, {409ms, 1}, {410ms, 0}, {2000ms, 2}, {2001ms, 2},
    };
    for (auto [at, position] : steps) {
        o.rotate(t0 + at);
        EXPECT_EQ(o.ranges()[0].position, position) << (at / 1ms) << " ms";
    }
    // The last step time is set to the rotation time, not advanced by whole periods.
    EXPECT_EQ(o.ranges()[0].last_time, t0 + 2000ms);
}

TEST(PaletteOverlayDeathTest, BrokenInvariantsAreFatal) {
    // Both broken rules exit with code 101: a range with no colours, and rotating to a time before
    // the last step.
    EXPECT_EXIT(PaletteOverlay({{1, 1, {}, 1ms, {}, 0}}), testing::ExitedWithCode(101),
                "assertion failed: !r.colors.empty()");
    EXPECT_EXIT(
        {
            PaletteOverlay o = PaletteOverlay::standard();
            o.rotate(t0 + 1s);
            o.rotate(t0);
        },
        testing::ExitedWithCode(101), "assertion failed: now >= last_time");
}

}  // namespace
}  // namespace tessarin::graphics::color::palette
