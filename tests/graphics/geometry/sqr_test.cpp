/*
 * Tests for the square-tile geometry, viewport centring, debug formatting and rectangle
 * operations. Each square tile covers a 2 by 2 block of hexes, and sqr::from_hex maps a hex to the
 * tile that holds it. screen_rect_to_sqr_rect turns a scrolled screen area into a tile range.
 * Viewport::center_on_hex moves the origin so that a hex's centre lands at the middle of the rect.
 */
#include "graphics/geometry/sqr.hpp"

#include <gtest/gtest.h>

#include "graphics/geometry/hex.hpp"
#include "graphics/geometry/viewport.hpp"

namespace tessarin::graphics::geometry {
namespace {

TEST(Sqr, FromHexOfWorkedExamples) {
    struct Case {
        Point hex, tile;
    };
    // Traced with the rule below: hex (9, 11) has x = 2 * 5 - 1 and y = 2 * 5 + 1, so it lands in
    // tile (5, 5); hex (11, 10) has x = 2 * 6 - 1 and y = 2 * 5, giving (6, 5).
    for (const Case& c : {Case{{0, 0}, {0, 0}}, Case{{2, 0}, {1, 0}}, Case{{0, 2}, {0, 1}}, Case{{9, 11}, {5, 5}},
                          Case{{11, 10}, {6, 5}}}) {
        EXPECT_EQ(sqr::from_hex(c.hex), c.tile) << fmt::format("{}", c.hex);
    }
}

TEST(Sqr, TileHoldsItsFourHexesAndSharesTheirAnchor) {
    for (std::int32_t x = -4; x <= 4; ++x) {
        for (std::int32_t y = -4; y <= 4; ++y) {
            const Point tile{x, y};
            // Tile (x, y) holds hex columns 2x - 1 and 2x and hex rows 2y and 2y + 1. For example,
            // tile (1, 0) holds (1, 0), (1, 1), (2, 0) and (2, 1).
            for (const Point h : {Point{2 * x - 1, 2 * y}, Point{2 * x - 1, 2 * y + 1}, Point{2 * x, 2 * y},
                                  Point{2 * x, 2 * y + 1}}) {
                EXPECT_EQ(sqr::from_hex(h), tile) << fmt::format("{}", h);
            }
            // A tile is drawn at the screen position of its even-column, even-row hex (2x, 2y).
            EXPECT_EQ(sqr::to_screen(tile), hex::to_screen({2 * x, 2 * y}));
        }
    }
}

TEST(Sqr, ScreenRectRoundsTowardMinusInfinity) {
    // The window's map area at two scroll positions; the negative edges need floor division.
    EXPECT_EQ(sqr::screen_rect_to_sqr_rect({0, 0, 640, 380}, {0, 0}), (Rect{-8, -1, 11, 17}));
    EXPECT_EQ(sqr::screen_rect_to_sqr_rect({0, 0, 640, 380}, {-250, 130}), (Rect{-2, -3, 17, 15}));
}

TEST(Viewport, CenterOnHexPutsItsCentreMidRect) {
    Viewport v{{0, 0, 640, 380}, {}};
    v.center_on_hex({0, 0});
    // The rect's midpoint is (320, 190), so this origin puts hex (0, 0)'s centre at (16, 8) from
    // its screen point.
    EXPECT_EQ(v.origin, (Point{304, 182}));
    v.rect = {10, 20, 650, 400};
    for (const Point h : {Point{100, 100}, Point{-3, 7}}) {
        v.center_on_hex(h);
        const Point c = hex::center_to_screen(h);
        // After the rect moves, the centre lands at (330, 210), the midpoint of {10, 20, 650,
        // 400}, for distant and negative hexes alike.
        EXPECT_EQ((Point{v.origin.x + c.x, v.origin.y + c.y}), (Point{330, 210}));
    }
}

TEST(GeometryDebugForm, PointsAndDirections) {
    EXPECT_EQ(fmt::format("{}", Point{12, 7}), "Point { x: 12, y: 7 }");
    EXPECT_EQ(fmt::format("{}", EPoint{2, {-1, 3}}), "EPoint { elevation: 2, point: Point { x: -1, y: 3 } }");
    EXPECT_EQ(fmt::format("{} {}", Direction::SW, Direction::NW), "SW NW");
    EXPECT_EQ(util::enum_from_u32<Direction>(5), Direction::NW);
    // Directions are numbered 0 to 5, so 6 has no enum value.
    EXPECT_EQ(util::enum_from_u32<Direction>(6), std::nullopt);
}

TEST(RectOps, ExclusiveEdgesAndIntersection) {
    const Rect r{0, 0, 10, 5};
    EXPECT_TRUE(r.contains({9, 4}));
    // The right and bottom edges are exclusive: x = 10 and y = 5 fall outside a rect of width 10
    // and height 5.
    EXPECT_FALSE(r.contains({10, 4}));
    EXPECT_FALSE(r.contains({9, 5}));
    EXPECT_EQ(r.intersect({5, -5, 20, 3}), (Rect{5, 0, 10, 3}));
    // Rects that only touch along an edge give an empty intersection.
    EXPECT_TRUE(r.intersect({10, 0, 20, 5}).is_empty());
}

}  // namespace
}  // namespace tessarin::graphics::geometry
