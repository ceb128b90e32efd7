/*
 * Tests Array2d's row-major layout, its get that returns null for out-of-range coordinates, and
 * the fatal exit from at and from a zero width.
 */
#include "util/array2d.hpp"

#include <gtest/gtest.h>

namespace tessarin::util {
namespace {

TEST(Array2d, CellsAreRowMajor) {
    Array2d<int> grid(100, 100, 0);
    EXPECT_EQ(grid.height(), 100u);
    grid.at(99, 99) = 7;
    EXPECT_EQ(grid.cells().back(), 7);
    grid.at(3, 2) = 5;
    // In row-major order, cell (x, y) is at y * width + x, so (3, 2) in a 100-wide grid is index
    // 203.
    EXPECT_EQ(grid.cells()[2 * 100 + 3], 5);
}

TEST(Array2d, CheckedLookupAnswersNullOutsideTheGrid) {
    Array2d<int> grid(100, 100, 1);
    // (100, 98) would land inside the next row if only the flat index were checked.
    const std::pair<int, int> outside[] = {{100, 98}, {0, 100}, {-1, 0}, {0, -1}, {INT32_MIN, INT32_MAX}};
    for (auto [x, y] : outside) EXPECT_EQ(grid.get(x, y), nullptr) << x << "," << y;
    ASSERT_NE(grid.get(99, 99), nullptr);
    EXPECT_EQ(*grid.get(0, 0), 1);
}

TEST(Array2dDeathTest, AccessOutsideTheGridIsFatal) {
    Array2d<int> grid(100, 100, 0);
    // An x past the width must not address a cell of the next row.
    EXPECT_EXIT((void)grid.at(100, 98), testing::ExitedWithCode(101), "outside the 100 x 100 grid");
    EXPECT_EXIT((void)grid.at(0, 100), testing::ExitedWithCode(101), "outside");
    EXPECT_EXIT((void)grid.at(-1, 0), testing::ExitedWithCode(101), "outside");
    // A zero width is rejected by the constructor itself.
    EXPECT_EXIT((Array2d<int>(0, 5, 0)), testing::ExitedWithCode(101), "width must be greater than 0");
}

}  // namespace
}  // namespace tessarin::util
