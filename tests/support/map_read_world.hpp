#pragma once

// A resource directory for reading MAP files: a prototype of every object kind the records
// branch on, art for each kind (34 misc frames, so exit grids can use indices 32 and 33) and two
// script programs, with an object table and a script manager over it. The map reader's tests and
// its fuzz target read maps through it. Free of GoogleTest: a failing set-up throws.

#include <cstdint>
#include <optional>
#include <span>

#include "asset/map/reader.hpp"
#include "asset/script/program_id.hpp"
#include "game/object/objects.hpp"
#include "game/script/scripts.hpp"
#include "support/game_data.hpp"

namespace tessarin::test {

namespace map_protos {

// Programs of the script list.
inline constexpr asset::script::ProgramId kPlain{1};  // no local variables
inline constexpr asset::script::ProgramId kPair{2};   // two

inline constexpr std::uint32_t kWeapon = 0x00000001;      // ammunition kAmmo, 6 rounds
inline constexpr std::uint32_t kBareWeapon = 0x00000002;  // no ammunition prototype, 4 rounds
inline constexpr std::uint32_t kAmmo = 0x00000003;        // boxes of 20
inline constexpr std::uint32_t kMiscItem = 0x00000004;    // 5 charges
inline constexpr std::uint32_t kKey = 0x00000005;
inline constexpr std::uint32_t kArmor = 0x00000006;
inline constexpr std::uint32_t kContainer = 0x00000007;
inline constexpr std::uint32_t kCritter = 0x01000001;
inline constexpr std::uint32_t kOlderCritter = 0x01000002;  // the older, 412-byte record
inline constexpr std::uint32_t kDoor = 0x02000001;
inline constexpr std::uint32_t kStairs = 0x02000002;
inline constexpr std::uint32_t kElevator = 0x02000003;
inline constexpr std::uint32_t kLadderDown = 0x02000004;
inline constexpr std::uint32_t kLadderUp = 0x02000005;
inline constexpr std::uint32_t kSceneryMisc = 0x02000006;
inline constexpr std::uint32_t kWall = 0x03000001;
inline constexpr std::uint32_t kTile = 0x04000001;
inline constexpr std::uint32_t kMisc = 0x05000001;
inline constexpr std::uint32_t kFirstExitGrid = 0x05000010;
inline constexpr std::uint32_t kLastExitGrid = 0x05000017;
inline constexpr std::uint32_t kAfterExitGrids = 0x05000018;

inline constexpr std::uint32_t kMiscArtFrames = 34;

}  // namespace map_protos

class MapReadWorld {
public:
    MapReadWorld();

    // Reads one file into the table and the manager.
    io::Result<asset::map::Map> read(std::span<const std::uint8_t> bytes);
    // Empties the table and the manager for the next read.
    void clear();

    GameData& data() { return data_; }
    game::object::Objects& objects() { return *objects_; }
    game::script::Scripts& scripts() { return *scripts_; }

private:
    GameData data_;
    std::optional<game::script::Scripts> scripts_;
    std::optional<game::object::Objects> objects_;
};

}  // namespace tessarin::test
