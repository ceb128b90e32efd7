/*
 * Builds the map table from the map list INI. from_ini walks the sections "Map 000", "Map 001" and
 * so on, and read_map_def turns each one into a MapDef using the value parsers here.
 * for_each_piece splits the comma lists of ambient sounds, rest flags and start points. Any
 * malformed value fails the whole table with an invalid-data error. read only opens the file and
 * passes its INI to from_ini.
 */
#include "asset/map/db.hpp"

#include <limits>

#include <fmt/format.h>

#include "asset/text.hpp"
#include "graphics/geometry/hex.hpp"
#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace tessarin::asset::map {
namespace {

using graphics::geometry::EPoint;

io::Error invalid_entry(std::string message) { return io::Error::invalid_data(std::move(message)); }

// Calls f on each comma-separated piece, untrimmed, and stops at the first error; text without a
// comma, the empty string included, is one piece.
template <typename F>
io::Result<void> for_each_piece(std::string_view text, F&& f) {
    for (;;) {
        const auto comma = text.find(',');
        TRY(f(text.substr(0, comma)));
        if (comma == std::string_view::npos) return {};
        text.remove_prefix(comma + 1);
    }
}

const std::string* find(const IniSection& section, std::string_view key) {
    const auto it = section.find(key);
    return it == section.end() ? nullptr : &it->second;
}

// Each piece is "name:chance"; the chance is trimmed and cut at its first space, so "wind : 20
// extra" gives the name "wind" and the chance 20.
io::Result<std::vector<AmbientSfx>> read_ambient_sfx(const std::string& value) {
    std::vector<AmbientSfx> out;
    TRY(for_each_piece(value, [&](std::string_view piece) -> io::Result<void> {
        const auto colon = piece.find(':');
        if (colon == std::string_view::npos) return std::unexpected(invalid_entry(fmt::format("invalid ambient_sfx entry: '{}'", piece)));
        std::string_view chance = util::trim(piece.substr(colon + 1));
        chance = chance.substr(0, chance.find(' '));
        const auto n = parse_int<std::uint32_t>(chance);
        if (!n) return std::unexpected(invalid_entry(fmt::format("invalid ambient_sfx chance '{}': {}", chance, describe(n.error()))));
        out.push_back({std::string(util::trim(piece.substr(0, colon))), *n});
        return {};
    }));
    return out;
}

io::Result<std::array<bool, 3>> read_can_rest_here(const std::string& value) {
    std::vector<bool> pieces;
    TRY(for_each_piece(value, [&](std::string_view piece) -> io::Result<void> {
        pieces.push_back(TRY(parse_yes_no(piece)));
        return {};
    }));
    // Exactly three yes/no values in order, for example "no,yes,yes" gives {false, true, true}.
    if (pieces.size() != 3)
        return std::unexpected(invalid_entry(fmt::format("can_rest_here needs 3 values but found {}", pieces.size())));
    return std::array<bool, 3>{pieces[0], pieces[1], pieces[2]};
}

io::Result<EPoint> read_start_point(const std::string& value) {
    std::optional<std::uint32_t> elev, tile;
    TRY(for_each_piece(value, [&](std::string_view piece) -> io::Result<void> {
        const auto colon = piece.find(':');
        if (colon == std::string_view::npos) return std::unexpected(invalid_entry(fmt::format("invalid random start point entry: '{}'", piece)));
        const std::string_view key = util::trim(piece.substr(0, colon));
        const std::string_view text = util::trim(piece.substr(colon + 1));
        // Only these two keys are accepted, each exactly once, as in "elev:1, tile_num:100".
        std::optional<std::uint32_t>* slot = key == "elev" ? &elev : key == "tile_num" ? &tile : nullptr;
        if (!slot || *slot) return std::unexpected(invalid_entry(fmt::format("unknown or duplicated key '{}'", key)));
        const auto n = parse_int<std::uint32_t>(text);
        if (!n) return std::unexpected(invalid_entry(fmt::format("invalid {} '{}': {}", key, text, describe(n.error()))));
        *slot = *n;
        return {};
    }));
    if (!elev || !tile) return std::unexpected(invalid_entry("random start point needs elev and tile_num"));
    // Hex numbers are signed on the grid; a larger number is damage, not a far-away hex.
    if (*tile > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return std::unexpected(invalid_entry(fmt::format("tile_num out of range: {}", *tile)));
    // The elevation is stored as parsed; the tile number is converted to a grid point by
    // hex::from_linear.
    return EPoint{*elev, graphics::geometry::hex::from_linear(200, static_cast<std::int32_t>(*tile))};
}

io::Result<MapDef> read_map_def(const IniSection& section, std::string lookup_name) {
    MapDef def;
    def.lookup_name = std::move(lookup_name);
    const std::string* map_name = find(section, "map_name");
    if (!map_name) return std::unexpected(invalid_entry("missing map_name"));
    def.map_name = *map_name;
    // Absent music and ambient_sfx keys leave those members as MapDef initialises them.
    if (const std::string* music = find(section, "music")) def.music = *music;
    if (const std::string* sfx = find(section, "ambient_sfx")) def.ambient_sfx = TRY(read_ambient_sfx(*sfx));
    // The three flags default to true when absent; a present value other than yes or no fails.
    def.saved = TRY(get_yes_no(section, "saved")).value_or(true);
    def.dead_bodies_age = TRY(get_yes_no(section, "dead_bodies_age")).value_or(true);
    def.wristdeck_active = TRY(get_yes_no(section, "wristdeck_active")).value_or(true);
    if (const std::string* rest = find(section, "can_rest_here")) def.can_rest_here = TRY(read_can_rest_here(*rest));
    // Start points are numbered from 0 and read up to the first missing number, at most
    // kMaxRandomStartPoints of them; with only _0 and _2 present, one point is read.
    for (std::size_t k = 0; k < kMaxRandomStartPoints; ++k) {
        const std::string* point = find(section, fmt::format("random_start_point_{}", k));
        if (!point) break;
        def.random_start_points.push_back(TRY(read_start_point(*point)));
    }
    return def;
}

}  // namespace

io::Result<bool> parse_yes_no(std::string_view text) {
    // ASCII case-insensitive, so "YES" and "Yes" are accepted; any other text fails.
    if (util::ascii_iequals(text, "yes")) return true;
    if (util::ascii_iequals(text, "no")) return false;
    return std::unexpected(invalid_entry(fmt::format("expected yes/no but found: {}", text)));
}

io::Result<std::optional<bool>> get_yes_no(const IniSection& section, std::string_view key) {
    const std::string* value = find(section, key);
    // An absent key gives none, so each caller chooses its own default.
    if (!value) return std::nullopt;
    return TRY(parse_yes_no(util::trim(*value)));
}

io::Result<MapDb> MapDb::from_ini(const Ini& ini) {
    MapDb db;
    for (std::size_t n = 0; n < kMaxMaps; ++n) {
        // Names are three digits, zero-padded: n = 7 looks up "Map 007". The first gap ends the
        // table, and any later sections are ignored.
        const auto it = ini.find(fmt::format("Map {:03}", n));
        if (it == ini.end()) break;
        const std::string* lookup_name = find(it->second, "lookup_name");
        if (!lookup_name) break;  // also a section without keys
        // An error in any one section fails the whole table.
        db.maps_.push_back(TRY(read_map_def(it->second, *lookup_name)));
    }
    return db;
}

io::Result<MapDb> MapDb::read(const fs::FileSystem& fs) {
    // File system and INI errors are passed through unchanged.
    fs::Reader reader = TRY(fs.reader("data/maps.txt"));
    const Ini ini = TRY(read_ini(reader));
    return from_ini(ini);
}

}  // namespace tessarin::asset::map
