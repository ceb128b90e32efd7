/*
 * Tests read_map_object on single object records and whole MAP reads over the MapFixture world.
 * Each MapObject builder writes one record, which read_record wraps in a MapReader tied to the
 * fixture's object table, proto and frame databases and script manager. The returned Object is the
 * caller's and is not inserted, while every inventory item read along the way is inserted into the
 * table. The tests check the common words, validation errors (kind and message), the per-type data
 * after the common words, inventory nesting and script binding. Whole-map tests go through
 * MapWriter and read_objects so that the version and script sections take part.
 */
#include "asset/map/objects.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"
#include "fixture.hpp"

namespace tessarin::asset::map {
namespace {

namespace obj = game::object;
using graphics::sprite::OutlineStyle;

// Objects read in one test stay in the fixture's table, so tests that read more than once call
// clear() between reads.
class MapObjectsTest : public MapFixture {
protected:
    // Reads one record (with its inventory) and checks that exactly its bytes were taken.
    io::Result<Object> read_record(const MapObject& o, bool ladder_has_map_code = true) {
        const std::vector<std::uint8_t> bytes = o.build();
        // The reader shares the fixture's objects and scripts, so inventory items and script
        // lookups affect the table that the tests inspect afterwards.
        MapReader reader{io::ByteReader(bytes), objects(), data_.proto_db(), data_.frame_db(), scripts()};
        // ladder_has_map_code picks the ladder data layout: true reads a map code before the
        // location word, false reads the location word alone.
        auto object = read_map_object(reader, ladder_has_map_code);
        if (object) {
            // Checked only on success, so a record whose data is read short or long fails the test
            // even when parsing succeeds.
            EXPECT_TRUE(reader.stream.at_end()) << reader.stream.remaining() << " bytes left";
        }
        return object;
    }

    // The sub-record of a record that must read.
    obj::SubObject sub_of(const MapObject& o, bool ladder_has_map_code = true) {
        auto object = read_record(o, ladder_has_map_code);
        EXPECT_TRUE(object) << object.error().message;
        // On failure the EXPECT has already recorded the error, and a default SubObject lets the
        // caller's own assertions fail without crashing.
        return object ? object->sub : obj::SubObject{};
    }

    std::string error_of(const MapObject& o, bool ladder_has_map_code = true) {
        const auto object = read_record(o, ladder_has_map_code);
        EXPECT_FALSE(object);
        // Returns a marker string on an unexpected success, so the caller's comparison with the
        // expected message fails and shows it.
        return object ? std::string("(read)") : object.error().message;
    }

    // A map whose only objects are these, in the group of elevation 0.
    io::Result<Map> read_objects(std::vector<MapObject> objects, std::vector<MapScript> item_scripts = {}) {
        MapWriter w;
        w.flags = 0xE;
        w.objects[0] = std::move(objects);
        // Section 3 holds the item scripts, matching sid top byte 3, which the tests read as
        // ScriptKind::Item.
        w.scripts[3] = MapScriptSection::of(item_scripts);
        return read(w);
    }
};

// The data words follow the common words of the record and are read according to the prototype's
// type.
MapObject with_data(std::uint32_t pid, std::vector<std::uint32_t> data, std::uint32_t art = 0) {
    MapObject o = object_of(pid, art);
    o.data = std::move(data);
    return o;
}

// Tile 12345 on elevation 1 becomes (54, 61) by x = 199 - tile % 200, y = tile / 200. Direction 5
// is NW, and the wall's art word is just kind 3 with index 0. The flag bits are kept as written,
// and 0x6000000 in updated_flags gives Locked and Jammed.
TEST_F(MapObjectsTest, CommonWordsBecomeTheObject) {
    MapObject o = object_of(kWall);
    o.id = 77;
    o.tile = 12345;
    o.elevation = 1;
    o.shift_x = -3;
    o.shift_y = 4;
    o.screen_x = 100;
    o.screen_y = -200;
    o.frame_idx = 2;
    o.direction = 5;
    o.flags = 0x80000009;
    o.light_radius = 3;
    o.light_intensity = 0x10000;
    o.updated_flags = 0x6000000;
    const auto object = read_record(o);
    ASSERT_TRUE(object) << object.error().message;
    // The record is returned without being inserted, so it has no handle yet.
    EXPECT_FALSE(object->handle);
    EXPECT_EQ(object->pos, (EPoint{1, {54, 61}}));
    EXPECT_EQ(object->screen_shift, (Point{-3, 4}));
    EXPECT_EQ(object->screen_pos, (Point{100, -200}));
    EXPECT_EQ(object->frame_idx, 2u);
    EXPECT_EQ(object->direction, Direction::NW);
    EXPECT_EQ(object->fid.value(), 0x03000000u);
    EXPECT_EQ(object->flags.bits(), 0x80000009u);
    EXPECT_EQ(object->proto_id(), ProtoId::try_from(kWall));
    EXPECT_EQ(object->light_emitter, (obj::LightEmitter{.intensity = 0x10000, .radius = 3}));
    EXPECT_EQ(object->updated_flags, (obj::UpdatedFlags{obj::UpdatedFlag::Locked, obj::UpdatedFlag::Jammed}));
    EXPECT_FALSE(object->outline);
    EXPECT_FALSE(object->script);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(object->sub));
    EXPECT_TRUE(object->inventory.items.empty());

    // A negative frame index is read as 0, and tile -1 means the object has no position.
    o.frame_idx = -5;
    o.tile = -1;
    const auto loose = read_record(o);
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->frame_idx, 0u);
    EXPECT_FALSE(loose->pos);
}

// The grid is 200 by 200 tiles on elevations 0 to 2. Tile 39999 on elevation 2 gives (0, 199) and
// tile 0 gives (199, 0), while tile 40000, elevation 3 and elevation 0xFFFFFFFF are rejected with
// both raw values in the message.
TEST_F(MapObjectsTest, PositionsOffTheTablesGridAreRejected) {
    struct Case {
        std::int32_t tile;
        std::uint32_t elevation;
        std::optional<EPoint> pos;  // none: rejected
    };
    for (const Case& c : {Case{39999, 2, EPoint{2, {0, 199}}}, Case{0, 0, EPoint{0, {199, 0}}}, Case{40000, 0, std::nullopt},
                          Case{INT32_MAX, 0, std::nullopt}, Case{5, 3, std::nullopt}, Case{5, 0xFFFFFFFF, std::nullopt}}) {
        MapObject o = object_of(kWall);
        o.tile = c.tile;
        o.elevation = c.elevation;
        const auto object = read_record(o);
        if (c.pos) {
            ASSERT_TRUE(object) << c.tile;
            EXPECT_EQ(object->pos, c.pos);
        } else {
            ASSERT_FALSE(object) << c.tile;
            EXPECT_EQ(object.error(), io::Error::invalid_data(fmt::format("invalid object position: tile {} on elevation {}",
                                                                          c.tile, c.elevation)));
        }
    }
    // Without a position the elevation word does not matter.
    MapObject held = object_of(kWall);
    held.elevation = 9;
    EXPECT_TRUE(read_record(held));
}

// Each case changes one word of an otherwise valid wall. A word that cannot be decoded is
// InvalidData, while an id that decodes but is missing from the frame or proto database is
// NotFound. Messages give raw words in lowercase hex without leading zeros.
TEST_F(MapObjectsTest, CommonWordRejections) {
    struct Case {
        void (*edit)(MapObject&);
        io::ErrorKind kind;
        std::string error;
    };
    for (const Case& c : {
             Case{[](MapObject& o) { o.direction = 6; }, io::ErrorKind::InvalidData, "invalid object direction: 6"},
             Case{[](MapObject& o) { o.fid = 0x0B000000; }, io::ErrorKind::InvalidData, "malformed FID: b000000"},
             Case{[](MapObject& o) { o.fid = 0x03000005; }, io::ErrorKind::NotFound, "no name exists for FID: FrameId(0x03000005)"},
             Case{[](MapObject& o) { o.pid = 0x0B000001; }, io::ErrorKind::InvalidData, "malformed PID: b000001"},
             Case{[](MapObject& o) { o.pid = 0x03000009; }, io::ErrorKind::NotFound,
                  "can't find proto file name for ProtoId(0x03000009)"},
             Case{[](MapObject& o) { o.updated_flags = 0x1; }, io::ErrorKind::InvalidData, "unknown updated flags: 1"},
             Case{[](MapObject& o) { o.outline = 0x40; }, io::ErrorKind::InvalidData, "unknown object outline flags: 40"},
             Case{[](MapObject& o) { o.sid = 0x05000000; }, io::ErrorKind::InvalidData, "malformed SID: 5000000"},
         }) {
        MapObject o = object_of(kWall);
        c.edit(o);
        const auto object = read_record(o);
        ASSERT_FALSE(object) << c.error;
        EXPECT_EQ(object.error().message, c.error);
        EXPECT_EQ(object.error().kind, c.kind) << c.error;
    }
}

// The radius is clamped to 0..8 and a warning naming the object id is logged only when clamping
// changes it, so 8 and 0 stay silent while 9, -2 and INT32_MAX warn.
TEST_F(MapObjectsTest, LightRadiusIsClampedWithAWarning) {
    for (const auto& [radius, used] : {std::pair{8, 8u}, std::pair{0, 0u}, std::pair{9, 8u}, std::pair{-2, 0u}, std::pair{INT32_MAX, 8u}}) {
        test::LogCapture log("warn");
        MapObject o = object_of(kWall);
        o.id = 5;
        o.light_radius = radius;
        const auto object = read_record(o);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->light_emitter.radius, used) << radius;
        EXPECT_EQ(log.contains(fmt::format("object ID 5: light radius {} is outside 0 to 8, using {}", radius, used)),
                  radius < 0 || radius > 8)
            << radius;
    }
}

TEST_F(MapObjectsTest, OutlineWords) {
    struct Case {
        std::uint32_t word;
        std::optional<obj::Outline> outline;
        bool warns;
    };
    // Words with conflicting style bits, such as 0x5 and 0x40000088, warn and fall back to Purple.
    // 0x80 or 0x40000000 alone gives no outline, just like zero does.
    for (const Case& c : {Case{0x40000004, obj::Outline{OutlineStyle::Gray, true, false}, false},
                          Case{0x00000001, obj::Outline{OutlineStyle::GlowingRed, false, false}, false},
                          Case{0x00000020, obj::Outline{OutlineStyle::Brown, false, false}, false},
                          Case{0x00000005, obj::Outline{OutlineStyle::Purple, false, false}, true},
                          Case{0x40000088, obj::Outline{OutlineStyle::Purple, false, false}, true},
                          Case{0x00000080, std::nullopt, false}, Case{0x40000000, std::nullopt, false},
                          Case{0x00000000, std::nullopt, false}}) {
        test::LogCapture log("warn");
        MapObject o = object_of(kWall);
        o.outline = c.word;
        const auto object = read_record(o);
        ASSERT_TRUE(object) << c.word;
        EXPECT_EQ(object->outline, c.outline) << std::hex << c.word;
        EXPECT_EQ(log.contains(fmt::format("mutually exclusive outline flags present: 0x{:x}", c.word)), c.warns) << c.word;
    }
}

TEST_F(MapObjectsTest, ScriptWordsGiveAPairOrNone) {
    struct Case {
        std::uint32_t sid;
        std::int32_t index;
        std::optional<obj::ObjectScript> script;
        bool warns;
    };
    const ScriptIId item7(ScriptKind::Item, 7);
    // The program id is the stored index plus one (4 gives ProgramId 5, 0 gives 1). A sid of 0 is
    // a System script, not an absent one. Pairs where both words mean "none" (0xFFFFFFFF with -1,
    // 0x80000000 with INT32_MIN) give no script silently, while a valid sid with index -1 or
    // INT32_MAX, or sid 0xFFFFFFFF with index 4, also gives none but warns.
    for (const Case& c : {Case{0x03000007, 4, obj::ObjectScript{item7, ProgramId{5}}, false},
                          Case{0x00000000, 0, obj::ObjectScript{ScriptIId(ScriptKind::System, 0), ProgramId{1}}, false},
                          Case{0xFFFFFFFF, -1, std::nullopt, false}, Case{0x80000000, INT32_MIN, std::nullopt, false},
                          Case{0x03000007, -1, std::nullopt, true}, Case{0x03000007, INT32_MAX, std::nullopt, true},
                          Case{0xFFFFFFFF, 4, std::nullopt, true}}) {
        test::LogCapture log("warn");
        MapObject o = object_of(kWall);
        o.sid = c.sid;
        o.program_index = c.index;
        const auto object = read_record(o);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->script, c.script) << c.sid << " " << c.index;
        EXPECT_EQ(log.contains("bad sid/program_id pair in object"), c.warns) << c.sid << " " << c.index;
    }
}

TEST_F(MapObjectsTest, ItemData) {
    const auto item = [&](const obj::SubObject& sub) { return std::get_if<obj::Item>(&sub); };
    // Reads the ammunition prototype's id through its borrowed handle, or 0 when there is no item
    // or no ammunition prototype.
    const auto ammo_id = [&](const obj::Item* i) { return i && i->ammo_proto ? i->ammo_proto->borrow()->id.value() : 0u; };

    // A weapon is always full; the stored ammunition count is not used.
    const auto stored = sub_of(with_data(kWeapon, map_data::weapon(1, kBareWeapon)));
    ASSERT_TRUE(item(stored));
    EXPECT_EQ(item(stored)->ammo_count, 6u);
    // A non-negative stored ammunition pid is used as is, even the pid of another weapon.
    EXPECT_EQ(ammo_id(item(stored)), kBareWeapon);
    const auto from_proto = sub_of(with_data(kWeapon, map_data::weapon(99, -1)));
    EXPECT_EQ(item(from_proto)->ammo_count, 6u);
    // A stored ammunition pid of -1 falls back to the prototype's own ammunition, here kAmmo, and
    // the count again comes from the prototype.
    EXPECT_EQ(ammo_id(item(from_proto)), kAmmo);
    const auto none = sub_of(with_data(kBareWeapon, map_data::weapon(0, -1)));
    // A weapon whose prototype has no ammunition still gets its prototype's count, 4, with no
    // ammunition prototype.
    EXPECT_EQ(item(none)->ammo_count, 4u);
    EXPECT_FALSE(item(none)->ammo_proto);
    // A stored ammunition pid that is well-formed but has no proto file fails the whole record.
    EXPECT_EQ(error_of(with_data(kWeapon, map_data::weapon(0, 0x00000063))),
              "can't find proto file name for ProtoId(0x00000063)");

    EXPECT_EQ(item(sub_of(with_data(kAmmo, map_data::ammo(7))))->ammo_count, 7u);
    // Ammunition takes its count from the record and rejects a negative count, while a misc item
    // with -1 falls back to 5 and never gets an ammunition prototype.
    EXPECT_EQ(error_of(with_data(kAmmo, map_data::ammo(-1))), "invalid ammunition count");
    EXPECT_EQ(item(sub_of(with_data(kMiscItem, map_data::misc_item(3))))->ammo_count, 3u);
    EXPECT_EQ(item(sub_of(with_data(kMiscItem, map_data::misc_item(-1))))->ammo_count, 5u);
    EXPECT_FALSE(item(sub_of(with_data(kMiscItem, map_data::misc_item(3))))->ammo_proto);

    // A key's word is read and dropped; armour and containers have no data.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sub_of(with_data(kKey, map_data::key(1234)))));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sub_of(object_of(kArmor))));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sub_of(object_of(kContainer))));
}

TEST_F(MapObjectsTest, CritterData) {
    // 0x00FFFFFF is accepted and kept bit for bit, and any bit above it, like 0x01000000, is
    // rejected as unknown. The combat words keep their file order: ai packet, team, who hit me.
    const auto sub = sub_of(with_data(kCritter, map_data::critter({.damage_flags = 0x00FFFFFF, .ai_packet = 3, .team_id = 4,
                                                                   .who_hit_me = 5, .hit_points = 6, .radiation = 7,
                                                                   .poison = 8})));
    const auto* c = std::get_if<obj::Critter>(&sub);
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, (obj::Critter{.hit_points = 6, .radiation = 7, .poison = 8,
                                .combat = {obj::DamageFlags::from_bits_truncate(0x00FFFFFF), 3, 4, 5}}));
    EXPECT_EQ(c->combat.damage_flags.bits(), 0x00FFFFFFu);
    EXPECT_EQ(error_of(with_data(kCritter, map_data::critter({.damage_flags = 0x01000000}))), "unknown damage flags: 1000000");
}

TEST_F(MapObjectsTest, SceneryData) {
    const auto scenery = [](const obj::SubObject& sub) { return std::get_if<obj::Scenery>(&sub); };
    const std::uint32_t location = map_data::location(12345, 2, 2);
    const MapExit to_map_5{{ExitTarget::Map{5}}, EPoint{2, {54, 61}}, Direction::SE};
    const MapExit here{{ExitTarget::CurrentMap{}}, EPoint{2, {54, 61}}, Direction::SE};

    const auto door = sub_of(with_data(kDoor, map_data::door(0x2000001)));
    // 0x2000001 gives Open and Locked, while 0x2 alone is an unknown door flag.
    EXPECT_EQ(*scenery(door), (obj::Scenery{obj::Door{DoorFlags{DoorFlag::Open, DoorFlag::Locked}}}));
    EXPECT_EQ(error_of(with_data(kDoor, map_data::door(0x2))), "unknown door flags: 2");

    EXPECT_EQ(*scenery(sub_of(with_data(kStairs, map_data::stairs(5, location)))), (obj::Scenery{obj::Stairs{to_map_5}}));
    const std::uint32_t bad_direction = map_data::location(12345, 7, 2);
    // A stairs exit that decode rejects (direction 7 here, map -3 below) fails the record, and the
    // message gives the map code and the raw location word in decimal.
    EXPECT_EQ(error_of(with_data(kStairs, map_data::stairs(5, bad_direction))),
              fmt::format("invalid map exit: map=5 location={}", bad_direction));
    EXPECT_EQ(error_of(with_data(kStairs, map_data::stairs(-3, location))),
              fmt::format("invalid map exit: map=-3 location={}", location));

    EXPECT_EQ(*scenery(sub_of(with_data(kElevator, map_data::elevator(2, 3)))), (obj::Scenery{obj::Elevator{2, 3}}));

    // Both ladder kinds read the same layout.
    for (const std::uint32_t ladder : {kLadderUp, kLadderDown}) {
        EXPECT_EQ(*scenery(sub_of(with_data(ladder, map_data::ladder(5, location)), true)), (obj::Scenery{obj::Ladder{to_map_5}}));
        // Version 19 stores the location only; the exit stays on this map.
        EXPECT_EQ(*scenery(sub_of(with_data(ladder, map_data::ladder(5, location, true)), false)),
                  (obj::Scenery{obj::Ladder{here}}));
    }

    // Miscellaneous scenery, walls, tiles and plain misc objects carry no data, so nothing is read
    // after the common words.
    for (const std::uint32_t pid : {kSceneryMisc, kWall, kTile, kMisc}) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(sub_of(object_of(pid)))) << std::hex << pid;
    }
}

TEST_F(MapObjectsTest, ExitGrids) {
    struct Case {
        std::uint32_t pid;
        std::uint32_t art;
        std::int32_t map_code;
        std::uint32_t direction;
        std::variant<ExitTarget, std::string> result;
    };
    const ExitTarget town{ExitTarget::WorldMap{WorldMapKind::Town}};
    const ExitTarget world{ExitTarget::WorldMap{WorldMapKind::World}};
    // Exit grids need art frame 33 for world-map codes -1 and -2, and frame 32 is rejected for
    // them. Unlike MapExit::decode, map code 0 gives Map{0} here, not CurrentMap. Code -3 and
    // direction 6 are rejected.
    for (const Case& c : {
             Case{kFirstExitGrid, 33, -1, 2, town},
             Case{kLastExitGrid, 33, -2, 2, world},
             Case{kFirstExitGrid, 32, 0, 2, ExitTarget{ExitTarget::Map{0}}},
             Case{kFirstExitGrid, 0, 12, 5, ExitTarget{ExitTarget::Map{12}}},
             Case{kFirstExitGrid, 32, -1, 2, "invalid exit grid frame index for a world map exit: 32"},
             Case{kLastExitGrid, 32, -2, 2, "invalid exit grid frame index for a world map exit: 32"},
             Case{kFirstExitGrid, 33, -3, 2, "invalid exit target map: -3"},
             Case{kFirstExitGrid, 33, 1, 6, "invalid exit direction"},
         }) {
        // Tile 30150 on elevation 1 gives x = 199 - 30150 % 200 = 49 and y = 30150 / 200 = 150,
        // which is the EPoint expected below.
        const MapObject o = with_data(c.pid, map_data::exit_grid(c.map_code, 30150, 1, c.direction), c.art);
        if (const auto* target = std::get_if<ExitTarget>(&c.result)) {
            const auto sub = sub_of(o);
            const auto* exit = std::get_if<MapExit>(&sub);
            ASSERT_TRUE(exit) << c.map_code;
            EXPECT_EQ(*exit, (MapExit{*target, EPoint{1, {49, 150}}, static_cast<Direction>(c.direction)}));
        } else {
            EXPECT_EQ(error_of(o), std::get<std::string>(c.result));
        }
    }
    // The id after the eight exit grids is a plain misc object without data.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sub_of(object_of(kAfterExitGrids, 33))));
}

// Each version is a fresh read after clear(). Only version 19 lacks the map code, so its ladder
// targets the current map, while versions 18 and 20 keep map 7.
TEST_F(MapObjectsTest, LadderLayoutFollowsTheFileVersion) {
    const std::uint32_t location = map_data::location(300, 1, 0);
    for (const std::uint32_t version : {19u, 20u, 18u}) {
        clear();
        MapWriter w;
        w.flags = 0xE;
        w.version = version;
        MapObject ladder = with_data(kLadderUp, map_data::ladder(7, location, version == 19));
        ladder.tile = 1;
        w.objects[0] = {ladder, object_of(kWall)};
        ASSERT_TRUE(read(w)) << version;
        const auto at = objects().at(EPoint{0, tile_point(1)});
        ASSERT_EQ(at.size(), 1u);
        const auto* scenery = objects().get(at[0])->sub_as<obj::Scenery>();
        ASSERT_TRUE(scenery && std::holds_alternative<obj::Ladder>(*scenery));
        EXPECT_EQ(std::get<obj::Ladder>(*scenery).exit.map,
                  version == 19 ? ExitTarget{ExitTarget::CurrentMap{}} : ExitTarget{ExitTarget::Map{7}})
            << version;
        // The wall can only be read correctly if the ladder took exactly its own bytes, so finding
        // it checks the layout choice.
        EXPECT_EQ(objects().unpositioned().size(), 1u) << version;  // the wall after it was found
    }
}

TEST_F(MapObjectsTest, ExitDestinationsAreKeptAsRead) {
    // The destination is tile -1 on elevation 7, which an object position would reject. As an exit
    // it gives x = 199 - (-1 % 200) = 200 and y = -1 / 200 = 0.
    const auto sub = sub_of(with_data(kFirstExitGrid, map_data::exit_grid(2, -1, 7, 0)));
    const auto* exit = std::get_if<MapExit>(&sub);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->pos, (EPoint{7, {200, 0}}));
}

// A container holding `entries`.
MapObject container(std::vector<test::MapInventoryEntry> entries) {
    MapObject o = object_of(kContainer);
    o.inventory = std::move(entries);
    return o;
}

// Each inventory entry is a count followed by a full record, and a nested container's items are
// read before the container itself. The table therefore gets the gun, then the box, then the
// ammunition, while the chest stays with the caller.
TEST_F(MapObjectsTest, InventoriesNestInFileOrder) {
    MapObject gun = with_data(kWeapon, map_data::weapon(0, -1));
    gun.id = 1;
    MapObject box = container({{1, gun}});
    box.id = 2;
    MapObject ammo = with_data(kAmmo, map_data::ammo(20));
    ammo.id = 3;
    // Count, record (with its own entry), count, record.
    const auto chest = read_record(container({{1, box}, {4, ammo}}));
    ASSERT_TRUE(chest) << chest.error().message;

    // The items went into the table, the innermost first; the container itself is the caller's.
    const std::vector<util::Handle> loose = objects().unpositioned();
    ASSERT_EQ(loose.size(), 3u);
    EXPECT_EQ(objects().get(loose[0])->proto_id(), ProtoId::try_from(kWeapon));
    EXPECT_EQ(objects().get(loose[1])->proto_id(), ProtoId::try_from(kContainer));
    EXPECT_EQ(objects().get(loose[2])->proto_id(), ProtoId::try_from(kAmmo));
    // Items are listed by handle with their stored counts, in file order.
    EXPECT_EQ(chest->inventory.items,
              (std::vector<obj::InventoryItem>{{loose[1], 1}, {loose[2], 4}}));
    EXPECT_EQ(objects().get(loose[1])->inventory.items, (std::vector<obj::InventoryItem>{{loose[0], 1}}));
}

TEST_F(MapObjectsTest, InventoryRejections) {
    MapObject deep = object_of(kWall);
    // kMaxInventoryDepth levels of nesting read, and one more level fails with a message naming
    // 16.
    for (std::size_t level = 0; level < kMaxInventoryDepth; ++level) deep = container({{1, deep}});
    EXPECT_TRUE(read_record(deep));
    EXPECT_EQ(error_of(container({{1, deep}})), "inventory nested deeper than 16 levels");

    // A negative item count is rejected before its record is read.
    EXPECT_EQ(error_of(container({{-1, object_of(kWall)}})), "invalid inventory item count");

    // The count says three entries but only two follow, so the third read runs out of bytes.
    MapObject short_of_one = container({{1, object_of(kWall)}, {1, object_of(kWall)}});
    short_of_one.inventory_count = 3;
    const auto missing = read_record(short_of_one);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), io::Error::unexpected_eof());

    MapObject huge = object_of(kContainer);
    // A count of 0xFFFFFFFF is taken as unsigned and also ends in an end-of-stream error.
    huge.inventory_count = 0xFFFFFFFF;
    const auto endless = read_record(huge);
    ASSERT_FALSE(endless);
    EXPECT_EQ(endless.error(), io::Error::unexpected_eof());
}

// Only the positioned chest is bound to its Item 1 instance. The held item's Item 2 instance stays
// unbound, and the stray's sid, which has no instance, causes no error.
TEST_F(MapObjectsTest, ObjectsAreBoundToTheirScriptsButInventoryItemsNever) {
    MapObject item = object_of(kMiscItem);
    item.data = map_data::misc_item(1);
    item.sid = 0x03000002;  // has an instance, but the item is held
    item.program_index = 0;
    MapObject chest = container({{1, item}});
    chest.tile = 10;
    chest.sid = 0x03000001;
    chest.program_index = 0;
    MapObject stray = object_of(kWall);
    stray.sid = 0x03000009;  // no instance; held items are not looked up
    stray.program_index = 0;
    chest.inventory.push_back({1, stray});
    ASSERT_TRUE(read_objects({chest}, {MapScript{.sid = 0x03000001, .program_index = 0},
                                       MapScript{.sid = 0x03000002, .program_index = 0}}));
    const auto at = objects().at(EPoint{0, tile_point(10)});
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(scripts().script(ScriptIId(ScriptKind::Item, 1))->object, at[0]);
    EXPECT_TRUE(scripts().script(ScriptIId(ScriptKind::Item, 2))->object.is_null());
}

// The first wall has no script and reads, and the second names Item 5, which has no instance in
// the script section, so the whole map read fails.
TEST_F(MapObjectsTest, AScriptIdWithoutAnInstanceIsInvalidData) {
    MapObject o = object_of(kWall);
    o.sid = 0x03000005;
    o.program_index = 0;
    const auto map = read_objects({object_of(kWall), o});
    ASSERT_FALSE(map);
    EXPECT_EQ(map.error(), io::Error::invalid_data("no script instance for ScriptIId(Item, 5)"));
    // Inserted before the check, as every object before it.
    EXPECT_EQ(objects().unpositioned().size(), 2u);
}

// The object in group 0 declares elevation 2 and is found there, so the group does not decide an
// object's elevation. The negative total is only logged.
TEST_F(MapObjectsTest, GroupsAreOnlyLoggedAndTheirCountsUnsigned) {
    MapWriter w;
    w.flags = 0xE;
    MapObject upstairs = object_of(kWall);
    upstairs.tile = 3;
    upstairs.elevation = 2;
    w.objects[0] = {upstairs};
    w.object_total = -7;
    test::LogCapture log("tessarin::asset::map=debug");
    ASSERT_TRUE(read(w));
    EXPECT_EQ(objects().at(EPoint{2, tile_point(3)}).size(), 1u);
    const auto lines = log.messages();
    for (const char* line : {"object count: -7", "object count at elevation 0: 1", "object count at elevation 2: 0"}) {
        EXPECT_NE(std::ranges::find(lines, line), lines.end()) << line;
    }

    // The earlier read filled the table, so it is cleared before the second read.
    clear();
    // Group counts are unsigned, so 0xFFFFFFFF asks for more records than the data holds and the
    // read ends in an end-of-stream error.
    w.group_counts[1] = 0xFFFFFFFF;
    const auto map = read(w);
    ASSERT_FALSE(map);
    EXPECT_EQ(map.error(), io::Error::unexpected_eof());
}

}  // namespace
}  // namespace tessarin::asset::map
