// Loading a large map: three elevations of tiles, 6,000 objects (a third of them carrying two
// items each) and 300 scripts bound to objects, read with warm prototype and frame databases
// (`MapReader::read` over the file's bytes), against
// - reading the same file with `FileSystem::read_all`, and
// - inserting the same objects, already decoded, into an empty table.
// Emptying the table and the script manager between loads is not timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "asset/map/reader.hpp"
#include "game/object/objects.hpp"
#include "game/script/scripts.hpp"
#include "ratio.hpp"
#include "support/game_data.hpp"
#include "support/map_writer.hpp"
#include "support/script_asm.hpp"
#include "support/script_files.hpp"

namespace {

using namespace tessarin;
using asset::EntityKind;
using game::object::Object;
using game::object::Objects;
using game::script::Scripts;
using graphics::geometry::EPoint;
using test::MapObject;
using test::ProWriter;

// Sizes of the generated map: 6000 objects spread over three elevations, and 300 scripts split
// evenly between critters and items.
constexpr std::uint32_t kObjects = 6000;
constexpr std::uint32_t kScripts = 300;
constexpr const char* kPath = "maps/bench.map";

// Prototype ids: the byte above the low 24 bits sets the kind, which the prototype writers in
// `Bench` are given stripped off (`& 0xFFFFFF`).
constexpr std::uint32_t kWeapon = 0x00000001;
constexpr std::uint32_t kAmmo = 0x00000002;
constexpr std::uint32_t kContainer = 0x00000003;
constexpr std::uint32_t kCritter = 0x01000001;
constexpr std::uint32_t kDoor = 0x02000001;
constexpr std::uint32_t kWall = 0x03000001;
constexpr std::uint32_t kExitGrid = 0x05000010;

// An object with no id, tile or elevation set, used as an inventory entry; its fid keeps only the
// pid's kind bits, so 0x01000001 gives 0x01000000.
MapObject held(std::uint32_t pid, std::vector<std::uint32_t> data) {
    MapObject o;
    o.fid = pid & 0x0F000000;
    o.pid = pid;
    o.data = std::move(data);
    return o;
}

// Scatters objects over the 40000 tiles: i = 1 gives tile 7919 and i = 6 gives 47514 % 40000 =
// 7514. Direction cycles through 0..5 and elevation through 0..2.
MapObject object_of(std::uint32_t pid, std::uint32_t i) {
    MapObject o = held(pid, {});
    o.id = static_cast<std::int32_t>(i);
    o.tile = static_cast<std::int32_t>(i * 7919 % 40000);
    o.direction = i % 6;
    o.elevation = i % 3;
    return o;
}

test::MapWriter large_map() {
    test::MapWriter w;
    for (auto& grid : w.tiles) {
        grid.resize(10000);
        for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = {static_cast<std::uint16_t>(i % 300), static_cast<std::uint16_t>(i % 11)};
    }
    std::vector<test::MapScript> critter_scripts;
    std::vector<test::MapScript> item_scripts;
    for (std::uint32_t n = 1; n <= kScripts / 2; ++n) {
        critter_scripts.push_back({.sid = 0x04000000 | n, .program_index = 0});
        item_scripts.push_back({.sid = 0x03000000 | n, .program_index = 1});
    }
    w.scripts[4] = test::MapScriptSection::of(critter_scripts);
    w.scripts[3] = test::MapScriptSection::of(item_scripts);

    std::uint32_t critters = 0;
    std::uint32_t containers = 0;
    // i % 6 picks the kind, and with elevation i % 3 each kind keeps to one elevation: critters
    // and exit grids on 0, containers and walls on 1, doors and walls on 2.
    for (std::uint32_t i = 0; i < kObjects; ++i) {
        MapObject o;
        switch (i % 6) {
            case 0:
                o = object_of(kCritter, i);
                o.data = test::map_data::critter({.hit_points = 20});
                // Only the first 150 of the 1000 critters get a sid, one for each entry of section
                // 4; the comma operator sets both fields under the one `if`.
                if (++critters <= kScripts / 2) o.sid = 0x04000000 | critters, o.program_index = 0;
                break;
            case 1:
                o = object_of(kContainer, i);
                // Likewise the first 150 of the 1000 containers take the sids of section 3.
                if (++containers <= kScripts / 2) o.sid = 0x03000000 | containers, o.program_index = 1;
                break;
            case 2: o = object_of(kDoor, i), o.data = test::map_data::door(0x1); break;
            case 3: o = object_of(kExitGrid, i), o.data = test::map_data::exit_grid(2, 1234, 0, 1); break;
            default: o = object_of(kWall, i); break;
        }
        // Critters and containers (2000 objects, a third) each carry a weapon and its ammo.
        if (i % 6 < 2) {
            o.inventory = {{1, held(kWeapon, test::map_data::weapon(0, -1))}, {3, held(kAmmo, test::map_data::ammo(20))}};
        }
        w.objects[o.elevation].push_back(std::move(o));
    }
    return w;
}

// `scripts` and `objects` are optional because they can only be built once the game data is on
// disk and the file system is open.
struct Bench {
    test::GameData data;
    fs::SharedFileSystem fs;
    std::optional<Scripts> scripts;
    std::optional<Objects> objects;
    std::vector<std::uint8_t> bytes;
    std::vector<Object> decoded;

    Bench() {
        ProWriter weapon = ProWriter::of_item(asset::ItemKind::Weapon, kWeapon);
        weapon.item.ammo_pid = kAmmo;
        data.proto(weapon);
        data.proto(ProWriter::of_item(asset::ItemKind::Ammo, kAmmo));
        data.proto(ProWriter::of_item(asset::ItemKind::Container, kContainer));
        data.proto(ProWriter::of_critter(kCritter & 0xFFFFFF));
        data.proto(ProWriter::of_scenery(asset::SceneryKind::Door, kDoor & 0xFFFFFF));
        data.proto(ProWriter::of_wall(kWall & 0xFFFFFF));
        data.proto(ProWriter::of_misc(kExitGrid & 0xFFFFFF));
        test::FrmWriter frm;
        frm.block({test::solid_frame(32, 16, 1)});
        for (const EntityKind kind : {EntityKind::Item, EntityKind::Critter, EntityKind::Scenery, EntityKind::Wall,
                                      EntityKind::Misc}) {
            data.art(kind, frm);
        }
        // Two script programs, matching `program_index` 0 for critters and 1 for containers above.
        test::write_scripts(data.dir(), {{"guard", 4, test::ScriptAsm().build()}, {"chest", 1, test::ScriptAsm().build()}});
        data.dir().data_file(kPath, large_map().build());

        fs = data.dir().file_system();
        auto db = asset::script::ScriptDb::open(fs, "english");
        // Failures throw from the constructor, which runs inside `bench()` on first use, so set-up
        // errors end the run instead of being timed.
        if (!db) throw std::runtime_error(db.error().message);
        scripts.emplace(std::move(*db), data.proto_db(), vm::Vm());
        objects.emplace(200, 200, 3, data.frame_db(), data.proto_db());
        auto file = fs->read_all(kPath);
        if (!file) throw std::runtime_error(file.error().message);
        bytes = std::move(*file);
        // The first load warms the databases and gives the decoded objects.
        if (auto map = load(); !map) throw std::runtime_error(map.error().message);
        collect_decoded();
    }

    // Each call inserts into the same `objects` table and `scripts` manager, so they have to be
    // emptied first (see `clear`) or the second load would add to the first.
    io::Result<asset::map::Map> load() {
        asset::map::MapReader reader{io::ByteReader(bytes), *objects, data.proto_db(), data.frame_db(), *scripts};
        return reader.read();
    }

    void clear() {
        scripts->reset();
        objects->clear();
    }

    // The objects of the table in the order the read inserted them (a fresh table hands out
    // slots in order), so both loads fill the hex lists and the light grid alike.
    void collect_decoded() {
        // Inventory items have no hex, so they come from `unpositioned()`; every hex of all three
        // elevations adds the rest.
        std::vector<util::Handle> handles(objects->unpositioned().begin(), objects->unpositioned().end());
        for (std::uint32_t e = 0; e < 3; ++e) {
            for (std::int32_t y = 0; y < 200; ++y) {
                for (std::int32_t x = 0; x < 200; ++x) {
                    for (const util::Handle h : objects->at(EPoint{e, {x, y}})) handles.push_back(h);
                }
            }
        }
        // Sorting by slot index restores insertion order.
        std::ranges::sort(handles, {}, &util::Handle::index);
        for (const util::Handle h : handles) {
            Object copy = *objects->get(h);
            // The handle is dropped so `insert` treats the copy as a new object and gives it a
            // slot of its own.
            copy.handle.reset();
            decoded.push_back(std::move(copy));
        }
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

void BM_MapRead(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        // Emptying the table is left out of the timing, so only the read is measured.
        state.PauseTiming();
        b.clear();
        state.ResumeTiming();
        auto map = b.load();
        if (!map) state.SkipWithError(map.error().message.c_str());
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_MapRead)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The denominator of the first ratio: the same file's bytes fetched without decoding.
void BM_ReadAll(benchmark::State& state) {
    const fs::SharedFileSystem& fs = bench().fs;
    for (auto _ : state) {
        auto bytes = fs->read_all(kPath);
        if (!bytes) state.SkipWithError(bytes.error().message.c_str());
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadAll)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_InsertDecoded(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        // The copy of `decoded` is made while timing is paused, since `insert` consumes the
        // objects it is given.
        state.PauseTiming();
        b.clear();
        std::vector<Object> copies = b.decoded;
        state.ResumeTiming();
        for (Object& o : copies) b.objects->insert(std::move(o));
    }
    // Reports how many objects each pass inserts, for judging the per-object cost.
    state.counters["objects"] = static_cast<double>(b.decoded.size());
}
BENCHMARK(BM_InsertDecoded)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

// Both ratios share `BM_MapRead` as numerator; the five repetitions of each benchmark give the
// medians the ratios need.
int main(int argc, char** argv) {
    return tessarin::bench::run_with_ratios(argc, argv, {{"MapReader::read / read_all", "BM_MapRead", "BM_ReadAll"},
                                                         {"MapReader::read / insert", "BM_MapRead", "BM_InsertDecoded"}});
}
