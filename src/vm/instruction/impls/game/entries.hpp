#pragma once

// The table entries of the game instructions (module "tessarin::vm::instruction::impls::game"),
// one list per group. Each instruction is a function of its group's file named after its opcode
// in lower snake case.

#include <span>

#include "vm/instruction/table.hpp"

namespace tessarin::vm::instruction::impls::game {

// SelfObj, SourceObj, TargetObj, DudeObj, CurMapIndex, ActionBeingUsed.
std::span<const Instruction> context_entries();
// DisplayMsg, FloatMsg, GameTime, GameTimeInSeconds, GameTicks, GameTimeHour, GetDay, GetMonth,
// SetLightLevel.
std::span<const Instruction> message_time_entries();
// CreateObjectSid, ObjPid, ObjName, ObjArtFid, ObjOnScreen, Elevation, TileNum, TileNumInDirection,
// TileDistance, TileDistanceObjs, RotationToTile, TileContainsPidObj, TileContainsObjPid,
// OverrideMapStart.
std::span<const Instruction> object_entries();
// RegAnimFunc, RegAnimAnimateForever.
std::span<const Instruction> anim_entries();
// ObjIsLocked, ObjLock, ObjUnlock, JamLock, ObjIsOpen, AddObjToInven, AddMultObjsToInven.
std::span<const Instruction> lock_inventory_entries();
// RollVsSkill, DoCheck, IsSuccess, IsCritical, HasSkill, HasTrait, Random, Metarule, Metarule3.
std::span<const Instruction> rules_entries();
// The twenty stubs.
std::span<const Instruction> stub_entries();
// StartGdialog, GsayStart, GsayReply, GsayMessage, GiqOption, GsayEnd, EndDialogue, MessageStr.
std::span<const Instruction> dialog_entries();

}  // namespace tessarin::vm::instruction::impls::game
