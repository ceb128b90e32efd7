#pragma once

// MAP files read into a real object table and script manager, over a resource directory with a
// prototype of every object kind, art for each kind (34 misc frames, so exit grids can use
// indices 32 and 33) and two script programs.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "asset/map/reader.hpp"
#include "game/object/objects.hpp"
#include "game/script/scripts.hpp"
#include "support/game_data.hpp"
#include "support/map_writer.hpp"
#include "support/script_asm.hpp"
#include "support/script_files.hpp"

namespace tessarin::asset::map {

using game::object::Object;
using game::script::Scripts;
using graphics::geometry::Direction;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using proto::ProtoId;
using script::ProgramId;
using script::ScriptIId;
using test::MapObject;
using test::MapScript;
using test::MapScriptSection;
using test::MapWriter;
namespace map_data = test::map_data;

// Programs of the script list.
inline constexpr ProgramId kPlain{1};  // no local variables
inline constexpr ProgramId kPair{2};   // two

// Prototypes of the fixture.
inline constexpr std::uint32_t kWeapon = 0x00000001;      // ammunition kAmmo, 6 rounds
inline constexpr std::uint32_t kBareWeapon = 0x00000002;  // no ammunition prototype, 4 rounds
inline constexpr std::uint32_t kAmmo = 0x00000003;        // boxes of 20
inline constexpr std::uint32_t kMiscItem = 0x00000004;    // 5 charges
inline constexpr std::uint32_t kKey = 0x00000005;
inline constexpr std::uint32_t kArmor = 0x00000006;
inline constexpr std::uint32_t kContainer = 0x00000007;
inline constexpr std::uint32_t kCritter = 0x01000001;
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

// An object of a prototype with art of its kind (frame index `art` of the kind's list).
inline MapObject object_of(std::uint32_t pid, std::uint32_t art = 0) {
    MapObject o;
    o.fid = (pid & 0x0F000000) | art;
    o.pid = pid;
    return o;
}

class MapFixture : public ::testing::Test {
protected:
    MapFixture() {
        using test::ProWriter;
        test::ProWriter weapon = ProWriter::of_item(ItemKind::Weapon, kWeapon);
        weapon.item.ammo_pid = kAmmo;
        weapon.item.max_ammo = 6;
        data_.proto(weapon);
        test::ProWriter bare = ProWriter::of_item(ItemKind::Weapon, kBareWeapon);
        bare.item.max_ammo = 4;
        data_.proto(bare);
        test::ProWriter ammo = ProWriter::of_item(ItemKind::Ammo, kAmmo);
        ammo.item.ammo_max = 20;
        data_.proto(ammo);
        test::ProWriter misc = ProWriter::of_item(ItemKind::Misc, kMiscItem);
        misc.item.misc_max_ammo = 5;
        data_.proto(misc);
        data_.proto(ProWriter::of_item(ItemKind::Key, kKey));
        data_.proto(ProWriter::of_item(ItemKind::Armor, kArmor));
        data_.proto(ProWriter::of_item(ItemKind::Container, kContainer));
        data_.proto(ProWriter::of_critter(kCritter & 0xFFFFFF));
        const std::pair<SceneryKind, std::uint32_t> scenery[] = {
            {SceneryKind::Door, kDoor},           {SceneryKind::Stairs, kStairs},   {SceneryKind::Elevator, kElevator},
            {SceneryKind::LadderDown, kLadderDown}, {SceneryKind::LadderUp, kLadderUp}, {SceneryKind::Misc, kSceneryMisc}};
        for (const auto& [kind, id] : scenery) data_.proto(ProWriter::of_scenery(kind, id & 0xFFFFFF));
        data_.proto(ProWriter::of_wall(kWall & 0xFFFFFF));
        data_.proto(ProWriter::of_tile(kTile & 0xFFFFFF));
        for (const std::uint32_t id : {kMisc, kFirstExitGrid, kLastExitGrid, kAfterExitGrids}) {
            data_.proto(ProWriter::of_misc(id & 0xFFFFFF));
        }

        test::FrmWriter frm;
        frm.block({test::solid_frame(2, 2, 1)});
        for (const EntityKind kind : {EntityKind::Item, EntityKind::Critter, EntityKind::Scenery, EntityKind::Wall,
                                      EntityKind::SqrTile}) {
            data_.art(kind, frm);
        }
        for (std::uint32_t i = 0; i < kMiscArtFrames; ++i) data_.art(EntityKind::Misc, frm);

        test::write_scripts(data_.dir(), {{"plain", 0, test::ScriptAsm().build()}, {"pair", 2, test::ScriptAsm().build()}});
        auto db = script::ScriptDb::open(data_.dir().file_system(), "english");
        if (!db) throw std::runtime_error(db.error().message);
        scripts_.emplace(std::move(*db), data_.proto_db(), vm::Vm());
        objects_.emplace(200, 200, 3, data_.frame_db(), data_.proto_db());
    }

    io::Result<Map> read(const MapWriter& w) { return read_bytes(w.build()); }
    io::Result<Map> read_bytes(const std::vector<std::uint8_t>& bytes) {
        MapReader reader{io::ByteReader(bytes), *objects_, data_.proto_db(), data_.frame_db(), *scripts_};
        return reader.read();
    }
    // Empties the table and the manager for the next read.
    void clear() {
        scripts_->reset();
        objects_->clear();
    }

    game::object::Objects& objects() { return *objects_; }
    Scripts& scripts() { return *scripts_; }

    // The objects without a position, in insertion order.
    std::vector<game::object::Objects::Ref> unpositioned() const {
        std::vector<game::object::Objects::Ref> out;
        for (const util::Handle h : objects_->unpositioned()) out.push_back(objects_->get(h));
        return out;
    }

    test::GameData data_;
    std::optional<Scripts> scripts_;
    std::optional<game::object::Objects> objects_;
};

}  // namespace tessarin::asset::map
