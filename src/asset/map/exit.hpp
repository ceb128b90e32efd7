#pragma once

// Where an exit grid, a staircase or a ladder leads: another map, another place of the current
// map, or the world or town map.

#include <cstdint>
#include <optional>
#include <variant>

#include <fmt/format.h>

#include "asset/enum_list.hpp"
#include "graphics/geometry/direction.hpp"
#include "graphics/geometry/point.hpp"

#define TESSARIN_WORLD_MAP_KINDS(X) X(Town) X(World)
TESSARIN_ENUM(WorldMapKind, std::uint8_t, TESSARIN_WORLD_MAP_KINDS)

namespace tessarin::asset::map {

struct ExitTarget {
    struct Map {
        std::uint32_t map_id;  // position in the map list
        bool operator==(const Map&) const = default;
    };
    struct CurrentMap {
        bool operator==(const CurrentMap&) const = default;
    };
    struct WorldMap {
        WorldMapKind kind;
        bool operator==(const WorldMap&) const = default;
    };

    std::variant<Map, CurrentMap, WorldMap> target;

    bool operator==(const ExitTarget&) const = default;
};

struct MapExit {
    ExitTarget map;
    graphics::geometry::EPoint pos;
    graphics::geometry::Direction direction;

    // Decodes the packed form of stairs and ladders. Map code: -2 the world map, -1 the town map,
    // 0 the current map, above 0 that map; below -2 none. Location word: tile number in bits
    // 0-25 (on a grid 200 wide), direction in bits 26-28 (above 5: none), elevation in bits 29-31.
    static std::optional<MapExit> decode(std::int32_t map_code, std::uint32_t location);

    bool operator==(const MapExit&) const = default;
};

}  // namespace tessarin::asset::map

// "Map { map_id: 5 }", "CurrentMap", "WorldMap(Town)".
template <>
struct fmt::formatter<tessarin::asset::map::ExitTarget> : fmt::formatter<std::string_view> {
    auto format(const tessarin::asset::map::ExitTarget& t, fmt::format_context& ctx) const {
        using T = tessarin::asset::map::ExitTarget;
        if (const auto* m = std::get_if<T::Map>(&t.target)) return fmt::format_to(ctx.out(), "Map {{ map_id: {} }}", m->map_id);
        if (const auto* w = std::get_if<T::WorldMap>(&t.target)) return fmt::format_to(ctx.out(), "WorldMap({})", w->kind);
        return fmt::format_to(ctx.out(), "CurrentMap");
    }
};

// "MapExit { map: CurrentMap, pos: EPoint { ... }, direction: SE }".
template <>
struct fmt::formatter<tessarin::asset::map::MapExit> : fmt::formatter<std::string_view> {
    auto format(const tessarin::asset::map::MapExit& e, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "MapExit {{ map: {}, pos: {}, direction: {} }}", e.map, e.pos, e.direction);
    }
};
