#pragma once

// The map list "data/maps.txt": one MapDef per section "Map 000", "Map 001", ...; a map's id is
// its position in the list.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asset/ini.hpp"
#include "fs/file_system.hpp"
#include "graphics/geometry/point.hpp"
#include "io/error.hpp"

namespace tessarin::asset::map {

struct AmbientSfx {
    std::string name;
    std::uint32_t chance = 0;

    bool operator==(const AmbientSfx&) const = default;
};

struct MapDef {
    std::string lookup_name;
    std::string map_name;  // the map file is "maps/" + map_name + ".map"
    std::optional<std::string> music;
    std::vector<AmbientSfx> ambient_sfx;
    bool saved = true;
    bool dead_bodies_age = true;
    bool wristdeck_active = true;
    std::array<bool, 3> can_rest_here{true, true, true};  // per elevation
    std::vector<graphics::geometry::EPoint> random_start_points;  // at most 15

    bool operator==(const MapDef&) const = default;
};

inline constexpr std::size_t kMaxMaps = 1000;
inline constexpr std::size_t kMaxRandomStartPoints = 15;

class MapDb {
public:
    // Reads "data/maps.txt". The list ends at the first "Map NNN" section that is missing, has
    // no keys or has no "lookup_name"; any error in a section ends the whole read.
    static io::Result<MapDb> read(const fs::FileSystem& fs);
    static io::Result<MapDb> from_ini(const Ini& ini);

    const std::vector<MapDef>& maps() const { return maps_; }
    // None for an id past the list (map exits carry unchecked ids).
    const MapDef* get(std::uint32_t id) const { return id < maps_.size() ? &maps_[id] : nullptr; }

private:
    std::vector<MapDef> maps_;
};

// "yes" or "no" in any ASCII letter case; otherwise "expected yes/no but found: " + the text.
io::Result<bool> parse_yes_no(std::string_view text);
// None when the key is absent, else parse_yes_no of its value.
io::Result<std::optional<bool>> get_yes_no(const IniSection& section, std::string_view key);

}  // namespace tessarin::asset::map
