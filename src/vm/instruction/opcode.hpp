/*
 * Defines every instruction code once, in the X-macro list TESSARIN_VM_OPCODES, and expands it
 * into the Opcode enum, whose enumerator values are the codes themselves, and into kOpcodes, a
 * table of opcode, name and class in the same order. Lookups never search that table:
 * detail::opcode_position works out a row index from the code by arithmetic. That arithmetic
 * assumes the list is in value order, with the single gap at 0x807D-0x807E, so adding, removing or
 * reordering an entry means changing that function as well. opcode_from_u16 decodes raw program
 * codes through it, opcode_name reads names through it, and the fmt formatter prints an Opcode by
 * that name.
 */
#pragma once

// The instruction codes that the machine knows: 343 named 16-bit values as they stand in a
// program's code (most significant byte first), each with its name and the class of its
// implementation.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <fmt/format.h>

namespace tessarin::vm::instruction {

// What kind of implementation an opcode has in the instruction table.
enum class OpcodeClass : std::uint8_t {
    Core,           // the machine's own stack, control-flow and variable instructions
    Arithmetic,     // arithmetic, logic and comparison
    Game,           // instructions that act on the world
    // The opcodes of this class are the 20 that the stub table in stubs.cpp registers, one entry
    // each, so a new GameStub opcode needs an entry there too.
    GameStub,       // game instructions that only warn and push a default
    Noop,           // do nothing
    // Being Unimplemented does not stop a code from decoding: opcode_from_u16 returns these
    // opcodes like any other, and only their class sets them apart.
    Unimplemented,  // known by name, refused when run
};

// X(name, value, class) for every opcode, in value order.
#define TESSARIN_VM_OPCODES(X) \
    X(Noop8000, 0x8000, Noop) \
    X(ConstShort, 0x8001, Core) \
    X(CriticalStart, 0x8002, Noop) \
    X(CriticalDone, 0x8003, Noop) \
    X(Jmp, 0x8004, Core) \
    X(Call, 0x8005, Core) \
    X(CallAt, 0x8006, Unimplemented) \
    X(CallCondition, 0x8007, Unimplemented) \
    X(Callstart, 0x8008, Unimplemented) \
    X(Exec, 0x8009, Unimplemented) \
    X(Spawn, 0x800A, Unimplemented) \
    X(Fork, 0x800B, Unimplemented) \
    X(AToD, 0x800C, Core) \
    X(DToA, 0x800D, Core) \
    X(Exit, 0x800E, Unimplemented) \
    X(Detach, 0x800F, Unimplemented) \
    X(ExitProg, 0x8010, Core) \
    X(StopProg, 0x8011, Unimplemented) \
    X(FetchGlobal, 0x8012, Core) \
    X(StoreGlobal, 0x8013, Core) \
    X(FetchExternal, 0x8014, Core) \
    X(StoreExternal, 0x8015, Core) \
    X(ExportVar, 0x8016, Core) \
    X(ExportProc, 0x8017, Unimplemented) \
    X(Swap, 0x8018, Core) \
    X(Swapa, 0x8019, Core) \
    X(Pop, 0x801A, Core) \
    X(Dup, 0x801B, Core) \
    X(PopReturn, 0x801C, Core) \
    X(PopExit, 0x801D, Unimplemented) \
    X(PopAddress, 0x801E, Unimplemented) \
    X(PopFlags, 0x801F, Core) \
    X(PopFlagsReturn, 0x8020, Core) \
    X(PopFlagsExit, 0x8021, Core) \
    X(PopFlagsReturnExtern, 0x8022, Unimplemented) \
    X(PopFlagsExitExtern, 0x8023, Unimplemented) \
    X(PopFlagsReturnValExtern, 0x8024, Unimplemented) \
    X(PopFlagsReturnValExit, 0x8025, Unimplemented) \
    X(PopFlagsReturnValExitExtern, 0x8026, Unimplemented) \
    X(CheckArgCount, 0x8027, Unimplemented) \
    X(LookupStringProc, 0x8028, Unimplemented) \
    X(PopBase, 0x8029, Core) \
    X(PopToBase, 0x802A, Core) \
    X(PushBase, 0x802B, Core) \
    X(SetGlobal, 0x802C, Core) \
    X(FetchProcAddress, 0x802D, Unimplemented) \
    X(Dump, 0x802E, Unimplemented) \
    X(If, 0x802F, Core) \
    X(While, 0x8030, Core) \
    X(Store, 0x8031, Core) \
    X(Fetch, 0x8032, Core) \
    X(Equal, 0x8033, Arithmetic) \
    X(NotEqual, 0x8034, Arithmetic) \
    X(LessEqual, 0x8035, Arithmetic) \
    X(GreaterEqual, 0x8036, Arithmetic) \
    X(Less, 0x8037, Arithmetic) \
    X(Greater, 0x8038, Arithmetic) \
    X(Add, 0x8039, Arithmetic) \
    X(Sub, 0x803A, Arithmetic) \
    X(Mul, 0x803B, Arithmetic) \
    X(Div, 0x803C, Arithmetic) \
    X(Mod, 0x803D, Arithmetic) \
    X(And, 0x803E, Arithmetic) \
    X(Or, 0x803F, Arithmetic) \
    X(Bwand, 0x8040, Arithmetic) \
    X(Bwor, 0x8041, Arithmetic) \
    X(Bwxor, 0x8042, Arithmetic) \
    X(Bwnot, 0x8043, Arithmetic) \
    X(Floor, 0x8044, Unimplemented) \
    X(Not, 0x8045, Arithmetic) \
    X(Negate, 0x8046, Arithmetic) \
    X(Wait, 0x8047, Unimplemented) \
    X(Cancel, 0x8048, Unimplemented) \
    X(Cancelall, 0x8049, Unimplemented) \
    X(CriticalStart804a, 0x804A, Noop) \
    X(CriticalDone804b, 0x804B, Noop) \
    X(Sayquit, 0x804C, Unimplemented) \
    X(Sayend, 0x804D, Unimplemented) \
    X(Saystart, 0x804E, Unimplemented) \
    X(Saystartpos, 0x804F, Unimplemented) \
    X(Sayreplytitle, 0x8050, Unimplemented) \
    X(Saygotoreply, 0x8051, Unimplemented) \
    X(Sayreply, 0x8052, Unimplemented) \
    X(Sayoption, 0x8053, Unimplemented) \
    X(Saymessage, 0x8054, Unimplemented) \
    X(Sayreplywindow, 0x8055, Unimplemented) \
    X(Sayoptionwindow, 0x8056, Unimplemented) \
    X(Sayborder, 0x8057, Unimplemented) \
    X(Sayscrollup, 0x8058, Unimplemented) \
    X(Sayscrolldown, 0x8059, Unimplemented) \
    X(Saysetspacing, 0x805A, Unimplemented) \
    X(Sayoptioncolor, 0x805B, Unimplemented) \
    X(Sayreplycolor, 0x805C, Unimplemented) \
    X(Sayrestart, 0x805D, Unimplemented) \
    X(Saygetlastpos, 0x805E, Unimplemented) \
    X(Sayreplyflags, 0x805F, Unimplemented) \
    X(Sayoptionflags, 0x8060, Unimplemented) \
    X(Saymessagetimeout, 0x8061, Unimplemented) \
    X(Createwin, 0x8062, Unimplemented) \
    X(Deletewin, 0x8063, Unimplemented) \
    X(Selectwin, 0x8064, Unimplemented) \
    X(Resizewin, 0x8065, Unimplemented) \
    X(Scalewin, 0x8066, Unimplemented) \
    X(Showwin, 0x8067, Unimplemented) \
    X(Fillwin, 0x8068, Unimplemented) \
    X(Fillrect, 0x8069, Unimplemented) \
    X(Fillwin3X3, 0x806A, Unimplemented) \
    X(Display, 0x806B, Unimplemented) \
    X(Displaygfx, 0x806C, Unimplemented) \
    X(Displayraw, 0x806D, Unimplemented) \
    X(Loadpalettetable, 0x806E, Unimplemented) \
    X(Fadein, 0x806F, Unimplemented) \
    X(Fadeout, 0x8070, Unimplemented) \
    X(Gotoxy, 0x8071, Unimplemented) \
    X(Print, 0x8072, Unimplemented) \
    X(Format, 0x8073, Unimplemented) \
    X(Printrect, 0x8074, Unimplemented) \
    X(Setfont, 0x8075, Unimplemented) \
    X(Settextflags, 0x8076, Unimplemented) \
    X(Settextcolor, 0x8077, Unimplemented) \
    X(Sethighlightcolor, 0x8078, Unimplemented) \
    X(Stopmovie, 0x8079, Unimplemented) \
    X(Playmovie, 0x807A, Unimplemented) \
    X(Movieflags, 0x807B, Unimplemented) \
    X(Playmovierect, 0x807C, Unimplemented) \
    X(Addregion, 0x807F, Unimplemented) \
    X(Addregionflag, 0x8080, Unimplemented) \
    X(Addregionproc, 0x8081, Unimplemented) \
    X(Addregionrightproc, 0x8082, Unimplemented) \
    X(Deleteregion, 0x8083, Unimplemented) \
    X(Activateregion, 0x8084, Unimplemented) \
    X(Checkregion, 0x8085, Unimplemented) \
    X(Addbutton, 0x8086, Unimplemented) \
    X(Addbuttontext, 0x8087, Unimplemented) \
    X(Addbuttonflag, 0x8088, Unimplemented) \
    X(Addbuttongfx, 0x8089, Unimplemented) \
    X(Addbuttonproc, 0x808A, Unimplemented) \
    X(Addbuttonrightproc, 0x808B, Unimplemented) \
    X(Deletebutton, 0x808C, Unimplemented) \
    X(Hidemouse, 0x808D, Unimplemented) \
    X(Showmouse, 0x808E, Unimplemented) \
    X(Mouseshape, 0x808F, Unimplemented) \
    X(Refreshmouse, 0x8090, Unimplemented) \
    X(Setglobalmousefunc, 0x8091, Unimplemented) \
    X(Addnamedevent, 0x8092, Unimplemented) \
    X(Addnamedhandler, 0x8093, Unimplemented) \
    X(Clearnamed, 0x8094, Unimplemented) \
    X(Signalnamed, 0x8095, Unimplemented) \
    X(Addkey, 0x8096, Unimplemented) \
    X(Deletekey, 0x8097, Unimplemented) \
    X(Soundplay, 0x8098, Unimplemented) \
    X(Soundpause, 0x8099, Unimplemented) \
    X(Soundresume, 0x809A, Unimplemented) \
    X(Soundstop, 0x809B, Unimplemented) \
    X(Soundrewind, 0x809C, Unimplemented) \
    X(Sounddelete, 0x809D, Unimplemented) \
    X(Setoneoptpause, 0x809E, Unimplemented) \
    X(Selectfilelist, 0x809F, Unimplemented) \
    X(Tokenize, 0x80A0, Unimplemented) \
    X(GiveExpPoints, 0x80A1, GameStub) \
    X(ScrReturn, 0x80A2, Unimplemented) \
    X(PlaySfx, 0x80A3, Unimplemented) \
    X(ObjName, 0x80A4, Game) \
    X(SfxBuildOpenName, 0x80A5, Unimplemented) \
    X(GetPcStat, 0x80A6, Unimplemented) \
    X(TileContainsPidObj, 0x80A7, Game) \
    X(SetMapStart, 0x80A8, Unimplemented) \
    X(OverrideMapStart, 0x80A9, Game) \
    X(HasSkill, 0x80AA, Game) \
    X(UsingSkill, 0x80AB, Unimplemented) \
    X(RollVsSkill, 0x80AC, Game) \
    X(SkillContest, 0x80AD, Unimplemented) \
    X(DoCheck, 0x80AE, Game) \
    X(IsSuccess, 0x80AF, Game) \
    X(IsCritical, 0x80B0, Game) \
    X(HowMuch, 0x80B1, Unimplemented) \
    X(MarkAreaKnown, 0x80B2, Unimplemented) \
    X(ReactionInfluence, 0x80B3, Unimplemented) \
    X(Random, 0x80B4, Game) \
    X(RollDice, 0x80B5, Unimplemented) \
    X(MoveTo, 0x80B6, GameStub) \
    X(CreateObjectSid, 0x80B7, Game) \
    X(DisplayMsg, 0x80B8, Game) \
    X(ScriptOverrides, 0x80B9, Core) \
    X(ObjIsCarryingObjPid, 0x80BA, GameStub) \
    X(TileContainsObjPid, 0x80BB, Game) \
    X(SelfObj, 0x80BC, Game) \
    X(SourceObj, 0x80BD, Game) \
    X(TargetObj, 0x80BE, Game) \
    X(DudeObj, 0x80BF, Game) \
    X(ObjBeingUsedWith, 0x80C0, Unimplemented) \
    X(LocalVar, 0x80C1, Core) \
    X(SetLocalVar, 0x80C2, Core) \
    X(MapVar, 0x80C3, Core) \
    X(SetMapVar, 0x80C4, Core) \
    X(GlobalVar, 0x80C5, Core) \
    X(SetGlobalVar, 0x80C6, Core) \
    X(ScriptAction, 0x80C7, Unimplemented) \
    X(ObjType, 0x80C8, Unimplemented) \
    X(ObjItemSubtype, 0x80C9, Unimplemented) \
    X(GetCritterStat, 0x80CA, GameStub) \
    X(SetCritterStat, 0x80CB, Unimplemented) \
    X(AnimateStandObj, 0x80CC, Unimplemented) \
    X(AnimateStandReverseObj, 0x80CD, Unimplemented) \
    X(AnimateMoveObjToTile, 0x80CE, Unimplemented) \
    X(TileInTileRect, 0x80CF, GameStub) \
    X(Attack, 0x80D0, Unimplemented) \
    X(Noop80d1, 0x80D1, Noop) \
    X(TileDistance, 0x80D2, Game) \
    X(TileDistanceObjs, 0x80D3, Game) \
    X(TileNum, 0x80D4, Game) \
    X(TileNumInDirection, 0x80D5, Game) \
    X(PickupObj, 0x80D6, Unimplemented) \
    X(DropObj, 0x80D7, Unimplemented) \
    X(AddObjToInven, 0x80D8, Game) \
    X(RmObjFromInven, 0x80D9, Unimplemented) \
    X(WieldObjCritter, 0x80DA, Unimplemented) \
    X(UseObj, 0x80DB, Unimplemented) \
    X(ObjCanSeeObj, 0x80DC, GameStub) \
    X(Attack80dd, 0x80DD, Unimplemented) \
    X(StartGdialog, 0x80DE, Game) \
    X(EndDialogue, 0x80DF, Game) \
    X(DialogueReaction, 0x80E0, Unimplemented) \
    X(Metarule3, 0x80E1, Game) \
    X(SetMapMusic, 0x80E2, Unimplemented) \
    X(SetObjVisibility, 0x80E3, GameStub) \
    X(LoadMap, 0x80E4, Unimplemented) \
    X(WmAreaSetPos, 0x80E5, Unimplemented) \
    X(SetExitGrids, 0x80E6, Unimplemented) \
    X(AnimBusy, 0x80E7, Unimplemented) \
    X(CritterHeal, 0x80E8, Unimplemented) \
    X(SetLightLevel, 0x80E9, Game) \
    X(GameTime, 0x80EA, Game) \
    X(GameTimeInSeconds, 0x80EB, Game) \
    X(Elevation, 0x80EC, Game) \
    X(KillCritter, 0x80ED, Unimplemented) \
    X(KillCritterType, 0x80EE, Unimplemented) \
    X(CritterDamage, 0x80EF, Unimplemented) \
    X(AddTimerEvent, 0x80F0, GameStub) \
    X(RmTimerEvent, 0x80F1, GameStub) \
    X(GameTicks, 0x80F2, Game) \
    X(HasTrait, 0x80F3, Game) \
    X(DestroyObject, 0x80F4, GameStub) \
    X(ObjCanHearObj, 0x80F5, Unimplemented) \
    X(GameTimeHour, 0x80F6, Game) \
    X(FixedParam, 0x80F7, Unimplemented) \
    X(TileIsVisible, 0x80F8, Unimplemented) \
    X(DialogueSystemEnter, 0x80F9, Unimplemented) \
    X(ActionBeingUsed, 0x80FA, Game) \
    X(CritterState, 0x80FB, Unimplemented) \
    X(GameTimeAdvance, 0x80FC, Unimplemented) \
    X(RadiationInc, 0x80FD, Unimplemented) \
    X(RadiationDec, 0x80FE, Unimplemented) \
    X(CritterAttemptPlacement, 0x80FF, GameStub) \
    X(ObjPid, 0x8100, Game) \
    X(CurMapIndex, 0x8101, Game) \
    X(CritterAddTrait, 0x8102, GameStub) \
    X(CritterRmTrait, 0x8103, Unimplemented) \
    X(ProtoData, 0x8104, Unimplemented) \
    X(MessageStr, 0x8105, Game) \
    X(CritterInvenObj, 0x8106, GameStub) \
    X(ObjSetLightLevel, 0x8107, Unimplemented) \
    X(WorldMap, 0x8108, Unimplemented) \
    X(InvenCmds, 0x8109, Unimplemented) \
    X(FloatMsg, 0x810A, Game) \
    X(Metarule, 0x810B, Game) \
    X(Anim, 0x810C, GameStub) \
    X(ObjCarryingPidObj, 0x810D, Unimplemented) \
    X(RegAnimFunc, 0x810E, Game) \
    X(RegAnimAnimate, 0x810F, Unimplemented) \
    X(RegAnimAnimateReverse, 0x8110, Unimplemented) \
    X(RegAnimObjMoveToObj, 0x8111, Unimplemented) \
    X(RegAnimObjRunToObj, 0x8112, Unimplemented) \
    X(RegAnimObjMoveToTile, 0x8113, Unimplemented) \
    X(RegAnimObjRunToTile, 0x8114, Unimplemented) \
    X(PlayGmovie, 0x8115, Unimplemented) \
    X(AddMultObjsToInven, 0x8116, Game) \
    X(RmMultObjsFromInven, 0x8117, Unimplemented) \
    X(GetMonth, 0x8118, Game) \
    X(GetDay, 0x8119, Game) \
    X(Explosion, 0x811A, Unimplemented) \
    X(DaysSinceVisited, 0x811B, Unimplemented) \
    X(GsayStart, 0x811C, Game) \
    X(GsayEnd, 0x811D, Game) \
    X(GsayReply, 0x811E, Game) \
    X(GsayOption, 0x811F, Unimplemented) \
    X(GsayMessage, 0x8120, Game) \
    X(GiqOption, 0x8121, Game) \
    X(Poison, 0x8122, Unimplemented) \
    X(GetPoison, 0x8123, Unimplemented) \
    X(PartyAdd, 0x8124, Unimplemented) \
    X(PartyRemove, 0x8125, Unimplemented) \
    X(RegAnimAnimateForever, 0x8126, Game) \
    X(CritterInjure, 0x8127, Unimplemented) \
    X(CombatIsInitialized, 0x8128, GameStub) \
    X(GdialogBarter, 0x8129, GameStub) \
    X(DifficultyLevel, 0x812A, Unimplemented) \
    X(RunningBurningGuy, 0x812B, Unimplemented) \
    X(InvenUnwield, 0x812C, Unimplemented) \
    X(ObjIsLocked, 0x812D, Game) \
    X(ObjLock, 0x812E, Game) \
    X(ObjUnlock, 0x812F, Game) \
    X(ObjIsOpen, 0x8130, Game) \
    X(ObjOpen, 0x8131, Unimplemented) \
    X(ObjClose, 0x8132, Unimplemented) \
    X(GameUiDisable, 0x8133, Unimplemented) \
    X(GameUiEnable, 0x8134, Unimplemented) \
    X(GameUiIsDisabled, 0x8135, Unimplemented) \
    X(GfadeOut, 0x8136, Unimplemented) \
    X(GfadeIn, 0x8137, Unimplemented) \
    X(ItemCapsTotal, 0x8138, GameStub) \
    X(ItemCapsAdjust, 0x8139, Unimplemented) \
    X(AnimActionFrame, 0x813A, Unimplemented) \
    X(RegAnimPlaySfx, 0x813B, Unimplemented) \
    X(CritterModSkill, 0x813C, Unimplemented) \
    X(SfxBuildCharName, 0x813D, Unimplemented) \
    X(SfxBuildAmbientName, 0x813E, Unimplemented) \
    X(SfxBuildInterfaceName, 0x813F, Unimplemented) \
    X(SfxBuildItemName, 0x8140, Unimplemented) \
    X(SfxBuildWeaponName, 0x8141, Unimplemented) \
    X(SfxBuildSceneryName, 0x8142, Unimplemented) \
    X(AttackSetup, 0x8143, Unimplemented) \
    X(DestroyMultObjs, 0x8144, Unimplemented) \
    X(UseObjOnObj, 0x8145, Unimplemented) \
    X(EndgameSlideshow, 0x8146, Unimplemented) \
    X(MoveObjInvenToObj, 0x8147, GameStub) \
    X(EndgameMovie, 0x8148, Unimplemented) \
    X(ObjArtFid, 0x8149, Game) \
    X(ArtAnim, 0x814A, Unimplemented) \
    X(PartyMemberObj, 0x814B, GameStub) \
    X(RotationToTile, 0x814C, Game) \
    X(JamLock, 0x814D, Game) \
    X(GdialogSetBarterMod, 0x814E, GameStub) \
    X(CombatDifficulty, 0x814F, Unimplemented) \
    X(ObjOnScreen, 0x8150, Game) \
    X(CritterIsFleeing, 0x8151, Unimplemented) \
    X(CritterSetFleeState, 0x8152, Unimplemented) \
    X(TerminateCombat, 0x8153, Unimplemented) \
    X(DebugMsg, 0x8154, Core) \
    X(CritterStopAttacking, 0x8155, Unimplemented) \
    X(ConstString, 0x9001, Core) \
    X(ConstFloat, 0xA001, Core) \
    X(ConstLong, 0xC001, Core)

// Backed by std::uint16_t so that opcode_value is a plain cast. The enumerators are not
// contiguous, so an Opcode cast straight from a raw code need not be one of them; decoding goes
// through opcode_from_u16 so that only listed codes become opcodes.
enum class Opcode : std::uint16_t {
// Each X(name, value, cls) becomes "name = value,"; the class is dropped here and kept only in
// kOpcodes.
#define TESSARIN_VM_OPCODE_ENUM(name, value, cls) name = value,
    TESSARIN_VM_OPCODES(TESSARIN_VM_OPCODE_ENUM)
#undef TESSARIN_VM_OPCODE_ENUM
};

// One row of kOpcodes. Its name is the enumerator's own identifier turned into text by #name (e.g.
// "Noop80d1"), and it views a string literal, so it stays valid for the whole run.
struct OpcodeInfo {
    // The enumerator for this row; opcode_from_u16 returns this field rather than casting the code
    // it was given.
    Opcode opcode;
    std::string_view name;
    // The class column, copied from the third argument of each X entry; nothing else in this file
    // reads it.
    OpcodeClass cls;
};

// Every opcode, in value order.
inline constexpr std::array kOpcodes = {
#define TESSARIN_VM_OPCODE_INFO(name, value, cls) OpcodeInfo{Opcode::name, #name, OpcodeClass::cls},
    TESSARIN_VM_OPCODES(TESSARIN_VM_OPCODE_INFO)
#undef TESSARIN_VM_OPCODE_INFO
};
// 343 here: the 342 codes from 0x8000 to 0x8155, less the two missing ones, plus 0x9001, 0xA001
// and 0xC001. No row has this index, so it also serves as the not-found result of opcode_position.
inline constexpr std::size_t kOpcodeCount = kOpcodes.size();

namespace detail {
// Position of a code in kOpcodes, or kOpcodeCount when no opcode has it: the values run
// 0x8000-0x8155 without 0x807D and 0x807E, followed by the three constant codes.
constexpr std::size_t opcode_position(std::uint16_t code) {
    // Codes in 0x8000-0x8155 sit in one run of the list, so the index is the offset from 0x8000,
    // shifted down by two once past the gap; the two tests below are ordered so that 0x807D and
    // 0x807E fall through to the not-found return.
    if (code >= 0x8000 && code <= 0x8155) {
        // Before the gap the index is the plain offset: 0x8001 (ConstShort) gives row 1 and 0x807C
        // (Playmovierect) gives row 124.
        if (code < 0x807D) return code - 0x8000u;
        // After the gap every row sits two places before its offset: 0x807F (Addregion) gives 0x7F
        // - 2 = 125, right after row 124, and 0x8155 (CritterStopAttacking) gives 0x155 - 2 = 339.
        if (code > 0x807E) return code - 0x8000u - 2;
        // 0x807D and 0x807E name no opcode, so they get the not-found index.
        return kOpcodeCount;
    }
    // The three constant codes close the list and take its last three rows: 0x9001 gives row 340,
    // 0xA001 row 341 and 0xC001 row 342.
    if (code == 0x9001) return kOpcodeCount - 3;
    if (code == 0xA001) return kOpcodeCount - 2;
    if (code == 0xC001) return kOpcodeCount - 1;
    // Any other code, such as 0x0000, 0x8156, 0x9000 or 0xFFFF, is unknown.
    return kOpcodeCount;
}
}  // namespace detail

// The raw code as the enum holds it, e.g. 0x8001 for ConstShort.
constexpr std::uint16_t opcode_value(Opcode op) { return static_cast<std::uint16_t>(op); }

// The opcode with this code; none for a code that no opcode has.
constexpr std::optional<Opcode> opcode_from_u16(std::uint16_t code) {
    // One range test and a subtraction stand in for a scan of the 343 rows, so decoding takes the
    // same time for every code.
    const std::size_t i = detail::opcode_position(code);
    // Unknown codes come back empty (0x807D gives none, 0x8039 gives Add), so a caller decoding a
    // program has to handle a code that is no opcode instead of casting it.
    if (i == kOpcodeCount) return std::nullopt;
    // i is below kOpcodeCount here, so the index is in range, and reading the opcode from the row
    // means the result is always a listed enumerator.
    return kOpcodes[i].opcode;
}

// The debug form, e.g. "ConstShort", "Noop80d1".
constexpr std::string_view opcode_name(Opcode op) {
    // Goes by the code held in op, so it relies on the same value-order layout that
    // opcode_from_u16 uses.
    const std::size_t i = detail::opcode_position(opcode_value(op));
    // "?" is reached only by an Opcode built by casting a code that no entry has; every listed
    // enumerator maps to its own row and name.
    return i == kOpcodeCount ? std::string_view("?") : kOpcodes[i].name;
}

}  // namespace tessarin::vm::instruction

// Lets fmt::format and the trace lines print an Opcode by its name, e.g. fmt::format("{}",
// Opcode::Jmp) gives "Jmp".
template <>
struct fmt::formatter<tessarin::vm::instruction::Opcode> : fmt::formatter<std::string_view> {
    // Deriving from the string_view formatter means width and alignment specs apply to the name,
    // so "{:>8}" right-aligns "Jmp" in eight columns.
    auto format(tessarin::vm::instruction::Opcode op, fmt::format_context& ctx) const {
        // The text comes from opcode_name, so a value outside the list prints as "?" and does not
        // make the format call fail.
        return fmt::formatter<std::string_view>::format(tessarin::vm::instruction::opcode_name(op), ctx);
    }
};
