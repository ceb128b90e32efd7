/*
 * Tests MapDb, which builds MapDef entries from an INI map list: numbered sections read in order,
 * with typed fields parsed from their text values. Helpers run text through read_ini and then
 * MapDb::from_ini, so a failure in either step comes back as one io::Error. MapDb::read does the
 * same for data/maps.txt found through a file system. The tests cover where the list stops, the
 * default and parsed value of each field, the error message for each kind of bad value, and lookup
 * by index.
 */
#include "asset/map/db.hpp"

#include <gtest/gtest.h>

#include "support/memory_reader.hpp"
#include "support/resource_dir.hpp"
#include "support/text_formats.hpp"

namespace tessarin::asset::map {
namespace {

using graphics::geometry::EPoint;
using Keys = test::MapListWriter::Keys;

io::Result<MapDb> maps(const std::string& text) {
    fs::Reader r = test::memory_reader(text);
    // TRY returns the INI error straight away, so from_ini only ever sees parsed text.
    const Ini ini = TRY(read_ini(r));
    return MapDb::from_ini(ini);
}

// Builds a one-map list with lookup name "look", map name "file" and the extra keys. If that
// fails, the EXPECT records the failure and a default MapDef is returned, so the test goes on.
MapDef def_of(const Keys& more) {
    auto db = maps(test::MapListWriter().map("look", "file", more).build());
    EXPECT_TRUE(db) << db.error().message;
    return db ? db->maps().at(0) : MapDef{};
}

io::Error error_of(const Keys& more) {
    auto db = maps(test::MapListWriter().map("look", "file", more).build());
    EXPECT_FALSE(db);
    return db ? io::Error{} : db.error();
}

// The list stops at the first numbered section that is absent, empty or has no lookup_name. Maps
// after that point are ignored, and a gap in the first place gives zero maps.
TEST(MapDb, ListEndsAtTheFirstGap) {
    const std::pair<std::string, std::size_t> cases[] = {
        {test::MapListWriter().map("a", "A").map("b", "B").skip().map("d", "D").build(), 2},
        {test::MapListWriter().map("a", "A").map("b", "B").numbered({}).map("d", "D").build(), 2},
        {test::MapListWriter().map("a", "A").numbered({{"map_name", "B"}}).map("c", "C").build(), 1},
        {test::MapListWriter().skip().map("b", "B").build(), 0},
        {"", 0},
    };
    for (const auto& [text, count] : cases) {
        auto db = maps(text);
        ASSERT_TRUE(db) << text;
        EXPECT_EQ(db->maps().size(), count) << text;
    }
    auto db = maps(test::MapListWriter().map("look", "file").build());
    EXPECT_EQ(db->get(0)->map_name, "file");
    EXPECT_EQ(db->get(1), nullptr);
    // get takes an index and returns nullptr past the end, including for the largest 32-bit index.
    EXPECT_EQ(db->get(0xFFFFFFFF), nullptr);
}

TEST(MapDb, FieldsAndTheirDefaults) {
    MapDef plain;
    plain.lookup_name = "look";
    plain.map_name = "file";
    // With no extra keys every other field keeps its MapDef default.
    EXPECT_EQ(def_of({}), plain);

    const MapDef def = def_of({{"music", "track"},
                               {"ambient_sfx", "water:40, wind : 60 and a comment"},
                               {"saved", "YES"},
                               {"dead_bodies_age", "No"},
                               {"wristdeck_active", "no"},
                               {"can_rest_here", "No,Yes,no"},
                               {"random_start_point_0", "elev:1, tile_num:20000"},
                               {"random_start_point_1", "tile_num:0,elev:2"},
                               {"random_start_point_3", "elev:0, tile_num:5"}});
    EXPECT_EQ(def.music, "track");
    // Entries are split at commas and name and volume are trimmed, so "wind : 60 and a comment"
    // gives wind at 60 and the text after the number is dropped.
    EXPECT_EQ(def.ambient_sfx, (std::vector<AmbientSfx>{{"water", 40}, {"wind", 60}}));
    // yes/no is matched without regard to case: "YES", "No" and "no" are all accepted.
    EXPECT_TRUE(def.saved);
    EXPECT_FALSE(def.dead_bodies_age);
    EXPECT_FALSE(def.wristdeck_active);
    EXPECT_EQ(def.can_rest_here, (std::array<bool, 3>{false, true, false}));
    // Points 0 and 1 are read and the missing index 2 ends the scan, so point 3 is ignored. The
    // keys may come in either order, and a tile becomes x = 199 - tile % 200, y = tile / 200:
    // 20000 gives (199, 100) and 0 gives (199, 0).
    EXPECT_EQ(def.random_start_points, (std::vector<EPoint>{{1, {199, 100}}, {2, {199, 0}}}));
}

TEST(MapDb, FieldErrors) {
    // A section with a lookup_name but no map_name is an error, not the end of the list.
    EXPECT_EQ(maps(test::MapListWriter().numbered({{"lookup_name", "a"}}).build()).error(),
              io::Error::invalid_data("missing map_name"));
    const std::pair<Keys, std::string> exact[] = {
        {{{"saved", "y"}}, "expected yes/no but found: y"},
        {{{"can_rest_here", "yes, yes, yes"}}, "expected yes/no but found:  yes"},
        {{{"random_start_point_0", "elev:1, tile:5"}}, "unknown or duplicated key 'tile'"},
        {{{"random_start_point_0", "elev:1, elev:2"}}, "unknown or duplicated key 'elev'"},
    };
    for (const auto& [keys, want] : exact) EXPECT_EQ(error_of(keys), io::Error::invalid_data(want)) << want;
    // Cases that must fail with InvalidData: can_rest_here needs exactly three values, ambient_sfx
    // rejects an empty list, a trailing comma or a non-numeric volume, and a start point needs
    // both keys, a colon, a non-negative elevation and a tile that fits.
    const Keys invalid[] = {
        {{"can_rest_here", "yes,yes"}},
        {{"can_rest_here", "yes,yes,yes,yes"}},
        {{"ambient_sfx", "water:40,"}},
        {{"ambient_sfx", ""}},
        {{"ambient_sfx", "water:many"}},
        {{"random_start_point_0", "elev:1"}},
        {{"random_start_point_0", "elev 1, tile_num:2"}},
        {{"random_start_point_0", "elev:-1, tile_num:2"}},
        {{"random_start_point_0", "elev:0, tile_num:4294967295"}},
    };
    for (const Keys& keys : invalid) EXPECT_EQ(error_of(keys).kind, io::ErrorKind::InvalidData) << keys[0].second;
}

TEST(MapDb, ReadsTheListThroughTheFileSystem) {
    test::ResourceDir dir;
    // Without the file the read fails as not_found and names the path data/maps.txt.
    EXPECT_EQ(MapDb::read(*dir.file_system()).error(), io::Error::not_found("file not found: data/maps.txt"));
    dir.data_file("data/maps.txt", test::MapListWriter().map("ruinkeep", "ruinkeep").build());
    auto db = MapDb::read(*dir.file_system());
    ASSERT_TRUE(db);
    EXPECT_EQ(db->maps().size(), 1u);
}

}  // namespace
}  // namespace tessarin::asset::map
