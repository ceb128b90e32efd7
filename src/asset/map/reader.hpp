#pragma once

// The MAP file reader: the header with the entrance and the map's identity, the map and local
// variables, the tiles of up to three elevations, the map's script instances and its objects.
// Reading fills the script manager and the object table it is handed; what is left is the `Map`.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "graphics/geometry/direction.hpp"
#include "graphics/geometry/point.hpp"
#include "io/byte_reader.hpp"
#include "io/error.hpp"
#include "util/array2d.hpp"

namespace tessarin::game::script {
class Scripts;
}

namespace tessarin::asset::map {

inline constexpr const char* kLogTarget = "tessarin::asset::map";

// The map grid sizes: 100 x 100 square tiles and 200 x 200 hexes per elevation.
inline constexpr std::int32_t kTileGridSize = 100;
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

// The hex of a tile number on the 200-wide grid, (199 - tile mod 200, tile / 200) truncated
// toward zero. Any number is taken: a negative or large one gives a point off the grid.
graphics::geometry::Point tile_point(std::int32_t tile);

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
