#pragma once

// The MAP file reader: the header with the entrance and the map's identity, the map and local
// variables, the tiles of up to three elevations, the map's script instances and its objects.
// Reading fills the script manager and the object table it is handed; what is left is the `Map`.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "asset/frame/db.hpp"
#include "asset/proto/db.hpp"
#include "asset/script/program_id.hpp"
#include "graphics/geometry/direction.hpp"
#include "graphics/geometry/point.hpp"
#include "io/byte_reader.hpp"
#include "io/error.hpp"
#include "util/array2d.hpp"

// The reader fills the object table and the script manager; neither knows of it.
namespace tessarin::game::object {
class Objects;
}
namespace tessarin::game::script {
class Scripts;
}

namespace tessarin::asset::map {

inline constexpr const char* kLogTarget = "tessarin::asset::map";

// The map grid sizes: 100 x 100 square tiles and 200 x 200 hexes per elevation.
inline constexpr std::size_t kTileGridSize = 100;
inline constexpr std::int32_t kHexGridSize = 200;
inline constexpr std::size_t kElevations = 3;

// The tile ids of one square tile, as stored.
struct TilePair {
    std::uint16_t floor = 0;
    std::uint16_t roof = 0;

    bool operator==(const TilePair&) const = default;
};

// Cell (x, y) of a square-tile grid 100 wide.
using TileGrid = util::Array2d<TilePair>;
// Per elevation; none for an elevation the map does not have.
using MapTiles = std::array<std::optional<TileGrid>, kElevations>;

// What is left of a map file once its objects and scripts are in the table and the manager.
struct Map {
    MapTiles tiles;
    std::vector<std::int32_t> map_vars;  // in file order
    std::uint32_t map_id = 0;            // the map's position in the map list
    graphics::geometry::EPoint entrance;
    bool savegame = false;
    graphics::geometry::Direction entrance_direction = graphics::geometry::Direction::NE;
};

// The fixed header at the start of a MAP file.
struct MapHeader {
    std::uint32_t version;
    graphics::geometry::EPoint entrance;  // elevation checked, hex as stored (maybe off the grid)
    graphics::geometry::Direction entrance_direction;
    std::uint32_t local_var_count;
    std::optional<script::ProgramId> program;
    std::uint32_t flags;
    std::uint32_t map_var_count;
    std::uint32_t map_id;

    // A saved game's map, not a map of the game's own.
    bool savegame() const { return (flags & 1) != 0; }
};

// Reads the header; a caller can check a map with it before reading the rest. Errors: "invalid
// entrance elevation", "invalid entrance direction", "invalid map id", an unexpected end of file.
io::Result<MapHeader> read_map_header(io::ByteReader& r);

// Reads one MAP file from its bytes, in file order: header, map and local variables, tiles,
// script sections, the map script, objects. Lives for one call of `read`.
struct MapReader {
    io::ByteReader stream;
    game::object::Objects& objects;
    proto::SharedProtoDb proto_db;
    frame::SharedFrameDb frame_db;
    game::script::Scripts& scripts;

    // The first failure ends the read with its error: the header's rejections ("invalid entrance
    // elevation", "invalid entrance direction", "invalid map id"), the stream's unexpected end
    // of file, and the errors of the script sections, the map script and the objects. What was
    // added to the table and the manager before it stays; the caller clears or stops.
    io::Result<Map> read();
};

// Creates the map script: `program` under the next free System id without local variables, and
// its self object, a bare object at hex (0, 0) of elevation 0 (frame 0x0600000C, turned off,
// walk-through and light-through, no prototype). Errors: those of creating the instance, and no
// System id left. A map script already present is fatal.
io::Result<void> attach_map_script(game::object::Objects& objects, game::script::Scripts& scripts,
                                   script::ProgramId program);

// The hex of a tile number on the 200-wide grid, (199 - tile mod 200, tile / 200) truncated
// toward zero. Any number is taken: a negative or large one gives a point off the grid.
graphics::geometry::Point tile_point(std::int32_t tile);

// A map file's 0-based program index as a ProgramId; none when negative or when index + 1 would
// overflow.
std::optional<script::ProgramId> program_of_index(std::int32_t index);

// Reads the tiles of the elevations that `flags` does not mark absent (bits 1 to 3): per
// elevation 100 rows, each from x = 99 down to 0, each cell the roof id then the floor id.
io::Result<MapTiles> read_map_tiles(io::ByteReader& r, std::uint32_t flags);

// Reads the five script sections (System, Spatial, Time, Item, Critter) and creates their
// instances. With `savegame`, an entry with local variables takes its slice of `local_vars`
// (a slice beyond them is invalid data); otherwise the instances start with zeros. Entries with
// a malformed script id are skipped whole. The first error ends the read; instances made before
// it stay.
io::Result<void> read_map_scripts(io::ByteReader& r, game::script::Scripts& scripts,
                                  std::span<const std::int32_t> local_vars, bool savegame);

}  // namespace tessarin::asset::map
