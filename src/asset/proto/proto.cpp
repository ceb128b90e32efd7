/*
 * Reads one PRO record from a big-endian byte reader. It first reads the header every kind shares:
 * id, text id, frame id, light, flags, extended flags, and a script word for ids below 0x04000000.
 * The id's kind then picks the reader for the rest of the record. Scenery holds a second variant,
 * chosen by its own leading kind word. Each reader passes the first failure straight up through
 * TRY, with nothing rolled back. Proto::kind folds both variant levels back into one
 * ExactEntityKind, and can_use combines the extended flags with the item kind.
 */
#include "asset/proto/proto.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "asset/proto/read_util.hpp"
#include "log/log.hpp"

namespace tessarin::asset::proto {
namespace {

// Log target of the light-radius warning in read_proto.
constexpr const char* kLog = "tessarin::asset::proto";
// Upper end of the range read_proto clamps light_radius into; the lower end is 0.
constexpr std::int32_t kMaxLightRadius = 8;
// Stats 0 to 34 (Strength to Gender) are stored; the current values are not.
constexpr std::size_t kStoredStats = 35;

// The door flags word must consist of known bits only, because from_bits fails on any other bit,
// whereas the proto's own flags are truncated. The key id is kept raw.
io::Result<Door> read_door(io::ByteReader& r) {
    Door d;
    const std::uint32_t word = TRY(r.u32_be());
    const auto flags = DoorFlags::from_bits(word);
    if (!flags) return std::unexpected(io::Error::invalid_data(fmt::format("invalid door flags: {:x}", word)));
    d.flags = *flags;
    d.key_id = TRY(r.i32_be());
    return d;
}

// Both words are read before the top bit is tested, so a record without an exit still consumes its
// map code and the reader stays at the end of the fixed record.
io::Result<Stairs> read_stairs(io::ByteReader& r) {
    const std::uint32_t location = TRY(r.u32_be());
    const std::int32_t map_code = TRY(r.i32_be());
    // A set top bit means no exit, and the map code is then not checked; for example, location
    // 0x80000000 gives Stairs with an empty exit.
    if (location & 0x80000000) return Stairs{};
    const auto exit = map::MapExit::decode(map_code, location);
    if (!exit)
        return std::unexpected(io::Error::invalid_data(fmt::format("invalid map exit: map={} location={}", map_code, location)));
    return Stairs{exit};
}

// Only a location word is stored for a ladder, so decoding passes map code 0; a set top bit again
// means no exit.
io::Result<Ladder> read_ladder(io::ByteReader& r, LadderKind kind) {
    const std::uint32_t location = TRY(r.u32_be());
    if (location & 0x80000000) return Ladder{kind, std::nullopt};
    const auto exit = map::MapExit::decode(0, location);
    if (!exit) return std::unexpected(io::Error::invalid_data(fmt::format("invalid map exit location: {}", location)));
    return Ladder{kind, exit};
}

}  // namespace

// Reads the fields in file order: head frame, AI packet, team, flags, 35 base stats, 35 bonus
// stats, one word per skill, body kind, experience, kill kind and, when present, damage kind.
io::Result<Critter> read_critter(io::ByteReader& r) {
    Critter c;
    c.head_fid = TRY(frame::FrameId::read_opt(r));
    c.ai_packet = TRY(r.i32_be());
    c.team_id = TRY(r.i32_be());
    const std::uint32_t flags = TRY(r.u32_be());
    // Unknown flag bits make the whole record invalid rather than being dropped.
    const auto critter_flags = CritterFlags::from_bits(flags);
    if (!critter_flags) return std::unexpected(io::Error::invalid_data(fmt::format("invalid critter proto flags: {:x}", flags)));
    c.flags = *critter_flags;
    // Only the first kStoredStats slots are filled; slots from 35 up keep the values the EnumMap
    // starts with.
    for (std::size_t i = 0; i < kStoredStats; ++i) c.base_stats.values()[i] = TRY(r.i32_be());
    for (std::size_t i = 0; i < kStoredStats; ++i) c.bonus_stats.values()[i] = TRY(r.i32_be());
    // The number of words read is the number of slots in the skills map, not a count from the
    // file.
    for (auto& skill : c.skills) skill = TRY(r.i32_be());
    c.body_kind = TRY(read_enum<BodyKind>(r, "invalid body kind in critter proto"));
    c.experience = TRY(r.i32_be());
    c.kill_kind = TRY(read_enum<KillKind>(r, "invalid kill kind in critter proto"));
    // Some shipped critter files hold the older, 412-byte record, which ends right after the kill
    // type and has no damage type word: it reads as code 0.
    if (r.at_end()) {
        c.damage_kind = DamageKind::Melee;
    } else {
        c.damage_kind = TRY(read_enum<DamageKind>(r, "invalid damage kind in critter proto"));
    }
    return c;
}

// The scenery kind word is read before the material and sound byte, but it is not stored; it only
// selects which ScenerySub alternative the trailing bytes become.
io::Result<Scenery> read_scenery(io::ByteReader& r) {
    const SceneryKind kind = TRY(read_enum<SceneryKind>(r, "invalid scenery kind"));
    Scenery s;
    s.material = TRY(read_enum<Material>(r, "invalid material"));
    s.sound_id = TRY(r.u8());
    switch (kind) {
        case SceneryKind::Door: s.sub = TRY(read_door(r)); break;
        case SceneryKind::Stairs: s.sub = TRY(read_stairs(r)); break;
        case SceneryKind::Elevator: {
            Elevator e;
            // Both elevator words are kept as read, with no range check.
            e.kind = TRY(r.u32_be());
            e.level = TRY(r.u32_be());
            s.sub = e;
            break;
        }
        case SceneryKind::LadderDown: s.sub = TRY(read_ladder(r, LadderKind::Down)); break;
        case SceneryKind::LadderUp: s.sub = TRY(read_ladder(r, LadderKind::Up)); break;
        case SceneryKind::Misc:
            TRY(r.u32_be());  // read, not kept
            s.sub = SceneryMisc{};
            break;
    }
    return s;
}

// A wall is a single material word; an unknown code is invalid data.
io::Result<Wall> read_wall(io::ByteReader& r) {
    return Wall{TRY(read_enum<Material>(r, "invalid wall material"))};
}

io::Result<ProtoRecord> read_proto(io::ByteReader& r) {
    const ProtoId id = TRY(ProtoId::read(r));
    const std::uint32_t text_id = TRY(r.u32_be());
    const frame::FrameId fid = TRY(frame::FrameId::read(r));
    std::int32_t light_radius = TRY(r.i32_be());
    const std::int32_t light_intensity = TRY(r.i32_be());
    // Unknown bits in both flag words are silently dropped here, unlike the door and critter
    // flags.
    const Flags flags = Flags::from_bits_truncate(TRY(r.u32_be()));
    FlagExts flags_ext = FlagExts::from_bits_truncate(TRY(r.u32_be()));
    std::optional<script::ScriptPId> script;
    // Ids at 0x04000000 or above have no script word in the file, so the kind data follows
    // directly after the extended flags.
    if (id.value() < 0x04000000) script = TRY(read_script_pid(r));

    // The light grid treats a radius above 8 as a broken invariant, and this one comes from a file.
    if (light_radius < 0 || light_radius > kMaxLightRadius) {
        // For example, a radius of 12 becomes 8 and a radius of -3 becomes 0; the warning logs the
        // original value.
        const std::int32_t clamped = std::clamp(light_radius, 0, kMaxLightRadius);
        TLOG_WARN(kLog, "{}: light radius {} is outside 0 to {}, using {}", id, light_radius, kMaxLightRadius, clamped);
        light_radius = clamped;
    }

    ProtoSub sub;
    // The same id decides both whether a script word was read and which body follows, so the two
    // stay consistent.
    switch (id.kind()) {
        // Item data depends on the extended flags, so these are passed in.
        case EntityKind::Item: sub = TRY(read_item(r, flags_ext)); break;
        case EntityKind::Critter: sub = TRY(read_critter(r)); break;
        case EntityKind::Scenery: sub = TRY(read_scenery(r)); break;
        case EntityKind::Wall: sub = TRY(read_wall(r)); break;
        case EntityKind::SqrTile: {
            // The extended-flags word of a square tile is its material.
            const auto material = util::enum_from_u32<Material>(flags_ext.bits());
            if (!material) return std::unexpected(io::Error::invalid_data("invalid sqr tile material"));
            sub = SqrTile{*material};
            // The word held a material, not flags, so it is cleared to keep those bits from being
            // read as extended flags later.
            flags_ext = FlagExts();
            break;
        }
        case EntityKind::Misc: sub = Misc{}; break;
        // Any other kind is rejected before a Proto is built.
        default: return std::unexpected(io::Error::invalid_data("unsupported proto kind"));
    }
    // Name and description stay empty; the record carries text_id, which selects them.
    return ProtoRecord{Proto{id, std::nullopt, std::nullopt, fid, light_radius, light_intensity, flags, flags_ext, script,
                             std::move(sub)},
                       text_id};
}

// Either the extended flag or the item kind is enough; non-items never count as drugs.
bool Proto::can_use() const {
    if (flags_ext.contains(FlagExt::CanUseOn)) return true;
    const Item* item = std::get_if<Item>(&sub);
    return item && item->kind() == ItemKind::Drug;
}

// Scenery is visited a second time on its own sub through the same visitor, so a door reports
// SceneryKind::Door and never a bare scenery kind; items report their own exact kind.
ExactEntityKind Proto::kind() const {
    struct Visitor {
        ExactEntityKind operator()(const Item& i) const { return i.kind(); }
        ExactEntityKind operator()(const Critter&) const { return ExactEntityKind(EntityKind::Critter); }
        ExactEntityKind operator()(const Scenery& s) const { return std::visit(*this, s.sub); }
        ExactEntityKind operator()(const Door&) const { return SceneryKind::Door; }
        ExactEntityKind operator()(const Stairs&) const { return SceneryKind::Stairs; }
        ExactEntityKind operator()(const Elevator&) const { return SceneryKind::Elevator; }
        ExactEntityKind operator()(const Ladder& l) const {
            // The ladder's direction field, not a separate variant, separates the two scenery
            // kinds.
            return l.kind == LadderKind::Down ? SceneryKind::LadderDown : SceneryKind::LadderUp;
        }
        ExactEntityKind operator()(const SceneryMisc&) const { return SceneryKind::Misc; }
        ExactEntityKind operator()(const Wall&) const { return ExactEntityKind(EntityKind::Wall); }
        ExactEntityKind operator()(const SqrTile&) const { return ExactEntityKind(EntityKind::SqrTile); }
        ExactEntityKind operator()(const Misc&) const { return ExactEntityKind(EntityKind::Misc); }
    };
    return std::visit(Visitor{}, sub);
}

}  // namespace tessarin::asset::proto
