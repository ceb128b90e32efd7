/*
 * Turns the packed map code and location word of a staircase or ladder into a MapExit. For
 * example, location 0x24000064 gives tile 100, direction 1 and elevation 1. The result is none
 * when the map code is below -2 or the direction bits name no direction.
 */
#include "asset/map/exit.hpp"

#include "graphics/geometry/hex.hpp"

namespace tessarin::asset::map {

std::optional<MapExit> MapExit::decode(std::int32_t map_code, std::uint32_t location) {
    ExitTarget target;
    if (map_code == -2) {
        target.target = ExitTarget::WorldMap{WorldMapKind::World};
    } else if (map_code == -1) {
        target.target = ExitTarget::WorldMap{WorldMapKind::Town};
    } else if (map_code == 0) {
        target.target = ExitTarget::CurrentMap{};
    } else if (map_code > 0) {
        target.target = ExitTarget::Map{static_cast<std::uint32_t>(map_code)};
    } else {
        return std::nullopt;
    }
    const auto tile = static_cast<std::int32_t>(location & 0x3FFFFFF);
    const auto direction = util::enum_from_u32<graphics::geometry::Direction>((location >> 26) & 0x7);
    if (!direction) return std::nullopt;
    const std::uint32_t elevation = location >> 29;
    // The tile number is read as a linear index on a grid 200 wide; elevation takes all three top
    // bits as they are.
    return MapExit{target, {elevation, graphics::geometry::hex::from_linear(200, tile)}, *direction};
}

}  // namespace tessarin::asset::map
