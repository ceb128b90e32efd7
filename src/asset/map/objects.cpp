/*
 * Decodes the object records of a map file into game objects. Each record's 22 common words are
 * taken in one bounds-checked read and checked word by word. Kind-specific words follow, chosen by
 * the prototype id's kind and the loaded prototype's variant, and then the inventory records, read
 * recursively. Inventory objects go into the object table as they are read, so an object's
 * contents have handles before the object itself is inserted. read_map_objects walks the three
 * elevation groups, inserts each top-level object and binds its script to the instance already
 * made by the script sections, so those sections must be read before the objects.
 */
#include "asset/map/objects.hpp"

#include <algorithm>
#include <bit>
#include <string>

#include <fmt/format.h>

#include "asset/id_reader.hpp"
#include "asset/map/exit.hpp"
#include "asset/proto/read_util.hpp"
#include "game/object/objects.hpp"
#include "game/script/scripts.hpp"
#include "graphics/lighting/light_grid.hpp"
#include "log/log.hpp"

namespace tessarin::asset::map {
namespace {

namespace obj = game::object;
using graphics::geometry::Direction;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using graphics::sprite::OutlineStyle;
using proto::ProtoId;

// Outline word layout: the low six bits each select one style, 0x80 is accepted but only forces
// the fallback style, and 0x40000000 marks translucency.
constexpr std::uint32_t kStyleBits = 0x3F;
constexpr std::uint32_t kOutlineIgnored = 0x80;
constexpr std::uint32_t kOutlineTranslucent = 0x40000000;

// Misc prototypes 0x05000010 to 0x05000017 are exit grids.
constexpr std::uint32_t kExitGridMask = 0x0FFFFFF8;
constexpr std::uint32_t kExitGridPid = 0x05000010;
// Words in the common part of a record; also used to bound the inventory reservation.
constexpr std::size_t kCommonWords = 22;
// Exit grids to the world or town map use the art from this index up.
constexpr std::uint16_t kWorldExitFrameIdx = 33;

io::Error invalid(std::string message) { return io::Error::invalid_data(std::move(message)); }

// Used when the prototype loaded for a record has a different kind from the one its id names.
io::Error not_of_kind(ProtoId pid, std::string_view kind) {
    return invalid(fmt::format("prototype {} of an object is not {}", pid, kind));
}

// What the kind data of a record needs to know of the record.
struct KindContext {
    ProtoId pid;
    const proto::Proto& proto;
    // Needed only by exit grids, whose frame index must match the kind of their target.
    frame::FrameId fid;
    // False for version 19 maps, whose ladders store only the location word.
    bool ladder_has_map_code;
};

// The stream's next `count` words, bounds-checked at once.
io::Result<io::WordReader> take_words(io::ByteReader& r, std::size_t count) {
    // The byte count is widened to 64 bits before the multiply, and the whole span is taken up
    // front, so the word reads that follow stay inside it.
    return io::WordReader(TRY(r.bytes(4 * std::uint64_t{count})));
}

io::Result<obj::SubObject> read_weapon(MapReader& m, const proto::Weapon& weapon) {
    io::WordReader w = TRY(take_words(m.stream, 2));
    // Weapon kind data is two words: the count skipped here and an ammunition prototype id.
    w.skip(1);  // the stored ammunition count; a weapon is always full
    // A word that is no valid prototype id falls back to the weapon prototype's own ammunition; if
    // that is none too, ammo_proto stays unset.
    std::optional<ProtoId> ammo_pid = ProtoId::try_from(w.u32());
    if (!ammo_pid) ammo_pid = weapon.ammo_proto_id;
    obj::Item item{.ammo_count = weapon.max_ammo_count};
    // A failure to load the ammunition prototype fails the whole record.
    if (ammo_pid) item.ammo_proto = TRY(m.proto_db->proto(*ammo_pid));
    return item;
}

// The word count depends on the item prototype's variant: weapons have 2 words, ammunition, misc
// items and keys have 1 each, and other items have none.
io::Result<obj::SubObject> read_item(MapReader& m, const KindContext& k) {
    const auto* item = std::get_if<proto::Item>(&k.proto.sub);
    if (!item) return std::unexpected(not_of_kind(k.pid, "an item"));
    io::ByteReader& r = m.stream;
    if (const auto* weapon = std::get_if<proto::Weapon>(&item->sub)) return read_weapon(m, *weapon);
    if (std::holds_alternative<proto::Ammo>(item->sub)) {
        // A negative count is an error here, unlike misc item charges.
        return obj::Item{.ammo_count = TRY(proto::read_non_negative(r, "invalid ammunition count"))};
    }
    if (const auto* misc = std::get_if<proto::MiscItem>(&item->sub)) {
        const std::int32_t charges = TRY(r.i32_be());
        // A negative charge count means full: with a misc prototype maximum of 10, a stored -1
        // gives 10.
        return obj::Item{.ammo_count = charges < 0 ? misc->max_ammo_count : static_cast<std::uint32_t>(charges)};
    }
    if (std::holds_alternative<proto::Key>(item->sub)) TRY(r.skip(4));  // the key code, not used
    // Keys and any other item variant carry no sub-object.
    return obj::SubObject{};
}

io::Result<obj::SubObject> read_critter(MapReader& m, const KindContext& k) {
    if (!std::holds_alternative<proto::Critter>(k.proto.sub)) return std::unexpected(not_of_kind(k.pid, "a critter"));
    // Critter kind data is 10 words; the first three are skipped.
    io::WordReader w = TRY(take_words(m.stream, 10));
    w.skip(3);
    const std::uint32_t damage = w.u32();
    // Damage flags must fit in the low 24 bits; within them, from_bits_truncate drops undefined
    // bits instead of failing.
    if (damage >= 0x01000000) return std::unexpected(invalid(fmt::format("unknown damage flags: {:x}", damage)));
    obj::Critter c;
    c.combat.damage_flags = obj::DamageFlags::from_bits_truncate(damage);
    c.combat.ai_packet = w.i32();
    c.combat.team_id = w.i32();
    c.combat.who_hit_me = w.i32();
    c.hit_points = w.i32();
    c.radiation = w.i32();
    c.poison = w.i32();
    return c;
}

io::Result<MapExit> decode_exit(std::int32_t map_code, std::uint32_t location) {
    const std::optional<MapExit> exit = MapExit::decode(map_code, location);
    // Keeps the raw words in the message so a bad record can be found in the file.
    if (!exit) return std::unexpected(invalid(fmt::format("invalid map exit: map={} location={}", map_code, location)));
    return *exit;
}

// Scenery kind data depends on the prototype variant: doors have 1 word, stairs and elevators 2,
// ladders 1 or 2, and other scenery none.
io::Result<obj::SubObject> read_scenery(MapReader& m, const KindContext& k) {
    const auto* scenery = std::get_if<proto::Scenery>(&k.proto.sub);
    if (!scenery) return std::unexpected(not_of_kind(k.pid, "scenery"));
    io::ByteReader& r = m.stream;
    if (std::holds_alternative<proto::Door>(scenery->sub)) {
        const std::uint32_t word = TRY(r.u32_be());
        const std::optional<DoorFlags> flags = DoorFlags::from_bits(word);
        // Door flags are strict: any bit outside DoorFlags fails the record.
        if (!flags) return std::unexpected(invalid(fmt::format("unknown door flags: {:x}", word)));
        return obj::Scenery{obj::Door{*flags}};
    }
    if (std::holds_alternative<proto::Stairs>(scenery->sub)) {
        io::WordReader w = TRY(take_words(r, 2));
        const std::uint32_t location = w.u32();
        // Stairs store the location word before the map code, the reverse of the order decode
        // takes them in.
        const std::int32_t map_code = w.i32();
        return obj::Scenery{obj::Stairs{TRY(decode_exit(map_code, location))}};
    }
    if (std::holds_alternative<proto::Elevator>(scenery->sub)) {
        io::WordReader w = TRY(take_words(r, 2));
        const std::uint32_t kind = w.u32();
        return obj::Scenery{obj::Elevator{kind, w.u32()}};
    }
    if (std::holds_alternative<proto::Ladder>(scenery->sub)) {
        // Without a stored map code, a version 19 ladder gets 0, which decode reads as the current
        // map.
        const std::int32_t map_code = k.ladder_has_map_code ? TRY(r.i32_be()) : 0;
        const std::uint32_t location = TRY(r.u32_be());
        return obj::Scenery{obj::Ladder{TRY(decode_exit(map_code, location))}};
    }
    return obj::SubObject{};
}

// Four words: map code, tile, elevation and direction. Unlike MapExit::decode, a map code of 0
// here names map 0 of the list and not the current map, and the tile is a plain signed word placed
// by tile_point.
io::Result<obj::SubObject> read_exit_grid(MapReader& m, const KindContext& k) {
    io::WordReader w = TRY(take_words(m.stream, 4));
    const std::int32_t map_code = w.i32();
    const std::int32_t tile = w.i32();
    const std::uint32_t elevation = w.u32();
    const std::uint32_t direction_word = w.u32();
    TLOG_TRACE(kLogTarget, "map={}", map_code);
    ExitTarget target;
    if (map_code == -2) {
        target.target = ExitTarget::WorldMap{WorldMapKind::World};
    } else if (map_code == -1) {
        target.target = ExitTarget::WorldMap{WorldMapKind::Town};
    } else if (map_code >= 0) {
        target.target = ExitTarget::Map{static_cast<std::uint32_t>(map_code)};
    } else {
        return std::unexpected(invalid(fmt::format("invalid exit target map: {}", map_code)));
    }
    // A world or town exit (map code -1 or -2) must use art index 33 or above; for example, frame
    // index 20 with map code -1 fails.
    if (map_code < 0 && k.fid.idx() < kWorldExitFrameIdx) {
        return std::unexpected(invalid(fmt::format("invalid exit grid frame index for a world map exit: {}", k.fid.idx())));
    }
    const std::optional<Direction> direction = util::enum_from_u32<Direction>(direction_word);
    if (!direction) return std::unexpected(invalid("invalid exit direction"));
    // Destinations are kept as read: the map switch decides what an off-grid one means.
    const MapExit exit{target, EPoint{elevation, tile_point(tile)}, *direction};
    TLOG_TRACE(kLogTarget, "{}", exit);
    return exit;
}

// Misc ids other than exit grids, and any kind not listed, read no kind words.
io::Result<obj::SubObject> read_kind_data(MapReader& m, const KindContext& k) {
    switch (k.pid.kind()) {
        case EntityKind::Item: return read_item(m, k);
        case EntityKind::Critter: return read_critter(m, k);
        case EntityKind::Scenery: return read_scenery(m, k);
        case EntityKind::Misc:
            // The mask clears the low three bits and the top four, so 0x05000013 gives 0x05000010
            // and matches.
            if ((k.pid.value() & kExitGridMask) == kExitGridPid) return read_exit_grid(m, k);
            return obj::SubObject{};
        default: return obj::SubObject{};
    }
}

// Clamped into what the light grid takes, as prototypes are.
std::uint32_t light_radius(std::int32_t object_id, std::int32_t radius) {
    constexpr auto kMax = static_cast<std::int32_t>(graphics::lighting::LightGrid::kMaxRadius);
    // An in-range radius passes silently; otherwise -3 becomes 0 and kMax + 5 becomes kMax, each
    // with a warning naming the object.
    if (radius >= 0 && radius <= kMax) return static_cast<std::uint32_t>(radius);
    const std::int32_t clamped = std::clamp(radius, 0, kMax);
    TLOG_WARN(kLogTarget, "object ID {}: light radius {} is outside 0 to {}, using {}", object_id, radius, kMax, clamped);
    return static_cast<std::uint32_t>(clamped);
}

// Declared ahead because read_object and read_inventory call each other for nested inventories.
io::Result<obj::Object> read_object(MapReader& m, bool ladder_has_map_code, std::size_t depth);

// The inventory entries, each a count and a whole record; their objects go into the table.
io::Result<void> read_inventory(MapReader& m, std::uint32_t count, bool ladder_has_map_code, std::size_t depth,
                                obj::Inventory& inventory) {
    // No more entries than the rest of the file can hold (a count word and a common part each).
    inventory.items.reserve(std::min<std::size_t>(count, m.stream.remaining() / (4 * (1 + kCommonWords))));
    for (std::uint32_t i = 0; i < count; ++i) {
        // The check sits inside the loop, so an object at the limit depth with an empty inventory
        // is still accepted; only entries below that depth fail.
        if (depth >= kMaxInventoryDepth) {
            return std::unexpected(invalid(fmt::format("inventory nested deeper than {} levels", kMaxInventoryDepth)));
        }
        TLOG_TRACE(kLogTarget, "loading inventory item {}/{}", i, count);
        // Each entry's count word comes before its record, and a negative count fails.
        const std::uint32_t item_count = TRY(proto::read_non_negative(m.stream, "invalid inventory item count"));
        TLOG_TRACE(kLogTarget, "item count: {}", item_count);
        obj::Object item = TRY(read_object(m, ladder_has_map_code, depth + 1));
        // The contained object is inserted at once; the inventory keeps only its handle and count.
        inventory.items.push_back({m.objects.insert(std::move(item)), item_count});
    }
    return {};
}

// The 22 common words are taken at once (a record cut short inside them is the end of file,
// whatever its words hold); each rule is applied as its word is decoded.
io::Result<obj::Object> read_object(MapReader& m, bool ladder_has_map_code, std::size_t depth) {
    io::WordReader w = TRY(take_words(m.stream, kCommonWords));
    const std::int32_t id = w.i32();
    TLOG_TRACE(kLogTarget, "object ID {}", id);
    const std::int32_t tile = w.i32();
    const Point screen_shift{w.i32(), w.i32()};
    const Point screen_pos{w.i32(), w.i32()};
    const std::int32_t frame_idx = w.i32();
    const std::uint32_t direction_word = w.u32();
    const std::optional<Direction> direction = util::enum_from_u32<Direction>(direction_word);
    if (!direction) return std::unexpected(invalid(fmt::format("invalid object direction: {}", direction_word)));
    const std::uint32_t fid_word = w.u32();
    const std::optional<frame::FrameId> fid = frame::FrameId::try_from(fid_word);
    if (!fid) return std::unexpected(malformed_id("FID", fid_word));
    // Only the lookup's failure matters: the record's art must exist in the frame database.
    TRY(m.frame_db->get(*fid));
    // Unknown object flag bits are dropped, not rejected.
    const Flags flags = Flags::from_bits_truncate(w.u32());
    const std::uint32_t elevation = w.u32();
    std::optional<EPoint> pos;
    // A negative tile leaves the object without a position, and its elevation word is then not
    // used.
    if (tile >= 0) {
        pos = EPoint{elevation, tile_point(tile)};
        // The table holds only positions on its grid.
        if (!m.objects.on_grid(*pos)) {
            return std::unexpected(invalid(fmt::format("invalid object position: tile {} on elevation {}", tile, elevation)));
        }
    }
    const std::uint32_t pid_word = w.u32();
    const std::optional<ProtoId> pid = ProtoId::try_from(pid_word);
    if (!pid) return std::unexpected(malformed_id("PID", pid_word));
    // A failure to load the prototype fails the record; the shared prototype is kept on the
    // object.
    proto::SharedProto proto = TRY(m.proto_db->proto(*pid));
    w.skip(1);
    const std::int32_t radius = w.i32();
    // Intensity is kept as stored; only the radius is clamped.
    const obj::LightEmitter light{.intensity = w.u32(), .radius = light_radius(id, radius)};
    const std::optional<obj::Outline> outline = TRY(read_outline(w.u32()));
    const std::uint32_t sid_word = w.u32();
    const std::optional<obj::ObjectScript> script = TRY(read_script_ref(sid_word, w.i32()));
    const std::uint32_t inventory_count = w.u32();
    // Two words between the inventory count and the updated flags are skipped.
    w.skip(2);
    const std::uint32_t updated_word = w.u32();
    const std::optional<obj::UpdatedFlags> updated = obj::UpdatedFlags::from_bits(updated_word);
    // Updated flags are strict, unlike the object flags above.
    if (!updated) return std::unexpected(invalid(fmt::format("unknown updated flags: {:x}", updated_word)));

    // Kind data follows the common words and comes before the inventory records, matching the
    // file's order.
    obj::SubObject sub = TRY(read_kind_data(m, KindContext{*pid, *proto->borrow(), *fid, ladder_has_map_code}));
    obj::Inventory inventory;
    TRY(read_inventory(m, inventory_count, ladder_has_map_code, depth, inventory));
    // A negative frame index is stored as 0.
    return obj::Object{
        .flags = flags,
        .updated_flags = *updated,
        .pos = pos,
        .screen_pos = screen_pos,
        .screen_shift = screen_shift,
        .fid = *fid,
        .frame_idx = static_cast<std::size_t>(std::max(frame_idx, 0)),
        .direction = *direction,
        .light_emitter = light,
        .proto = std::move(proto),
        .inventory = std::move(inventory),
        .outline = outline,
        .script = script,
        .sub = std::move(sub),
    };
}

}  // namespace

io::Result<std::optional<obj::Outline>> read_outline(std::uint32_t word) {
    if (word & ~(kStyleBits | kOutlineIgnored | kOutlineTranslucent)) {
        return std::unexpected(invalid(fmt::format("unknown object outline flags: {:x}", word)));
    }
    const std::uint32_t styles = word & kStyleBits;
    if (styles == 0) return std::nullopt;
    // Two's complement isolates the lowest set bit: for styles 0b0110 it gives 0b0010, which
    // differs from styles, so more than one style is set.
    const std::uint32_t lowest = styles & (~styles + 1);
    if (styles != lowest || (word & kOutlineIgnored)) {
        TLOG_WARN(kLogTarget, "mutually exclusive outline flags present: 0x{:x}", word);
        return obj::Outline{.style = OutlineStyle::Purple};
    }
    // countr_zero turns the single bit into the style's index; for example, 0b0100 gives style 2.
    return obj::Outline{.style = static_cast<OutlineStyle>(std::countr_zero(lowest)),
                        .translucent = (word & kOutlineTranslucent) != 0};
}

io::Result<std::optional<obj::ObjectScript>> read_script_ref(std::uint32_t sid_word, std::int32_t program_index) {
    std::optional<script::ScriptIId> sid;
    if ((sid_word & 0x80000000) == 0) {  // negative is none
        sid = script::ScriptIId::try_from(sid_word);
        if (!sid) return std::unexpected(malformed_id("SID", sid_word));
    }
    // The program index is 0-based in the file; program_of_index shifts it to a ProgramId.
    const std::optional<script::ProgramId> program = program_of_index(program_index);
    if (sid && program) return obj::ObjectScript{*sid, *program};
    // A lone sid or a lone program is dropped, so the object ends up with no script at all.
    if (sid || program) TLOG_WARN(kLogTarget, "bad sid/program_id pair in object");
    return std::nullopt;
}

io::Result<obj::Object> read_map_object(MapReader& reader, bool ladder_has_map_code) {
    return read_object(reader, ladder_has_map_code, 0);
}

io::Result<void> read_map_objects(MapReader& reader, std::uint32_t version) {
    io::ByteReader& r = reader.stream;
    // The total is only logged; the per-elevation counts decide how many records are read.
    const std::int32_t total = TRY(r.i32_be());
    TLOG_DEBUG(kLogTarget, "object count: {}", total);
    for (std::size_t e = 0; e < kElevations; ++e) {
        // Taken as unsigned: a negative count asks for more than the file holds and ends at its end.
        const std::uint32_t count = TRY(r.u32_be());
        TLOG_DEBUG(kLogTarget, "object count at elevation {}: {}", e, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            // Every version other than 19 stores a map code for ladders.
            obj::Object object = TRY(read_map_object(reader, version != 19));
            // Copied before the object is moved into the table.
            const std::optional<obj::ObjectScript> script = object.script;
            const util::Handle h = reader.objects.insert(std::move(object));
            if (script) TRY(reader.scripts.bind_object(script->sid, h));
        }
    }
    return {};
}

}  // namespace tessarin::asset::map
