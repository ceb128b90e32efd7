/*
 * Tests MapExit::decode, which turns a signed map code and a packed location word into a target,
 * an elevated tile position and a facing direction, or nullopt. Positive codes name a map, 0 means
 * the current map, and -1 and -2 select the town or world map; anything below -2 is rejected. The
 * debug formatting of exits and targets is checked as well.
 */
#include "asset/map/exit.hpp"

#include <gtest/gtest.h>

namespace tessarin::asset::map {
namespace {

using graphics::geometry::Direction;

// Tile in the low 26 bits, direction from bit 26 and elevation from bit 29. Tile 12345 decodes to
// x = 199 - 12345 % 200 = 54 and y = 12345 / 200 = 61.
constexpr std::uint32_t location(std::uint32_t tile, std::uint32_t dir, std::uint32_t elevation) {
    return elevation << 29 | dir << 26 | tile;
}

TEST(MapExit, DecodeTargets) {
    const std::uint32_t word = location(12345, 2, 2);
    struct Case {
        std::int32_t code;
        std::optional<ExitTarget> target;
    };
    // Every case shares one location word, so only the target changes; INT32_MAX shows that the
    // whole positive range is taken as map ids.
    for (const Case& c : {Case{5, ExitTarget{ExitTarget::Map{5}}}, Case{INT32_MAX, ExitTarget{ExitTarget::Map{INT32_MAX}}},
                          Case{0, ExitTarget{ExitTarget::CurrentMap{}}},
                          Case{-1, ExitTarget{ExitTarget::WorldMap{WorldMapKind::Town}}},
                          Case{-2, ExitTarget{ExitTarget::WorldMap{WorldMapKind::World}}}, Case{-3, std::nullopt},
                          Case{INT32_MIN, std::nullopt}}) {
        const auto exit = MapExit::decode(c.code, word);
        ASSERT_EQ(exit.has_value(), c.target.has_value()) << c.code;
        if (!exit) continue;
        EXPECT_EQ(exit->map, *c.target);
        EXPECT_EQ(exit->pos, (graphics::geometry::EPoint{2, {54, 61}}));
        EXPECT_EQ(exit->direction, Direction::SE);
    }
}

TEST(MapExit, DecodeLocationWord) {
    // Directions 6 and 7 are outside the six facings, so the whole exit is rejected.
    EXPECT_EQ(MapExit::decode(0, location(12345, 6, 0)), std::nullopt);
    EXPECT_EQ(MapExit::decode(0, location(12345, 7, 0)), std::nullopt);
    // The largest 26-bit tile and elevation 7 still decode, because an exit's position is not
    // checked against the map grid; direction 5 is NW.
    const auto last = MapExit::decode(0, location(0x3FFFFFF, 5, 7));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->pos, (graphics::geometry::EPoint{7, {199 - 0x3FFFFFF % 200, 0x3FFFFFF / 200}}));
    EXPECT_EQ(last->direction, Direction::NW);
}

TEST(MapExit, DebugForm) {
    EXPECT_EQ(fmt::format("{}", *MapExit::decode(5, location(12345, 2, 2))),
              "MapExit { map: Map { map_id: 5 }, pos: EPoint { elevation: 2, point: Point { x: 54, y: 61 } }, "
              "direction: SE }");
    // The word 0 gives tile 0, direction 0 and elevation 0, which is enough here because only the
    // target is printed.
    EXPECT_EQ(fmt::format("{}", MapExit::decode(-1, 0)->map), "WorldMap(Town)");
    EXPECT_EQ(fmt::format("{}", MapExit::decode(0, 0)->map), "CurrentMap");
}

}  // namespace
}  // namespace tessarin::asset::map
