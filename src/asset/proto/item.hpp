#pragma once

// The item part of item prototypes: the fields every item has and one record per item kind.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "asset/enums.hpp"
#include "asset/flags.hpp"
#include "asset/frame/id.hpp"
#include "asset/proto/id.hpp"
#include "io/byte_reader.hpp"
#include "io/error.hpp"
#include "util/enum_table.hpp"

namespace tessarin::asset::proto {

struct Armor {
    std::int32_t armor_class = 0;
    util::EnumMap<DamageKind, std::int32_t> damage_resistance;  // Radiation and Poison stay 0
    util::EnumMap<DamageKind, std::int32_t> damage_threshold;
    std::optional<Perk> perk;
    std::uint16_t male_fidx = 0;    // art-list index of the male armour frame id
    std::uint16_t female_fidx = 0;

    bool operator==(const Armor&) const = default;
};

struct Container {
    std::int32_t capacity = 0;
    ContainerFlags flags;

    bool operator==(const Container&) const = default;
};

struct DrugModifier {
    struct Fixed {
        std::int32_t amount;
        bool operator==(const Fixed&) const = default;
    };
    // An inclusive range, low never above high.
    struct Random {
        std::int32_t low;
        std::int32_t high;
        bool operator==(const Random&) const = default;
    };
    std::variant<Fixed, Random> value;

    bool operator==(const DrugModifier&) const = default;
};

struct DrugEffect {
    std::uint32_t delay = 0;
    Stat stat = Stat::Strength;
    DrugModifier modifier;

    bool operator==(const DrugEffect&) const = default;
};

struct DrugAddiction {
    std::uint32_t chance = 0;
    std::optional<Perk> perk;
    std::uint32_t delay = 0;

    bool operator==(const DrugAddiction&) const = default;
};

struct Drug {
    std::vector<DrugEffect> effects;  // stat by stat, each in group order
    DrugAddiction addiction;

    bool operator==(const Drug&) const = default;
};

struct RangeInclusive {
    std::int32_t start = 0;
    std::int32_t end = 0;

    bool operator==(const RangeInclusive&) const = default;
};

struct Weapon {
    util::EnumMap<AttackSlot, AttackKind> attack_kinds;  // from the prototype's extended flags
    WeaponKind kind = WeaponKind::Unarmed;                // the animation kind
    RangeInclusive damage;                                // start never above end
    DamageKind damage_kind = DamageKind::Melee;
    util::EnumMap<AttackSlot, std::int32_t> max_ranges;
    std::optional<ProtoId> projectile_pid;
    std::int32_t min_strength = 0;
    util::EnumMap<AttackSlot, std::int32_t> ap_costs;
    std::int32_t crit_failure_table = 0;
    std::optional<Perk> perk;
    std::int32_t burst_bullet_count = 0;
    std::uint32_t caliber = 0;
    std::optional<ProtoId> ammo_proto_id;
    std::uint32_t max_ammo_count = 0;
    std::uint8_t sound_id = 0;

    bool operator==(const Weapon&) const = default;
};

struct Ammo {
    std::uint32_t caliber = 0;
    std::uint32_t max_ammo_count = 0;
    std::int32_t ac_modifier = 0;
    std::int32_t dr_modifier = 0;
    std::int32_t damage_mult = 0;
    std::int32_t damage_div = 0;

    bool operator==(const Ammo&) const = default;
};

struct MiscItem {
    std::optional<ProtoId> ammo_proto_id;
    std::uint32_t ammo_kind = 0;
    std::uint32_t max_ammo_count = 0;

    bool operator==(const MiscItem&) const = default;
};

struct Key {
    std::int32_t id = 0;

    bool operator==(const Key&) const = default;
};

// In ItemKind order.
using ItemSub = std::variant<Armor, Container, Drug, Weapon, Ammo, MiscItem, Key>;

struct Item {
    Material material = Material::Glass;
    std::int32_t size = 0;
    std::uint32_t weight = 0;
    std::int32_t price = 0;
    std::optional<frame::FrameId> inventory_fid;
    std::uint8_t sound_id = 0;
    ItemSub sub;

    ItemKind kind() const { return static_cast<ItemKind>(sub.index()); }

    bool operator==(const Item&) const = default;
};

// The item part that follows the common header. A weapon takes its two attack kinds from the
// low byte of `flags_ext` and clears that byte.
io::Result<Item> read_item(io::ByteReader& r, FlagExts& flags_ext);

// A perk word: negative is none, a Perk code that perk; a larger word fails with `error`.
io::Result<std::optional<Perk>> read_perk_opt(io::ByteReader& r, std::string_view error);

// A drug's stat word: negative is none, 0 to 37 that stat; larger fails with "invalid drug stat".
io::Result<std::optional<Stat>> read_drug_stat(std::int32_t word);

}  // namespace tessarin::asset::proto
