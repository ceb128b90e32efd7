/*
 * Tests how read_proto decodes item records: the fields every item shares, then one layout per
 * item kind chosen by the item kind field. Cases start from a valid ProWriter image of a kind and
 * change one field before reading. The tests check which values are rejected and with what
 * message, how stored codes map to enums, how drug stats and amounts become a list of effects, and
 * how the kinds without special rules read.
 */
#include "asset/proto/item.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "asset/proto/proto.hpp"
#include "support/pro_writer.hpp"

namespace tessarin::asset::proto {
namespace {

using test::ProWriter;

// Keeps only the proto and drops the rest of the record, such as its text_id.
io::Result<Proto> read(const ProWriter& w) {
    const auto bytes = w.build();
    io::ByteReader r(bytes);
    auto rec = read_proto(r);
    if (!rec) return std::unexpected(rec.error());
    return std::move(rec->proto);
}

// On a failed read the failure is recorded and a default T is returned, so the caller's comparison
// still runs.
template <typename T>
T sub_of(const ProWriter& w) {
    auto p = read(w);
    EXPECT_TRUE(p) << p.error().message;
    return p ? std::get<T>(std::get<Item>(p->sub).sub) : T{};
}

// Each change breaks exactly one check, so the message names that check. Values next to valid ones
// in other tests mark the ranges: material 8 against 3, perk 119 against 118, container flags 0x2
// against 0x9, and damage kind 7 against the special code 100000.
TEST(ReadItem, InvalidValues) {
    struct Case {
        ItemKind kind;
        std::function<void(ProWriter::ItemPart&, std::uint32_t& flags_ext)> change;
        std::string error;
    };
    // For drugs, stats[0] of -2 marks a random effect on stats[1]. drug_amounts[1] holds the first
    // delayed stage, and its first two values are that effect's range. {5, 4} is an empty range
    // and is rejected.
    const Case cases[] = {
        {ItemKind::Key, [](auto& i, auto&) { i.kind = 7; }, "invalid item kind"},
        {ItemKind::Key, [](auto& i, auto&) { i.material = 8; }, "invalid item material"},
        {ItemKind::Key, [](auto& i, auto&) { i.weight = -1; }, "invalid item weight"},
        {ItemKind::Key, [](auto& i, auto&) { i.inventory_fid = 0x0B000000; }, "malformed FID: b000000"},
        {ItemKind::Armor, [](auto& i, auto&) { i.armor_perk = 119; }, "invalid armor perk"},
        {ItemKind::Armor, [](auto& i, auto&) { i.female_fid = 0xFFFFFFFF; }, "malformed FID: ffffffff"},
        {ItemKind::Container, [](auto& i, auto&) { i.container_flags = 0x2; }, "invalid container flags"},
        {ItemKind::Drug, [](auto& i, auto&) { i.drug_stats = {1, 38, -1}; }, "invalid drug stat"},
        {ItemKind::Drug, [](auto& i, auto&) { i.drug_stats = {-2, 38, -1}; }, "invalid drug stat"},
        {ItemKind::Drug, [](auto& i, auto&) { i.drug_stats = {-2, -2, -1}; }, "invalid drug random effect stat"},
        {ItemKind::Drug,
         [](auto& i, auto&) {
             i.drug_stats = {-2, 4, -1};
             i.drug_amounts[1] = {5, 4, 0};
         },
         "invalid drug random effect range"},
        {ItemKind::Drug, [](auto& i, auto&) { i.addiction_perk = 119; }, "invalid drug addiction perk"},
        {ItemKind::Weapon, [](auto&, auto& ext) { ext = 0x99; }, "invalid weapon primary attack kind"},
        {ItemKind::Weapon, [](auto&, auto& ext) { ext = 0x91; }, "invalid weapon secondary attack kind"},
        {ItemKind::Weapon, [](auto& i, auto&) { i.anim = 11; }, "invalid weapon animation code"},
        {ItemKind::Weapon,
         [](auto& i, auto&) {
             i.min_damage = 5;
             i.max_damage = 4;
         },
         "invalid weapon damage range"},
        {ItemKind::Weapon, [](auto& i, auto&) { i.damage_kind = 7; }, "invalid weapon damage kind"},
        {ItemKind::Weapon, [](auto& i, auto&) { i.projectile_pid = 0x0B000000; }, "malformed PID: b000000"},
        {ItemKind::Weapon, [](auto& i, auto&) { i.weapon_perk = 119; }, "invalid weapon perk"},
        {ItemKind::Weapon, [](auto& i, auto&) { i.max_ammo = -5; }, "invalid weapon max ammo count"},
        {ItemKind::Ammo, [](auto& i, auto&) { i.ammo_max = -1; }, "invalid ammo max ammo count"},
        {ItemKind::Misc, [](auto& i, auto&) { i.misc_ammo_pid = 0x0C000000; }, "malformed PID: c000000"},
    };
    // A fresh writer for each case, so changes do not carry over between cases.
    for (const Case& c : cases) {
        ProWriter w = ProWriter::of_item(c.kind);
        c.change(w.item, w.flags_ext);
        auto p = read(w);
        ASSERT_FALSE(p) << c.error;
        EXPECT_EQ(p.error(), io::Error::invalid_data(c.error));
    }
}

// Material 3 reads as Wood, and perk 118 as Jinxed.
TEST(ReadItem, CommonFieldsAndArmor) {
    ProWriter w = ProWriter::of_item(ItemKind::Armor);
    w.item.material = 3;
    w.item.size = -2;
    w.item.weight = 35;
    w.item.price = 1200;
    w.item.inventory_fid = 0x07000010;
    w.item.sound_id = 0x41;
    w.item.armor_class = 20;
    w.item.resistance = {10, 20, 30, 40, 50, 60, 70};
    w.item.threshold = {1, 2, 3, 4, 5, 6, 7};
    w.item.armor_perk = 118;
    w.item.male_fid = 0x0100A123;
    w.item.female_fid = 0x01000456;
    const Proto p = *read(w);
    const Item& item = std::get<Item>(p.sub);
    EXPECT_EQ(item.material, Material::Wood);
    EXPECT_EQ(item.size, -2);
    EXPECT_EQ(item.weight, 35u);
    EXPECT_EQ(item.price, 1200);
    EXPECT_EQ(item.inventory_fid->value(), 0x07000010u);
    EXPECT_EQ(item.sound_id, 0x41);
    EXPECT_EQ(item.kind(), ItemKind::Armor);
    const Armor& a = std::get<Armor>(item.sub);
    EXPECT_EQ(a.armor_class, 20);
    // Seven stored resistances fill Melee through Explosion, so Radiation and Poison stay 0. The
    // sixth threshold lands on Emp.
    EXPECT_EQ(a.damage_resistance[DamageKind::Melee], 10);
    EXPECT_EQ(a.damage_resistance[DamageKind::Explosion], 70);
    EXPECT_EQ(a.damage_resistance[DamageKind::Radiation], 0);
    EXPECT_EQ(a.damage_resistance[DamageKind::Poison], 0);
    EXPECT_EQ(a.damage_threshold[DamageKind::Emp], 6);
    EXPECT_EQ(a.perk, Perk::Jinxed);
    // Only part of each stored FID is kept: 0x0100A123 becomes 0x123.
    EXPECT_EQ(a.male_fidx, 0x123);
    EXPECT_EQ(a.female_fidx, 0x456);
}

TEST(ReadItem, WeaponAttackKindsComeFromTheExtendedFlags) {
    ProWriter w = ProWriter::of_item(ItemKind::Weapon);
    // 0x286 holds the two-handed bit (0x200), primary kind 6 and secondary kind 8. Only the
    // two-handed bit stays in the proto's flags.
    w.flags_ext = 0x00000286;
    w.item.anim = 7;
    w.item.min_damage = 3;
    w.item.max_damage = 3;
    // This special code reads as Radiation. Equal minimum and maximum damage is a valid range.
    w.item.damage_kind = 100000;
    w.item.max_ranges = {30, 2};
    w.item.weapon_perk = -1;
    w.item.ammo_pid = 0x00000021;
    w.item.max_ammo = 12;
    w.item.weapon_sound_id = 9;
    const Proto p = *read(w);
    EXPECT_EQ(p.flags_ext, FlagExts(FlagExt::TwoHanded));
    const Weapon wp = std::get<Weapon>(std::get<Item>(p.sub).sub);
    EXPECT_EQ(wp.attack_kinds[AttackSlot::Primary], AttackKind::FireSingle);
    EXPECT_EQ(wp.attack_kinds[AttackSlot::Secondary], AttackKind::FireContinuous);
    EXPECT_EQ(wp.kind, WeaponKind::Rifle);
    EXPECT_EQ(wp.damage, (RangeInclusive{3, 3}));
    EXPECT_EQ(wp.damage_kind, DamageKind::Radiation);
    EXPECT_EQ(wp.max_ranges[AttackSlot::Primary], 30);
    // A perk of -1 reads as no perk.
    EXPECT_EQ(wp.perk, std::nullopt);
    EXPECT_EQ(wp.projectile_pid, std::nullopt);
    EXPECT_EQ(wp.ammo_proto_id->value(), 0x21u);
    EXPECT_EQ(wp.max_ammo_count, 12u);
    EXPECT_EQ(wp.sound_id, 9);
}

TEST(ReadItem, DrugEffects) {
    using Fixed = DrugModifier::Fixed;
    using Random = DrugModifier::Random;
    // stats names three stats. amounts is indexed by stage (immediate, first delay, second delay)
    // and then by stat. Stages 1 and 2 take their times from drug_delays.
    struct Case {
        std::array<std::int32_t, 3> stats;
        std::array<std::array<std::int32_t, 3>, 3> amounts;
        std::vector<DrugEffect> effects;
    };
    // In the first case, a zero amount gives no effect and stat -1 is skipped along with its
    // amount of 7. Effects are listed stat by stat: Agility at 0 and 120, then Charisma at 60. In
    // the second case, stage 1's {0, 0} range gives no effect.
    const Case cases[] = {
        {{5, 3, -1},
         {{{2, 0, 7}, {0, 4, 0}, {1, 0, 0}}},
         {{0, Stat::Agility, {Fixed{2}}}, {120, Stat::Agility, {Fixed{1}}}, {60, Stat::Charisma, {Fixed{4}}}}},
        {{-2, 7, -1}, {{{1, 3, 0}, {0, 0, 0}, {2, 2, 0}}}, {{0, Stat::HitPoints, {Random{1, 3}}}, {120, Stat::HitPoints, {Random{2, 2}}}}},
        // The random effect is on stat 1; stat 2 still gives fixed effects.
        {{-2, 1, 2}, {{{-3, 3, 9}, {0, 0, 0}, {0, 0, 0}}}, {{0, Stat::Perception, {Random{-3, 3}}}, {0, Stat::Endurance, {Fixed{9}}}}},
        // A negative stat 1 adds no random effect and checks no range.
        {{-2, -1, -1}, {{{9, 1, 0}, {0, 0, 0}, {0, 0, 0}}}, {}},
    };
    for (const Case& c : cases) {
        ProWriter w = ProWriter::of_item(ItemKind::Drug);
        w.item.drug_stats = c.stats;
        w.item.drug_amounts = c.amounts;
        w.item.drug_delays = {60, 120};
        EXPECT_EQ(sub_of<Drug>(w).effects, c.effects) << c.stats[0] << "," << c.stats[1];
    }
    ProWriter w = ProWriter::of_item(ItemKind::Drug);
    w.item.addiction_chance = 30;
    w.item.addiction_perk = 53;
    w.item.addiction_delay = 4320;
    // Perk code 53 reads as SubstanceReliance1.
    EXPECT_EQ(sub_of<Drug>(w).addiction, (DrugAddiction{30, Perk::SubstanceReliance1, 4320}));
}

// Each kind here has a simple layout of one to four fields.
TEST(ReadItem, OtherKinds) {
    ProWriter misc = ProWriter::of_item(ItemKind::Misc);
    misc.item.misc_max_ammo = -5;  // clamped, unlike weapons and ammunition
    // The ammo kind word is kept as stored, even 0xFFFFFFFF.
    misc.item.misc_ammo_kind = 0xFFFFFFFF;
    EXPECT_EQ(sub_of<MiscItem>(misc), (MiscItem{std::nullopt, 0xFFFFFFFF, 0}));

    ProWriter key = ProWriter::of_item(ItemKind::Key);
    // Key IDs may be negative.
    key.item.key_id = -7;
    EXPECT_EQ(sub_of<Key>(key).id, -7);

    ProWriter container = ProWriter::of_item(ItemKind::Container);
    container.item.capacity = 50;
    // 0x9 sets bits 0 and 3, read as CannotPickUp and MagicHandsGround.
    container.item.container_flags = 0x9;
    EXPECT_EQ(sub_of<Container>(container), (Container{50, ContainerFlags({ContainerFlag::CannotPickUp, ContainerFlag::MagicHandsGround})}));

    ProWriter ammo = ProWriter::of_item(ItemKind::Ammo);
    ammo.item.ammo_caliber = 4;
    ammo.item.ammo_max = 20;
    ammo.item.ammo_modifiers = {-10, 25, 2, 3};
    // The four ammo modifiers follow the caliber and the max count in stored order.
    EXPECT_EQ(sub_of<Ammo>(ammo), (Ammo{4, 20, -10, 25, 2, 3}));
}

}  // namespace
}  // namespace tessarin::asset::proto
