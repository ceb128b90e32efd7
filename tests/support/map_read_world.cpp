/*
 * Builds the fixture in order: prototypes and art go into the GameData directory, then two script
 * programs, then a script database opened over them. The script manager and the object table are
 * constructed last, over the shared databases. read() runs a MapReader over all of these, and
 * clear() empties the manager and the table between reads.
 */
#include "support/map_read_world.hpp"

#include <stdexcept>
#include <utility>

#include "support/script_asm.hpp"
#include "support/script_files.hpp"

namespace tessarin::test {

using namespace map_protos;

MapReadWorld::MapReadWorld() {
    using asset::EntityKind;
    using asset::ItemKind;
    using asset::SceneryKind;
    ProWriter weapon = ProWriter::of_item(ItemKind::Weapon, kWeapon);
    weapon.item.ammo_pid = kAmmo;
    weapon.item.max_ammo = 6;
    data_.proto(weapon);
    ProWriter bare = ProWriter::of_item(ItemKind::Weapon, kBareWeapon);
    bare.item.max_ammo = 4;
    data_.proto(bare);
    ProWriter ammo = ProWriter::of_item(ItemKind::Ammo, kAmmo);
    ammo.item.ammo_max = 20;
    data_.proto(ammo);
    ProWriter misc = ProWriter::of_item(ItemKind::Misc, kMiscItem);
    misc.item.misc_max_ammo = 5;
    data_.proto(misc);
    data_.proto(ProWriter::of_item(ItemKind::Key, kKey));
    data_.proto(ProWriter::of_item(ItemKind::Armor, kArmor));
    data_.proto(ProWriter::of_item(ItemKind::Container, kContainer));
    // Prototype writers take the index in the low 24 bits and supply the kind themselves, so the
    // kind byte of each constant is masked off; kCritter 0x01000001 gives index 1.
    data_.proto(ProWriter::of_critter(kCritter & 0xFFFFFF));
    ProWriter older = ProWriter::of_critter(kOlderCritter & 0xFFFFFF);
    // write_critter writes the damage kind only when it is set, so leaving it unset drops the
    // record's last word.
    older.critter.damage_kind = std::nullopt;
    data_.proto(older);
    const std::pair<SceneryKind, std::uint32_t> scenery[] = {
        {SceneryKind::Door, kDoor},             {SceneryKind::Stairs, kStairs},     {SceneryKind::Elevator, kElevator},
        {SceneryKind::LadderDown, kLadderDown}, {SceneryKind::LadderUp, kLadderUp}, {SceneryKind::Misc, kSceneryMisc}};
    for (const auto& [kind, id] : scenery) data_.proto(ProWriter::of_scenery(kind, id & 0xFFFFFF));
    data_.proto(ProWriter::of_wall(kWall & 0xFFFFFF));
    data_.proto(ProWriter::of_tile(kTile & 0xFFFFFF));
    for (const std::uint32_t id : {kMisc, kFirstExitGrid, kLastExitGrid, kAfterExitGrids}) {
        data_.proto(ProWriter::of_misc(id & 0xFFFFFF));
    }

    FrmWriter frm;
    frm.block({solid_frame(2, 2, 1)});
    for (const EntityKind kind :
         {EntityKind::Item, EntityKind::Critter, EntityKind::Scenery, EntityKind::Wall, EntityKind::SqrTile}) {
        data_.art(kind, frm);
    }
    // Each call adds one misc art entry, 34 in all.
    for (std::uint32_t i = 0; i < kMiscArtFrames; ++i) data_.art(EntityKind::Misc, frm);

    // The numbers 0 and 2 match the local-variable counts the header gives kPlain and kPair.
    write_scripts(data_.dir(), {{"plain", 0, ScriptAsm().build()}, {"pair", 2, ScriptAsm().build()}});
    auto db = asset::script::ScriptDb::open(data_.dir().file_system(), "english");
    // Set-up failures throw because no test framework is linked in to report them.
    if (!db) throw std::runtime_error(db.error().message);
    // The optionals are emplaced only once the databases exist; the manager takes the opened
    // script database by move.
    scripts_.emplace(std::move(*db), data_.proto_db(), vm::Vm());
    objects_.emplace(asset::map::kHexGridSize, asset::map::kHexGridSize,
                     static_cast<std::uint32_t>(asset::map::kElevations), data_.frame_db(), data_.proto_db());
}

io::Result<asset::map::Map> MapReadWorld::read(std::span<const std::uint8_t> bytes) {
    asset::map::MapReader reader{io::ByteReader(bytes), *objects_, data_.proto_db(), data_.frame_db(), *scripts_};
    return reader.read();
}

void MapReadWorld::clear() {
    scripts_->reset();
    objects_->clear();
}

}  // namespace tessarin::test
