#include "graphics/geometry/hex/path_finder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/log_capture.hpp"

namespace tessarin::graphics::geometry::hex {
namespace {

using D = Direction;
using Route = std::vector<Direction>;

// Row y of the picture is hex row y, character x is column x: '#' blocked, '1'-'9' that many
// hundreds of extra cost, anything else free. Counts the predicate's questions.
struct AsciiMap {
    std::vector<std::string> rows;
    mutable int asked = 0;

    std::int32_t width() const { return static_cast<std::int32_t>(rows[0].size()); }
    std::int32_t height() const { return static_cast<std::int32_t>(rows.size()); }
    TileState operator()(Point p) const {
        ++asked;
        const char c = rows.at(static_cast<std::size_t>(p.y)).at(static_cast<std::size_t>(p.x));
        if (c == '#') return {false, 0};
        if (c >= '1' && c <= '9') return {true, static_cast<std::uint32_t>(c - '0') * 100};
        return {true, 0};
    }
    // The hexes a route passes after the start.
    std::vector<Point> walk(Point from, const Route& route) const {
        std::vector<Point> out;
        for (D d : route) out.push_back(from = neighbour(from, d));
        return out;
    }
};

AsciiMap open_map(std::int32_t width, std::int32_t height) {
    return {std::vector<std::string>(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.'))};
}

TEST(PathFinder, EqualEndsGiveAnEmptyRouteWithoutAsking) {
    AsciiMap map{{"###", "###"}};
    PathFinder finder(map.width(), map.height(), 5000);
    EXPECT_EQ(finder.find({1, 1}, {1, 1}, false, map), Route{});
    EXPECT_EQ(map.asked, 0);
}

TEST(PathFinder, UnreachableEndsFailAtOnce) {
    AsciiMap map{{"....", "...#", "...."}};
    PathFinder finder(map.width(), map.height(), 5000);
    EXPECT_EQ(finder.find({0, 0}, {3, 1}, false, map), std::nullopt);
    EXPECT_EQ(map.asked, 1);  // only the goal
    // Off the grid at either end: no path, and the predicate never sees the point.
    map.asked = 0;
    EXPECT_EQ(finder.find({-1, 0}, {2, 2}, false, map), std::nullopt);
    EXPECT_EQ(finder.find({0, 0}, {4, 0}, false, map), std::nullopt);
    EXPECT_EQ(finder.find({0, 0}, {0, -1}, false, map), std::nullopt);
    EXPECT_EQ(map.asked, 0);
}

TEST(PathFinder, StraightWalkEastIsAllEast) {
    const AsciiMap map = open_map(30, 30);
    PathFinder finder(map.width(), map.height(), 5000);
    const Point to = *go(30, 30, {10, 10}, D::E, 7);
    for (bool smooth : {false, true}) EXPECT_EQ(finder.find({10, 10}, to, smooth, map), Route(7, D::E));
}

TEST(PathFinder, FirstInsertedOfEqualCostIsTakenFirst) {
    // (9, 11) lies straight below (10, 10): SE and SW both start a shortest route, reach equal f,
    // and SE is inserted first, so it is expanded first and becomes the goal's parent.
    const AsciiMap map = open_map(30, 30);
    PathFinder finder(map.width(), map.height(), 5000);
    EXPECT_EQ(finder.find({10, 10}, {9, 11}, false, map), (Route{D::SE, D::SW}));
}

TEST(PathFinder, SmoothingMakesTurnsDearerAndTheStartFacesNorthEast) {
    // (12, 10) is NE then E of (10, 10), or E then NE. Plainly, E lies closer to the goal and wins;
    // smoothed, a first step NE costs 50 and E 60, which evens their f, and NE was inserted first.
    const AsciiMap map = open_map(30, 30);
    PathFinder finder(map.width(), map.height(), 5000);
    EXPECT_EQ(finder.find({10, 10}, {12, 10}, false, map), (Route{D::E, D::NE}));
    EXPECT_EQ(finder.find({10, 10}, {12, 10}, true, map), (Route{D::NE, D::E}));
}

TEST(PathFinder, RoutesAvoidBlockedAndCostlyHexes) {
    const AsciiMap map{{
        "..............",
        "..............",
        "####9######.##",
        "..............",
        "..............",
    }};
    PathFinder finder(map.width(), map.height(), 5000);
    for (bool smooth : {false, true}) {
        const auto route = finder.find({4, 0}, {4, 4}, smooth, map);
        ASSERT_TRUE(route);
        const auto hexes = map.walk({4, 0}, *route);
        ASSERT_EQ(hexes.back(), (Point{4, 4}));
        bool through_free_gap = false;
        for (const Point p : hexes) {
            ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < map.width() && p.y < map.height());
            EXPECT_NE(map.rows[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)], '#');
            EXPECT_NE(p, (Point{4, 2})) << "took the gap that costs 900 more";
            through_free_gap |= p == Point{11, 2};
        }
        EXPECT_TRUE(through_free_gap);
    }
}

TEST(PathFinder, BlockedStartDoesNotHinder) {
    const AsciiMap map{{"#....", ".....", "....."}};
    PathFinder finder(map.width(), map.height(), 5000);
    const auto route = finder.find({0, 0}, {4, 2}, false, map);
    ASSERT_TRUE(route);
    EXPECT_EQ(map.walk({0, 0}, *route).back(), (Point{4, 2}));
}

TEST(PathFinder, StepLimitCountsTheStart) {
    // A corridor along the east ray: every expansion creates exactly one new step, so reaching
    // the goal 12 hexes away takes the start plus 12 steps.
    AsciiMap map{std::vector<std::string>(10, std::string(30, '#'))};
    Point p{2, 1};
    map.rows[1][2] = '.';
    for (int i = 0; i < 12; ++i) {
        p = neighbour(p, D::E);
        map.rows[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = '.';
    }
    PathFinder enough(map.width(), map.height(), 13);
    EXPECT_EQ(enough.find({2, 1}, p, false, map), Route(12, D::E));
    PathFinder short_by_one(map.width(), map.height(), 12);
    EXPECT_EQ(short_by_one.find({2, 1}, p, false, map), std::nullopt);
}

TEST(PathFinder, WalledInGoalStopsAtTheLimitAndLogs) {
    AsciiMap map = open_map(200, 200);
    for (D d : {D::NE, D::E, D::SE, D::SW, D::W, D::NW}) {
        const Point n = neighbour({150, 150}, d);
        map.rows[static_cast<std::size_t>(n.y)][static_cast<std::size_t>(n.x)] = '#';
    }
    PathFinder finder(200, 200, 5000);
    test::LogCapture capture("tessarin::graphics::geometry::hex::path_finder=debug");
    EXPECT_EQ(finder.find({10, 10}, {150, 150}, false, map), std::nullopt);
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_TRUE(capture.lines()[0].message.starts_with("PathFinder::find(): steps.len()=5000 max_open_steps_len="))
        << capture.lines()[0].message;
    EXPECT_TRUE(capture.lines()[1].message.starts_with("PathFinder::find() took ")) << capture.lines()[1].message;
    // The same finder, reused, still finds routes: nothing passes from one search to the next.
    EXPECT_EQ(finder.find({10, 10}, {9, 11}, false, map), (Route{D::SE, D::SW}));
}

TEST(PathFinderDeathTest, ClosingAHexOffTheGridIsFatal) {
    PathFinder finder(10, 10, 5000);
    EXPECT_EXIT(finder.close(10, 0), testing::ExitedWithCode(101), "outside the 10 x 10 grid");
}

}  // namespace
}  // namespace tessarin::graphics::geometry::hex
