/*
 * Checks the asset tables that turn numeric codes from game data into named enumerators and back
 * into names. Codes past the end of a table or in its gaps are rejected. DamageKind's codes are
 * sparse but it indexes maps densely. Flag words have fixed bit values, refuse bits without a
 * name, and print as binary followed by names from the lowest bit. A shared helper checks a list
 * of code and name pairs for any enum type.
 */
#include "asset/entity_kind.hpp"
#include "asset/enums.hpp"
#include "asset/flags.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessarin::asset {
namespace {

using util::enum_from_u32;

// Code -> name at the bounds of each table and past the placeholder rows, where a slip in the
// list would shift every later code.
template <typename E>
void expect_names(std::initializer_list<std::pair<std::uint32_t, std::string_view>> cases) {
    for (const auto& [code, name] : cases) {
        // An ASSERT inside the helper returns from the helper only, so the remaining pairs of that
        // list go unchecked.
        const auto e = enum_from_u32<E>(code);
        ASSERT_TRUE(e.has_value()) << util::EnumTraits<E>::type_name << " " << code;
        EXPECT_EQ(fmt::format("{}", *e), name) << util::EnumTraits<E>::type_name << " " << code;
    }
}

TEST(DataEnums, CodesAndNames) {
    expect_names<EntityKind>({{0, "Item"}, {4, "SqrTile"}, {8, "Head"}, {10, "Knackbook"}});
    expect_names<Stat>({{0, "Strength"}, {13, "Sequence"}, {35, "CurrentHitPoints"}, {37, "CurrentRad"}});
    expect_names<Skill>({{0, "SmallGuns"}, {9, "Lockpick"}, {17, "Outdoorsman"}});
    expect_names<Trait>({{0, "FastMetabolism"}, {15, "Gifted"}});
    expect_names<Perk>({{52, "Mutate"}, {58, "WeaponLongRange"}, {72, "ArmorCharisma"}, {79, "AdrenalineRush"},
                        {106, "WeaponHandling"}, {108, "AlcoholHpBonus1"}, {118, "Jinxed"}});
    expect_names<CritterAnim>({{19, "Running"}, {33, "FireDance"}, {45, "FireSingle"}, {63, "Unknown63"},
                               {64, "CalledShotPic"}});
    // DamageKind's codes run 0 to 6 and then jump to 100000, so the gap between them must stay
    // unnamed.
    expect_names<DamageKind>({{0, "Melee"}, {6, "Explosion"}, {100000, "Radiation"}, {100001, "Poison"}});
    expect_names<ItemKind>({{0, "Armor"}, {6, "Key"}});
    expect_names<SceneryKind>({{3, "LadderDown"}, {4, "LadderUp"}, {5, "Misc"}});
    expect_names<Material>({{0, "Glass"}, {7, "Leather"}});
    expect_names<WeaponKind>({{8, "BigGun"}, {10, "Launcher"}});
    expect_names<AttackKind>({{0, "Stand"}, {8, "FireContinuous"}});
    expect_names<AttackSlot>({{1, "Secondary"}});
    expect_names<BodyKind>({{2, "Robotic"}});
    expect_names<KillKind>({{7, "Rat"}, {15, "Zezod"}, {18, "BigBadBoss"}});
}

TEST(DataEnums, CodesPastTheLastVariantAreNone) {
    EXPECT_EQ(enum_from_u32<EntityKind>(11), std::nullopt);
    EXPECT_EQ(enum_from_u32<Stat>(38), std::nullopt);
    EXPECT_EQ(enum_from_u32<Skill>(18), std::nullopt);
    EXPECT_EQ(enum_from_u32<Skill>(UINT32_MAX), std::nullopt);
    EXPECT_EQ(enum_from_u32<Trait>(16), std::nullopt);
    EXPECT_EQ(enum_from_u32<Perk>(119), std::nullopt);
    EXPECT_EQ(enum_from_u32<CritterAnim>(65), std::nullopt);
    EXPECT_EQ(enum_from_u32<KillKind>(19), std::nullopt);
    // 7 and 99999 fall in the gap and 100002 lies past the end.
    for (std::uint32_t code : {7u, 99999u, 100002u}) EXPECT_EQ(enum_from_u32<DamageKind>(code), std::nullopt);
}

TEST(DataEnums, DamageKindTablesUseTheDenseIndex) {
    // Radiation, code 100000, gets dense index 7, right after the seven kinds 0 to 6, and Poison
    // gets 8.
    EXPECT_EQ(util::enum_index(DamageKind::Radiation), 7u);
    EXPECT_EQ(util::enum_index(DamageKind::Poison), 8u);
    util::EnumMap<DamageKind, int> resist;
    EXPECT_EQ(resist.size(), 9u);
    resist[DamageKind::Poison] = 40;
    // A map over DamageKind has nine slots, and Poison's value sits in slot 8.
    EXPECT_EQ(resist.values()[8], 40);
}

TEST(DataFlags, BitsTheEngineTests) {
    EXPECT_EQ(static_cast<std::uint32_t>(Flag::Flat), 0x8u);
    EXPECT_EQ(static_cast<std::uint32_t>(Flag::MultiHex), 0x800u);
    EXPECT_EQ(static_cast<std::uint32_t>(Flag::LightThru), 0x20000000u);
    EXPECT_EQ(static_cast<std::uint32_t>(Flag::ShootThru), 0x80000000u);
    EXPECT_EQ(static_cast<std::uint32_t>(FlagExt::WallEastOrWest), 0x8000000u);
    EXPECT_EQ(static_cast<std::uint32_t>(FlagExt::WallWestCorner), 0x80000000u);
    EXPECT_EQ(static_cast<std::uint32_t>(CritterFlag::NoKnock), 0x4000u);
    EXPECT_EQ(static_cast<std::uint32_t>(ContainerFlag::MagicHandsGround), 0x8u);
    EXPECT_EQ(fmt::format("{} {} {}", Flag::Unk2, Flag::Unk40, FlagExt::CanTalkToMaybe), "Unk2 Unk40 CanTalkToMaybe");
}

TEST(DataFlags, WordsOutsideTheNamedBitsAreRejected) {
    // Every bit of the Flags word has a name, so the all-ones word is accepted unchanged.
    EXPECT_EQ(Flags::from_bits(0xFFFFFFFF)->bits(), 0xFFFFFFFFu);
    EXPECT_EQ(CritterFlags::from_bits(0x7FE2)->bits(), 0x7FE2u);
    for (std::uint32_t stray : {0x1u, 0x4u, 0x8u, 0x10u, 0x8000u}) {
        // 0x7FE2 is accepted, but adding any one of these bits gives nullopt, since from_bits
        // refuses any word with an unnamed bit.
        EXPECT_EQ(CritterFlags::from_bits(0x2 | stray), std::nullopt) << stray;
    }
    EXPECT_EQ(DoorFlags::from_bits(0x2), std::nullopt);
    EXPECT_EQ(ContainerFlags::from_bits(0x2), std::nullopt);
}

TEST(DataFlags, DebugFormListsNamesFromTheLowestBit) {
    DoorFlags door;
    door.insert(DoorFlag::Jammed);
    door.insert(DoorFlag::Open);
    // The binary has 27 digits, so the two set bits are 0 and 26. Open, the lower one, is listed
    // first, and leading zeros are left out.
    EXPECT_EQ(fmt::format("{}", door), "DoorFlag(0b" + std::string("1") + std::string(25, '0') + "1, Open | Jammed)");
    EXPECT_EQ(fmt::format("{}", Flags{Flag::ShootThru, Flag::TurnedOff}),
              "Flag(0b1" + std::string(30, '0') + "1, TurnedOff | ShootThru)");
    // An empty set prints as 0b0 with no name list.
    EXPECT_EQ(fmt::format("{}", ContainerFlags{}), "ContainerFlag(0b0)");
}

}  // namespace
}  // namespace tessarin::asset
