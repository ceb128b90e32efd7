#include "graphics/lighting/light_map.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tessarin::graphics::lighting {
namespace {

// Whether some triangle covers entry (column, row).
bool covered(std::int32_t column, std::int32_t row) {
    LightMap probe;
    const std::vector<std::uint32_t> ones(10, 1);
    probe.build(ones);
    return probe.at(column, row) == 1;
}

TEST(LightMap, EqualLevelsFillEveryCoveredEntryClamped) {
    for (std::uint32_t level : {0u, 655u, 0x10000u, 0x30000u}) {
        LightMap map;
        const std::vector<std::uint32_t> levels(10, level);
        map.build(levels);
        const std::uint32_t expected = std::min(level, kFullLight);
        for (std::int32_t row = 0; row <= LightMap::kLastWrittenRow; ++row) {
            for (std::int32_t column = 0; column < LightMap::kWidth; ++column) {
                if (covered(column, row)) {
                    EXPECT_EQ(map.at(column, row), expected) << column << "," << row;
                }
            }
        }
    }
    // The diamond's middle row is covered from edge to edge, its top only in the middle.
    EXPECT_TRUE(covered(0, 12) && covered(79, 24) && covered(40, 36));
    EXPECT_FALSE(covered(0, 0) || covered(79, 0) || covered(40, 37));
}

TEST(LightMap, InterpolatesWithinTheTriangles) {
    LightMap map;
    std::vector<std::uint32_t> levels(10, 0);
    levels[0] = 0x10000;
    map.build(levels);
    EXPECT_EQ(map.at(16, 0), 0x10000u);
    EXPECT_EQ(map.at(16, 1), 0x10000u - 5041);
    // Along row 0 of triangle 1 (V0 to V1) each column drops by 0x10000 / 32.
    EXPECT_EQ(map.at(17, 0), 0x10000u - 2048);
    EXPECT_EQ(map.at(47, 0), 0x10000u - 31 * 2048);

    // Rows start at their left end and step toward the right vertex, so they can overshoot:
    // results are clamped to 0 to full light. Around V4 at (64, 12), triangle 6 starts at V4 and
    // steps by (V7 - V6) / 32; triangle 5 (filled later) covers column 63 but not 64.
    std::vector<std::uint32_t> rising(10, 0x8000);
    rising[4] = rising[7] = 0x10000;
    map.build(rising);
    EXPECT_EQ(map.at(63, 12), 0x8000u + 31 * 1024);
    EXPECT_EQ(map.at(64, 12), 0x10000u);  // 0x10000 + 1024, clamped
    std::vector<std::uint32_t> falling(10, 0x8000);
    falling[4] = falling[7] = 0;
    map.build(falling);
    EXPECT_EQ(map.at(64, 12), 0u);  // -1024, clamped
}

TEST(LightMap, UncoveredEntriesKeepTheirEarlierValues) {
    LightMap map;
    map.build(std::vector<std::uint32_t>(10, 0x4000));
    EXPECT_EQ(map.at(0, 0), 0u);  // never covered
    map.build(std::vector<std::uint32_t>(10, 0x2000));
    EXPECT_EQ(map.at(40, 12), 0x2000u);
    EXPECT_EQ(map.at(0, 0), 0u);
    EXPECT_EQ(map.at(40, 40), 0u);
}

TEST(LightMapDeathTest, NeedsExactlyTenLevels) {
    LightMap map;
    EXPECT_EXIT(map.build(std::vector<std::uint32_t>(9, 0)), testing::ExitedWithCode(101),
                "light level count is 9, expected 10");
}

}  // namespace
}  // namespace tessarin::graphics::lighting
