/*
 * Tests the whole map read, from header fields through tiles, script sections and objects. Each
 * test fills a MapWriter, builds the bytes and reads them through the MapFixture helpers. The
 * fixture's script manager and object table keep what each read adds, so loops call clear() before
 * every read. The tests cover the entrance tile conversion, header rejections, variable counts,
 * the map script that is created, a full map loaded into both stores, truncation at each written
 * boundary and the state a failed read leaves.
 */
#include "asset/map/reader.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"
#include "fixture.hpp"
#include "util/fatal.hpp"

namespace tessarin::asset::map {
namespace {

// Adds nothing to MapFixture; the tests rely on its read, read_bytes, clear, scripts and objects
// helpers.
class MapReaderTest : public MapFixture {};

TEST_F(MapReaderTest, HeaderFieldsMakeTheMap) {
    // Flags 0xD: bit 0x1 marks a savegame, and 0x4 and 0x8 leave out the grids of elevations 1 and
    // 2, so only tiles[0] is written and read.
    MapWriter w;
    // Becomes the point (54, 61): 12345 / 200 = 61 remainder 145, and x = 199 - 145 = 54.
    w.entrance_tile = 12345;
    w.entrance_elevation = 2;
    w.entrance_direction = 4;
    w.map_id = 17;
    w.flags = 0x1 | 0x4 | 0x8;
    w.map_vars = {5, -6, 7};
    w.tiles[0].assign(10000, {});
    // Writer tile index is y * 100 + x, so index 42 is read back as cell (42, 0).
    w.tiles[0][42] = {3, 4};
    const auto map = read(w);
    ASSERT_TRUE(map) << map.error().message;
    EXPECT_EQ(map->entrance, (EPoint{2, {54, 61}}));
    EXPECT_EQ(map->entrance_direction, Direction::W);
    EXPECT_EQ(map->map_id, 17u);
    EXPECT_TRUE(map->savegame);
    EXPECT_EQ(map->map_vars, (std::vector<std::int32_t>{5, -6, 7}));
    ASSERT_TRUE(map->tiles[0]);
    EXPECT_EQ(map->tiles[0]->at(42, 0), (TilePair{3, 4}));
    EXPECT_FALSE(map->tiles[1] || map->tiles[2]);
}

// The expected points follow y = tile / 200 and x = 199 - tile % 200, with C++ truncating
// division. For example, -201 gives y = -1, x = 199 + 1 = 200, and INT32_MIN gives y = -10737418,
// x = 199 + 48 = 247; none is rejected.
TEST_F(MapReaderTest, EntranceTileIsTakenWithoutARangeTest) {
    for (const auto& [tile, point] : {std::pair{0, Point{199, 0}}, std::pair{199, Point{0, 0}}, std::pair{40000, Point{199, 200}},
                                      std::pair{-1, Point{200, 0}}, std::pair{-201, Point{200, -1}},
                                      std::pair{INT32_MIN, Point{247, -10737418}}}) {
        // The fixture keeps what each read adds, so each case starts from an empty state.
        clear();
        MapWriter w;
        // Flags 0xE leave out all three tile grids, which keeps each test file to the header,
        // counts and empty sections.
        w.flags = 0xE;
        w.entrance_tile = tile;
        const auto map = read(w);
        ASSERT_TRUE(map) << tile << ": " << map.error().message;
        EXPECT_EQ(map->entrance.point, point) << tile;
    }
}

TEST_F(MapReaderTest, HeaderRejections) {
    struct Case {
        void (*edit)(MapWriter&);
        std::string error;
    };
    // The accepted ranges these cases fall outside are elevation 0 to 2, direction 0 to 5 and a
    // non-negative map id.
    for (const Case& c : {Case{[](MapWriter& w) { w.entrance_elevation = 3; }, "invalid entrance elevation"},
                          Case{[](MapWriter& w) { w.entrance_elevation = 0xFFFFFFFF; }, "invalid entrance elevation"},
                          Case{[](MapWriter& w) { w.entrance_direction = 6; }, "invalid entrance direction"},
                          Case{[](MapWriter& w) { w.map_id = -1; }, "invalid map id"}}) {
        clear();
        MapWriter w;
        w.flags = 0xE;
        c.edit(w);
        const auto map = read(w);
        ASSERT_FALSE(map) << c.error;
        // The whole error is compared, its invalid_data kind as well as the message.
        EXPECT_EQ(map.error(), io::Error::invalid_data(c.error));
    }
}

TEST_F(MapReaderTest, NegativeVariableCountsMeanNone) {
    MapWriter w;
    w.flags = 0xE;
    // A negative count is treated as zero, so no values are read for it and the read still
    // succeeds.
    w.map_var_count = -3;
    w.local_var_count = INT32_MIN;
    const auto map = read(w);
    ASSERT_TRUE(map) << map.error().message;
    EXPECT_TRUE(map->map_vars.empty());
}

TEST_F(MapReaderTest, AHugeVariableCountIsEndOfFileWithoutAllocating) {
    MapWriter w;
    w.flags = 0xE;
    // No values follow the count, so the reader is expected to fail with end of file.
    w.map_var_count = INT32_MAX;
    const auto map = read(w);
    ASSERT_FALSE(map);
    EXPECT_EQ(map.error(), io::Error::unexpected_eof());
}

TEST_F(MapReaderTest, SavedLocalVariablesReachTheScripts) {
    MapWriter w;
    // Bit 0x1 is the savegame flag; only with it are the saved local variables handed to the
    // scripts.
    w.flags = 0xE | 0x1;
    w.local_vars = {0, 0, 8, 9};
    // The top byte 0x04 makes this Critter script 2. Program index 1 is program id 2, which has
    // two locals, and offset 2 with count 2 takes {8, 9} from the saved values.
    w.scripts[4] = MapScriptSection::of({MapScript{.sid = 0x04000002, .program_index = 1, .local_offset = 2, .local_count = 2}});
    ASSERT_TRUE(read(w));
    const game::script::Script* s = scripts().script(ScriptIId(ScriptKind::Critter, 2));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->local_vars, (std::vector<std::int32_t>{8, 9}));
}

TEST_F(MapReaderTest, HeaderDebugLinesAndTheScopeTimer) {
    MapWriter w;
    w.flags = 0xE | 0x1;
    w.entrance_tile = 12345;
    // Captures debug messages of the map module only, in emission order.
    test::LogCapture log("tessarin::asset::map=debug");
    ASSERT_TRUE(read(w));
    const auto lines = log.messages();
    ASSERT_GE(lines.size(), 3u);
    // The header logs the entrance tile with its converted point, then the map program id as an
    // optional, then the flags in binary, where 0xF prints as 1111.
    EXPECT_EQ(lines[0], "entrance_pos=12345 (Point { x: 54, y: 61 })");
    EXPECT_EQ(lines[1], "map program_id: None");
    EXPECT_EQ(lines[2], "flags: 1111");
    // The scope timer logs when read returns, so its line comes last.
    EXPECT_TRUE(lines.back().starts_with("MapReader::read() took ")) << lines.back();

    // The same writer is read again, so both the fixture state and the captured lines must be
    // emptied first.
    clear();
    log.clear();
    w.flags = 0xC;
    w.program_id = 2;
    ASSERT_TRUE(read(w));
    EXPECT_EQ(log.messages()[1], "map program_id: Some(ProgramId(2))");
    EXPECT_EQ(log.messages()[2], "flags: 1100");
}

TEST_F(MapReaderTest, MapScriptTakesTheNextSystemIdAndABareObject) {
    MapWriter w;
    w.flags = 0xE;
    w.program_id = 2;
    // System ids 1 and 3 are in use; the Spatial id does not count, so the map script takes System
    // 4.
    w.scripts[0] = MapScriptSection::of({MapScript{.sid = 1, .program_index = 0}, MapScript{.sid = 3, .program_index = 0}});
    w.scripts[1] = MapScriptSection::of({MapScript{.sid = 0x01000009, .program_index = 0}});
    ASSERT_TRUE(read(w));

    const ScriptIId sid(ScriptKind::System, 4);
    EXPECT_EQ(scripts().map_sid(), sid);
    const game::script::Script* s = scripts().script(sid);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->program_id, kPair);
    // Not a savegame, so the two locals of the pair program start at zero.
    EXPECT_EQ(s->local_vars, (std::vector<std::int32_t>{0, 0}));
    ASSERT_FALSE(s->object.is_null());
    const auto object = objects().get(s->object);
    // The bare object's flag bits and fid are pinned exactly as created for the map script.
    EXPECT_EQ(object->flags.bits(), 0x20000005u);
    EXPECT_EQ(object->fid.value(), 0x0600000Cu);
    EXPECT_EQ(object->pos, (EPoint{0, {0, 0}}));
    EXPECT_FALSE(object->proto);
    EXPECT_FALSE(object->script);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(object->sub));
    // The object is also placed in the table at elevation 0, point (0, 0).
    EXPECT_EQ(objects().at(EPoint{0, {0, 0}}).size(), 1u);
}

TEST_F(MapReaderTest, NoMapScriptForAProgramIdOfZeroOrLess) {
    // A program id of zero or below means the map has no script, so neither a script id nor an
    // object at the origin appears.
    for (const std::int32_t program : {0, -1, INT32_MIN}) {
        clear();
        MapWriter w;
        w.flags = 0xE;
        w.program_id = program;
        ASSERT_TRUE(read(w)) << program;
        EXPECT_FALSE(scripts().map_sid()) << program;
        EXPECT_TRUE(objects().at(EPoint{0, {0, 0}}).empty()) << program;
    }
}

TEST_F(MapReaderTest, MapScriptErrorsEndTheRead) {
    MapWriter w;
    w.flags = 0xE;
    // Any other failure of the map script's instantiation ends the read with its message.
    w.program_id = 3;  // the list has two programs
    const auto map = read(w);
    ASSERT_FALSE(map);
    EXPECT_EQ(map.error().message, "program id 3 doesn't exist");
    EXPECT_FALSE(scripts().map_sid());

    // The last System number in use leaves none for the map script.
    clear();
    w.program_id = 1;
    // 0x00FFFFFF is the largest number a 24-bit System id can hold, so no higher one is free for
    // the map script.
    w.scripts[0] = MapScriptSection::of({MapScript{.sid = 0x00FFFFFF, .program_index = 0}});
    const auto full = read(w);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error(), io::Error::invalid_data("no System script id left for the map script"));
}

TEST_F(MapReaderTest, ASecondMapScriptIsFatal) {
    MapWriter w;
    w.flags = 0xE;
    w.program_id = 1;
    ASSERT_TRUE(read(w));
    // Without clear(), the manager still holds the first map script id, and the second read hits
    // its assertion; EXPECT_EXIT runs this in a death-test child and checks the exit status and
    // message.
    EXPECT_EXIT((void)read(w), ::testing::ExitedWithCode(util::kFatalExitStatus), "assertion failed: self.map_sid.is_none\\(\\)");
}

// A map with something of every part: tiles on two elevations, variables, scripts of each
// kind, a map script and objects on each elevation, with exits and inventories.
MapWriter full_map() {
    // Flags 0x5 make it a savegame with the elevation 1 grid left out.
    MapWriter w;
    w.flags = 0x1 | 0x4;
    // Converts to (99, 100): 20100 / 200 = 100 remainder 100, and x = 199 - 100 = 99.
    w.entrance_tile = 20100;
    w.map_id = 3;
    w.program_id = 1;
    w.map_vars = {1, 2};
    w.local_vars = {40, 41};
    for (std::size_t e : {0u, 2u}) {
        w.tiles[e].resize(10000);
        for (std::size_t i = 0; i < 10000; ++i) {
            // The second value depends on the elevation, so the grids of elevations 0 and 2
            // differ.
            w.tiles[e][i] = {static_cast<std::uint16_t>(i % 4096), static_cast<std::uint16_t>((i + e) % 7)};
        }
    }
    for (std::uint32_t kind = 0; kind < 5; ++kind) {
        // Id layout is kind << 24 | number. In each kind, number 1 runs program 2 with locals {40,
        // 41} from the saved values, and number 2 runs program 1; that makes ten scripts.
        w.scripts[kind] = MapScriptSection::of({MapScript{.sid = kind << 24 | 1, .program_index = 1, .local_offset = 0, .local_count = 2},
                                                MapScript{.sid = kind << 24 | 2, .program_index = 0}});
    }
    MapObject chest = object_of(kContainer);
    chest.tile = 100;
    // Item id 2 already exists from section 3; the test expects that script to point at the chest.
    chest.sid = 0x03000002;
    chest.program_index = 0;
    MapObject box = object_of(kContainer);
    MapObject gun = object_of(kWeapon);
    gun.data = map_data::weapon(0, -1);
    // Inventory entries are (count, object) pairs, and the box itself sits inside the chest.
    box.inventory = {{1, gun}};
    MapObject ammo = object_of(kAmmo);
    ammo.data = map_data::ammo(12);
    chest.inventory = {{1, box}, {3, ammo}};
    w.objects[0].push_back(chest);

    MapObject exit = object_of(kFirstExitGrid, 33);
    exit.tile = 5000;
    exit.elevation = 1;
    // Expected to read back as a world map exit to a town at (49, 150) facing SE: 30150 / 200 =
    // 150 and 199 - 150 = 49.
    exit.data = map_data::exit_grid(-1, 30150, 0, 2);
    w.objects[1].push_back(exit);

    MapObject guard = object_of(kCritter);
    guard.tile = 20000;
    guard.elevation = 2;
    guard.sid = 0x04000001;
    guard.program_index = 1;
    guard.data = map_data::critter({.hit_points = 30});
    w.objects[2].push_back(guard);
    MapObject stairs = object_of(kStairs);
    stairs.tile = 20001;
    stairs.elevation = 2;
    // Expected to read back as stairs leading to map 4.
    stairs.data = map_data::stairs(4, map_data::location(12345, 2, 1));
    w.objects[2].push_back(stairs);
    return w;
}

TEST_F(MapReaderTest, AWholeMapLoadsIntoTheTableAndTheManager) {
    const auto map = read(full_map());
    ASSERT_TRUE(map) << map.error().message;
    EXPECT_EQ(map->map_vars, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(map->entrance.point, (Point{99, 100}));
    ASSERT_TRUE(map->tiles[0] && !map->tiles[1] && map->tiles[2]);
    // Cell (5, 3) is writer index 305, so its values are 305 and (305 + 2) % 7.
    EXPECT_EQ(map->tiles[2]->at(5, 3), (TilePair{305, (305 + 2) % 7}));

    // Ten scripts of the sections and the map script, one above the System ids in use.
    EXPECT_EQ(scripts().scripts().size(), 11u);
    // The highest System id in use is 2, so the map script is System 3.
    EXPECT_EQ(scripts().map_sid(), ScriptIId(ScriptKind::System, 3));
    EXPECT_EQ(scripts().script(ScriptIId(ScriptKind::Time, 1))->local_vars, (std::vector<std::int32_t>{40, 41}));

    const auto chest_at = objects().at(EPoint{0, tile_point(100)});
    ASSERT_EQ(chest_at.size(), 1u);
    // The chest's script binding links the existing Item 2 script to the placed chest.
    EXPECT_EQ(scripts().script(ScriptIId(ScriptKind::Item, 2))->object, chest_at[0]);
    const auto chest = objects().get(chest_at[0]);
    ASSERT_EQ(chest->inventory.items.size(), 2u);
    EXPECT_EQ(chest->inventory.items[1].count, 3u);

    const auto exit_at = objects().at(EPoint{1, tile_point(5000)});
    ASSERT_EQ(exit_at.size(), 1u);
    const auto* exit = objects().get(exit_at[0])->sub_as<MapExit>();
    ASSERT_TRUE(exit);
    EXPECT_EQ(*exit, (MapExit{{ExitTarget::WorldMap{WorldMapKind::Town}}, EPoint{0, {49, 150}}, Direction::SE}));

    const auto guard_at = objects().at(EPoint{2, tile_point(20000)});
    ASSERT_EQ(guard_at.size(), 1u);
    EXPECT_EQ(scripts().script(ScriptIId(ScriptKind::Critter, 1))->object, guard_at[0]);
    const auto stairs_at = objects().at(EPoint{2, tile_point(20001)});
    ASSERT_EQ(stairs_at.size(), 1u);
    const auto* stairs = objects().get(stairs_at[0])->sub_as<game::object::Scenery>();
    ASSERT_TRUE(stairs && std::holds_alternative<game::object::Stairs>(*stairs));
    EXPECT_EQ(std::get<game::object::Stairs>(*stairs).exit.map, (ExitTarget{ExitTarget::Map{4}}));
}

// Some shipped critter prototypes are the older record without a damage type.
TEST_F(MapReaderTest, ACritterOfTheOlderPrototypeRecordLoads) {
    MapWriter w;
    w.flags = 0xE;
    MapObject critter = object_of(kOlderCritter);
    critter.tile = 300;
    critter.data = map_data::critter({});
    w.objects[0] = {critter};
    const auto map = read(w);
    ASSERT_TRUE(map) << map.error().message;
    const auto at = objects().at(EPoint{0, tile_point(300)});
    ASSERT_EQ(at.size(), 1u);
    const auto proto = objects().get(at[0])->proto_ref();
    ASSERT_TRUE(proto);
    // Loading a critter prototype in the older record gives it the Melee damage kind.
    EXPECT_EQ(std::get<proto::Critter>((*proto)->sub).damage_kind, DamageKind::Melee);
}

TEST_F(MapReaderTest, TruncationAtEveryBoundaryIsEndOfFile) {
    std::vector<std::size_t> marks;
    // build records the byte offset where each part of the file starts.
    const std::vector<std::uint8_t> bytes = full_map().build(&marks);
    ASSERT_GT(marks.size(), 40u);
    for (const std::size_t mark : marks) {
        // Cutting at the start of a part and one byte into it must both fail as end of file, never
        // as invalid data.
        for (const std::size_t cut : {mark, mark + 1}) {
            clear();
            const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            const auto map = read_bytes(part);
            ASSERT_FALSE(map) << cut;
            EXPECT_EQ(map.error(), io::Error::unexpected_eof()) << cut;
        }
    }
    // The uncut bytes still read, so every failure above came from the cut alone.
    clear();
    EXPECT_TRUE(read_bytes(bytes));
}

TEST_F(MapReaderTest, AFailedReadLeavesWhatItAdded) {
    MapWriter w = full_map();
    MapObject broken = object_of(kWall);
    // Direction 9 is out of range. The wall is appended last on elevation 2, so everything else is
    // already loaded when the read fails.
    broken.direction = 9;
    w.objects[2].push_back(broken);
    const auto map = read(w);
    ASSERT_FALSE(map);
    EXPECT_EQ(map.error(), io::Error::invalid_data("invalid object direction: 9"));
    // Nothing is rolled back: the eleven scripts and the stairs placed before the failure remain.
    EXPECT_EQ(scripts().scripts().size(), 11u);
    EXPECT_EQ(objects().at(EPoint{2, tile_point(20001)}).size(), 1u);
}

}  // namespace
}  // namespace tessarin::asset::map
