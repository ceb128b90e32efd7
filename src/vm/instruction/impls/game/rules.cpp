// The rules instructions: checks and values of the character rules, and random numbers.

#include <array>
#include <variant>

#include "asset/enum_list.hpp"
#include "asset/enums.hpp"
#include "util/random.hpp"
#include "vm/instruction/adapter.hpp"
#include "vm/instruction/impls/game/args.hpp"
#include "vm/instruction/impls/game/entries.hpp"
#include "vm/instruction/impls/game/world_access.hpp"

// What HasTrait asks about.
#define TESSARIN_HAS_TRAIT_KINDS(X) X(Perk, 0) X(Object, 1) X(Trait, 2)
// HasTrait kind codes are 0 to 2; code_arg refuses any other number, which fails the instruction.
TESSARIN_CODED_ENUM_IN(tessarin::vm::instruction::impls::game, HasTraitKind, std::int32_t, TESSARIN_HAS_TRAIT_KINDS)

// HasTrait's questions about an object.
#define TESSARIN_HAS_TRAIT_OBJECTS(X) \
    X(AiPacket, 5) X(TeamId, 6) X(Direction, 10) X(IsTurnedOff, 666) X(ItemTotalWeight, 669)
TESSARIN_CODED_ENUM_IN(tessarin::vm::instruction::impls::game, HasTraitObject, std::int32_t,
                       TESSARIN_HAS_TRAIT_OBJECTS)

// The known sub-functions of Metarule.
#define TESSARIN_METARULES(X)                                                                       \
    X(SignalEndGame, 13) X(TestFirstrun, 14) X(Elevator, 15) X(PartyCount, 16) X(AreaKnown, 17)      \
    X(WhoOnDrugs, 18) X(MapKnown, 19) X(IsLoadgame, 22) X(CarCurrentTown, 30) X(GiveCarToParty, 31)  \
    X(GiveCarGas, 32) X(SkillCheckTag, 40) X(DropAllInven, 42) X(InvenUnwieldWho, 43)                \
    X(GetWorldmapXpos, 44) X(GetWorldmapYpos, 45) X(CurrentTown, 46) X(LanguageFilter, 47)           \
    X(ViolenceFilter, 48) X(WDamageType, 49) X(CritterBarters, 50) X(CritterKillType, 51)            \
    X(CarTrunkSetAnim, 52) X(CarTrunkGetAnim, 53)
TESSARIN_CODED_ENUM_IN(tessarin::vm::instruction::impls::game, Metarule, std::int32_t, TESSARIN_METARULES)

// The known sub-functions of Metarule3.
#define TESSARIN_METARULES3(X)                                                                      \
    X(ClrFixedTimedEvents, 100) X(MarkSubtile, 101) X(SetWmMusic, 102) X(GetKillCount, 103)          \
    X(MarkMapEntrance, 104) X(WmSubtileState, 105) X(TileGetNextCritter, 106) X(ArtSetBaseFidNum, 107) \
    X(TileSetCenter, 108) X(AiGetChemUseValue, 109) X(WmCarIsOutOfGas, 110) X(MapTargetLoadArea, 111)
TESSARIN_CODED_ENUM_IN(tessarin::vm::instruction::impls::game, Metarule3, std::int32_t, TESSARIN_METARULES3)

namespace tessarin::vm::instruction::impls::game {

namespace {

using asset::Skill;
using asset::Stat;
using util::RollResult;

// The rules need a critter prototype; other objects get this line and 0.
bool has_critter_proto(const ::tessarin::game::object::Object& obj) {
    // An object without a prototype, or whose prototype is not a critter, does not count.
    const auto proto = obj.proto_ref();
    return proto && std::holds_alternative<asset::proto::Critter>((*proto)->sub);
}
void not_a_critter_line(const Context& ctx) { error_line(ctx, "object is not a Critter"); }

// The name of a known code, or the number.
template <typename E>
std::string code_debug(std::int32_t code) {
    // A negative code is cast to a large unsigned number before lookup; a code with no name is
    // shown as its plain number.
    const auto e = util::enum_from_u32<E>(static_cast<std::uint32_t>(code));
    return e ? std::string(util::enum_name(*e)) : fmt::format("{}", code);
}

// A check by a critter: 0 for a null who (no line) and for a non-critter (with its line).
template <typename Check>
Result<void> check(Context& ctx, const ObjectArg& who, Check&& roll) {
    // A failed presence check ends the instruction before anything is pushed.
    TRY(check_present(ctx, who));
    std::int32_t code = 0;
    if (who) {
        auto& objects = objects_of(ctx);
        const auto obj = objects.get(*who);
        if (has_critter_proto(*obj)) {
            // The roll's result enum is pushed as its integer code, which IsSuccess and IsCritical
            // read back.
            code = static_cast<std::int32_t>(roll(*obj, objects).result);
        } else {
            not_a_critter_line(ctx);
        }
    }
    // Every path that does not fail pushes exactly one integer, so callers can trace the top of
    // the stack as the result.
    return push_int(ctx, code);
}

Result<void> roll_vs_skill(Context& ctx) {
    // Arguments are popped as modifier, skill code, then object; a bad skill code fails the
    // instruction.
    const std::int32_t modifier = TRY(pop_int(ctx));
    const Skill skill = TRY(code_arg<Skill>(TRY(pop_int(ctx))));
    const ObjectArg who = TRY(pop_object(ctx));
    // Past the first hour of game time no check is critical.
    const bool no_crit = world_of(ctx).ticks >= 36000;
    // The lambda captures skill, modifier and no_crit by reference; it runs within check, before
    // they go out of scope.
    TRY(check(ctx, who, [&](const auto& obj, const auto& objects) {
        return game_of(ctx).rpg.roll_skill(skill, modifier, no_crit, obj, objects);
    }));
    GAME_TRACE(ctx, fmt::format("{}, {}, {}", opt_debug(who), skill, modifier), ctx.prg.data_stack.top().debug());
    return {};
}

// This is the same flow as RollVsSkill but rolls a stat, with no time-based limit on criticals.
Result<void> do_check(Context& ctx) {
    const std::int32_t modifier = TRY(pop_int(ctx));
    const Stat stat = TRY(code_arg<Stat>(TRY(pop_int(ctx))));
    const ObjectArg who = TRY(pop_object(ctx));
    TRY(check(ctx, who, [&](const auto& obj, const auto& objects) {
        return game_of(ctx).rpg.roll_stat(stat, modifier, obj, objects);
    }));
    GAME_TRACE(ctx, fmt::format("{}, {}, {}", opt_debug(who), stat, modifier), ctx.prg.data_stack.top().debug());
    return {};
}

// IsSuccess and IsCritical: whether a roll result is one of two; -1 for a number that is none.
template <RollResult A, RollResult B>
Result<void> is_roll_of(Context& ctx) {
    // The code is taken through pop_number rather than pop_int, then cast to unsigned before the
    // enum lookup.
    const std::int32_t code = TRY(pop_number(ctx));
    const std::optional<RollResult> result = util::enum_from_u32<RollResult>(static_cast<std::uint32_t>(code));
    std::optional<bool> answer;
    if (result) {
        // IsSuccess answers 1 for Success and CriticalSuccess; IsCritical answers 1 for
        // CriticalFailure and CriticalSuccess, so a plain Success gives 0 there.
        answer = *result == A || *result == B;
    } else {
        error_line(ctx, "arg is invalid");
    }
    // A code that names no roll result pushes -1, with an error line.
    TRY(push_int(ctx, answer ? (*answer ? 1 : 0) : -1));
    GAME_TRACE(ctx, opt_debug(result), answer ? fmt::format("Some({})", bool_debug(*answer)) : std::string("None"));
    return {};
}
constexpr auto is_success = is_roll_of<RollResult::Success, RollResult::CriticalSuccess>;
constexpr auto is_critical = is_roll_of<RollResult::CriticalFailure, RollResult::CriticalSuccess>;

// Unlike check, a null object here prints the null line; a non-critter gives 0 with its own line.
Result<void> has_skill(Context& ctx) {
    const Skill skill = TRY(code_arg<Skill>(TRY(pop_int(ctx))));
    const ObjectArg who = TRY(pop_object(ctx));
    TRY(check_present(ctx, who));
    std::int32_t value = 0;
    if (!who) {
        null_object_line(ctx);
    } else {
        auto& objects = objects_of(ctx);
        const auto obj = objects.get(*who);
        if (has_critter_proto(*obj)) {
            value = game_of(ctx).rpg.skill(skill, *obj, objects);
        } else {
            not_a_critter_line(ctx);
        }
    }
    TRY(push_int(ctx, value));
    GAME_TRACE(ctx, fmt::format("{}, {}", opt_debug(who), skill), fmt::format("{}", value));
    return {};
}

// HasTrait's object questions; a null object is answered before.
std::int32_t object_trait(Context& ctx, HasTraitObject what, Handle who) {
    const auto obj = objects_of(ctx).get(who);
    // sub_as gives a null pointer for objects that are not critters, which only matters for the
    // two combat questions.
    const auto* critter = obj->sub_as<::tessarin::game::object::Critter>();
    switch (what) {
        case HasTraitObject::AiPacket:
        case HasTraitObject::TeamId:
            if (!critter) {
                not_a_critter_line(ctx);
                return 0;
            }
            // The value comes from the critter's combat data: its AI packet or its team id.
            return what == HasTraitObject::AiPacket ? critter->combat.ai_packet : critter->combat.team_id;
        case HasTraitObject::Direction: return static_cast<std::int32_t>(obj->direction);
        // The TurnedOff flag becomes 1 or 0.
        case HasTraitObject::IsTurnedOff: return obj->flags.contains(asset::Flag::TurnedOff) ? 1 : 0;
        case HasTraitObject::ItemTotalWeight:
            stub_warning(ctx);
            return 0;
    }
    // Reached only if what holds a number outside the listed enumerators.
    return 0;
}

Result<void> has_trait(Context& ctx) {
    // Arguments are popped as parameter, object, then kind; the kind goes through pop_number, and
    // the parameter is decoded according to the kind.
    const std::int32_t param = TRY(pop_int(ctx));
    const ObjectArg who = TRY(pop_object(ctx));
    const HasTraitKind kind = TRY(code_arg<HasTraitKind>(TRY(pop_number(ctx))));
    std::int32_t value = 0;
    std::string param_name;
    switch (kind) {
        case HasTraitKind::Perk: {
            // The perk code is validated before the object, so a bad code fails even when the
            // object is null.
            const asset::Perk perk = TRY(code_arg<asset::Perk>(param));
            param_name = util::enum_name(perk);
            TRY(check_present(ctx, who));
            const std::optional<asset::proto::ProtoId> pid =
                who ? objects_of(ctx).get(*who)->proto_id() : std::nullopt;
            if (!pid) {
                error_line(ctx, "object is null or doesn't have proto");
            } else {
                value = game_of(ctx).rpg.has_perk(perk, *pid) ? 1 : 0;
            }
            break;
        }
        case HasTraitKind::Object: {
            const HasTraitObject what = TRY(code_arg<HasTraitObject>(param));
            param_name = util::enum_name(what);
            TRY(check_present(ctx, who));
            if (!who) {
                null_object_line(ctx);
            } else {
                value = object_trait(ctx, what, *who);
            }
            break;
        }
        case HasTraitKind::Trait: {
            const asset::Trait trait = TRY(code_arg<asset::Trait>(param));
            param_name = util::enum_name(trait);
            // The player's own flag: `who` is not looked at, whatever it names.
            value = game_of(ctx).rpg.traits[trait] ? 1 : 0;
            break;
        }
    }
    TRY(push_int(ctx, value));
    GAME_TRACE(ctx, fmt::format("{}, {}, {}", kind, opt_debug(who), param_name), ctx.prg.data_stack.top().debug());
    return {};
}

Result<void> random(Context& ctx) {
    // min is popped after max, since it was pushed first. max < min fails, while equal bounds are
    // accepted.
    const std::int32_t max = TRY(pop_int(ctx));
    const std::int32_t min = TRY(pop_int(ctx));
    if (max < min) return fail(Error::bad_content());
    const std::int32_t value = util::random_range(min, max);
    TRY(push_int(ctx, value));
    GAME_TRACE(ctx, fmt::format("{}, {}", min, max), fmt::format("{}", value));
    return {};
}

Result<void> metarule(Context& ctx) {
    // The value was pushed after the id, so it comes off first, with any type.
    const Value value = TRY(pop_value(ctx));
    const std::int32_t id = TRY(pop_int(ctx));
    const std::optional<Metarule> rule = util::enum_from_u32<Metarule>(static_cast<std::uint32_t>(id));
    std::int32_t result = 0;
    // Every path warns as a stub except SkillCheckTag; TestFirstrun, AreaKnown and MapKnown answer
    // 1 but still warn.
    bool stub = true;
    if (!rule) {
        // An unknown id is logged and answered 0; it does not fail the instruction.
        TLOG_ERROR(kTarget, "unknown Metarule ID {}", id);
    } else if (*rule == Metarule::SkillCheckTag) {
        // Only this rule reads the value, which must convert to an integer that names a skill, or
        // the instruction fails.
        const Skill skill = TRY(code_arg<Skill>(TRY(value.into_int())));
        result = game_of(ctx).rpg.skill_tags[skill].tagged ? 1 : 0;
        stub = false;
    } else if (*rule == Metarule::TestFirstrun || *rule == Metarule::AreaKnown || *rule == Metarule::MapKnown) {
        result = 1;
    }
    TRY(push_int(ctx, result));
    GAME_TRACE(ctx, fmt::format("{}, {}", code_debug<Metarule>(id), value.debug()), ctx.prg.data_stack.top().debug());
    if (stub) stub_warning(ctx);
    return {};
}

Result<void> metarule3(Context& ctx) {
    // The three values come off in reverse, c first, and the id comes off last.
    const Value c = TRY(pop_value(ctx));
    const Value b = TRY(pop_value(ctx));
    const Value a = TRY(pop_value(ctx));
    const std::int32_t id = TRY(pop_int(ctx));
    // An unknown id is only logged; every id, known or not, is answered 0.
    if (!util::enum_from_u32<Metarule3>(static_cast<std::uint32_t>(id))) TLOG_ERROR(kTarget, "unknown Metarule3 ID {}", id);
    TRY(push_int(ctx, 0));
    // Unlike Metarule, which warns after its debug line.
    stub_warning(ctx);
    GAME_TRACE(ctx, fmt::format("{}, {}, {}, {}", code_debug<Metarule3>(id), a.debug(), b.debug(), c.debug()), "0");
    return {};
}

constexpr std::array kEntries = {
    Instruction{instruction_adapter<roll_vs_skill>, Opcode::RollVsSkill},
    Instruction{instruction_adapter<do_check>, Opcode::DoCheck},
    Instruction{instruction_adapter<is_success>, Opcode::IsSuccess},
    Instruction{instruction_adapter<is_critical>, Opcode::IsCritical},
    Instruction{instruction_adapter<has_skill>, Opcode::HasSkill},
    Instruction{instruction_adapter<has_trait>, Opcode::HasTrait},
    Instruction{instruction_adapter<random>, Opcode::Random},
    Instruction{instruction_adapter<metarule>, Opcode::Metarule},
    Instruction{instruction_adapter<metarule3>, Opcode::Metarule3},
};

}  // namespace

// The span views the static table, which lives for the whole program.
std::span<const Instruction> rules_entries() { return kEntries; }

}  // namespace tessarin::vm::instruction::impls::game
