/*
 * Tests hex grid geometry: the screen anchors and centres of hexes and the pixel-to-hex inverse,
 * linear tile numbers with mirrored columns, and walking n steps with go. It also tests the
 * direction and distance between hexes, LineIter's line of hexes, and the hex rectangle that
 * covers a screen rectangle. Closed forms are checked against step-by-step walks over neighbour.
 * Inputs at the ends of the 32-bit range check that results neither overflow nor wrap, and broken
 * preconditions exit with code 101.
 */
#include "graphics/geometry/hex.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace tessarin::graphics::geometry::hex {
namespace {

using D = Direction;

constexpr D kAll[] = {D::NE, D::E, D::SE, D::SW, D::W, D::NW};

// The distance as the walk defines it: step toward the target until it is reached.
std::uint32_t walked_distance(Point a, Point b) {
    // This serves as the reference for distance; the loop ends only because each step chosen by
    // direction brings a closer to b.
    std::uint32_t steps = 0;
    while (a != b) {
        a = neighbour(a, direction(a, b));
        ++steps;
    }
    return steps;
}

// The examples show that a row step adds (16, 12) and that column steps alternate between (32, 0)
// and (16, -12), so two columns add (48, -12). The centre lies (16, 8) from the anchor: (32, 0) +
// (16, 8) = (48, 8).
TEST(HexScreen, AnchorsOfWorkedExamples) {
    struct Case {
        Point hex, anchor;
    };
    for (const Case& c : {Case{{0, 0}, {0, 0}}, Case{{1, 0}, {32, 0}}, Case{{2, 0}, {48, -12}},
                          Case{{0, 1}, {16, 12}}, Case{{-1, 0}, {-16, 12}}, Case{{-3, 2}, {-32, 48}}}) {
        EXPECT_EQ(to_screen(c.hex), c.anchor) << fmt::format("{}", c.hex);
    }
    EXPECT_EQ(center_to_screen({1, 0}), (Point{48, 8}));
}

// Each screen point is a hex centre; for example (64, -4) is the anchor (48, -12) of hex (2, 0)
// plus (16, 8).
TEST(HexScreen, FromScreenOfWorkedExamples) {
    struct Case {
        Point screen, hex;
    };
    for (const Case& c : {Case{{16, 8}, {0, 0}}, Case{{48, 8}, {1, 0}}, Case{{64, -4}, {2, 0}},
                          Case{{32, 20}, {0, 1}}, Case{{0, 20}, {-1, 0}}}) {
        EXPECT_EQ(from_screen({0, 0}, c.screen), c.hex) << fmt::format("{}", c.screen);
    }
}

// The nonzero origin shifts every pixel by the same amount, and the ranges cross zero in both
// axes, so negative columns and rows are covered.
TEST(HexScreen, CentresMapBackAcrossNegativeColumnsAndRows) {
    for (const Point origin : {Point{0, 0}, Point{-37, 211}}) {
        for (std::int32_t x = -10; x < 10; ++x) {
            for (std::int32_t y = -10; y < 10; ++y) {
                const Point c = center_to_screen({x, y});
                EXPECT_EQ(from_screen(origin, {origin.x + c.x, origin.y + c.y}), (Point{x, y}));
            }
        }
    }
}

TEST(HexScreen, ShiftByTwoColumnsShiftsEveryPixelsHex) {
    // Anchor offset of hex (2k, 0) is (48k, -12k); every pixel of a patch around hex (0, 0) must
    // land two columns over, on both sides of column 0.
    for (std::int32_t k = -3; k <= 3; ++k) {
        for (std::int32_t sx = -40; sx < 72; ++sx) {
            for (std::int32_t sy = -30; sy < 40; ++sy) {
                const Point base = from_screen({0, 0}, {sx, sy});
                const Point shifted = from_screen({0, 0}, {sx + 48 * k, sy - 12 * k});
                ASSERT_EQ(shifted, (Point{base.x + 2 * k, base.y})) << sx << "," << sy << " k=" << k;
            }
        }
    }
}

// Columns are numbered from the right: x = width - 1 - n % width and y = n / width. So 12345 gives
// y = 61 and x = 199 - 145 = 54.
TEST(HexLinear, MirroredXAndInverse) {
    struct Case {
        std::int32_t n;
        Point hex;
    };
    for (const Case& c : {Case{0, {199, 0}}, Case{199, {0, 0}}, Case{200, {199, 1}}, Case{39999, {0, 199}},
                          Case{12345, {54, 61}}}) {
        EXPECT_EQ(from_linear(200, c.n), c.hex);
        EXPECT_EQ(to_linear(200, c.hex), c.n);
    }
    // No bound test on the height: past the last tile is below the grid.
    EXPECT_EQ(from_linear(200, INT32_MAX), (Point{199 - INT32_MAX % 200, INT32_MAX / 200}));
}

// The formula divides by the width, so a width of 0 is rejected by an assertion.
TEST(HexLinearDeathTest, WidthZeroIsFatal) {
    EXPECT_EXIT(from_linear(0, 5), testing::ExitedWithCode(101), "assertion failed: width > 0");
}

// go returns the end point only when it is on the grid, even for zero steps, as the start at x =
// -1 shows.
TEST(HexGo, WorkedExamples) {
    EXPECT_EQ(go(200, 200, {0, 0}, D::W, 1), std::nullopt);
    EXPECT_EQ(go(200, 200, {199, 5}, D::E, 0), (Point{199, 5}));
    EXPECT_EQ(go(200, 200, {-1, 5}, D::E, 0), std::nullopt);
    // Leaves the grid at the top and comes back: only the end point is tested.
    EXPECT_EQ(go(200, 200, {0, -3}, D::SE, 5), (Point{0, 2}));
}

// On an 8 x 6 grid, for up to 13 steps from starts on and around it, the reference point moves
// with neighbour and counts only while inside. This covers walks that leave the grid and re-enter
// it.
TEST(HexGo, ClosedFormMatchesStepByStepWalk) {
    for (std::int32_t x = -5; x <= 5; ++x) {
        for (std::int32_t y = -5; y <= 5; ++y) {
            for (D d : kAll) {
                Point p{x, y};
                for (std::uint32_t n = 0; n <= 13; ++n) {
                    std::optional<Point> expected;
                    if (p.x >= 0 && p.y >= 0 && p.x < 8 && p.y < 6) expected = p;
                    ASSERT_EQ(go(8, 6, {x, y}, d, n), expected)
                        << fmt::format("{} {} n={}", Point{x, y}, d, n);
                    p = neighbour(p, d);
                }
            }
        }
    }
}

// SE keeps x here and adds a row, so y = INT32_MIN + 2147483653 = 5; in the next case x =
// INT32_MIN + 2147483651 = 3.
TEST(HexGo, HugeStepCountsDoNotOverflow) {
    // 2^31 + 5 steps south from the top of the 32-bit range lands on the grid.
    EXPECT_EQ(go(200, 200, {0, INT32_MIN}, D::SE, 2147483653u), (Point{0, 5}));
    // East from the far left: every step from an odd column also goes one row down.
    EXPECT_EQ(go(200, 200, {INT32_MIN, -1073741815}, D::E, 2147483651u), (Point{3, 10}));
    // UINT32_MAX steps NW end off the grid, so no point is returned.
    EXPECT_EQ(go(200, 200, {100, 100}, D::NW, UINT32_MAX), std::nullopt);
}

// Hexes (1, -2) and (-1, 1) have anchors (0, -24) and (0, 24), straight above and below (0, 0),
// and they resolve to NE and SE.
TEST(HexDirection, NeighboursAndVerticals) {
    struct Case {
        Point to;
        D expected;
    };
    for (const Case& c : {Case{{1, -1}, D::NE}, Case{{1, 0}, D::E}, Case{{0, 1}, D::SE}, Case{{-1, 0}, D::SW},
                          Case{{-1, -1}, D::W}, Case{{0, -1}, D::NW},
                          // same anchor x: straight above and straight below
                          Case{{1, -2}, D::NE}, Case{{-1, 1}, D::SE}}) {
        EXPECT_EQ(direction({0, 0}, c.to), c.expected) << fmt::format("{}", c.to);
    }
    // direction must undo neighbour from several starts, negatives included.
    for (const Point from : {Point{0, 0}, Point{-3, 4}, Point{7, -2}}) {
        for (D d : kAll) EXPECT_EQ(direction(from, neighbour(from, d)), d);
    }
}

TEST(HexDirectionDeathTest, EqualPointsAreFatal) {
    EXPECT_EXIT(direction({3, 3}, {3, 3}), testing::ExitedWithCode(101), "assertion failed: from != to");
}

// Covers 30 starts against every target in a 25 x 25 block.
TEST(HexDistance, ClosedFormMatchesTheWalkOverANeighbourhood) {
    for (std::int32_t ax = -3; ax <= 2; ++ax) {
        for (std::int32_t ay = -2; ay <= 2; ++ay) {
            for (std::int32_t bx = -12; bx <= 12; ++bx) {
                for (std::int32_t by = -12; by <= 12; ++by) {
                    ASSERT_EQ(distance({ax, ay}, {bx, by}), walked_distance({ax, ay}, {bx, by}))
                        << fmt::format("{} -> {}", Point{ax, ay}, Point{bx, by});
                }
            }
        }
    }
}

TEST(HexDistance, FarPointsCostNothingAndSaturate) {
    // Tile numbers from scripts reach rows near 2^31 / 200.
    EXPECT_EQ(distance({199, 0}, from_linear(200, 4000123)), walked_distance({199, 0}, from_linear(200, 4000123)));
    // Each SE step adds a row in the same column, so the distance equals the row difference
    // exactly.
    EXPECT_EQ(distance({0, 0}, {0, INT32_MAX}), static_cast<std::uint32_t>(INT32_MAX));
    // The true distance exceeds 32 bits, so the result is clamped to UINT32_MAX.
    EXPECT_EQ(distance({INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}), UINT32_MAX);
}

// The iterator is taken by value and advanced n times; LineIter does not stop at its target, so
// more items can be read than the line holds.
std::vector<Point> take(LineIter it, std::size_t n) {
    std::vector<Point> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(it.next());
    return out;
}

// Six items are read for a five-hex line; the sixth, (0, 5), continues past the target.
TEST(HexLineIter, WorkedExamples) {
    EXPECT_EQ(take(LineIter({0, 0}, {0, 4}), 6),
              (std::vector<Point>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}));
    // Along a hex edge the line alternates between the two hexes beside it.
    EXPECT_EQ(take(LineIter({0, 0}, {4, 0}), 13),
              (std::vector<Point>{{0, 0}, {1, 0}, {1, -1}, {1, 0}, {1, -1}, {1, 0}, {1, -1}, {1, 0}, {1, -1},
                                  {1, 0}, {2, 0}, {3, 0}, {3, -1}}));
}

// Each consecutive pair must be one step apart, and the target must come up within 60 steps.
TEST(HexLineIter, ConsecutiveItemsAreNeighboursAndReachTheTarget) {
    const Point from{-2, 3};
    for (const Point to : {Point{9, 3}, Point{-2, -8}, Point{-11, 7}, Point{5, -6}, Point{-7, -1}, Point{3, 12}}) {
        LineIter it(from, to);
        Point prev = it.next();
        EXPECT_EQ(prev, from);
        bool reached = false;
        for (int i = 0; i < 60 && !reached; ++i) {
            const Point p = it.next();
            EXPECT_EQ(distance(prev, p), 1u) << fmt::format("{} -> {}", prev, p);
            reached = p == to;
            prev = p;
        }
        EXPECT_TRUE(reached) << fmt::format("{}", to);
    }
}

// The Rect fields are left, top, right and bottom. Every pixel with left <= x < right and top <= y
// < bottom must map into the hex rect, for both origins.
TEST(HexRect, CoversEveryPixelOfTheScreenRect) {
    for (const Point origin : {Point{0, 0}, Point{-300, 155}}) {
        const Rect screen{-20, -10, 90, 70};
        const Rect hexes = screen_rect_to_hex_rect(screen, origin);
        for (std::int32_t x = screen.left; x < screen.right; ++x) {
            for (std::int32_t y = screen.top; y < screen.bottom; ++y) {
                ASSERT_TRUE(hexes.contains(from_screen(origin, {x, y}))) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace tessarin::graphics::geometry::hex
