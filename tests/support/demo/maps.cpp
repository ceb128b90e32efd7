// The maps: demo1, a village with a stone house on two elevations, and demo2, a yard; exit
// grids lead from one to the other. Scroll blockers ring the 40 x 40 hexes of each map's
// walkable area, on every elevation it has.

#include <functional>

#include "asset/script/id.hpp"
#include "graphics/geometry/hex.hpp"
#include "support/demo/content.hpp"
#include "support/demo/ids.hpp"
#include "support/map_writer.hpp"

namespace tessarin::test::demo {
namespace {

using graphics::geometry::Point;

constexpr std::int32_t kGrid = 200;
constexpr std::int32_t kTiles = 100;

using asset::EntityKind;
using flag::kLightThru;
using flag::kMarker;

constexpr std::int32_t kLow = kAreaLow;
constexpr std::int32_t kHigh = kAreaHigh;

std::int32_t tile_of(Point p) { return graphics::geometry::hex::to_linear(kGrid, p); }

class MapBuilder {
public:
    MapBuilder(std::string_view name, std::uint32_t map_id) {
        map_.name = std::string(name) + ".map";
        map_.map_id = static_cast<std::int32_t>(map_id);
    }

    MapWriter& header() { return map_; }

    // Every tile of an elevation: floor by `floor`, roof by `roof` (tile coordinates).
    void tiles(std::uint32_t elevation, const std::function<std::uint16_t(int x, int y)>& floor,
               const std::function<std::uint16_t(int x, int y)>& roof = {}) {
        auto& grid = map_.tiles[elevation];
        grid.assign(kTiles * kTiles, {});
        for (int y = 0; y < kTiles; ++y)
            for (int x = 0; x < kTiles; ++x) grid[y * kTiles + x] = {floor(x, y), roof ? roof(x, y) : art::kTileClear};
    }

    MapObject& object(std::uint32_t elevation, Point hex, std::uint32_t pid, std::uint32_t fid, std::uint32_t flags) {
        MapObject& o = map_.objects[elevation].emplace_back();
        o.id = next_id_++;
        o.tile = tile_of(hex);
        o.fid = fid;
        o.pid = pid;
        o.flags = flags;
        o.elevation = elevation;
        return o;
    }

    // Scroll blockers on the ring of hexes just outside the walkable area.
    void blockers(std::uint32_t elevation) {
        std::vector<Point> ring;
        for (std::int32_t i = kLow - 1; i <= kHigh; ++i) ring.insert(ring.end(), {{i, kLow - 1}, {i, kHigh}});
        for (std::int32_t i = kLow; i < kHigh; ++i) ring.insert(ring.end(), {{kLow - 1, i}, {kHigh, i}});
        for (Point p : ring) object(elevation, p, pid::kScrollBlocker, frame_of(EntityKind::Misc, art::kScrollBlocker), kMarker);
    }

    // A row of exit grids at hex row `y`, columns [x0, x1), to `to` on another map.
    void exits(std::uint32_t elevation, std::int32_t y, std::int32_t x0, std::int32_t x1, std::uint32_t map_id, Point to,
               std::uint32_t to_elevation, std::uint32_t direction) {
        for (std::int32_t x = x0; x < x1; ++x) {
            MapObject& o = object(elevation, {x, y}, pid::kExitGrid, frame_of(EntityKind::Misc, art::kExitMarker), kMarker);
            o.data = map_data::exit_grid(static_cast<std::int32_t>(map_id), tile_of(to), to_elevation, direction);
        }
    }

    std::vector<std::uint8_t> build() const { return map_.build(); }

private:
    MapWriter map_;
    std::int32_t next_id_ = 1;
};

// Directions.
constexpr std::uint32_t kSE = 2, kSW = 3, kNW = 5;

// The house: stone floor and a roof on tiles [48, 53) x [46, 51), walls on the border of the
// hexes those tiles hold, the door in the front wall facing the path.
constexpr int kHouseTile0x = 48, kHouseTile1x = 53, kHouseTile0y = 46, kHouseTile1y = 51;
constexpr std::int32_t kWallX0 = 2 * kHouseTile0x - 1, kWallX1 = 2 * kHouseTile1x - 2;
constexpr std::int32_t kWallY0 = 2 * kHouseTile0y, kWallY1 = 2 * kHouseTile1y - 1;
constexpr Point kDoor = kDoorHex;
static_assert(kDoor.y == kWallY1, "the door stands in the front wall");

// Scenery stands with the light and the flags its prototype gives.
void lamp(MapBuilder& m, std::uint32_t elevation, Point hex) {
    MapObject& o = m.object(elevation, hex, pid::kLamp, frame_of(EntityKind::Scenery, art::kLamp), kLightThru);
    o.light_radius = 8;
    o.light_intensity = 0x10000;
}

void tree(MapBuilder& m, std::uint32_t elevation, Point hex) {
    m.object(elevation, hex, pid::kTree, frame_of(EntityKind::Scenery, art::kTree), 0);
}

bool in_house(int x, int y) { return x >= kHouseTile0x && x < kHouseTile1x && y >= kHouseTile0y && y < kHouseTile1y; }
// The path from the door down to the exits.
bool on_path(int x, int y) { return x == 50 && y >= kHouseTile1y && y < 60; }

// Gives a map object the script instance `sid` of the program on line `program` of the script
// list; the entry for the section of the sid's kind.
MapScript script_for(MapObject& o, std::uint32_t sid, std::uint32_t program) {
    o.sid = sid;
    o.program_index = static_cast<std::int32_t>(program) - 1;
    return {.sid = sid, .program_index = o.program_index, .self_object = o.id};
}

// Returns the door's script entry.
MapScript house(MapBuilder& m) {
    for (std::int32_t x = kWallX0; x <= kWallX1; ++x) {
        for (std::int32_t y : {kWallY0, kWallY1}) {
            if (Point{x, y} == kDoor) continue;
            const bool window = y == kWallY1 && (x == 97 || x == 103);
            m.object(0, {x, y}, window ? pid::kWindowEw : pid::kWallEw,
                     frame_of(EntityKind::Wall, window ? art::kWallWindow : art::kWallStone), 0);
        }
    }
    for (std::int32_t y = kWallY0 + 1; y < kWallY1; ++y) {
        for (std::int32_t x : {kWallX0, kWallX1}) {
            const bool window = x == kWallX0 && y == 96;
            m.object(0, {x, y}, window ? pid::kWindowNs : pid::kWallNs,
                     frame_of(EntityKind::Wall, window ? art::kWallWindow : art::kWallStone), 0);
        }
    }
    MapObject& door = m.object(0, kDoor, pid::kDoor, frame_of(EntityKind::Scenery, art::kDoor), 0);
    door.data = map_data::door(0);
    return script_for(door, sid::kDoor, program::kDoor);
}

std::vector<std::uint8_t> demo1() {
    MapBuilder m("demo1", map::kDemo1);
    MapWriter& h = m.header();
    h.entrance_tile = tile_of(kDemo1Entrance);
    h.entrance_direction = kNW;
    h.program_id = static_cast<std::int32_t>(program::kDemo1);
    h.flags = 0x8;  // no elevation 2
    h.map_vars = {0, 0};

    m.tiles(0, [](int x, int y) {
        if (in_house(x, y)) return art::kTileStone;
        return on_path(x, y) ? art::kTileDirt : art::kTileGrass;
    }, [](int x, int y) { return in_house(x, y) ? art::kTileRoof : art::kTileClear; });
    const MapScript door = house(m);
    lamp(m, 0, {103, 103});
    tree(m, 0, {110, 96});
    tree(m, 0, {89, 108});
    MapObject& villager = m.object(0, kVillagerHex, pid::kVillager, frame_of(EntityKind::Critter, art::kVillager), kLightThru);
    villager.direction = kSW;
    villager.data = map_data::critter({.hit_points = 28});
    h.scripts[static_cast<std::size_t>(asset::ScriptKind::Critter)] =
        MapScriptSection::of({script_for(villager, sid::kVillager, program::kVillager)});
    h.scripts[static_cast<std::size_t>(asset::ScriptKind::Item)] = MapScriptSection::of({door});
    m.exits(0, 117, 97, 103, map::kDemo2, kDemo2Arrival, 0, kSE);
    m.blockers(0);

    // Elevation 1: a paved terrace with a lamp and a tree.
    m.tiles(1, [](int x, int y) {
        const bool paved = x >= 46 && x < 55 && y >= 44 && y < 53;
        return paved ? art::kTileStone : art::kTileGrass;
    });
    lamp(m, 1, {100, 97});
    tree(m, 1, {92, 104});
    m.blockers(1);
    return m.build();
}

std::vector<std::uint8_t> demo2() {
    MapBuilder m("demo2", map::kDemo2);
    MapWriter& h = m.header();
    h.entrance_tile = tile_of(kDemo2Arrival);
    h.entrance_direction = kSE;
    h.flags = 0x4 | 0x8;  // elevation 0 only

    m.tiles(0, [](int x, int y) {
        const bool yard = x >= 44 && x < 57 && y >= 42 && y < 56;
        const bool path = x == 50 && y >= 40 && y < 42;
        return yard || path ? art::kTileDirt : art::kTileGrass;
    });
    for (Point p : {Point{92, 92}, Point{108, 90}, Point{95, 108}, Point{109, 106}}) tree(m, 0, p);
    lamp(m, 0, {100, 97});
    m.exits(0, 82, 97, 103, map::kDemo1, kDemo1Arrival, 0, kNW);
    m.blockers(0);
    return m.build();
}

}  // namespace

void write_maps(DataSink& out) {
    out.data_file("maps/demo1.map", demo1());
    out.data_file("maps/demo2.map", demo2());
}

}  // namespace tessarin::test::demo
