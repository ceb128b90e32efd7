#pragma once

// The names of the demo world: lines of its art lists, its prototype ids, its script programs,
// its maps and map variables. The writers of every content area and the tests share them.

#include <cstdint>
#include <string_view>

#include "asset/entity_kind.hpp"
#include "graphics/geometry/point.hpp"

namespace tessarin::test::demo {

// The frame id of line `line` of a kind's art list.
constexpr std::uint32_t frame_of(asset::EntityKind kind, std::uint16_t line) {
    return static_cast<std::uint32_t>(kind) << 24 | line;
}

// Lines of the art lists (0-based), by kind.
namespace art {
inline constexpr std::uint16_t kTileClear = 0;
inline constexpr std::uint16_t kTileGrass = 1;
inline constexpr std::uint16_t kTileStone = 2;
inline constexpr std::uint16_t kTileRoof = 3;
inline constexpr std::uint16_t kTileDirt = 4;

inline constexpr std::uint16_t kWallStone = 0;
inline constexpr std::uint16_t kWallWindow = 1;

inline constexpr std::uint16_t kDoor = 0;
inline constexpr std::uint16_t kLamp = 1;
inline constexpr std::uint16_t kTree = 2;

inline constexpr std::uint16_t kExitMarker = 0;
inline constexpr std::uint16_t kScrollBlocker = 1;

inline constexpr std::uint16_t kVillager = 0;
inline constexpr std::uint16_t kPlayer = 62;
inline constexpr std::uint16_t kCritterLines = 63;

// Items lying on the ground (items list) and their inventory pictures (inven list).
inline constexpr std::uint16_t kPistol = 0;
inline constexpr std::uint16_t kAmmo = 1;
inline constexpr std::uint16_t kArmor = 2;
inline constexpr std::uint16_t kFlask = 3;

// The last line of the interface list.
inline constexpr std::uint16_t kLastInterface = 0x1B3;
}  // namespace art

// Prototype ids.
namespace pid {
inline constexpr std::uint32_t kPistol = 0x00000001;
inline constexpr std::uint32_t kAmmo = 0x00000002;
inline constexpr std::uint32_t kArmor = 0x00000003;
inline constexpr std::uint32_t kFlask = 0x00000004;
inline constexpr std::uint32_t kVillager = 0x01000001;
inline constexpr std::uint32_t kDoor = 0x02000001;
inline constexpr std::uint32_t kLamp = 0x02000002;
inline constexpr std::uint32_t kTree = 0x02000003;
// Walls along the hex x axis (east-west) and along the y axis (north-south).
inline constexpr std::uint32_t kWallEw = 0x03000001;
inline constexpr std::uint32_t kWallNs = 0x03000002;
inline constexpr std::uint32_t kWindowEw = 0x03000003;
inline constexpr std::uint32_t kWindowNs = 0x03000004;
inline constexpr std::uint32_t kScrollBlocker = 0x0500000C;
inline constexpr std::uint32_t kExitGrid = 0x05000010;
}  // namespace pid

// Flag words of prototypes and map objects (a map object keeps its prototype's).
namespace flag {
inline constexpr std::uint32_t kWalkThru = 0x4;
inline constexpr std::uint32_t kFlat = 0x8;
inline constexpr std::uint32_t kNoBlock = 0x10;
inline constexpr std::uint32_t kLightThru = 0x20000000;
inline constexpr std::uint32_t kShootThru = 0x80000000;
// A marker that nothing walks into, sees or shoots into.
inline constexpr std::uint32_t kMarker = kWalkThru | kFlat | kNoBlock | kLightThru | kShootThru;
}  // namespace flag

// Script programs: their 1-based lines of "scripts/scripts.lst".
namespace program {
inline constexpr std::uint32_t kDemo1 = 1;
inline constexpr std::uint32_t kVillager = 2;
inline constexpr std::uint32_t kDoor = 3;
}  // namespace program

// Script instances of the maps' objects (kind in the top byte: Item 3, which scenery uses too,
// Critter 4).
namespace sid {
inline constexpr std::uint32_t kVillager = 0x04000001;
inline constexpr std::uint32_t kDoor = 0x03000001;
}  // namespace sid

// Maps: their positions in "data/maps.txt".
namespace map {
inline constexpr std::uint32_t kDemo1 = 0;
inline constexpr std::uint32_t kDemo2 = 1;
}  // namespace map

// Each map's walkable area: hexes [kAreaLow, kAreaHigh) on both axes, ringed by scroll
// blockers on every elevation the map has.
inline constexpr std::int32_t kAreaLow = 80;
inline constexpr std::int32_t kAreaHigh = 120;

// Where the maps' exits lead: a little inside the other map's exits, so arriving never steps
// onto one. demo2's entrance is its arrival point.
inline constexpr graphics::geometry::Point kDemo1Arrival{100, 113};
inline constexpr graphics::geometry::Point kDemo2Arrival{100, 86};
inline constexpr graphics::geometry::Point kDemo1Entrance{100, 106};
// Where the villager stands in demo1, on elevation 0, and the house door.
inline constexpr graphics::geometry::Point kVillagerHex{106, 105};
inline constexpr graphics::geometry::Point kDoorHex{100, 101};

// Map variables of demo1 ("maps/demo1.gam"), by index.
inline constexpr std::int32_t kDemo1Visits = 0;
inline constexpr std::int32_t kDemo1Updates = 1;

// Game variables ("data/tessarin.gam"), by index. Map variables start afresh on every visit,
// so what must happen once a game is counted here.
inline constexpr std::int32_t kDemoStarted = 0;
inline constexpr std::int32_t kDemoGifts = 1;

// What demo1's map-enter procedure logs before the visit count.
inline constexpr std::string_view kDemo1EnterText = "demo1: entered the village, visit ";
// The message panel lines of demo1's map script: on every entry, and on the first one of a game
// with the player's gifts.
inline constexpr std::string_view kDemo1WelcomeLine = "You come up the path into the village.";
inline constexpr std::string_view kDemo1GiftLine = "A pack lies by the path: a pistol, rounds, a jacket and a flask.";
// What the villager says over its head on every map update.
inline constexpr std::string_view kVillagerFloat = "Fine morning for it.";
// The message panel lines with which the door and the villager answer skills used on them; the
// other skills get the engine's own answers.
inline constexpr std::string_view kDoorLockpickLine = "The door is not locked.";
inline constexpr std::string_view kDoorStealLine = "You cannot pocket a door.";
inline constexpr std::string_view kVillagerStealLine = "The villager catches your hand: \"Keep your fingers to yourself.\"";

}  // namespace tessarin::test::demo
