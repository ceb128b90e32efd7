/*
 * Serialises a MapWriter description into big-endian bytes through an Out wrapper that can record
 * the start offset of each part. build writes the header, the variable blocks, the tile grids of
 * the elevations the flags keep, the five script sections and the three object groups.
 * write_object recurses into inventories. Count words default to the real sizes, but optional
 * overrides let a test write counts that disagree with the data.
 */
#include "support/map_writer.hpp"

#include <algorithm>

#include "support/byte_writer.hpp"

namespace tessarin::test {
namespace {

// Entries per script node; both write_section and MapScriptSection::of split by this number.
constexpr std::size_t kNodeEntries = 16;

// Words of an entry after its script id that come before the program index: Spatial entries
// have two more, Time entries one.
std::size_t extra_words(std::size_t kind) { return kind == 1 ? 2 : kind == 2 ? 1 : 0; }

// mark() records the writer's current size before returning it, so whatever is written right after
// a mark() call starts a marked part. A null list records nothing.
class Out {
public:
    explicit Out(std::vector<std::size_t>* marks) : marks_(marks) {}

    ByteWriter& mark() {
        if (marks_) marks_->push_back(w.size());
        return w;
    }

    ByteWriter w;

private:
    std::vector<std::size_t>* marks_;
};

// The layout is sid, a zero word, the kind's extra words, a zero word, program index, a zero word,
// self object, local offset, local count, then 32 zero bytes. A System entry is 16 words (64
// bytes), a Time entry 68 bytes and a Spatial entry 72 bytes.
void write_entry(ByteWriter& w, std::size_t kind, const MapScript& s) {
    w.u32_be(s.sid).u32_be(0);
    for (std::size_t i = 0; i < extra_words(kind); ++i) w.u32_be(0);
    w.u32_be(0).i32_be(s.program_index).u32_be(0).i32_be(s.self_object).i32_be(s.local_offset).i32_be(s.local_count);
    w.fill(8 * 4);
}

void write_section(Out& out, std::size_t kind, const MapScriptSection& section) {
    // The section count is written even when no nodes follow.
    out.mark().i32_be(section.count);
    for (const MapScriptNode& node : section.nodes) {
        out.mark();
        for (std::size_t i = 0; i < kNodeEntries; ++i) {
            // Padding entries carry the section kind in the sid's top byte and no program, so
            // every node holds 16 entries whatever the length of its entry list.
            const MapScript filler{static_cast<std::uint32_t>(kind << 24), -1, -1, 0, 0};
            write_entry(out.w, kind, i < node.entries.size() ? node.entries[i] : filler);
        }
        // The node's count word and one zero word close the node.
        out.mark().i32_be(node.count).u32_be(0);
    }
}

void write_object(Out& out, const MapObject& o) {
    out.mark().i32_be(o.id).i32_be(o.tile).i32_be(o.shift_x).i32_be(o.shift_y).i32_be(o.screen_x).i32_be(o.screen_y);
    out.w.i32_be(o.frame_idx).u32_be(o.direction).u32_be(o.fid).u32_be(o.flags).u32_be(o.elevation).u32_be(o.pid);
    out.w.u32_be(0).i32_be(o.light_radius).i32_be(o.light_intensity).u32_be(o.outline).u32_be(o.sid).i32_be(o.program_index);
    // An override changes only this word; the listed entries are still written.
    out.w.u32_be(o.inventory_count.value_or(static_cast<std::uint32_t>(o.inventory.size())));
    out.w.u32_be(0).u32_be(0).u32_be(o.updated_flags);
    // Kind data is marked only when present, so an empty list adds no offset.
    if (!o.data.empty()) out.mark();
    for (std::uint32_t word : o.data) out.w.u32_be(word);
    for (const MapInventoryEntry& entry : o.inventory) {
        // Each inventory entry is a count word followed by a full nested record, and each is
        // marked separately.
        out.mark().i32_be(entry.count);
        write_object(out, entry.object);
    }
}

// Takes int64 so that both negative int32 values and full uint32 values fit; each value keeps its
// low 32 bits, so -1 becomes 0xFFFFFFFF.
std::vector<std::uint32_t> words(std::initializer_list<std::int64_t> values) {
    std::vector<std::uint32_t> out;
    for (std::int64_t v : values) out.push_back(static_cast<std::uint32_t>(v));
    return out;
}

}  // namespace

std::vector<std::uint8_t> MapObject::build() const {
    Out out(nullptr);
    write_object(out, *this);
    return out.w.take();
}

// Splits the list into nodes of 16. Twenty scripts give a section count of 20 and two nodes with
// counts 16 and 4. An empty list gives count 0 and no nodes.
MapScriptSection MapScriptSection::of(const std::vector<MapScript>& scripts) {
    MapScriptSection section;
    section.count = static_cast<std::int32_t>(scripts.size());
    for (std::size_t first = 0; first < scripts.size(); first += kNodeEntries) {
        const std::size_t last = std::min(scripts.size(), first + kNodeEntries);
        MapScriptNode node;
        node.entries.assign(scripts.begin() + static_cast<std::ptrdiff_t>(first),
                            scripts.begin() + static_cast<std::ptrdiff_t>(last));
        node.count = static_cast<std::int32_t>(last - first);
        section.nodes.push_back(std::move(node));
    }
    return section;
}

namespace map_data {

std::vector<std::uint32_t> weapon(std::int32_t ammo_count, std::int32_t ammo_pid) { return words({ammo_count, ammo_pid}); }
std::vector<std::uint32_t> ammo(std::int32_t count) { return words({count}); }
std::vector<std::uint32_t> misc_item(std::int32_t charges) { return words({charges}); }
std::vector<std::uint32_t> key(std::int32_t code) { return words({code}); }

std::vector<std::uint32_t> critter(const Critter& c) {
    // Three zero words come before the critter fields.
    return words({0, 0, 0, c.damage_flags, c.ai_packet, c.team_id, c.who_hit_me, c.hit_points, c.radiation, c.poison});
}

std::vector<std::uint32_t> door(std::uint32_t flags) { return words({flags}); }
// The location word comes before the map code, the reverse of the parameter order.
std::vector<std::uint32_t> stairs(std::int32_t map_code, std::uint32_t location) { return words({location, map_code}); }
std::vector<std::uint32_t> elevator(std::uint32_t kind, std::uint32_t level) { return words({kind, level}); }

std::vector<std::uint32_t> ladder(std::int32_t map_code, std::uint32_t location, bool version_19) {
    return version_19 ? words({location}) : words({map_code, location});
}

std::vector<std::uint32_t> exit_grid(std::int32_t map_code, std::int32_t tile, std::uint32_t elevation,
                                     std::uint32_t direction) {
    return words({map_code, tile, elevation, direction});
}

}  // namespace map_data

std::vector<std::uint8_t> MapWriter::build(std::vector<std::size_t>* marks) const {
    Out out(marks);
    out.mark().u32_be(version);
    // Longer names are cut and shorter ones padded with zeros, so the field is always 16 bytes.
    std::string padded = name.substr(0, 16);
    padded.resize(16, '\0');
    out.mark().str(padded);
    out.mark().i32_be(entrance_tile);
    out.mark().u32_be(entrance_elevation);
    out.mark().u32_be(entrance_direction);
    out.mark().i32_be(local_var_count.value_or(static_cast<std::int32_t>(local_vars.size())));
    out.mark().i32_be(program_id);
    out.mark().u32_be(flags);
    out.mark().u32_be(0);
    out.mark().i32_be(map_var_count.value_or(static_cast<std::int32_t>(map_vars.size())));
    out.mark().i32_be(map_id);
    out.mark().u32_be(0);
    // 176 zero bytes close the header.
    out.mark().fill(176);

    if (!map_vars.empty()) out.mark();
    for (std::int32_t v : map_vars) out.w.i32_be(v);
    if (!local_vars.empty()) out.mark();
    for (std::int32_t v : local_vars) out.w.i32_be(v);

    for (std::size_t e = 0; e < 3; ++e) {
        // kNoElevation0 is 0x2, so e = 0, 1 and 2 test bits 1, 2 and 3; a set bit skips the
        // elevation's whole grid.
        if (flags & (kNoElevation0 << e)) continue;
        out.mark();
        const std::vector<MapTile>& grid = tiles[e];
        for (int y = 0; y < 100; ++y) {
            // x runs from 99 down to 0 within each row, so the file order mirrors the y * 100 + x
            // index. Indices past the list write a zero tile. Each tile is 4 bytes, roof then
            // floor, making 40000 bytes per elevation.
            for (int x = 99; x >= 0; --x) {
                const std::size_t i = static_cast<std::size_t>(y * 100 + x);
                const MapTile t = i < grid.size() ? grid[i] : MapTile{};
                out.w.u16_be(t.roof).u16_be(t.floor);
            }
        }
    }

    // The array index doubles as the section kind, which sets entry sizes and padding sids.
    for (std::size_t kind = 0; kind < 5; ++kind) write_section(out, kind, scripts[kind]);

    std::size_t total = 0;
    for (const auto& group : objects) total += group.size();
    // Objects are written for all three groups whatever the elevation flags say.
    out.mark().i32_be(object_total.value_or(static_cast<std::int32_t>(total)));
    for (std::size_t e = 0; e < 3; ++e) {
        out.mark().u32_be(group_counts[e].value_or(static_cast<std::uint32_t>(objects[e].size())));
        for (const MapObject& o : objects[e]) write_object(out, o);
    }
    return out.w.take();
}

}  // namespace tessarin::test
