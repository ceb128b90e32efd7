#pragma once

// The flag words of prototypes and objects as typed sets over a 32-bit word. `Flag` and `FlagExt`
// name all 32 bits, so any word converts (from_bits_truncate keeps it whole); the readers of the
// other sets reject words with bits outside the names (from_bits). The debug form prints the type
// name, the word in base 2 and the set names: "DoorFlag(0b1, Open)".

#include <cstdint>

#include "asset/enum_list.hpp"
#include "util/flag_set.hpp"

// Flags word of prototypes and objects.
#define TESSARIN_FLAGS(X)                                                                           \
    X(TurnedOff, 0x1) X(Unk2, 0x2) X(WalkThru, 0x4) X(Flat, 0x8) X(NoBlock, 0x10) X(Lighting, 0x20)  \
    X(Unk40, 0x40) X(Unk80, 0x80) X(Unk100, 0x100) X(Unk200, 0x200) X(Temp, 0x400)                   \
    X(MultiHex, 0x800) X(NoHighlight, 0x1000) X(Used, 0x2000) X(TransRed, 0x4000)                    \
    X(TransNone, 0x8000) X(TransWall, 0x10000) X(TransGlass, 0x20000) X(TransSteam, 0x40000)          \
    X(TransEnergy, 0x80000) X(Unk100000, 0x100000) X(Unk200000, 0x200000) X(Unk400000, 0x400000)      \
    X(Unk800000, 0x800000) X(LeftHand, 0x1000000) X(RightHand, 0x2000000) X(Worn, 0x4000000)          \
    X(HiddenItem, 0x8000000) X(WallTransEnd, 0x10000000) X(LightThru, 0x20000000)                    \
    X(Seen, 0x40000000) X(ShootThru, 0x80000000)
TESSARIN_CODED_ENUM(Flag, std::uint32_t, TESSARIN_FLAGS)

// Extended flags word of prototypes (a weapon keeps its two attack kinds in the low nibbles).
#define TESSARIN_FLAG_EXTS(X)                                                                       \
    X(Prone, 0x1) X(Unk2, 0x2) X(Unk4, 0x4) X(Unk8, 0x8) X(Unk10, 0x10) X(Unk20, 0x20)               \
    X(CanTalkToMaybe, 0x40) X(Unk80, 0x80) X(BigGun, 0x100) X(TwoHanded, 0x200) X(Unk400, 0x400)     \
    X(CanUse, 0x800) X(CanUseOn, 0x1000) X(CanLook, 0x2000) X(CanTalk, 0x4000) X(CanPickup, 0x8000)  \
    X(Unk10000, 0x10000) X(Unk20000, 0x20000) X(Unk40000, 0x40000) X(Unk80000, 0x80000)              \
    X(Unk100000, 0x100000) X(Unk200000, 0x200000) X(Unk400000, 0x400000) X(Unk800000, 0x800000)      \
    X(Unk1000000, 0x1000000) X(Unk2000000, 0x2000000) X(Unk4000000, 0x4000000)                       \
    X(WallEastOrWest, 0x8000000) X(WallNorthCorner, 0x10000000) X(WallSouthCorner, 0x20000000)       \
    X(WallEastCorner, 0x40000000) X(WallWestCorner, 0x80000000)
TESSARIN_CODED_ENUM(FlagExt, std::uint32_t, TESSARIN_FLAG_EXTS)

// Flags of a critter prototype (bits 0, 2, 3 and 4 are not flags).
#define TESSARIN_CRITTER_FLAGS(X)                                                                   \
    X(NoBarter, 0x2) X(NoSteal, 0x20) X(NoDrop, 0x40) X(NoLoseLimbs, 0x80) X(Ages, 0x100)            \
    X(NoHeal, 0x200) X(Invulnerable, 0x400) X(NoDeadBody, 0x800) X(SpecialDeath, 0x1000)             \
    X(RangedMelee, 0x2000) X(NoKnock, 0x4000)
TESSARIN_CODED_ENUM(CritterFlag, std::uint32_t, TESSARIN_CRITTER_FLAGS)

// Flags of a door, in its prototype and in a map's door object.
#define TESSARIN_DOOR_FLAGS(X) X(Open, 0x1) X(Locked, 0x2000000) X(Jammed, 0x4000000)
TESSARIN_CODED_ENUM(DoorFlag, std::uint32_t, TESSARIN_DOOR_FLAGS)

// Flags of a container prototype.
#define TESSARIN_CONTAINER_FLAGS(X) X(CannotPickUp, 0x1) X(MagicHandsGround, 0x8)
TESSARIN_CODED_ENUM(ContainerFlag, std::uint32_t, TESSARIN_CONTAINER_FLAGS)

namespace tessarin::asset {

using Flags = util::FlagSet<Flag>;
using FlagExts = util::FlagSet<FlagExt>;
using CritterFlags = util::FlagSet<CritterFlag>;
using DoorFlags = util::FlagSet<DoorFlag>;
using ContainerFlags = util::FlagSet<ContainerFlag>;

static_assert(Flags::kValidMask == 0xFFFFFFFF && FlagExts::kValidMask == 0xFFFFFFFF);
static_assert(CritterFlags::kValidMask == 0x7FE2);
static_assert(DoorFlags::kValidMask == 0x6000001 && ContainerFlags::kValidMask == 0x9);

}  // namespace tessarin::asset
