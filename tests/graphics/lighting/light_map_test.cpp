#include "graphics/lighting/light_map.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tessarin::graphics::lighting {
namespace {

TEST(LightMap, EqualLevelsFillEveryEntryUpToTheLastWrittenRowClamped) {
    for (std::uint32_t level : {0u, 655u, 0x10000u, 0x30000u}) {
        LightMap map;
        map.build(std::vector<std::uint32_t>(10, level));
        const std::uint32_t expected = std::min(level, kFullLight);
        for (std::int32_t row = 0; row <= LightMap::kLastWrittenRow; ++row) {
            for (std::int32_t column = 0; column < LightMap::kWidth; ++column) {
                ASSERT_EQ(map.at(column, row), expected) << level << ": " << column << "," << row;
            }
        }
    }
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

// Each row's entries left and right of its triangles take the row's nearest covered value: the
// first and last columns the triangles cover in that row.
TEST(LightMap, EntriesBesideTheTrianglesTakeTheirRowsNearestCoveredValue) {
    // No entry the triangles cover comes out dark, so an entry left at 0 would show.
    const std::vector<std::uint32_t> levels = {0x10000, 0x2000, 0x8000, 0x4000, 0xC000,
                                               0x3000, 0xE000, 0x2000, 0x6000, 0xA000};
    LightMap map;
    map.build(levels);
    const struct {
        std::int32_t row, first, last;
    } rows[] = {{0, 15, 48}, {2, 13, 50}, {12, 0, 64}, {24, 14, 79}, {25, 16, 79}, {36, 30, 65}};
    for (const auto& r : rows) {
        EXPECT_NE(map.at(r.first, r.row), map.at(r.last, r.row)) << r.row;  // shows which end is taken
        for (std::int32_t column = 0; column < r.first; ++column) {
            EXPECT_EQ(map.at(column, r.row), map.at(r.first, r.row)) << column << "," << r.row;
        }
        for (std::int32_t column = r.last + 1; column < LightMap::kWidth; ++column) {
            EXPECT_EQ(map.at(column, r.row), map.at(r.last, r.row)) << column << "," << r.row;
        }
    }
}

TEST(LightMapDeathTest, NeedsExactlyTenLevels) {
    LightMap map;
    EXPECT_EXIT(map.build(std::vector<std::uint32_t>(9, 0)), testing::ExitedWithCode(101),
                "light level count is 9, expected 10");
}

}  // namespace
}  // namespace tessarin::graphics::lighting
