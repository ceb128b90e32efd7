/*
 * Reads a map file in its fixed order: header, map variables, local variables, the tile grids of
 * the elevations present, the script sections, then the objects. The script sections instantiate
 * scripts into the reader's Scripts before the objects are read, so objects can be bound to them.
 * When the header names a map program, a hidden object carrying that script is inserted before any
 * object of the map. Local variables are read in full up front, and in save games each script
 * takes its slice by offset and count.
 */
#include "asset/map/reader.hpp"

#include <limits>

#include <fmt/format.h>

#include "asset/map/objects.hpp"
#include "asset/script/id.hpp"
#include "game/object/objects.hpp"
#include "game/script/scripts.hpp"
#include "log/log.hpp"
#include "util/enum_table.hpp"
#include "util/scope_timer.hpp"

namespace tessarin::asset::map {
namespace {

using graphics::geometry::Direction;
using graphics::geometry::EPoint;
using script::ProgramId;
using script::ScriptIId;

// Every node holds 16 entry slots, whatever its count of used entries says.
constexpr std::size_t kNodeEntries = 16;

constexpr std::size_t kNameSize = 16;
constexpr std::size_t kReservedSize = 176;

// Counts and offsets stored negative are read as 0.
std::uint32_t non_negative(std::int32_t v) { return v < 0 ? 0 : static_cast<std::uint32_t>(v); }

std::string optional_program(std::optional<ProgramId> p) {
    return p ? fmt::format("Some({})", *p) : std::string("None");
}

}  // namespace

io::Result<MapHeader> read_map_header(io::ByteReader& r) {
    MapHeader h{};
    h.version = TRY(r.u32_be());
    TRY(r.skip(kNameSize));
    const std::int32_t tile = TRY(r.i32_be());
    h.entrance.point = tile_point(tile);
    TLOG_DEBUG(kLogTarget, "entrance_pos={} ({})", tile, h.entrance.point);
    h.entrance.elevation = TRY(r.u32_be());
    // Only elevations below kElevations are accepted for the entrance.
    if (h.entrance.elevation >= kElevations) return std::unexpected(io::Error::invalid_data("invalid entrance elevation"));
    const auto direction = util::enum_from_u32<Direction>(TRY(r.u32_be()));
    if (!direction) return std::unexpected(io::Error::invalid_data("invalid entrance direction"));
    h.entrance_direction = *direction;
    h.local_var_count = non_negative(TRY(r.i32_be()));
    // Only a positive word names a program; 0 and negatives leave none. Unlike program_of_index,
    // the value is used as stored, without adding 1.
    if (const std::int32_t program = TRY(r.i32_be()); program > 0) h.program = ProgramId{static_cast<std::uint32_t>(program)};
    TLOG_DEBUG(kLogTarget, "map program_id: {}", optional_program(h.program));
    h.flags = TRY(r.u32_be());
    TLOG_DEBUG(kLogTarget, "flags: {:04b}", h.flags);
    TRY(r.skip(4));
    h.map_var_count = non_negative(TRY(r.i32_be()));
    const std::int32_t map_id = TRY(r.i32_be());
    if (map_id < 0) return std::unexpected(io::Error::invalid_data("invalid map id"));
    h.map_id = static_cast<std::uint32_t>(map_id);
    // One more skipped word and the reserved block close the header, which spans 236 bytes in all.
    TRY(r.skip(4 + kReservedSize));
    return h;
}

namespace {

// `count` signed words; nothing is allocated before the file is known to hold them.
io::Result<std::vector<std::int32_t>> read_words(io::ByteReader& r, std::uint32_t count) {
    // The bounds check happens before the vector is sized, so a huge count fails without
    // allocating.
    io::WordReader words(TRY(r.bytes(std::uint64_t{count} * 4)));
    std::vector<std::int32_t> out(count);
    for (std::int32_t& v : out) v = words.i32();
    return out;
}

// A script entry with a program, as the section lists it.
struct ScriptEntry {
    ScriptIId sid;
    ProgramId program;
    std::uint32_t local_offset;
    std::uint32_t local_count;
};

// Entries are 16 words; Spatial entries have two more before the program index, Time entries one.
std::size_t extra_words(ScriptKind kind) {
    // For example, a Spatial entry is 18 words, a Time entry 17, and any other entry 16.
    return kind == ScriptKind::Spatial ? 2 : kind == ScriptKind::Time ? 1 : 0;
}

// One entry; none when it has no program or a malformed id (skipped whole, so the next entry
// starts where it should).
io::Result<std::optional<ScriptEntry>> read_script_entry(io::ByteReader& r, ScriptKind kind) {
    const std::uint32_t raw = TRY(r.u32_be());
    const std::optional<ScriptIId> sid = ScriptIId::try_from(raw);
    if (!sid) {
        // Skips the other 15 words and the kind's extras; for a Spatial entry that is 4 * 17 = 68
        // bytes.
        TRY(r.skip(4 * (kNodeEntries - 1 + extra_words(kind))));
        return std::nullopt;
    }
    // The two common words and the kind's extra words before the program index are skipped.
    TRY(r.skip(4 * (2 + extra_words(kind))));
    const std::optional<ProgramId> program = program_of_index(TRY(r.i32_be()));
    TRY(r.skip(4));
    const std::int32_t self_object = TRY(r.i32_be());
    const std::uint32_t local_offset = non_negative(TRY(r.i32_be()));
    const std::uint32_t local_count = non_negative(TRY(r.i32_be()));
    // 1 + 2 + 1 + 1 + 1 + 1 + 1 + 8 makes 16 words plus the extras, the same length as the skip
    // for a malformed id.
    TRY(r.skip(4 * 8));
    TLOG_TRACE(kLogTarget, "sid: {}", *sid);
    TLOG_TRACE(kLogTarget, "program_id: {}", optional_program(program));
    TLOG_TRACE(kLogTarget, "self_obj_id: {}", self_object);
    // An entry without a program is read in full but not instantiated.
    if (!program) return std::nullopt;
    return ScriptEntry{*sid, *program, local_offset, local_count};
}

io::Result<void> instantiate(game::script::Scripts& scripts, const ScriptEntry& e,
                             std::span<const std::int32_t> local_vars, bool savegame) {
    std::optional<std::span<const std::int32_t>> values;
    // Local values are passed only for save games; otherwise the instance gets none.
    if (savegame && e.local_count > 0) {
        // The end is computed in 64 bits so offset plus count cannot wrap; offset 10 with count 5
        // needs at least 15 values.
        const std::uint64_t end = std::uint64_t{e.local_offset} + e.local_count;
        if (end > local_vars.size()) return std::unexpected(io::Error::invalid_data("invalid local variable range"));
        values = local_vars.subspan(e.local_offset, e.local_count);
    }
    return scripts.instantiate(e.sid, e.program, values);
}

// One node: 16 entries, the count of those in use and a word not used. Its scripts are
// instantiated before the next node is read. `entries` is the caller's buffer, reused.
io::Result<void> read_script_node(io::ByteReader& r, ScriptKind kind, std::vector<ScriptEntry>& entries,
                                  game::script::Scripts& scripts, std::span<const std::int32_t> local_vars,
                                  bool savegame) {
    entries.clear();
    for (std::size_t i = 0; i < kNodeEntries; ++i) {
        if (const std::optional<ScriptEntry> e = TRY(read_script_entry(r, kind))) entries.push_back(*e);
    }
    const std::int32_t in_use = TRY(r.i32_be());
    TLOG_DEBUG(kLogTarget, "node_script_count: {}", in_use);
    TRY(r.skip(4));
    // in_use trims the list of kept entries, not node slots: a negative count, or one at least the
    // kept length, leaves all of them. If slots 0 and 2 hold programs and in_use is 1, only slot
    // 0's entry stays.
    if (in_use >= 0 && static_cast<std::size_t>(in_use) < entries.size()) {
        entries.erase(entries.begin() + in_use, entries.end());
    }
    // Instantiation waits until all 16 slots and both trailing words are read, so the stream is
    // already past the node.
    for (const ScriptEntry& e : entries) TRY(instantiate(scripts, e, local_vars, savegame));
    return {};
}

}  // namespace

std::optional<ProgramId> program_of_index(std::int32_t index) {
    if (index < 0 || index == std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    // Turns a 0-based index into a 1-based id: 0 gives 1 and 41 gives 42. Negative indexes and
    // INT32_MAX give none.
    return ProgramId{static_cast<std::uint32_t>(index) + 1};
}

io::Result<Map> MapReader::read() {
    const util::ScopeTimer timer(kLogTarget, "MapReader::read()");
    const MapHeader header = TRY(read_map_header(stream));
    Map map;
    map.map_vars = TRY(read_words(stream, header.map_var_count));
    const std::vector<std::int32_t> local_vars = TRY(read_words(stream, header.local_var_count));
    map.tiles = TRY(read_map_tiles(stream, header.flags));
    // Taken from the header; it decides whether scripts receive their stored local values.
    map.savegame = header.savegame();
    TRY(read_map_scripts(stream, scripts, local_vars, map.savegame));
    // The map script object is inserted before the objects section is read.
    if (header.program) TRY(attach_map_script(objects, scripts, *header.program));
    TRY(read_map_objects(*this, header.version));
    map.map_id = header.map_id;
    map.entrance = header.entrance;
    map.entrance_direction = header.entrance_direction;
    return map;
}

io::Result<void> attach_map_script(game::object::Objects& objects, game::script::Scripts& scripts,
                                   script::ProgramId program) {
    // The instance is made first, then the object is inserted, then the two are bound; a failure
    // in either call ends the read.
    const ScriptIId sid = TRY(scripts.instantiate_map_script(program));
    // A hidden object at elevation 0, point (0, 0), turned off and letting walkers and light
    // through.
    const util::Handle object = objects.insert(game::object::Object{
        .flags = Flags{Flag::TurnedOff, Flag::WalkThru, Flag::LightThru},
        .pos = EPoint{0, {0, 0}},
        .fid = *frame::FrameId::try_from(0x0600000C),
    });
    return scripts.bind_object(sid, object);
}

graphics::geometry::Point tile_point(std::int32_t tile) {
    // x is mirrored: tile 0 gives (kHexGridSize - 1, 0), and tile kHexGridSize + 2 gives
    // (kHexGridSize - 3, 1).
    return {kHexGridSize - 1 - tile % kHexGridSize, tile / kHexGridSize};
}

io::Result<MapTiles> read_map_tiles(io::ByteReader& r, std::uint32_t flags) {
    MapTiles tiles;
    for (std::size_t e = 0; e < kElevations; ++e) {
        // Bit 1 stands for elevation 0, bit 2 for 1 and bit 3 for 2; when a bit is set, no grid is
        // stored and tiles[e] keeps its default.
        if (flags & (0x2u << e)) {
            TLOG_DEBUG(kLogTarget, "no {} elevation", e);
            continue;
        }
        // One word per cell, kTileGridSize squared in all, taken in one bounds-checked read.
        io::WordReader words(TRY(r.bytes(kTileGridSize * kTileGridSize * 4)));
        TileGrid grid(kTileGridSize, kTileGridSize, TilePair{});
        std::vector<TilePair>& cells = grid.cells();
        for (std::size_t y = 0; y < kTileGridSize; ++y) {
            // Rows are stored from x = 99 down to x = 0; the roof id comes first.
            for (std::size_t x = kTileGridSize; x-- > 0;) {
                const std::uint32_t word = words.u32();
                // The low 16 bits become the TilePair's first member and the high 16 its second.
                cells[y * kTileGridSize + x] = TilePair{static_cast<std::uint16_t>(word), static_cast<std::uint16_t>(word >> 16)};
            }
        }
        tiles[e] = std::move(grid);
    }
    return tiles;
}

io::Result<void> read_map_scripts(io::ByteReader& r, game::script::Scripts& scripts,
                                  std::span<const std::int32_t> local_vars, bool savegame) {
    std::vector<ScriptEntry> entries;
    entries.reserve(kNodeEntries);
    // Sections come in the order of the ScriptKind entries, one count word each.
    for (const auto& entry : util::EnumTraits<ScriptKind>::entries) {
        const ScriptKind kind = entry.value;
        TLOG_DEBUG(kLogTarget, "reading {}", kind);
        const std::int32_t count = TRY(r.i32_be());
        TLOG_DEBUG(kLogTarget, "script_count: {}", count);
        // A zero or negative count means the section has no nodes at all.
        if (count <= 0) continue;
        // Rounds up to whole nodes: 17 scripts need (17 + 15) / 16 = 2 nodes. The sum is done in
        // 64 bits so a count near INT32_MAX cannot overflow.
        const std::int64_t nodes = (std::int64_t{count} + 15) / 16;
        TLOG_DEBUG(kLogTarget, "node_count: {}", nodes);
        for (std::int64_t n = 0; n < nodes; ++n) TRY(read_script_node(r, kind, entries, scripts, local_vars, savegame));
    }
    return {};
}

}  // namespace tessarin::asset::map
