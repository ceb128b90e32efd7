// Writes the starting corpus of every fuzz target: valid files of each kind, built with the
// fixture kit's writers, as <dir>/<target>/<name>. Run as: fuzz_seeds DIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "asset/gam.hpp"
#include "util/enum_table.hpp"
#include "dat2_names.hpp"
#include "exec_input.hpp"
#include "support/dat2_writer.hpp"
#include "support/demo_world.hpp"
#include "support/font_writer.hpp"
#include "support/frm_writer.hpp"
#include "support/map_read_world.hpp"
#include "support/map_writer.hpp"
#include "support/palette_file.hpp"
#include "support/pro_writer.hpp"
#include "support/script_asm.hpp"
#include "support/text_formats.hpp"

using namespace tessarin;
namespace fsys = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds the output root; each add writes one file at root/target/name, creating the target's
// directory on first use and replacing any earlier file of that name.
class Corpus {
public:
    explicit Corpus(fsys::path root) : root_(std::move(root)) {}

    void add(std::string_view target, std::string_view name, const Bytes& bytes) {
        const fsys::path dir = root_ / target;
        // create_directories does nothing when the directory already exists, so every seed of one
        // target can call it.
        fsys::create_directories(dir);
        // trunc makes a rerun over the same DIR replace each seed rather than append to it.
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Checked once after the write, so a failed open and a failed write both throw; main
        // catches nothing, so the program ends without finishing the corpus.
        if (!out) throw std::runtime_error("cannot write " + (dir / name).string());
    }
    // Text seeds, whether std::string or literals, arrive through string_view and are turned into
    // bytes by bytes_of before the byte overload writes them.
    void add(std::string_view target, std::string_view name, std::string_view text) {
        add(target, name, test::bytes_of(text));
    }

private:
    // The DIR given on the command line; each target gets a subdirectory named after it.
    fsys::path root_;
};

std::string messages() {
    // Three records: a plain one, one with a newline in its text and a third argument, and one
    // with a negative id and empty text; the same text also goes into the DAT2 archive.
    return test::MsgWriter().add(100, "You see a rock.").add(101, "Two\nlines", "voice01").add(-7, "").build();
}

std::string map_list() {
    // The values vary spacing around colons, letter case and key order; the same text is the ini
    // seed, the map_list seed and the archive's Data\maps.txt.
    return test::MapListWriter()
        .map("Desert1", "desert1",
             {{"music", "07desert"},
              {"ambient_sfx", "water:40, wind : 60"},
              {"saved", "No"},
              {"dead_bodies_age", "yes"},
              {"can_rest_here", "No,Yes,no"},
              {"random_start_point_0", "elev:1, tile_num:20000"},
              {"random_start_point_1", "tile_num:0,elev:2"}})
        .map("Village", "village", {{"wristdeck_active", "NO"}})
        .skip()
        .map("Unreached", "unreached")
        .build();
}

Bytes palette() {
    test::PaletteFileWriter w;
    // Grey ramp: entry g gets 2 * g on all three channels, so 0 to 62, each below the 64 that
    // entry 255 exceeds.
    for (std::uint8_t g = 0; g < 32; ++g) {
        w.entry(g, static_cast<std::uint8_t>(2 * g), static_cast<std::uint8_t>(2 * g), static_cast<std::uint8_t>(2 * g));
        // The key packs g into three 5-bit fields; for g = 3 it is 3 << 10 | 3 << 5 | 3 = 3171,
        // mapped back to index 3.
        w.table_entry(static_cast<std::uint16_t>(g << 10 | g << 5 | g), g);
    }
    w.entry(255, 64, 0, 255);  // channels above 63: stays black and unlit
    return w.bytes();
}

Bytes frm_single() {
    test::FrmWriter w;
    // One frame whose two size arguments, 3 and 2, multiply to the six pixel values given.
    w.block({test::frm_frame(3, 2, {0, 1, 2, 3, 0, 5})});
    return w.bytes();
}

Bytes frm_directions() {
    test::FrmWriter w;
    w.fps(8).action_frame(1).center(0, 2, -3).center(5, -1, 4);
    // block returns an index that directions and store_order refer to; both blocks hold two
    // frames, so all six directions that share them pass the frm target's equal-count check.
    const std::size_t a = w.block({test::solid_frame(4, 3, 7), test::frm_frame(2, 2, {0, 9, 9, 0})});
    const std::size_t b = w.block({test::solid_frame(1, 1, 1), test::solid_frame(0, 0, 0)});
    // The six directions reuse the two blocks in a mixed order, and store_order lists b before a.
    w.directions({a, b, a, b, b, a}).store_order({b, a});
    return w.bytes();
}

Bytes fon() {
    test::FonWriter w;
    w.height = 3;
    w.spacing = 1;
    // Rows of length 3, 9 and 0 across the three glyphs, each glyph three rows high to match
    // height; the last glyph has only empty rows.
    w.glyph({"#.#", ".#.", "#.#"}).glyph({"#########", "#.......#", "#########"}).glyph({"", "", ""});
    return w.bytes();
}

Bytes aaf() {
    test::AafWriter w;
    w.line_height = 3;
    w.horz_spacing = 1;
    w.space_width = 2;
    w.vert_spacing = 1;
    // Glyphs for 'A', 'b' and 0xE9, a code above the ASCII range; the last has two rows against a
    // line_height of 3.
    w.glyph('A', {".7.", "737", "7.7"}).glyph('b', {"1", "2", "3"}).glyph(0xE9, {"99", ".."});
    return w.bytes();
}

// A ScriptAsm with nothing added, built as it stands.
Bytes program_plain() { return test::ScriptAsm().build(); }

Bytes program_procs() {
    using Opcode = test::ScriptAsm::Opcode;
    test::ScriptAsm a;
    // Labels are made before the procedures so the table can name code that is bound further down.
    const test::Label start = a.label();
    const test::Label talk = a.label();
    // The start procedure also gets flags, a delay and a condition that points at its own code.
    a.proc("start", start).flags(0x10).delay_ms(1500).condition(start);
    a.proc("talk_p_proc", talk).arg_count(2);
    a.bind(start).push_string("hello").push_int(3).push_float(1.5f).op(Opcode::ExitProg);
    a.bind(talk).push_string("a longer text").push_long(-70000).op(Opcode::ExitProg);
    // A string added with a padding argument of 12.
    a.strings().add_padded("padded", 12);
    return a.build();
}

Bytes dat2_archive() {
    test::Dat2Writer w;
    // Entries alternate between stored and zlib; the FRM and message bytes reused here are the
    // ones the frm and message seeds write.
    w.stored(fuzz::kDat2Names[0], "plain stored text\n");
    w.zlib("ART\\Critters\\HMJMPS.FRM", frm_single());
    // The only zlib entry given a third argument, 9.
    w.zlib(fuzz::kDat2Names[2], test::bytes_of(messages()), 9);
    w.stored("Data\\maps.txt", map_list());
    w.zlib(fuzz::kDat2Names[4], Bytes(4096, 0));  // compresses about a thousandfold
    return w.build();
}

// One valid prototype of every kind and sub-kind, named after it.
void add_protos(Corpus& c) {
    // One seed per enumerator listed in EnumTraits, named item_<name>, so an added enumerator gets
    // its seed without a change here.
    for (const auto& e : util::EnumTraits<asset::ItemKind>::entries)
        c.add("pro", "item_" + std::string(e.name), test::ProWriter::of_item(e.value).build());
    for (const auto& e : util::EnumTraits<asset::SceneryKind>::entries)
        c.add("pro", "scenery_" + std::string(e.name), test::ProWriter::of_scenery(e.value).build());
    c.add("pro", "critter", test::ProWriter::of_critter().build());
    c.add("pro", "wall", test::ProWriter::of_wall().build());
    c.add("pro", "tile", test::ProWriter::of_tile().build());
    c.add("pro", "misc", test::ProWriter::of_misc().build());
}

test::MapObject map_object(std::uint32_t pid, std::vector<std::uint32_t> data = {}, std::int32_t tile = -1) {
    test::MapObject o;
    o.pid = pid;
    // Keeps only bits 24 to 27 of the pid: pid 0x05000010 gives fid 0x05000000.
    o.fid = pid & 0x0F000000;
    // The default tile of -1 is what held objects keep; only top-level records are given tiles.
    o.tile = tile;
    o.data = std::move(data);
    return o;
}

// Tiles left out: the records and sections are what the map target is about.
test::MapWriter bare_map() {
    test::MapWriter w;
    // Every handmade map starts from this writer, so they share these flags.
    w.flags = 0xE;
    return w;
}

// One record of every kind the reader branches on, a container holding a stack and a weapon
// with ammunition inside another container, on all three elevations.
Bytes map_every_kind() {
    using namespace test::map_protos;
    namespace d = test::map_data;
    test::MapWriter w = bare_map();
    test::MapObject inner = map_object(kContainer, {});
    // Each inventory entry pairs a number with an object; the weapon's data is passed the ammo
    // pid, and that ammo sits beside it with the number 3.
    inner.inventory = {{1, map_object(kWeapon, d::weapon(4, static_cast<std::int32_t>(kAmmo)))}, {3, map_object(kAmmo, d::ammo(20))}};
    test::MapObject outer = map_object(kContainer, {}, 1200);
    // The inner container is itself an entry of the outer one, giving two levels of nesting.
    outer.inventory = {{1, inner}, {2, map_object(kMiscItem, d::misc_item(5))}, {1, map_object(kKey, d::key(7))}};
    test::MapObject critter = map_object(kCritter, d::critter({}), 1400);
    critter.inventory = {{1, map_object(kArmor)}};
    // Elevation 0: the nested containers, a critter carrying armor, a door and a wall.
    w.objects[0] = {outer, critter, map_object(kDoor, d::door(0), 1600), map_object(kWall, {}, 1602)};
    w.objects[1] = {map_object(kStairs, d::stairs(2, d::location(500, 1, 0)), 900),
                    map_object(kElevator, d::elevator(1, 2), 910),
                    map_object(kLadderDown, d::ladder(3, d::location(600, 0, 2)), 920),
                    map_object(kLadderUp, d::ladder(3, d::location(600, 0, 1)), 930)};
    test::MapObject first_exit = map_object(kFirstExitGrid, d::exit_grid(1, 20100, 0, 2), 300);
    // Overrides the fid map_object derived, whose mask clears the low bits 32 and 33 set here.
    first_exit.fid = 0x05000000 | 32;
    test::MapObject last_exit = map_object(kLastExitGrid, d::exit_grid(-2, 0, 0, 0), 302);
    last_exit.fid = 0x05000000 | 33;
    // Elevation 2: the two exit grids and two more records on tiles 300 to 306.
    w.objects[2] = {first_exit, last_exit, map_object(kSceneryMisc, {}, 304), map_object(kMisc, {}, 306)};
    return w.build();
}

// Every script section with a good entry and one whose id is malformed.
Bytes map_script_sections() {
    test::MapWriter w = bare_map();
    w.program_id = 1;
    for (std::uint32_t kind = 0; kind < 5; ++kind) {
        // For kind 2 the entries get ids 0x05000002 and 0x02000003: only the second carries the
        // section's kind in its top byte.
        w.scripts[kind] = test::MapScriptSection::of({test::MapScript{.sid = 0x05000000 + kind, .program_index = 0},
                                                      test::MapScript{.sid = kind << 24 | 3, .program_index = 1}});
    }
    return w.build();
}

// A chest holding an item whose script id has no instance: held objects are never bound, so the
// read succeeds.
Bytes map_held_script() {
    using namespace test::map_protos;
    test::MapWriter w = bare_map();
    // Section 3 holds one entry, the chest's id; the item's id 0x03000009 appears in no section.
    w.scripts[3] = test::MapScriptSection::of({test::MapScript{.sid = 0x03000001, .program_index = 0}});
    test::MapObject item = map_object(kMiscItem, test::map_data::misc_item(1));
    item.sid = 0x03000009;
    item.program_index = 0;
    test::MapObject chest = map_object(kContainer, {}, 10);
    // The item is reachable only through the chest's inventory, so it keeps tile -1.
    chest.inventory = {{1, item}};
    chest.sid = 0x03000001;
    chest.program_index = 0;
    w.objects[0] = {chest};
    return w.build();
}

void add_maps(Corpus& c) {
    const test::FileTree demo = test::demo_world();
    // The demo world's two map files, looked up by their path in its file tree.
    for (const char* name : {"demo1", "demo2"}) c.add("map", name, demo.files().at(std::string("data/maps/") + name + ".map"));
    c.add("map", "every_kind", map_every_kind());
    c.add("map", "script_sections", map_script_sections());
    c.add("map", "held_script", map_held_script());
}

// ---- Programs of the execution target, one per group of instructions ----

namespace exec_seeds {

namespace exec = fuzz::exec;
using exec::Seed;
using Op = vm::instruction::Opcode;
namespace w = exec::world;

// The machine alone: constants, shuffles, a counted loop, a call and its return, the jump into
// the start-up code's return.
Bytes control_flow() {
    Seed s(0);
    test::ScriptAsm& a = s.a;
    const test::Label loop = a.label(), done = a.label(), helper = a.label();
    s.begin(exec::kStart);
    // Traced through: 5, 2.5, "text"; Swap and Pop drop 2.5; Dup and two Pops drop the text,
    // leaving 5 as the loop's counter.
    a.push_int(5).push_float(2.5f).push_string("text").op(Op::Swap).op(Op::Pop).op(Op::Dup).op(Op::Pop).op(Op::Pop);
    // If tests a copy of the counter with the address of done beneath it; each pass then subtracts
    // 1 and jumps back.
    a.bind(loop).op(Op::Dup).push_address(done).op(Op::Swap).op(Op::If);
    a.push_int(1).op(Op::Sub).push_address(loop).op(Op::Jmp);
    // The counter is popped at done; the helper's address is pushed, moved by Swapa and dropped
    // before PopReturn.
    a.bind(done).op(Op::Pop).push_address(helper).op(Op::Swapa).op(Op::Pop).op(Op::PopReturn);
    s.begin(exec::kMapEnter);
    const test::Label after = a.label();
    // Pushes the return address after, converts it with DToA, then calls procedure 5, the helper.
    a.push_address(after).op(Op::DToA).push_int(5).op(Op::Call);
    a.bind(after).op(Op::PopReturn);
    s.begin(5);  // helper_a: returns at once
    a.bind(helper).op(Op::PopReturn);
    s.begin(exec::kTalk);
    a.push_int(7).op(Op::Call);  // the imported procedure: refused
    return s.input();
}

// Frames, the program's globals from its start-up code, script and external variables.
Bytes variables() {
    Seed s(0, true);
    test::ScriptAsm& a = s.a;
    s.begin_startup();
    a.op(Op::SetGlobal).push_int(11).push_int(22).push_int(0).op(Op::FetchGlobal).op(Op::Pop).op(Op::ExitProg);
    s.begin(exec::kStart);
    // Pushes 3 and 4, opens a frame with PushBase over a count of 2, fetches slot 0 and stores
    // into slot 1.
    a.push_int(3).push_int(4).push_int(2).op(Op::PushBase).push_int(0).op(Op::Fetch).push_int(1).op(Op::Store);
    a.op(Op::PopToBase).op(Op::PopBase);
    a.push_int(1).push_int(42).op(Op::SetLocalVar).push_int(1).op(Op::LocalVar).op(Op::Pop);
    // The map variable read back is 9, not the 2 just set.
    a.push_int(2).push_int(-7).op(Op::SetMapVar).push_int(9).op(Op::MapVar).op(Op::Pop);
    a.push_int(0).push_int(1).op(Op::SetGlobalVar).push_int(0).op(Op::GlobalVar).op(Op::Pop);
    a.op(Op::PopReturn);
    s.begin(exec::kMapEnter);
    // v0's index in the names table, pushed as a string key by each external-variable instruction
    // below.
    const auto v0 = static_cast<std::int32_t>(a.names().add("v0"));
    a.push_string_key(v0).op(Op::ExportVar).push_float(2.5f).push_string_key(v0).op(Op::StoreExternal);
    // v0 is exported a second time after it already holds 2.5.
    a.push_string_key(v0).op(Op::FetchExternal).op(Op::Pop).push_string_key(v0).op(Op::ExportVar);
    return s.input();
}

// Every arithmetic, logic and comparison instruction, on Ints, Floats and mixed pairs, and
// the comparisons, Add, And and Or on strings.
Bytes arithmetic() {
    Seed s(0);
    test::ScriptAsm& a = s.a;
    s.begin(exec::kStart);
    for (const Op op : {Op::Equal, Op::NotEqual, Op::LessEqual, Op::GreaterEqual, Op::Less, Op::Greater, Op::Add,
                        Op::Sub, Op::Mul, Op::Div, Op::And, Op::Or, Op::Bwand, Op::Bwor, Op::Bwxor}) {
        // Each of the fifteen instructions runs on an Int pair and on a Float paired with an Int.
        a.push_int(-7).push_int(3).op(op).op(Op::Pop);
        a.push_float(1e10f).push_int(2).op(op).op(Op::Pop);
    }
    a.push_int(-7).push_int(3).op(Op::Mod).op(Op::Pop);
    for (const Op op : {Op::Equal, Op::NotEqual, Op::LessEqual, Op::GreaterEqual, Op::Less, Op::Greater, Op::Add,
                        Op::And, Op::Or}) {
        // The string "9" against the Int 10, through the nine instructions that take strings.
        a.push_string("9").push_int(10).op(op).op(Op::Pop);
    }
    for (const Op op : {Op::Bwnot, Op::Not, Op::Negate}) a.push_float(-1e10f).op(op).op(Op::Pop);
    // "ab" is doubled twice, to "abab" then "abababab", before being popped.
    a.push_string("ab").op(Op::Dup).op(Op::Add).op(Op::Dup).op(Op::Add).op(Op::Pop).op(Op::PopReturn);
    s.begin(exec::kMapEnter);
    // -2147483648 divided by -1, the one 32-bit quotient that does not fit; the literal is written
    // as -2147483647 - 1 since 2147483648 is not an int.
    a.push_long(-2147483647 - 1).push_int(-1).op(Op::Div);
    return s.input();
}

// CreateObjectSid of `pid` at `tile` on elevation 0, the prototype's own script; the new object
// stays on the stack.
void create_object(test::ScriptAsm& a, std::uint32_t pid, std::int32_t tile) {
    a.push_long(static_cast<std::int32_t>(pid)).push_int(tile).push_int(0).push_int(-1).op(Op::CreateObjectSid);
}

// `op` (TileContainsPidObj or TileContainsObjPid) asking for the door in its hex; the answer
// dropped.
void ask_for_door(test::ScriptAsm& a, Op op) {
    // Pushes the door's tile, elevation 0 and the door pid, the three operands op takes.
    a.push_int(w::kDoorTile).push_int(0).push_long(static_cast<std::int32_t>(w::kDoor)).op(op).op(Op::Pop);
}

// The context queries and the object and tile instructions, on the world's objects.
Bytes objects() {
    Seed s(exec::kWithWorld | exec::kTraced);
    test::ScriptAsm& a = s.a;
    s.begin(exec::kStart);
    for (const Op op : {Op::SelfObj, Op::SourceObj, Op::TargetObj, Op::DudeObj, Op::CurMapIndex, Op::ActionBeingUsed})
        a.op(op).op(Op::Pop);
    for (const Op op : {Op::ObjPid, Op::ObjName, Op::ObjArtFid, Op::ObjOnScreen, Op::Elevation, Op::TileNum})
        a.op(Op::SelfObj).op(op).op(Op::Pop);
    a.op(Op::SelfObj).op(Op::DudeObj).op(Op::TileDistanceObjs).op(Op::Pop);
    a.push_int(w::kPlayerTile).push_int(2).push_int(3).op(Op::TileNumInDirection).op(Op::Pop);
    a.push_int(w::kPlayerTile).push_int(w::kDoorTile).op(Op::TileDistance).op(Op::Pop);
    a.push_int(w::kPlayerTile).push_int(w::kDoorTile).op(Op::RotationToTile).op(Op::Pop);
    ask_for_door(a, Op::TileContainsPidObj);
    ask_for_door(a, Op::TileContainsObjPid);
    // Two hexes past the door, elevation 0; the new object is then popped.
    create_object(a, w::kScriptedScenery, w::kDoorTile + 2);
    a.op(Op::Pop);
    a.push_int(5).push_int(6).push_int(1).push_int(2).op(Op::OverrideMapStart).op(Op::PopReturn);
    s.begin(exec::kMapUpdate);
    // The same instruction again with -2147483648 as its first operand, under the update
    // procedure.
    a.push_long(-2147483647 - 1).push_int(0).push_int(0).push_int(0).op(Op::OverrideMapStart);
    return s.input();
}

// Locks, doors and inventories: the door and a new container.
Bytes locks() {
    Seed s(exec::kWithWorld);
    test::ScriptAsm& a = s.a;
    s.begin(exec::kStart);
    ask_for_door(a, Op::TileContainsPidObj);
    create_object(a, w::kContainer, w::kContainerTile + 1);
    // Each instruction acts on a copy, so the container stays on the stack throughout.
    for (const Op op : {Op::ObjLock, Op::ObjUnlock, Op::JamLock}) a.op(Op::Dup).op(op);
    for (const Op op : {Op::ObjIsLocked, Op::ObjIsOpen}) a.op(Op::Dup).op(op).op(Op::Pop);
    a.op(Op::Dup);
    create_object(a, w::kKey, -1);
    // Adds the key to the copy of the container made just before.
    a.op(Op::AddObjToInven);
    create_object(a, w::kMiscItem, -1);
    // Three of the new item into the container still on the stack.
    a.push_int(3).op(Op::AddMultObjsToInven);
    // ObjLock on 0, which names no object.
    a.push_int(0).op(Op::ObjLock).op(Op::PopReturn);
    return s.input();
}

// Two new items stacked into a new container: the first item leaves the table, and its handle,
// kept in the frame, is then refused.
Bytes stacked_away() {
    Seed s(exec::kWithWorld | exec::kTraced);
    test::ScriptAsm& a = s.a;
    s.begin(exec::kStart);
    create_object(a, w::kContainer, w::kContainerTile + 1);
    create_object(a, w::kMiscItem, -1);
    create_object(a, w::kMiscItem, -1);
    a.push_int(3).op(Op::PushBase);  // slots 0, 1, 2: the container and the two items
    // For items 1 and 2: slot 0, the container, then the item's slot, into AddObjToInven.
    for (const std::int32_t item : {1, 2}) a.push_int(0).op(Op::Fetch).push_int(item).op(Op::Fetch).op(Op::AddObjToInven);
    a.push_int(1).op(Op::Fetch).op(Op::ObjPid);
    return s.input();
}

// Messages, floating texts, the clock, the light and a registered animation of the critter.
Bytes messages_and_time() {
    Seed s(exec::kWithWorld | exec::kTraced);
    test::ScriptAsm& a = s.a;
    s.begin(exec::kStart);
    a.push_string("a message").op(Op::DisplayMsg);
    a.op(Op::SelfObj).push_string("above").push_int(2).op(Op::FloatMsg);
    a.push_int(0).push_string("centre").push_int(99).op(Op::FloatMsg);
    for (const Op op : {Op::GameTime, Op::GameTimeInSeconds, Op::GameTimeHour, Op::GetDay, Op::GetMonth})
        a.op(op).op(Op::Pop);
    a.push_int(7).op(Op::GameTicks).op(Op::Pop).push_int(60).op(Op::SetLightLevel);
    // Looks up message 1 in kDialogMessage and passes the text to DisplayMsg.
    a.push_int(1).push_int(w::kDialogMessage).op(Op::MessageStr).op(Op::DisplayMsg);
    a.push_int(1).push_int(0).op(Op::RegAnimFunc).op(Op::SelfObj).push_int(0).op(Op::RegAnimAnimateForever);
    a.push_int(3).push_int(0).op(Op::RegAnimFunc).op(Op::PopReturn);
    s.begin(exec::kMapUpdate);  // the animation runs; clearing cancels it
    a.push_int(2).op(Op::SelfObj).op(Op::RegAnimFunc).op(Op::PopReturn);
    return s.input();
}

// A conversation: the talk opens the dialogue, sets the reply and two options and waits; the
// first option's procedure answers with the end option; the resumed talk closes it.
Bytes dialogue() {
    Seed s(exec::kWithWorld | exec::kTraced);
    test::ScriptAsm& a = s.a;
    s.begin(exec::kTalk);
    // Opens the dialogue with SelfObj among its operands, then GsayStart.
    a.push_int(1).op(Op::SelfObj).push_int(4).push_int(-1).push_int(0).op(Op::StartGdialog).op(Op::GsayStart);
    a.push_int(1).push_int(w::kDialogMessage).op(Op::GsayReply);
    // First option: text kDialogMessage + 1, its procedure 5.
    a.push_int(4).push_int(1).push_int(w::kDialogMessage + 1).push_int(5).push_int(50).op(Op::GiqOption);
    // Second option: text given as a string, procedure 6, and -9 as its first operand.
    a.push_int(-9).push_int(1).push_string("a dull answer").push_int(6).push_int(50).op(Op::GiqOption);
    a.op(Op::GsayEnd).op(Op::EndDialogue).op(Op::PopReturn);
    s.begin(5);  // helper_a, the first option
    a.push_int(1).push_int(w::kDialogMessage + 2).push_int(50).op(Op::GsayMessage).op(Op::PopReturn);
    return s.input();
}

// Rolls, skills, traits, random numbers and metarules of the player and the critter.
Bytes rules() {
    Seed s(exec::kWithWorld);
    test::ScriptAsm& a = s.a;
    s.begin(exec::kStart);
    // RollVsSkill's result is duplicated so IsSuccess and IsCritical each test it.
    a.op(Op::DudeObj).push_int(9).push_int(10).op(Op::RollVsSkill).op(Op::Dup).op(Op::IsSuccess).op(Op::Pop);
    a.op(Op::IsCritical).op(Op::Pop);
    a.op(Op::SelfObj).push_int(4).push_int(-20).op(Op::DoCheck).op(Op::Pop);
    a.op(Op::DudeObj).push_int(3).op(Op::HasSkill).op(Op::Pop);
    // HasTrait four times, varying the first operand over 0, 1, 1 and 2 and the object between
    // player and critter.
    a.push_int(0).op(Op::DudeObj).push_int(2).op(Op::HasTrait).op(Op::Pop);
    a.push_int(1).op(Op::SelfObj).push_int(5).op(Op::HasTrait).op(Op::Pop);
    a.push_int(1).op(Op::DudeObj).push_int(669).op(Op::HasTrait).op(Op::Pop);
    a.push_int(2).op(Op::DudeObj).push_int(3).op(Op::HasTrait).op(Op::Pop);
    a.push_int(1).push_int(6).op(Op::Random).op(Op::Pop);
    a.push_int(17).push_int(0).op(Op::Metarule).op(Op::Pop);
    a.push_int(100).push_int(1).push_int(2).push_int(3).op(Op::Metarule3).op(Op::Pop).op(Op::PopReturn);
    return s.input();
}

// The instructions that only warn and push their default.
Bytes stubs() {
    Seed s(exec::kWithWorld | exec::kTraced);
    test::ScriptAsm& a = s.a;
    s.begin(exec::kStart);
    a.push_int(50).op(Op::GiveExpPoints);
    a.op(Op::SelfObj).push_int(w::kDoorTile).push_int(0).op(Op::MoveTo).op(Op::Pop);
    a.op(Op::SelfObj).push_int(3).op(Op::GetCritterStat).op(Op::Pop);
    a.op(Op::SelfObj).op(Op::DudeObj).op(Op::ObjCanSeeObj).op(Op::Pop);
    a.op(Op::SelfObj).push_int(1).op(Op::SetObjVisibility);
    a.op(Op::SelfObj).push_int(10).push_int(1).op(Op::AddTimerEvent).op(Op::SelfObj).op(Op::RmTimerEvent);
    // DestroyObject on 0, then two queries whose answers are dropped.
    a.push_int(0).op(Op::DestroyObject).op(Op::CombatIsInitialized).op(Op::Pop).op(Op::GdialogBarter).op(Op::Pop);
    a.op(Op::SelfObj).push_int(1).push_int(2).op(Op::Anim);
    // MoveObjInvenToObj with the player and the critter as operands, then PartyMemberObj on 0.
    a.op(Op::DudeObj).op(Op::SelfObj).op(Op::MoveObjInvenToObj).push_int(0).op(Op::PartyMemberObj).op(Op::Pop);
    a.op(Op::PopReturn);
    return s.input();
}

// Each program is written under the exec target with the name of its function.
void add(Corpus& c) {
    c.add("exec", "control_flow", control_flow());
    c.add("exec", "variables", variables());
    c.add("exec", "arithmetic", arithmetic());
    c.add("exec", "objects", objects());
    c.add("exec", "locks", locks());
    c.add("exec", "stacked_away", stacked_away());
    c.add("exec", "messages_and_time", messages_and_time());
    c.add("exec", "dialogue", dialogue());
    c.add("exec", "rules", rules());
    c.add("exec", "stubs", stubs());
}

}  // namespace exec_seeds

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output root; anything else prints usage and returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    Corpus c(argv[1]);

    c.add("dat2", "archive", dat2_archive());
    // A DAT2 archive with no entries at all.
    c.add("dat2", "empty", test::Dat2Writer().build());

    c.add("message", "records", messages());
    // Entries include an empty line, a trailing comment, commas and a tab.
    c.add("lst", "entries", test::lst_text({"hmjmps.frm", "", "hfjmps.frm ; comment", "a,b,c", "tab\tnext"}));
    const std::string game_vars = test::GamWriter(asset::kGameGlobalVars).var("GVAR_ONE", 5).var("GVAR_TWO", -3).build();
    const std::string map_vars = test::GamWriter(asset::kMapGlobalVars).var("MVAR_DOOR", 1).build();
    c.add("gam", "game", game_vars);
    // One file with a leading comment and both sections; the gam target reads it under each header
    // in turn.
    c.add("gam", "both", "// variables\n" + game_vars + "\n" + map_vars);
    c.add("ini", "map_list", map_list());
    // The same map list text feeds the ini seed and the map_list seed.
    c.add("map_list", "maps", map_list());
    c.add("script_list", "scripts",
          test::ScriptListWriter().line("; the list").add("obj_dude", 3).add("Test0").add("door", 65535).build());

    c.add("palette", "greys", palette());
    c.add("frm", "single", frm_single());
    c.add("frm", "directions", frm_directions());
    c.add("fon", "three_glyphs", fon());
    c.add("aaf", "three_glyphs", aaf());
    c.add("int", "plain", program_plain());
    c.add("int", "procedures", program_procs());
    add_protos(c);
    add_maps(c);
    exec_seeds::add(c);
    // Reached only if every write succeeded, since a failed one throws out of main.
    return 0;
}
