/*
 * Reads the item part of a prototype from the big-endian stream: the common item fields, then one
 * sub-record chosen by the item kind read first. Each reader takes its fields in file order and
 * rejects values that later code could not use, such as an unknown enum code or an inverted damage
 * range. Drugs are reshaped: the file's three stats and three groups of amounts become a flat list
 * of effects, each with its delay. Weapons also take their attack kinds from the prototype's
 * extended flags and clear them there.
 */
#include "asset/proto/item.hpp"

#include <array>

#include "asset/proto/read_util.hpp"

namespace tessarin::asset::proto {
namespace {

// The seven damage kinds a file stores, in code order.
constexpr std::array kStoredDamageKinds = {DamageKind::Melee, DamageKind::Laser,    DamageKind::Fire,     DamageKind::Plasma,
                                           DamageKind::Electric, DamageKind::Emp, DamageKind::Explosion};

io::Result<Armor> read_armor(io::ByteReader& r) {
    Armor a;
    a.armor_class = TRY(r.i32_be());
    for (DamageKind k : kStoredDamageKinds) a.damage_resistance[k] = TRY(r.i32_be());
    for (DamageKind k : kStoredDamageKinds) a.damage_threshold[k] = TRY(r.i32_be());
    a.perk = TRY(read_perk_opt(r, "invalid armor perk"));
    // Only the art index of each frame id is kept.
    a.male_fidx = TRY(frame::FrameId::read(r)).idx();
    a.female_fidx = TRY(frame::FrameId::read(r)).idx();
    return a;
}

io::Result<Container> read_container(io::ByteReader& r) {
    Container c;
    c.capacity = TRY(r.i32_be());
    // Flag bits that ContainerFlags does not know make from_bits give none, which is rejected.
    const auto flags = ContainerFlags::from_bits(TRY(r.u32_be()));
    if (!flags) return std::unexpected(io::Error::invalid_data("invalid container flags"));
    c.flags = *flags;
    return c;
}

io::Result<Drug> read_drug(io::ByteReader& r) {
    std::array<std::int32_t, 3> stats{};
    std::array<std::array<std::int32_t, 3>, 3> amounts{};  // [group][stat]
    std::array<std::uint32_t, 3> delays{};
    for (auto& s : stats) s = TRY(r.i32_be());
    // After the three stat words come three groups of three amounts. The first group has no delay
    // in the file and keeps 0; each of the other two is preceded by its delay.
    for (std::size_t g = 0; g < 3; ++g) {
        if (g > 0) delays[g] = TRY(r.u32_be());
        for (auto& a : amounts[g]) a = TRY(r.i32_be());
    }
    Drug d;
    // The addiction fields follow the last group.
    d.addiction.chance = TRY(r.u32_be());
    d.addiction.perk = TRY(read_perk_opt(r, "invalid drug addiction perk"));
    d.addiction.delay = TRY(r.u32_be());

    constexpr std::int32_t kRandomEffect = -2;
    std::size_t first_fixed = 0;
    // A first stat word of -2 marks a random effect on the second stat. Each group's first two
    // amounts are its range, so amounts 2 and 5 give Random{2, 5}. Stats 0 and 1 are then used up,
    // so the fixed pass starts at 2.
    if (stats[0] == kRandomEffect) {
        // A random effect on stat 1, its range from the first two amounts of each group.
        if (stats[1] == kRandomEffect) return std::unexpected(io::Error::invalid_data("invalid drug random effect stat"));
        // A negative second stat gives no stat and so no random effects, but stats 0 and 1 are
        // still skipped.
        if (const auto stat = TRY(read_drug_stat(stats[1]))) {
            for (std::size_t g = 0; g < 3; ++g) {
                const std::int32_t low = amounts[g][0], high = amounts[g][1];
                if (low > high) return std::unexpected(io::Error::invalid_data("invalid drug random effect range"));
                // A group with both amounts 0 adds no effect.
                if (low == 0 && high == 0) continue;
                d.effects.push_back({delays[g], *stat, {DrugModifier::Random{low, high}}});
            }
        }
        first_fixed = 2;
    }
    // Each remaining stat with a code gives one Fixed effect per group with a non-zero amount. For
    // example, amounts 0, 3 and -1 give two effects, with delays[1] and delays[2].
    for (std::size_t i = first_fixed; i < 3; ++i) {
        const auto stat = TRY(read_drug_stat(stats[i]));
        if (!stat) continue;
        for (std::size_t g = 0; g < 3; ++g) {
            if (amounts[g][i] != 0) d.effects.push_back({delays[g], *stat, {DrugModifier::Fixed{amounts[g][i]}}});
        }
    }
    return d;
}

io::Result<Weapon> read_weapon(io::ByteReader& r, FlagExts& flags_ext) {
    Weapon w;
    const std::uint32_t ext = flags_ext.bits();
    // Bits 0-3 of the extended flags hold the primary attack kind and bits 4-7 the secondary, so
    // 0x21 gives codes 1 and 2.
    const auto primary = util::enum_from_u32<AttackKind>(ext & 0xF);
    if (!primary) return std::unexpected(io::Error::invalid_data("invalid weapon primary attack kind"));
    const auto secondary = util::enum_from_u32<AttackKind>((ext >> 4) & 0xF);
    if (!secondary) return std::unexpected(io::Error::invalid_data("invalid weapon secondary attack kind"));
    w.attack_kinds[AttackSlot::Primary] = *primary;
    w.attack_kinds[AttackSlot::Secondary] = *secondary;
    // This writes back through the reference: the caller's flag set loses the low byte once the
    // attack kinds are taken from it.
    flags_ext = FlagExts::from_bits_truncate(ext & ~0xFFu);

    w.kind = TRY(read_enum<WeaponKind>(r, "invalid weapon animation code"));
    w.damage.start = TRY(r.i32_be());
    w.damage.end = TRY(r.i32_be());
    // A later random roll over the range would stop the program.
    if (w.damage.start > w.damage.end) return std::unexpected(io::Error::invalid_data("invalid weapon damage range"));
    w.damage_kind = TRY(read_enum<DamageKind>(r, "invalid weapon damage kind"));
    w.max_ranges[AttackSlot::Primary] = TRY(r.i32_be());
    w.max_ranges[AttackSlot::Secondary] = TRY(r.i32_be());
    w.projectile_pid = TRY(ProtoId::read_opt(r));
    w.min_strength = TRY(r.i32_be());
    w.ap_costs[AttackSlot::Primary] = TRY(r.i32_be());
    w.ap_costs[AttackSlot::Secondary] = TRY(r.i32_be());
    w.crit_failure_table = TRY(r.i32_be());
    w.perk = TRY(read_perk_opt(r, "invalid weapon perk"));
    w.burst_bullet_count = TRY(r.i32_be());
    w.caliber = TRY(r.u32_be());
    w.ammo_proto_id = TRY(ProtoId::read_opt(r));
    w.max_ammo_count = TRY(read_non_negative(r, "invalid weapon max ammo count"));
    w.sound_id = TRY(r.u8());
    return w;
}

io::Result<Ammo> read_ammo(io::ByteReader& r) {
    Ammo a;
    a.caliber = TRY(r.u32_be());
    a.max_ammo_count = TRY(read_non_negative(r, "invalid ammo max ammo count"));
    a.ac_modifier = TRY(r.i32_be());
    a.dr_modifier = TRY(r.i32_be());
    a.damage_mult = TRY(r.i32_be());
    a.damage_div = TRY(r.i32_be());
    return a;
}

io::Result<MiscItem> read_misc_item(io::ByteReader& r) {
    MiscItem m;
    m.ammo_proto_id = TRY(ProtoId::read_opt(r));
    m.ammo_kind = TRY(r.u32_be());
    // A negative count becomes 0 here, so -5 is stored as 0, where weapons and ammo go through
    // read_non_negative.
    m.max_ammo_count = static_cast<std::uint32_t>(std::max(TRY(r.i32_be()), 0));
    return m;
}

}  // namespace

io::Result<std::optional<Perk>> read_perk_opt(io::ByteReader& r, std::string_view error) {
    return optional_code<Perk>(TRY(r.i32_be()), error);
}

io::Result<std::optional<Stat>> read_drug_stat(std::int32_t word) { return optional_code<Stat>(word, "invalid drug stat"); }

io::Result<Item> read_item(io::ByteReader& r, FlagExts& flags_ext) {
    // The kind is not stored as a field: it picks the variant alternative, and `Item::kind` reads
    // it back from the variant's index.
    const ItemKind kind = TRY(read_enum<ItemKind>(r, "invalid item kind"));
    Item item;
    item.material = TRY(read_enum<Material>(r, "invalid item material"));
    item.size = TRY(r.i32_be());
    item.weight = TRY(read_non_negative(r, "invalid item weight"));
    item.price = TRY(r.i32_be());
    item.inventory_fid = TRY(frame::FrameId::read_opt(r));
    item.sound_id = TRY(r.u8());
    // The sub-record's bytes follow the common fields, and each case fills the alternative that
    // matches the kind.
    switch (kind) {
        case ItemKind::Armor: item.sub = TRY(read_armor(r)); break;
        case ItemKind::Container: item.sub = TRY(read_container(r)); break;
        case ItemKind::Drug: item.sub = TRY(read_drug(r)); break;
        case ItemKind::Weapon: item.sub = TRY(read_weapon(r, flags_ext)); break;
        case ItemKind::Ammo: item.sub = TRY(read_ammo(r)); break;
        case ItemKind::Misc: item.sub = TRY(read_misc_item(r)); break;
        // A key's sub-record is a single signed word.
        case ItemKind::Key: item.sub = Key{TRY(r.i32_be())}; break;
    }
    return item;
}

}  // namespace tessarin::asset::proto
