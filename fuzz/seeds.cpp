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

class Corpus {
public:
    explicit Corpus(fsys::path root) : root_(std::move(root)) {}

    void add(std::string_view target, std::string_view name, const Bytes& bytes) {
        const fsys::path dir = root_ / target;
        fsys::create_directories(dir);
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + (dir / name).string());
    }
    void add(std::string_view target, std::string_view name, std::string_view text) {
        add(target, name, test::bytes_of(text));
    }

private:
    fsys::path root_;
};

std::string messages() {
    return test::MsgWriter().add(100, "You see a rock.").add(101, "Two\nlines", "voice01").add(-7, "").build();
}

std::string map_list() {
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
    for (std::uint8_t g = 0; g < 32; ++g) {
        w.entry(g, static_cast<std::uint8_t>(2 * g), static_cast<std::uint8_t>(2 * g), static_cast<std::uint8_t>(2 * g));
        w.table_entry(static_cast<std::uint16_t>(g << 10 | g << 5 | g), g);
    }
    w.entry(255, 64, 0, 255);  // channels above 63: stays black and unlit
    return w.bytes();
}

Bytes frm_single() {
    test::FrmWriter w;
    w.block({test::frm_frame(3, 2, {0, 1, 2, 3, 0, 5})});
    return w.bytes();
}

Bytes frm_directions() {
    test::FrmWriter w;
    w.fps(8).action_frame(1).center(0, 2, -3).center(5, -1, 4);
    const std::size_t a = w.block({test::solid_frame(4, 3, 7), test::frm_frame(2, 2, {0, 9, 9, 0})});
    const std::size_t b = w.block({test::solid_frame(1, 1, 1), test::solid_frame(0, 0, 0)});
    w.directions({a, b, a, b, b, a}).store_order({b, a});
    return w.bytes();
}

Bytes fon() {
    test::FonWriter w;
    w.height = 3;
    w.spacing = 1;
    w.glyph({"#.#", ".#.", "#.#"}).glyph({"#########", "#.......#", "#########"}).glyph({"", "", ""});
    return w.bytes();
}

Bytes aaf() {
    test::AafWriter w;
    w.line_height = 3;
    w.horz_spacing = 1;
    w.space_width = 2;
    w.vert_spacing = 1;
    w.glyph('A', {".7.", "737", "7.7"}).glyph('b', {"1", "2", "3"}).glyph(0xE9, {"99", ".."});
    return w.bytes();
}

Bytes program_plain() { return test::ScriptAsm().build(); }

Bytes program_procs() {
    using Opcode = test::ScriptAsm::Opcode;
    test::ScriptAsm a;
    const test::Label start = a.label();
    const test::Label talk = a.label();
    a.proc("start", start).flags(0x10).delay_ms(1500).condition(start);
    a.proc("talk_p_proc", talk).arg_count(2);
    a.bind(start).push_string("hello").push_int(3).push_float(1.5f).op(Opcode::ExitProg);
    a.bind(talk).push_string("a longer text").push_long(-70000).op(Opcode::ExitProg);
    a.strings().add_padded("padded", 12);
    return a.build();
}

Bytes dat2_archive() {
    test::Dat2Writer w;
    w.stored(fuzz::kDat2Names[0], "plain stored text\n");
    w.zlib("ART\\Critters\\HMJMPS.FRM", frm_single());
    w.zlib(fuzz::kDat2Names[2], test::bytes_of(messages()), 9);
    w.stored("Data\\maps.txt", map_list());
    w.zlib(fuzz::kDat2Names[4], Bytes(4096, 0));  // compresses about a thousandfold
    return w.build();
}

// One valid prototype of every kind and sub-kind, named after it.
void add_protos(Corpus& c) {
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
    o.fid = pid & 0x0F000000;
    o.tile = tile;
    o.data = std::move(data);
    return o;
}

// Tiles left out: the records and sections are what the map target is about.
test::MapWriter bare_map() {
    test::MapWriter w;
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
    inner.inventory = {{1, map_object(kWeapon, d::weapon(4, static_cast<std::int32_t>(kAmmo)))}, {3, map_object(kAmmo, d::ammo(20))}};
    test::MapObject outer = map_object(kContainer, {}, 1200);
    outer.inventory = {{1, inner}, {2, map_object(kMiscItem, d::misc_item(5))}, {1, map_object(kKey, d::key(7))}};
    test::MapObject critter = map_object(kCritter, d::critter({}), 1400);
    critter.inventory = {{1, map_object(kArmor)}};
    w.objects[0] = {outer, critter, map_object(kDoor, d::door(0), 1600), map_object(kWall, {}, 1602)};
    w.objects[1] = {map_object(kStairs, d::stairs(2, d::location(500, 1, 0)), 900),
                    map_object(kElevator, d::elevator(1, 2), 910),
                    map_object(kLadderDown, d::ladder(3, d::location(600, 0, 2)), 920),
                    map_object(kLadderUp, d::ladder(3, d::location(600, 0, 1)), 930)};
    test::MapObject first_exit = map_object(kFirstExitGrid, d::exit_grid(1, 20100, 0, 2), 300);
    first_exit.fid = 0x05000000 | 32;
    test::MapObject last_exit = map_object(kLastExitGrid, d::exit_grid(-2, 0, 0, 0), 302);
    last_exit.fid = 0x05000000 | 33;
    w.objects[2] = {first_exit, last_exit, map_object(kSceneryMisc, {}, 304), map_object(kMisc, {}, 306)};
    return w.build();
}

// Every script section with a good entry and one whose id is malformed.
Bytes map_script_sections() {
    test::MapWriter w = bare_map();
    w.program_id = 1;
    for (std::uint32_t kind = 0; kind < 5; ++kind) {
        w.scripts[kind] = test::MapScriptSection::of({test::MapScript{.sid = 0x05000000 + kind, .program_index = 0},
                                                      test::MapScript{.sid = kind << 24 | 3, .program_index = 1}});
    }
    return w.build();
}

void add_maps(Corpus& c) {
    const test::FileTree demo = test::demo_world();
    for (const char* name : {"demo1", "demo2"}) c.add("map", name, demo.files().at(std::string("data/maps/") + name + ".map"));
    c.add("map", "every_kind", map_every_kind());
    c.add("map", "script_sections", map_script_sections());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    Corpus c(argv[1]);

    c.add("dat2", "archive", dat2_archive());
    c.add("dat2", "empty", test::Dat2Writer().build());

    c.add("message", "records", messages());
    c.add("lst", "entries", test::lst_text({"hmjmps.frm", "", "hfjmps.frm ; comment", "a,b,c", "tab\tnext"}));
    const std::string game_vars = test::GamWriter(asset::kGameGlobalVars).var("GVAR_ONE", 5).var("GVAR_TWO", -3).build();
    const std::string map_vars = test::GamWriter(asset::kMapGlobalVars).var("MVAR_DOOR", 1).build();
    c.add("gam", "game", game_vars);
    c.add("gam", "both", "// variables\n" + game_vars + "\n" + map_vars);
    c.add("ini", "map_list", map_list());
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
    return 0;
}
