#pragma once

// Prototypes: the record every world object is made from (art, light, flags, script and the data
// of its kind), and the reader of PRO files.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "asset/entity_kind.hpp"
#include "asset/enum_list.hpp"
#include "asset/enums.hpp"
#include "asset/flags.hpp"
#include "asset/frame/id.hpp"
#include "asset/map/exit.hpp"
#include "asset/script/id.hpp"
#include "asset/proto/id.hpp"
#include "asset/proto/item.hpp"
#include "io/byte_reader.hpp"
#include "io/error.hpp"
#include "util/enum_table.hpp"
#include "util/ref_cell.hpp"

#define TESSARIN_LADDER_KINDS(X) X(Up) X(Down)
TESSARIN_ENUM(LadderKind, std::uint8_t, TESSARIN_LADDER_KINDS)

namespace tessarin::asset::proto {

struct Critter {
    CritterFlags flags;
    util::EnumMap<Stat, std::int32_t> base_stats;   // the file holds 0 to 34; 35 to 37 start at 0
    util::EnumMap<Stat, std::int32_t> bonus_stats;
    util::EnumMap<Skill, std::int32_t> skills;
    BodyKind body_kind = BodyKind::Biped;
    std::int32_t experience = 0;
    KillKind kill_kind = KillKind::Man;
    DamageKind damage_kind = DamageKind::Melee;
    std::optional<frame::FrameId> head_fid;
    std::int32_t ai_packet = 0;
    std::int32_t team_id = 0;

    bool operator==(const Critter&) const = default;
};

struct Door {
    DoorFlags flags;
    std::int32_t key_id = 0;

    bool operator==(const Door&) const = default;
};

struct Stairs {
    std::optional<map::MapExit> exit;

    bool operator==(const Stairs&) const = default;
};

struct Elevator {
    std::uint32_t kind = 0;
    std::uint32_t level = 0;

    bool operator==(const Elevator&) const = default;
};

struct Ladder {
    LadderKind kind = LadderKind::Up;
    std::optional<map::MapExit> exit;  // always to a place of the current map

    bool operator==(const Ladder&) const = default;
};

struct SceneryMisc {
    bool operator==(const SceneryMisc&) const = default;
};

using ScenerySub = std::variant<Door, Stairs, Elevator, Ladder, SceneryMisc>;

struct Scenery {
    Material material = Material::Glass;
    std::uint8_t sound_id = 0;
    ScenerySub sub;

    bool operator==(const Scenery&) const = default;
};

struct Wall {
    Material material = Material::Glass;
    bool operator==(const Wall&) const = default;
};

struct SqrTile {
    Material material = Material::Glass;
    bool operator==(const SqrTile&) const = default;
};

struct Misc {
    bool operator==(const Misc&) const = default;
};

// Always the variant of the EntityKind of the prototype's id.
using ProtoSub = std::variant<Item, Critter, Scenery, Wall, SqrTile, Misc>;

struct Proto {
    ProtoId id;
    std::optional<std::string> name;         // byte string
    std::optional<std::string> description;  // byte string
    frame::FrameId fid;
    std::int32_t light_radius;  // 0 to 8
    std::int32_t light_intensity;
    Flags flags;
    FlagExts flags_ext;
    // The script the prototype names. Only items, critters, scenery and walls have one.
    std::optional<script::ScriptPId> script;
    ProtoSub sub;

    // True with CanUseOn in the extended flags, and for drugs.
    bool can_use() const;
    ExactEntityKind kind() const;

    bool operator==(const Proto&) const = default;
};

// The one owner type of a prototype: the prototype cache and every object made from it hold the
// same cell; the rules write critter stats through it.
using SharedProto = util::Shared<Proto>;

// A PRO file as stored: the prototype without its texts, and the message id that selects them
// (the name is message text_id, the description text_id + 1).
struct ProtoRecord {
    Proto proto;
    std::uint32_t text_id;
};

// Reads exactly the bytes the prototype's kind has and ignores the rest. Every field is checked
// as it is read; the first failure is the error ("malformed PID: ", "unsupported proto kind",
// "invalid critter proto flags: ", ...), and a short file is an unexpected end of file. A light
// radius outside 0 to 8 is clamped into that range with a warning. A critter record whose input
// ends right after its kill type (a 412-byte file) reads with the damage type Melee (code 0).
io::Result<ProtoRecord> read_proto(io::ByteReader& r);

io::Result<Critter> read_critter(io::ByteReader& r);
io::Result<Scenery> read_scenery(io::ByteReader& r);
io::Result<Wall> read_wall(io::ByteReader& r);

}  // namespace tessarin::asset::proto
