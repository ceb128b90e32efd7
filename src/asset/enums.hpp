#pragma once

// The closed enumerations of the data files. A variant's code is the number stored in the files
// and seen by scripts; its name is its debug form. Conversions go through the tables:
// util::enum_from_u32<E>(code) (none for a code without a variant), util::enum_name,
// util::enum_index (the dense index; for DamageKind 0-8, Radiation 7 and Poison 8), and
// util::EnumMap<E, V> for per-variant tables.

#include <cstdint>

#include "asset/enum_list.hpp"

// Codes 0-6 are the primary stats. Critter prototypes store stats 0-34; 35-37 belong to critter
// objects. Where a stat is optional, code 38 means none.
#define TESSARIN_STATS(X)                                                                           \
    X(Strength) X(Perception) X(Endurance) X(Charisma) X(Intelligence) X(Agility) X(Luck)            \
    X(HitPoints) X(ActionPoints) X(ArmorClass) X(UnarmedDmg) X(MeleeDmg) X(CarryWeight) X(Sequence) \
    X(HealRate) X(CritChance) X(BetterCrit) X(DmgThresh) X(DmgThreshLaser) X(DmgThreshFire)          \
    X(DmgThreshPlasma) X(DmgThreshElectrical) X(DmgThreshEmp) X(DmgThreshExplosion) X(DmgResist)     \
    X(DmgResistLaser) X(DmgResistFire) X(DmgResistPlasma) X(DmgResistElectrical) X(DmgResistEmp)     \
    X(DmgResistExplosion) X(RadResist) X(PoisonResist) X(Age) X(Gender) X(CurrentHitPoints)          \
    X(CurrentPoison) X(CurrentRad)
TESSARIN_ENUM(Stat, std::uint8_t, TESSARIN_STATS)

// Where a skill is optional, code 18 means none.
#define TESSARIN_SKILLS(X)                                                                          \
    X(SmallGuns) X(BigGuns) X(EnergyWeapons) X(UnarmedCombat) X(Melee) X(Throwing) X(FirstAid)       \
    X(Doctor) X(Sneak) X(Lockpick) X(Steal) X(Traps) X(Science) X(Repair) X(Conversant) X(Barter)    \
    X(Gambling) X(Outdoorsman)
TESSARIN_ENUM(Skill, std::uint8_t, TESSARIN_SKILLS)

#define TESSARIN_TRAITS(X)                                                                          \
    X(FastMetabolism) X(Bruiser) X(SmallFrame) X(OneHanded) X(Finesse) X(Kamikaze) X(HeavyHanded)    \
    X(FastShot) X(BloodyMess) X(Jinxed) X(GoodNatured) X(ChemReliant) X(ChemResistant)               \
    X(SexAppeal) X(Skilled) X(Gifted)
TESSARIN_ENUM(Trait, std::uint8_t, TESSARIN_TRAITS)

// Debug names only: the player sees the names of the message files. Where a perk is optional,
// code 119 means none.
#define TESSARIN_PERKS(X)                                                                           \
    X(BonusAwareness) X(BonusHthAttacks) X(BonusHthDamage) X(BonusMove) X(BonusRangedDamage)         \
    X(BonusRateOfFire) X(EarlierSequence) X(FasterHealing) X(MoreCriticals) X(NightVision)           \
    X(Presence) X(RadResistance) X(Toughness) X(StrongBack) X(Sharpshooter) X(SilentRunning)         \
    X(Survivalist) X(MasterTrader) X(Educated) X(Healer) X(FortuneFinder) X(BetterCriticals)         \
    X(Empathy) X(Slayer) X(Sniper) X(SilentDeath) X(ActionBoy) X(MentalBlock) X(Lifegiver)           \
    X(Dodger) X(Snakeater) X(MrFixit) X(Medic) X(MasterThief) X(Speaker) X(HeaveHo) X(FriendlyFoe)   \
    X(Pickpocket) X(Ghost) X(CultOfPersonality) X(Scrounger) X(Explorer) X(FlowerChild)              \
    X(Pathfinder) X(AnimalFriend) X(Scout) X(MysteriousStranger) X(Ranger) X(QuickPockets)           \
    X(SmoothTalker) X(SwiftLearner) X(Tag) X(Mutate) X(SubstanceReliance1) X(SubstanceReliance2)     \
    X(SubstanceReliance3) X(SubstanceReliance4) X(SubstanceReliance5) X(WeaponLongRange)             \
    X(WeaponAccurate) X(WeaponPenetrate) X(WeaponKnockback) X(ArmorPowered) X(ArmorCombat)           \
    X(WeaponScopeRange) X(WeaponFastReload) X(WeaponNightSight) X(WeaponFlameboy)                    \
    X(ArmorAdvanced1) X(ArmorAdvanced2) X(SubstanceReliance6) X(SubstanceReliance7)                  \
    X(ArmorCharisma) X(ZezodSkinning) X(DermalArmor) X(DermalEnhancement) X(PhoenixArmor)            \
    X(PhoenixEnhancement) X(Inoculation) X(AdrenalineRush) X(CautiousNature) X(Comprehension)        \
    X(DemolitionExpert) X(Gambler) X(GainStrength) X(GainPerception) X(GainEndurance)                \
    X(GainCharisma) X(GainIntelligence) X(GainAgility) X(GainLuck) X(Harmless) X(HereAndNow)         \
    X(HthEvade) X(KamaSutra) X(KarmaBeacon) X(LightStep) X(LivingAnatomy) X(MagneticPersonality)     \
    X(Negotiator) X(PackRat) X(Pyromaniac) X(QuickRecovery) X(Salesman) X(Stonewall) X(Thief)        \
    X(WeaponHandling) X(Training) X(AlcoholHpBonus1) X(AlcoholHpBonus2) X(AlcoholHpNeg1)             \
    X(AlcoholHpNeg2) X(AutodocHpBonus1) X(AutodocHpBonus2) X(AutodocHpNeg1) X(AutodocHpNeg2)         \
    X(ExpertExcrementExpediter) X(WeaponKnockout) X(Jinxed)
TESSARIN_ENUM(Perk, std::uint8_t, TESSARIN_PERKS)

// The animation code of critter and head frame ids. Where an animation is optional, code 65 means
// none.
#define TESSARIN_CRITTER_ANIMS(X)                                                                   \
    X(Stand) X(Walk) X(JumpBegin) X(JumpEnd) X(ClimbLadder) X(Falling) X(UpStairsRight)              \
    X(UpStairsLeft) X(DownStairsRight) X(DownStairsLeft) X(MagicHandsGround) X(MagicHandsMiddle)     \
    X(MagicHandsUp) X(DodgeAnim) X(HitFromFront) X(HitFromBack) X(ThrowPunch) X(KickLeg)             \
    X(ThrowAnim) X(Running) X(FallBack) X(FallFront) X(BadLanding) X(BigHole) X(CharredBody)         \
    X(ChunksOfFlesh) X(DancingAutofire) X(Electrify) X(SlicedInHalf) X(BurnedToNothing)              \
    X(ElectrifiedToNothing) X(ExplodedToNothing) X(MeltedToNothing) X(FireDance) X(FallBackBlood)    \
    X(FallFrontBlood) X(ProneToStanding) X(BackToStanding) X(TakeOut) X(PutAway) X(ParryAnim)        \
    X(ThrustAnim) X(SwingAnim) X(Point) X(Unpoint) X(FireSingle) X(FireBurst) X(FireContinuous)      \
    X(FallBackSf) X(FallFrontSf) X(BadLandingSf) X(BigHoleSf) X(CharredBodySf) X(ChunksOfFleshSf)    \
    X(DancingAutofireSf) X(ElectrifySf) X(SlicedInHalfSf) X(BurnedToNothingSf)                       \
    X(ElectrifiedToNothingSf) X(ExplodedToNothingSf) X(MeltedToNothingSf) X(FallBackBloodSf)         \
    X(FallFrontBloodSf) X(Unknown63) X(CalledShotPic)
TESSARIN_ENUM(CritterAnim, std::uint8_t, TESSARIN_CRITTER_ANIMS)

// Sparse 32-bit codes; util::enum_index gives the dense index 0-8 of the per-damage-kind tables.
#define TESSARIN_DAMAGE_KINDS(X)                                                                    \
    X(Melee, 0) X(Laser, 1) X(Fire, 2) X(Plasma, 3) X(Electric, 4) X(Emp, 5) X(Explosion, 6)         \
    X(Radiation, 100000) X(Poison, 100001)
TESSARIN_CODED_ENUM(DamageKind, std::uint32_t, TESSARIN_DAMAGE_KINDS)

// Kind of an item prototype; selects its sub-record.
#define TESSARIN_ITEM_KINDS(X) X(Armor) X(Container) X(Drug) X(Weapon) X(Ammo) X(Misc) X(Key)
TESSARIN_ENUM(ItemKind, std::uint8_t, TESSARIN_ITEM_KINDS)

// Kind of a scenery prototype; selects its sub-record.
#define TESSARIN_SCENERY_KINDS(X) X(Door) X(Stairs) X(Elevator) X(LadderDown) X(LadderUp) X(Misc)
TESSARIN_ENUM(SceneryKind, std::uint8_t, TESSARIN_SCENERY_KINDS)

#define TESSARIN_MATERIALS(X) X(Glass) X(Metal) X(Plastic) X(Wood) X(Dirt) X(Stone) X(Cement) X(Leather)
TESSARIN_ENUM(Material, std::uint8_t, TESSARIN_MATERIALS)

// A weapon's animation kind.
#define TESSARIN_WEAPON_KINDS(X) \
    X(Unarmed) X(Knife) X(Club) X(Hammer) X(Spear) X(Pistol) X(Smg) X(Rifle) X(BigGun) X(Minigun) X(Launcher)
TESSARIN_ENUM(WeaponKind, std::uint8_t, TESSARIN_WEAPON_KINDS)

// An attack mode of a weapon.
#define TESSARIN_ATTACK_KINDS(X) \
    X(Stand) X(Punch) X(Kick) X(Swing) X(Thrust) X(Throw) X(FireSingle) X(FireBurst) X(FireContinuous)
TESSARIN_ENUM(AttackKind, std::uint8_t, TESSARIN_ATTACK_KINDS)

// Key of a weapon's two per-mode tables.
#define TESSARIN_ATTACK_SLOTS(X) X(Primary) X(Secondary)
TESSARIN_ENUM(AttackSlot, std::uint8_t, TESSARIN_ATTACK_SLOTS)

#define TESSARIN_BODY_KINDS(X) X(Biped) X(Quadruped) X(Robotic)
TESSARIN_ENUM(BodyKind, std::uint8_t, TESSARIN_BODY_KINDS)

// Kill category of a critter prototype.
#define TESSARIN_KILL_KINDS(X)                                                                      \
    X(Man) X(Woman) X(Children) X(Creature3) X(Ghoul) X(Creature5) X(Creature6) X(Rat) X(Floater)    \
    X(Centaur) X(Robot) X(Dog) X(Creature12) X(Creature13) X(Plant) X(Zezod) X(Alien) X(GiantAnt)    \
    X(BigBadBoss)
TESSARIN_ENUM(KillKind, std::uint8_t, TESSARIN_KILL_KINDS)
