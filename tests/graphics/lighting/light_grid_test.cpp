/*
 * Tests LightGrid, which holds one light level per hex per elevation. Each level starts at
 * kBaseLevel. update adds or subtracts, depending on the sign of its last argument, one emitter's
 * light over the hexes within its radius. It asks a scene callback for the objects on each hex so
 * that blockers can shadow the rays behind them. Reads clamp the stored sum to the range 0 to
 * 0x10000. Applying the same update with -1 undoes it exactly. Scene stands in for the map: it
 * answers the grid's per-hex queries in list order.
 */
#include "graphics/lighting/light_grid.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "graphics/geometry/hex.hpp"

namespace tessarin::graphics::lighting {
namespace {

using asset::EntityKind;
using asset::Flag;
using asset::FlagExt;
using geometry::Direction;
using geometry::EPoint;
using geometry::Point;

// The level of an unlit hex; the expectations below write it out as 655.
constexpr std::int32_t kBase = LightGrid::kBaseLevel;

struct PointLess {
    // Orders points by x, then y, so that Point can be a std::map key.
    bool operator()(Point a, Point b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

// The objects of one elevation by hex, in list order; remembers which elevation it was asked about.
struct Scene {
    // The only elevation this scene holds; a query for any other elevation sets wrong_elevation.
    std::uint32_t elevation = 0;
    std::map<Point, std::vector<LightObject>, PointLess> objects;
    // Mutable because the grid calls the scene through a const reference.
    mutable bool wrong_elevation = false;

    // Objects pile up per hex in insertion order, which is the order visit sees them.
    void put(Point p, LightObject o) { objects[p].push_back(o); }
    template <typename Visit>
    void operator()(EPoint hex, Visit&& visit) const {
        // Records a query for a foreign elevation but still answers it from the same objects.
        wrong_elevation |= hex.elevation != elevation;
        const auto it = objects.find(hex.point);
        if (it == objects.end()) return;
        for (const LightObject& o : it->second) {
            // A false return from visit stops the hex's remaining objects from being offered,
            // which is how the grid ends a hex at its first blocker.
            if (!visit(o)) return;
        }
    }
};

// Neither helper sets any flag by default, so the object blocks light.
LightObject wall(asset::FlagExts ext = {}, asset::Flags flags = {}) { return {flags, EntityKind::Wall, ext}; }
LightObject scenery(asset::Flags flags = {}) { return {flags, EntityKind::Scenery, {}}; }

// What an unshadowed hex at distance d of an emitter adds.
std::int32_t contribution(std::int32_t intensity, std::int32_t radius, std::int32_t d) {
    // Uses integer division, as the grid must to match. For intensity 0x10000 and radius 8, the
    // step is (65536 - 655) / 9 = 7209, and distance 8 gives 65536 - 57672 = 7864.
    return intensity - d * ((intensity - kBase) / (radius + 1));
}

// The hex of ray point (l, o) of sector s: l steps in the next direction, then o in the sector's.
Point ray_hex(Point emitter, int s, int l, int o) {
    Point p = emitter;
    // Sector s steps first in direction s + 1 and then in direction s. The two directions are
    // adjacent, so point (l, o) lies l + o hexes from the emitter.
    for (int i = 0; i < l; ++i) p = geometry::hex::neighbour(p, static_cast<Direction>((s + 1) % 6));
    for (int i = 0; i < o; ++i) p = geometry::hex::neighbour(p, static_cast<Direction>(s));
    return p;
}

// Reads elevation 0 unless told otherwise.
std::uint32_t level(const LightGrid& grid, Point p, std::uint32_t elevation = 0) { return grid.get({elevation, p}); }

TEST(LightGrid, RadiusZeroLightsOnlyItsOwnHex) {
    LightGrid grid(20, 20, 1);
    const Scene scene;
    grid.update(scene, {0, {10, 10}}, 5000, 0, 1);
    for (std::int32_t x = 0; x < 20; ++x) {
        for (std::int32_t y = 0; y < 20; ++y) {
            // Radius 0 adds the full intensity to the emitter's hex only: 655 + 5000 = 5655.
            EXPECT_EQ(level(grid, {x, y}), (x == 10 && y == 10) ? 5655u : 655u);
        }
    }
    grid.update(scene, {0, {10, 10}}, 0x10000, 0, 1);
    // The stored sum is 5655 + 0x10000 here.
    EXPECT_EQ(level(grid, {10, 10}), 0x10000u);  // clamped on reading
}

TEST(LightGrid, OpenMapLightsEveryHexWithinTheRadiusOnce) {
    // Both column parities, and emitters near the edges whose rays leave the grid.
    for (const Point emitter : {Point{30, 30}, Point{31, 30}, Point{10, 3}, Point{0, 0}, Point{59, 59}}) {
        for (std::uint32_t radius : {8u, 5u}) {
            LightGrid grid(60, 60, 1);
            grid.update(Scene{}, {0, emitter}, 0x10000, radius, 1);
            for (std::int32_t x = 0; x < 60; ++x) {
                for (std::int32_t y = 0; y < 60; ++y) {
                    const auto d = static_cast<std::int32_t>(geometry::hex::distance(emitter, {x, y}));
                    const std::int64_t expected =
                        d == 0 ? 0x10000 + kBase
                               : (d <= static_cast<std::int32_t>(radius) ? kBase + contribution(0x10000, radius, d) : kBase);
                    // Compared with reading's clamp at full light applied.
                    ASSERT_EQ(level(grid, {x, y}), std::min<std::int64_t>(expected, 0x10000))
                        << fmt::format("emitter {} radius {} hex {}", emitter, radius, Point{x, y});
                }
            }
        }
    }
    // The worked figure: distance 8 at radius 8 gets 0x10000 - 8 * ((0x10000 - 655) / 9).
    EXPECT_EQ(contribution(0x10000, 8, 8), 7864);
}

TEST(LightGrid, WeakLightGrowsWithDistance) {
    LightGrid grid(20, 20, 1);
    grid.update(Scene{}, {0, {10, 10}}, 100, 2, 1);
    // An intensity below the base gives a negative step: (100 - 655) / 3 = -185. Distance 1 then
    // adds 100 + 185 = 285, distance 2 adds 470, and the emitter's hex adds 100.
    EXPECT_EQ(level(grid, {10, 10}), 755u);
    EXPECT_EQ(level(grid, *geometry::hex::go(20, 20, {10, 10}, Direction::W, 1)), 655u + 285u);
    EXPECT_EQ(level(grid, *geometry::hex::go(20, 20, {10, 10}, Direction::W, 2)), 655u + 470u);
    EXPECT_EQ(level(grid, *geometry::hex::go(20, 20, {10, 10}, Direction::W, 3)), 655u);
}

TEST(LightGrid, WallOnTheRayShadowsThePointsBehindIt) {
    const Point e{30, 30};
    Scene scene;
    scene.put(ray_hex(e, 0, 0, 1), wall());
    LightGrid grid(60, 60, 1);
    grid.update(scene, {0, e}, 0x8000, 8, 1);
    // The wall's own hex in sector 0 is still lit.
    EXPECT_EQ(level(grid, ray_hex(e, 0, 0, 1)), static_cast<std::uint32_t>(kBase + contribution(0x8000, 8, 1)));
    // Every later point on the same ray stays at the base level.
    for (int o = 2; o <= 8; ++o) EXPECT_EQ(level(grid, ray_hex(e, 0, 0, o)), 655u) << o;
    // Point (1, 1) of the sector is shadowed only when point 0 of the next sector blocks too.
    EXPECT_EQ(level(grid, ray_hex(e, 0, 1, 1)), static_cast<std::uint32_t>(kBase + contribution(0x8000, 8, 2)));
    scene.put(ray_hex(e, 1, 0, 1), wall());
    LightGrid both(60, 60, 1);
    both.update(scene, {0, e}, 0x8000, 8, 1);
    // With both walls present, the off-ray point is dark.
    EXPECT_EQ(level(both, ray_hex(e, 0, 1, 1)), 655u);
}

TEST(LightGrid, OtherBlockersLightTheirHexOnlyInTheUpperSectors) {
    const Point e{31, 30};
    // Each pair is a sector and whether a scenery blocker two steps out keeps its own hex lit
    // there.
    for (const auto& [sector, own_lit] : {std::pair{0, true}, {2, false}, {4, true}, {1, false}}) {
        Scene scene;
        scene.put(ray_hex(e, sector, 0, 2), scenery());
        LightGrid grid(60, 60, 1);
        grid.update(scene, {0, e}, 0x8000, 8, 1);
        EXPECT_EQ(level(grid, ray_hex(e, sector, 0, 2)),
                  static_cast<std::uint32_t>(kBase + (own_lit ? contribution(0x8000, 8, 2) : 0)))
            << sector;
        // Scenery always shadows the point behind it, whether or not its own hex is lit.
        EXPECT_EQ(level(grid, ray_hex(e, sector, 0, 3)), 655u) << sector;
        // The hex in front of the blocker is lit normally.
        EXPECT_EQ(level(grid, ray_hex(e, sector, 0, 1)), static_cast<std::uint32_t>(kBase + contribution(0x8000, 8, 1)));
    }
}

TEST(LightGrid, WallBitsDecideWhetherTheWallsOwnHexIsLit) {
    struct Case {
        asset::FlagExts ext;
        asset::Flags flags;
        int sector, l, o;
        bool own_lit, shadows;
    };
    const asset::FlagExts none{};
    const Case cases[] = {
        {none, {}, 0, 0, 3, true, true},
        {none, {}, 2, 0, 3, false, true},
        {none, {}, 5, 0, 3, false, true},
        {none, {}, 5, 1, 1, true, false},  // m = 8
        {FlagExt::WallEastOrWest, {}, 0, 0, 3, true, true},
        {FlagExt::WallEastOrWest, {}, 0, 1, 2, false, false},  // m = 9
        {FlagExt::WallEastCorner, {}, 1, 0, 3, false, true},
        {FlagExt::WallEastOrWest, {}, 3, 1, 7, false, false},  // m = 14
        {FlagExt::WallEastOrWest, {}, 3, 2, 2, true, false},   // m = 16
        {FlagExt::WallEastOrWest, {}, 4, 0, 3, true, true},
        {FlagExt::WallNorthCorner, {}, 0, 0, 3, true, true},
        {FlagExt::WallNorthCorner, {}, 3, 0, 3, false, true},
        {FlagExt::WallNorthCorner, Flag::LightThru, 3, 0, 3, false, false},
        {FlagExt::WallSouthCorner, {}, 1, 0, 3, true, true},
        {FlagExt::WallSouthCorner, {}, 2, 0, 3, false, true},
        // East-or-west outranks the corners.
        {asset::FlagExts{FlagExt::WallEastOrWest, FlagExt::WallSouthCorner}, {}, 1, 0, 3, false, true},
        {none, Flag::Flat, 2, 0, 3, true, true},                  // flat walls skip the table
        {none, asset::Flags{Flag::Flat, Flag::LightThru}, 2, 0, 3, true, false},
        {none, Flag::TurnedOff, 2, 0, 3, true, false},            // ignored
    };
    const Point e{30, 30};
    for (const Case& c : cases) {
        // Names the case in any failure message.
        const std::string what = fmt::format("{} {} sector {} ({}, {})", c.ext, c.flags, c.sector, c.l, c.o);
        Scene scene;
        scene.put(ray_hex(e, c.sector, c.l, c.o), wall(c.ext, c.flags));
        LightGrid grid(60, 60, 1);
        grid.update(scene, {0, e}, 0x8000, 8, 1);
        // Distance from the emitter, since the ray point's two legs run in adjacent directions.
        const int d = c.l + c.o;
        EXPECT_EQ(level(grid, ray_hex(e, c.sector, c.l, c.o)),
                  static_cast<std::uint32_t>(kBase + (c.own_lit ? contribution(0x8000, 8, d) : 0)))
            << what;
        // Shadowing is checked only for points on a sector's main line (l = 0), where the next
        // point out is the one directly behind.
        if (c.l == 0) {
            EXPECT_EQ(level(grid, ray_hex(e, c.sector, 0, c.o + 1)),
                      static_cast<std::uint32_t>(kBase + (c.shadows ? 0 : contribution(0x8000, 8, d + 1))))
                << what;
        }
    }
}

TEST(LightGrid, FirstBlockerEndsTheExaminationOfAHex) {
    const Point e{30, 30};
    const Point h = ray_hex(e, 4, 0, 2);
    Scene scene;
    // A LightThru object does not block, so the examination goes on to the next object.
    scene.put(h, scenery(Flag::LightThru));  // passed over
    scene.put(h, scenery());                 // blocks; sector 4 keeps its hex lit
    scene.put(h, wall());                    // would put the hex out in sector 4, were it examined
    LightGrid grid(60, 60, 1);
    grid.update(scene, {0, e}, 0x8000, 8, 1);
    // Scenery at this spot in sector 4 leaves its own hex lit. The wall listed after it is never
    // offered, so it cannot darken the hex.
    EXPECT_EQ(level(grid, h), static_cast<std::uint32_t>(kBase + contribution(0x8000, 8, 2)));
    EXPECT_EQ(level(grid, ray_hex(e, 4, 0, 3)), 655u);
}

TEST(LightGrid, AddThenRemoveRestoresEveryLevel) {
    Scene scene;
    scene.elevation = 2;
    const Point e{41, 30};
    for (int s = 0; s < 6; ++s) {
        // Alternates scenery and north-corner walls at varying offsets so the rays meet every kind
        // of blocker on the way out and back.
        scene.put(ray_hex(e, s, s % 3, 2), s % 2 ? wall(FlagExt::WallNorthCorner) : scenery());
        scene.put(ray_hex(e, s, 1, 4), wall(FlagExt::WallEastOrWest, Flag::LightThru));
    }
    LightGrid grid(60, 60, 3);
    // A second, overlapping emitter, so the removals must undo sums that include another light.
    grid.update(scene, {2, {43, 31}}, 3000, 6, 1);
    grid.update(scene, {2, e}, 0x10000, 8, 1);
    const auto lit = grid.get({2, e});
    // Removals come in the reverse order of the additions, though only the exact per-hex
    // subtraction matters.
    grid.update(scene, {2, e}, 0x10000, 8, -1);
    grid.update(scene, {2, {43, 31}}, 3000, 6, -1);
    // The grid queried only the emitter's elevation.
    EXPECT_FALSE(scene.wrong_elevation);
    // Shows that the addition changed something before the removals restored it.
    EXPECT_GT(lit, 655u);
    // Every elevation is scanned, including the two the updates never touched.
    for (std::uint32_t el = 0; el < 3; ++el) {
        for (std::int32_t x = 0; x < 60; ++x) {
            for (std::int32_t y = 0; y < 60; ++y) ASSERT_EQ(level(grid, {x, y}, el), 655u);
        }
    }
}

TEST(LightGrid, IntensitiesFromDataCannotOverflow) {
    LightGrid grid(20, 20, 1);
    LightGrid full(20, 20, 1);
    // An intensity read from data beyond full light gives the same levels as exactly 0x10000.
    grid.update(Scene{}, {0, {5, 5}}, UINT32_MAX, 8, 1);
    full.update(Scene{}, {0, {5, 5}}, 0x10000, 8, 1);
    for (std::int32_t x = 0; x < 20; ++x) {
        for (std::int32_t y = 0; y < 20; ++y) EXPECT_EQ(level(grid, {x, y}), level(full, {x, y}));
    }
    // Far more full-light emitters on one hex than 32 bits can sum.
    for (int i = 0; i < 40000; ++i) grid.update(Scene{}, {0, {5, 5}}, 0x10000, 0, 1);
    // Reading still clamps to full light after the many additions.
    EXPECT_EQ(level(grid, {5, 5}), 0x10000u);
    // Removes twice as many as were added. The sum goes below zero, and reading clamps it to 0.
    for (int i = 0; i < 80000; ++i) grid.update(Scene{}, {0, {5, 5}}, 0x10000, 0, -1);
    EXPECT_EQ(level(grid, {5, 5}), 0u);
}

TEST(LightGrid, CheckedLookUpAndReset) {
    LightGrid grid(20, 10, 2);
    grid.update(Scene{}, {1, {19, 9}}, 1000, 1, 1);
    // Radius 1 at the far corner: 1000 + 655 on the emitter's own hex. The neighbours that fall
    // off the grid are skipped.
    EXPECT_EQ(grid.try_get({1, {19, 9}}), 1655u);
    // try_get returns nullopt for x past the width, negative y, and an elevation past the count,
    // where get would be fatal.
    EXPECT_EQ(grid.try_get({1, {20, 9}}), std::nullopt);
    EXPECT_EQ(grid.try_get({1, {0, -1}}), std::nullopt);
    EXPECT_EQ(grid.try_get({2, {0, 0}}), std::nullopt);
    // reset brings every hex back to the base level.
    grid.reset();
    EXPECT_EQ(grid.get({1, {19, 9}}), 655u);
}

TEST(LightGridDeathTest, BrokenInvariantsAreFatal) {
    // Broken invariants end the process with code 101 and a message.
    EXPECT_EXIT(LightGrid(10, 10, 0), testing::ExitedWithCode(101), "assertion failed: elevation_count > 0");
    LightGrid grid(10, 10, 1);
    // Radius 9 is rejected; the message is the radius itself.
    EXPECT_EXIT(grid.update(Scene{}, {0, {5, 5}}, 100, 9, 1), testing::ExitedWithCode(101), "^9\n");
    // An emitter outside the 10-wide grid, and next an elevation past the single one, are both
    // rejected.
    EXPECT_EXIT(grid.update(Scene{}, {0, {10, 5}}, 100, 1, 1), testing::ExitedWithCode(101), "assertion failed");
    EXPECT_EXIT(grid.update(Scene{}, {1, {5, 5}}, 100, 1, 1), testing::ExitedWithCode(101), "assertion failed");
    EXPECT_EXIT(grid.get({0, {-1, 0}}), testing::ExitedWithCode(101), "outside");
}

}  // namespace
}  // namespace tessarin::graphics::lighting
