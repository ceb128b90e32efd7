// The tiles and script sections of MAP files, read on their own from a file built without
// variables (they start right after the 236-byte header).

#include <gtest/gtest.h>

#include "asset/map/reader.hpp"
#include "game/script/scripts.hpp"
#include "support/log_capture.hpp"
#include "support/map_writer.hpp"
#include "support/pro_writer.hpp"
#include "support/resource_dir.hpp"
#include "support/script_asm.hpp"
#include "support/script_files.hpp"
#include "util/fatal.hpp"

namespace tessarin::asset::map {
namespace {

using game::script::Scripts;
using script::ProgramId;
using script::ScriptIId;
using test::MapScript;
using test::MapScriptSection;
using test::MapWriter;

// Size in bytes of the fixed header that every map file begins with.
constexpr std::size_t kHeaderSize = 236;

std::vector<std::uint8_t> sections_of(const MapWriter& w) {
    // EXPECT rather than ASSERT so a wrong fixture is reported while the bytes are still built and
    // the test continues.
    EXPECT_TRUE(w.map_vars.empty() && w.local_vars.empty());
    return w.build();
}

io::ByteReader after_header(const std::vector<std::uint8_t>& bytes) {
    // skip fails if the file is shorter than the header; the test records that and the reader is
    // still returned.
    io::ByteReader r(bytes);
    EXPECT_TRUE(r.skip(kHeaderSize));
    return r;
}

// ---- Tiles ----

TEST(MapTiles, ElevationFlagsSayWhichGridsAreStored) {
    struct Case {
        std::uint32_t flags;
        std::array<bool, 3> present;
    };
    // Bit 0x1 has no effect on the grids; 0x2, 0x4 and 0x8 leave out elevations 0, 1 and 2 in
    // turn, as the 0xA case with only elevation 1 kept shows.
    for (const Case& c : {Case{0x0, {true, true, true}}, Case{0x1, {true, true, true}}, Case{0x2, {false, true, true}},
                          Case{0xC, {true, false, false}}, Case{0xE, {false, false, false}}, Case{0xA, {false, true, false}}}) {
        MapWriter w;
        w.flags = c.flags;
        for (auto& grid : w.tiles) grid.assign(10000, {});
        w.tiles[0][1] = {11, 12};
        w.tiles[1][1] = {21, 22};
        w.tiles[2][1] = {31, 32};
        const auto bytes = sections_of(w);
        io::ByteReader r = after_header(bytes);
        const auto tiles = read_map_tiles(r, c.flags);
        ASSERT_TRUE(tiles) << tiles.error().message;
        for (std::size_t e = 0; e < 3; ++e) {
            ASSERT_EQ((*tiles)[e].has_value(), c.present[e]) << c.flags << " elevation " << e;
            if (!c.present[e]) continue;
            // Elevation e holds {base + 1, base + 2} at cell (1, 0): elevation 0 gives {11, 12},
            // elevation 2 gives {31, 32}.
            const std::uint16_t base = static_cast<std::uint16_t>(10 * (e + 1));
            EXPECT_EQ((*tiles)[e]->at(1, 0), (TilePair{static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2)}));
        }
        // The five script counts follow the tiles at once.
        EXPECT_EQ(r.remaining(), 5 * 4 + 4 + 3 * 4u);
    }
}

TEST(MapTiles, RowsRunFromXNinetyNineDownAndStoreTheRoofFirst) {
    MapWriter w;
    // Flags 0xC keep only elevation 0, so its grid sits right after the header.
    w.flags = 0xC;
    w.tiles[0].assign(10000, {});
    w.tiles[0][99] = {9, 5};          // (99, 0)
    w.tiles[0][0] = {1, 2};           // (0, 0)
    // Writer index y * 100 + x.
    w.tiles[0][7 * 100 + 3] = {7, 8};  // (3, 7)
    const auto bytes = sections_of(w);
    // The first cell stored is (99, 0), roof before floor; (0, 0) ends the first row.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + kHeaderSize, bytes.begin() + kHeaderSize + 4),
              (std::vector<std::uint8_t>{0x00, 0x05, 0x00, 0x09}));
    // Stored cell 99 of the first row is (0, 0) as bytes 00 02 00 01, so each row is stored from x
    // = 99 down to x = 0.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + kHeaderSize + 99 * 4, bytes.begin() + kHeaderSize + 100 * 4),
              (std::vector<std::uint8_t>{0x00, 0x02, 0x00, 0x01}));

    io::ByteReader r = after_header(bytes);
    const auto tiles = read_map_tiles(r, w.flags);
    ASSERT_TRUE(tiles);
    const TileGrid& grid = *(*tiles)[0];
    EXPECT_EQ(grid.width(), 100u);
    EXPECT_EQ(grid.height(), 100u);
    EXPECT_EQ(grid.at(99, 0), (TilePair{9, 5}));
    EXPECT_EQ(grid.at(0, 0), (TilePair{1, 2}));
    EXPECT_EQ(grid.at(3, 7), (TilePair{7, 8}));
    // Cells not set in the writer read back as {0, 0}.
    EXPECT_EQ(grid.at(50, 50), (TilePair{0, 0}));
}

TEST(MapTiles, AbsentElevationsAreLoggedAndAShortGridIsEndOfFile) {
    MapWriter w;
    // Flags 0x4 leave out only elevation 1, which is logged, while grids 0 and 2 are read.
    w.flags = 0x4;
    auto bytes = sections_of(w);
    {
        test::LogCapture log("tessarin::asset::map=debug");
        io::ByteReader r = after_header(bytes);
        ASSERT_TRUE(read_map_tiles(r, w.flags));
        EXPECT_EQ(log.messages(), std::vector<std::string>{"no 1 elevation"});
    }
    // One full grid of 10000 four-byte cells, then the second grid one byte short, so it is cut
    // inside its last cell.
    bytes.resize(kHeaderSize + 40000 + 39999);
    io::ByteReader r = after_header(bytes);
    const auto tiles = read_map_tiles(r, w.flags);
    ASSERT_FALSE(tiles);
    EXPECT_EQ(tiles.error(), io::Error::unexpected_eof());
}

// ---- Script sections ----

constexpr ProgramId kPlain{1};  // no local variables
constexpr ProgramId kPair{2};   // two local variables
// Program ids are one more than the program's position in the written script list: plain is 1,
// pair 2 and triple 3.
constexpr ProgramId kTriple{3};  // three

class MapScriptsTest : public ::testing::Test {
protected:
    MapScriptsTest() {
        // Program list order and local counts here are what kPlain, kPair and kTriple rely on.
        test::write_scripts(dir_, {{"plain", 0, test::ScriptAsm().build()},
                                   {"pair", 2, test::ScriptAsm().build()},
                                   {"triple", 3, test::ScriptAsm().build()}});
        test::ProtoDirBuilder().write(dir_);
        auto db = script::ScriptDb::open(dir_.file_system(), "english");
        auto protos = proto::ProtoDb::open(dir_.file_system(), "english");
        // A fixture that cannot open both databases ends the run, since no test here could run
        // without them.
        if (!db || !protos) util::fatal("broken script fixture");
        // scripts_ is optional so the manager can be built only after the files it reads exist.
        scripts_.emplace(std::move(*db), *protos, vm::Vm());
    }

    // Reads the script sections of a map without tiles; checks that they end where the objects
    // section starts.
    io::Result<void> read(MapWriter w, std::vector<std::int32_t> local_vars = {}, bool savegame = false) {
        // Leaving out all three tile grids makes the script sections start right after the header.
        w.flags |= 0xE;
        const auto bytes = sections_of(w);
        io::ByteReader r = after_header(bytes);
        auto done = read_map_scripts(r, *scripts_, local_vars, savegame);
        if (done) {
            // An empty objects section is 16 bytes, so exactly that much must remain.
            EXPECT_EQ(r.remaining(), 4u + 3 * 4) << "the sections did not end where they should";
        }
        return done;
    }

    // The instances: id -> program number.
    std::map<std::uint32_t, std::uint32_t> instances() const {
        // Keyed by the raw id with the kind in its top byte, so iteration runs by kind and then by
        // number.
        std::map<std::uint32_t, std::uint32_t> out;
        for (const auto& [sid, s] : scripts_->scripts()) out[sid.value()] = s.program_id.value;
        return out;
    }
    std::vector<std::int32_t> locals(ScriptIId sid) const {
        const game::script::Script* s = scripts_->script(sid);
        // -999 stands out from any real list, so a missing script fails the comparison clearly.
        return s ? s->local_vars : std::vector<std::int32_t>{-999};
    }

    test::ResourceDir dir_;
    std::optional<Scripts> scripts_;
};

// Entry with no local slice.
MapScript entry(std::uint32_t sid, std::int32_t program_index) { return MapScript{.sid = sid, .program_index = program_index}; }

TEST_F(MapScriptsTest, SectionCountsGiveTheirNodesAndEmptySectionsHaveNone) {
    MapWriter w;
    std::vector<MapScript> system;
    for (std::uint32_t n = 1; n <= 17; ++n) system.push_back(entry(n, 0));
    // Nodes hold 16 entries each, so 17 entries need two nodes, and the reader reads all 32 slots.
    w.scripts[0] = MapScriptSection::of(system);  // 17: two nodes, 32 entries read
    ASSERT_EQ(w.scripts[0].nodes.size(), 2u);
    w.scripts[1].count = 0;
    // Counts of zero and below read no nodes at all, but each is still logged.
    w.scripts[2].count = -4;
    w.scripts[3] = MapScriptSection::of({entry(0x03000007, 2)});
    test::LogCapture log("tessarin::asset::map=debug");
    ASSERT_TRUE(read(w));

    std::map<std::uint32_t, std::uint32_t> expected;
    for (std::uint32_t n = 1; n <= 17; ++n) expected[n] = 1;
    // Program index 2 is program id 3.
    expected[0x03000007] = 3;
    EXPECT_EQ(instances(), expected);
    const std::vector<std::string> first = {"reading System", "script_count: 17", "node_count: 2", "node_script_count: 16",
                                            "node_script_count: 1", "reading Spatial", "script_count: 0",
                                            "reading Time", "script_count: -4", "reading Item"};
    const auto lines = log.messages();
    ASSERT_GE(lines.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + first.size()), first);
}

TEST_F(MapScriptsTest, NodeCountCutsTheEntriesWithProgramsAndANegativeOneKeepsAll) {
    struct Case {
        std::int32_t node_count;
        std::vector<std::uint32_t> made;
    };
    // The node count limits how many entries with programs are made. -1 and a count above the five
    // made keep all of them, and 0 makes none.
    for (const Case& c : {Case{3, {0x04000001, 0x04000003, 0x04000004}},
                          Case{-1, {0x04000001, 0x04000003, 0x04000004, 0x04000005, 0x04000006}},
                          Case{0, {}}, Case{16, {0x04000001, 0x04000003, 0x04000004, 0x04000005, 0x04000006}}}) {
        // Each case starts from an empty manager.
        scripts_->reset();
        MapWriter w;
        // Five entries with programs; the one without (id 2) is dropped before the cut.
        w.scripts[4] = MapScriptSection::of({entry(0x04000001, 0), entry(0x04000002, -1), entry(0x04000003, 0),
                                             entry(0x04000004, 0), entry(0x04000005, 0), entry(0x04000006, 0)});
        w.scripts[4].nodes[0].count = c.node_count;
        ASSERT_TRUE(read(w)) << c.node_count;
        std::vector<std::uint32_t> made;
        for (const auto& [sid, program] : instances()) made.push_back(sid);
        EXPECT_EQ(made, c.made) << c.node_count;
    }
}

TEST_F(MapScriptsTest, ProgramIndexIsZeroBasedAndNegativeOrOverflowingMeansNone) {
    MapWriter w;
    w.scripts[3] = MapScriptSection::of({entry(0x03000001, 0), entry(0x03000002, 2), entry(0x03000003, -1),
                                         entry(0x03000004, INT32_MAX), entry(0x03000005, INT32_MIN)});
    ASSERT_TRUE(read(w));
    // Index 0 becomes program 1 and index 2 becomes program 3. -1, INT32_MAX and INT32_MIN make no
    // instance and are not errors.
    EXPECT_EQ(instances(), (std::map<std::uint32_t, std::uint32_t>{{0x03000001, 1}, {0x03000002, 3}}));
}

TEST_F(MapScriptsTest, MalformedIdSkipsItsWholeEntryInEverySection) {
    for (std::size_t kind = 0; kind < 5; ++kind) {
        // Kind bytes 0x05 and 0xFF name no section kind, so these ids are malformed.
        for (const std::uint32_t bad : {0x05000000u, 0xFFFFFFFFu}) {
            scripts_->reset();
            MapWriter w;
            const std::uint32_t good = static_cast<std::uint32_t>(kind) << 24 | 9;
            w.scripts[kind] = MapScriptSection::of({entry(bad, 0), entry(good, 1)});
            // Another section must still be found where it starts.
            const std::uint32_t later = kind == 4 ? 0x03000001 : 0x04000001;
            // A later section in the same file shows that the skipped entry still took up its full
            // size in the file.
            w.scripts[kind == 4 ? 3 : 4] = MapScriptSection::of({entry(later, 0)});
            ASSERT_TRUE(read(w)) << kind;
            // The good entry's program index 1 is program 2.
            EXPECT_EQ(instances(), (std::map<std::uint32_t, std::uint32_t>{{good, 2}, {later, 1}})) << kind << " " << bad;
        }
    }
}

TEST_F(MapScriptsTest, SavegameMapsGiveEachScriptItsSliceOfTheLocalVariables) {
    MapWriter w;
    w.scripts[0] = MapScriptSection::of({MapScript{.sid = 1, .program_index = 1, .local_offset = 3, .local_count = 2},
                                         MapScript{.sid = 2, .program_index = 2, .local_offset = 0, .local_count = 3},
                                         MapScript{.sid = 3, .program_index = 1, .local_offset = 4, .local_count = 0},
                                         MapScript{.sid = 4, .program_index = 1, .local_offset = -5, .local_count = -1}});
    const std::vector<std::int32_t> values{10, 11, 12, 13, 14};
    ASSERT_TRUE(read(w, values, true));
    // Offset 3, count 2 of {10..14} gives {13, 14}; the triple program's three locals get {10, 11,
    // 12}.
    EXPECT_EQ(locals(ScriptIId(ScriptKind::System, 1)), (std::vector<std::int32_t>{13, 14}));
    EXPECT_EQ(locals(ScriptIId(ScriptKind::System, 2)), (std::vector<std::int32_t>{10, 11, 12}));
    EXPECT_EQ(locals(ScriptIId(ScriptKind::System, 3)), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(locals(ScriptIId(ScriptKind::System, 4)), (std::vector<std::int32_t>{0, 0}));

    // Without the flag the saved values are not used.
    scripts_->reset();
    // Not a savegame, so the saved values are ignored and every program's locals start at zero.
    ASSERT_TRUE(read(w, values, false));
    EXPECT_EQ(locals(ScriptIId(ScriptKind::System, 1)), (std::vector<std::int32_t>{0, 0}));
}

TEST_F(MapScriptsTest, BadSlicesAndInstantiationErrorsEndTheRead) {
    struct Case {
        MapScript script;
        std::string error;
    };
    const std::vector<std::int32_t> values{10, 11, 12, 13, 14};
    for (const Case& c : {
             // Offset 4 plus count 2 runs past the five saved values.
             Case{{.sid = 1, .program_index = 1, .local_offset = 4, .local_count = 2}, "invalid local variable range"},
             Case{{.sid = 1, .program_index = 1, .local_offset = INT32_MAX, .local_count = INT32_MAX},
                  "invalid local variable range"},
             // The script list gives the program two local variables.
             Case{{.sid = 1, .program_index = 1, .local_offset = 0, .local_count = 3},
                  "ScriptIId(System, 1) has 3 local values, program #2 has local_var_count=2"},
             Case{{.sid = 1, .program_index = 8}, "program id 9 doesn't exist"},
         }) {
        scripts_->reset();
        MapWriter w;
        // Entry 5 comes first so the test can check that it is kept when the second entry fails.
        w.scripts[0] = MapScriptSection::of({entry(5, 0), c.script});
        const auto done = read(w, values, true);
        ASSERT_FALSE(done) << c.error;
        EXPECT_EQ(done.error().message, c.error);
        // What came before the failure stays.
        EXPECT_EQ(instances(), (std::map<std::uint32_t, std::uint32_t>{{5, 1}}));
    }
}

TEST_F(MapScriptsTest, ADuplicateIdIsTheManagersError) {
    MapWriter w;
    // Both entries are Time 1; the second, program #2, collides with the first, program #1, and
    // the manager's own message is passed through.
    w.scripts[2] = MapScriptSection::of({entry(0x02000001, 0), entry(0x02000001, 1)});
    const auto done = read(w);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message, "ScriptIId(Time, 1) program #2 duplicates existing program #1");
}

TEST_F(MapScriptsTest, TheLargestCountAsksForNodesTheFileDoesNotHold) {
    MapWriter w;
    // A count of INT32_MAX means nodes the file does not hold, so the read must end with end of
    // file.
    w.scripts[0].count = INT32_MAX;
    const auto done = read(w);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), io::Error::unexpected_eof());
}

TEST_F(MapScriptsTest, ATruncatedSectionIsEndOfFile) {
    MapWriter w;
    w.flags = 0xE;
    w.scripts[1] = MapScriptSection::of({entry(0x01000001, 0)});
    std::vector<std::size_t> marks;
    // marks are the offsets where each written part begins.
    const auto bytes = w.build(&marks);
    for (const std::size_t cut : marks) {
        // Cuts inside the header are skipped, because after_header-style skipping would fail
        // first.
        if (cut <= kHeaderSize) continue;
        // Both at the start of a part and inside it.
        for (const std::size_t at : {cut, cut + 3}) {
            scripts_->reset();
            // cut + 3 can pass the end of the file, so it is clamped to the file size.
            std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at, bytes.size())));
            io::ByteReader r(part);
            ASSERT_TRUE(r.skip(kHeaderSize));
            const auto done = read_map_scripts(r, *scripts_, {}, false);
            // Only the objects section may be missing.
            if (at >= bytes.size() - 16) continue;
            ASSERT_FALSE(done) << at;
            EXPECT_EQ(done.error(), io::Error::unexpected_eof()) << at;
        }
    }
}

}  // namespace
}  // namespace tessarin::asset::map
