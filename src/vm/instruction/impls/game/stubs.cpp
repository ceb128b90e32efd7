// Instructions that only keep the scripts that call them running: each takes its arguments with
// the usual checks, writes its trace line, warns that it is a stub and pushes a fixed value where
// it yields one. None of them looks at the world, so none checks that its objects are still
// there: the handle of one that has gone does as well as any.

#include <array>

#include "asset/enums.hpp"
#include "vm/instruction/adapter.hpp"
#include "vm/instruction/impls/game/args.hpp"
#include "vm/instruction/impls/game/entries.hpp"

namespace tessarin::vm::instruction::impls::game {

namespace {

using graphics::geometry::Direction;

// The trace line with these arguments and result, then the stub warning.
#define STUB_DONE(ctx, inputs, outputs) \
    do {                                \
        GAME_TRACE(ctx, inputs, outputs); \
        stub_warning(ctx);              \
        return {};                      \
    } while (0)

// "Ok(5)" or "Err(BadValue(Type))".
std::string outcome_debug(const Result<std::int32_t>& r) {
    // A successful conversion shows its Int inside Ok(...), and a failed one shows its error
    // through that error's own formatter, so move_to's trace line tells which of its two values
    // were not Ints.
    return r ? fmt::format("Ok({})", *r) : fmt::format("Err({})", r.error());
}

Result<void> give_exp_points(Context& ctx) {
    // TRY returns the pop's error at once, so a failed pop writes no trace line and no stub
    // warning.
    const std::int32_t points = TRY(pop_int(ctx));
    // The empty result text marks an instruction that pushes nothing.
    STUB_DONE(ctx, fmt::format("{}", points), "");
}

// Its two numbers never fail the instruction: a failed conversion is only shown.
Result<void> move_to(Context& ctx) {
    // The last pushed argument is on top and comes off first. pop_value accepts a value of any
    // type, so neither of these two can fail on its type.
    const Value second = TRY(pop_value(ctx));
    const Value first = TRY(pop_value(ctx));
    const Handle obj = TRY(pop_live_object(ctx));
    // Each stub that yields a value pushes it before STUB_DONE, and the result text given to the
    // trace is that same value written out; a failed push returns before any trace line.
    TRY(push_int(ctx, 0));
    STUB_DONE(ctx, fmt::format("{}, {}, {}", obj, outcome_debug(first.into_int()), outcome_debug(second.into_int())),
              "0");
}

Result<void> obj_is_carrying_obj_pid(Context& ctx) {
    const std::int32_t pid = TRY(pop_int(ctx));
    const Handle obj = TRY(pop_live_object(ctx));
    TRY(push_int(ctx, 0));
    STUB_DONE(ctx, fmt::format("{}, {}", obj, pid), "0");
}

Result<void> get_critter_stat(Context& ctx) {
    // The inner TRY pops a number, and code_arg turns it into a Stat; if code_arg fails, the
    // instruction fails before the object beneath it is popped.
    const asset::Stat stat = TRY(code_arg<asset::Stat>(TRY(pop_number(ctx))));
    // Unlike pop_live_object, pop_object gives an ObjectArg that may be null, which the trace
    // shows through opt_debug.
    const ObjectArg obj = TRY(pop_object(ctx));
    TRY(push_int(ctx, 5));
    STUB_DONE(ctx, fmt::format("{}, {}", opt_debug(obj), stat), "5");
}

Result<void> tile_in_tile_rect(Context& ctx) {
    std::array<std::int32_t, 5> v;
    // Filling from the back keeps the pushed order: after pushes of 1, 2, 3, 4, 5 the first pop
    // (5) lands in v[4], and the trace reads "1, 2, 3, 4, 5".
    for (auto it = v.rbegin(); it != v.rend(); ++it) *it = TRY(pop_int(ctx));
    TRY(push_int(ctx, 0));
    STUB_DONE(ctx, fmt::format("{}", fmt::join(v, ", ")), "0");
}

Result<void> obj_can_see_obj(Context& ctx) {
    const ObjectArg obj2 = TRY(pop_object(ctx));
    const ObjectArg obj1 = TRY(pop_object(ctx));
    // A null object is only reported: the instruction still pushes 0 and succeeds, and its trace
    // writes that 0 as false.
    if (!obj1 || !obj2) error_line(ctx, "obj1 or obj2 is null");
    TRY(push_int(ctx, 0));
    STUB_DONE(ctx, fmt::format("{}, {}", opt_debug(obj1), opt_debug(obj2)), "false");
}

Result<void> set_obj_visibility(Context& ctx) {
    // Any nonzero Int counts as true, so -3 and 1 both set the flag.
    const bool flag = TRY(pop_int(ctx)) != 0;
    const Handle obj = TRY(pop_live_object(ctx));
    STUB_DONE(ctx, fmt::format("{}, {}", obj, bool_debug(flag)), "");
}

Result<void> add_timer_event(Context& ctx) {
    const std::int32_t b = TRY(pop_int(ctx));
    const std::int32_t a = TRY(pop_int(ctx));
    const Handle obj = TRY(pop_live_object(ctx));
    STUB_DONE(ctx, fmt::format("{}, {}, {}", obj, a, b), "");
}

Result<void> rm_timer_event(Context& ctx) {
    const Handle obj = TRY(pop_live_object(ctx));
    STUB_DONE(ctx, fmt::format("{}", obj), "");
}

Result<void> destroy_object(Context& ctx) {
    const ObjectArg obj = TRY(pop_object(ctx));
    STUB_DONE(ctx, opt_debug(obj), "");
}

Result<void> critter_attempt_placement(Context& ctx) {
    const std::int32_t b = TRY(pop_int(ctx));
    const std::int32_t a = TRY(pop_int(ctx));
    const Handle obj = TRY(pop_live_object(ctx));
    TRY(push_int(ctx, 0));
    STUB_DONE(ctx, fmt::format("{}, {}, {}", obj, a, b), "0");
}

Result<void> critter_add_trait(Context& ctx) {
    const std::int32_t c = TRY(pop_int(ctx));
    const std::int32_t b = TRY(pop_int(ctx));
    const std::int32_t a = TRY(pop_int(ctx));
    const ObjectArg obj = TRY(pop_object(ctx));
    // This stub yields -1, where most of the others yield 0.
    TRY(push_int(ctx, -1));
    STUB_DONE(ctx, fmt::format("{}, {}, {}, {}", opt_debug(obj), a, b, c), "-1");
}

Result<void> critter_inven_obj(Context& ctx) {
    const std::int32_t what = TRY(pop_int(ctx));
    const ObjectArg obj = TRY(pop_object(ctx));
    TRY(push_int(ctx, 0));
    STUB_DONE(ctx, fmt::format("{}, {}", opt_debug(obj), what), "0");
}

Result<void> anim(Context& ctx) {
    // The direction is on top, so it is converted first; if code_arg rejects the Int, the
    // instruction fails with anim and obj still on the stack.
    const Direction direction = TRY(code_arg<Direction>(TRY(pop_int(ctx))));
    const std::int32_t anim = TRY(pop_int(ctx));
    const Handle obj = TRY(pop_live_object(ctx));
    STUB_DONE(ctx, fmt::format("{}, {}, {}", obj, anim, direction), "");
}

Result<void> combat_is_initialized(Context& ctx) {
    // Takes no arguments; its only effect on the stack is the pushed 0.
    TRY(push_int(ctx, 0));
    STUB_DONE(ctx, "", "false");
}

Result<void> gdialog_barter(Context& ctx) {
    TRY(push_int(ctx, 0));
    STUB_DONE(ctx, "", "0");
}

Result<void> item_caps_total(Context& ctx) {
    const ObjectArg obj = TRY(pop_object(ctx));
    TRY(push_int(ctx, 0));
    // The result text is read back from the top of the data stack, so it is the debug form of the
    // 0 just pushed.
    STUB_DONE(ctx, opt_debug(obj), ctx.prg.data_stack.top().debug());
}

Result<void> move_obj_inven_to_obj(Context& ctx) {
    const ObjectArg dst = TRY(pop_object(ctx));
    const ObjectArg src = TRY(pop_object(ctx));
    // Each null side is reported on its own line, and neither stops the instruction.
    if (!src) error_line(ctx, "src object is null");
    if (!dst) error_line(ctx, "dst object is null");
    STUB_DONE(ctx, fmt::format("{}, {}", opt_debug(src), opt_debug(dst)), "");
}

Result<void> party_member_obj(Context& ctx) {
    const std::int32_t pid = TRY(pop_int(ctx));
    // The result is a null object value rather than an Int; the trace shows its debug form read
    // back from the stack.
    TRY(push(ctx, Value::null_object()));
    STUB_DONE(ctx, fmt::format("{}", pid), ctx.prg.data_stack.top().debug());
}

Result<void> gdialog_set_barter_mod(Context& ctx) {
    const std::int32_t modifier = TRY(pop_int(ctx));
    STUB_DONE(ctx, fmt::format("{}", modifier), "");
}

#undef STUB_DONE

// One entry per stub, each wrapped by instruction_adapter and keyed by its opcode; its 20 opcodes
// are exactly the ones marked GameStub in the opcode list.
constexpr std::array kStubEntries = {
    Instruction{instruction_adapter<give_exp_points>, Opcode::GiveExpPoints},
    Instruction{instruction_adapter<move_to>, Opcode::MoveTo},
    Instruction{instruction_adapter<obj_is_carrying_obj_pid>, Opcode::ObjIsCarryingObjPid},
    Instruction{instruction_adapter<get_critter_stat>, Opcode::GetCritterStat},
    Instruction{instruction_adapter<tile_in_tile_rect>, Opcode::TileInTileRect},
    Instruction{instruction_adapter<obj_can_see_obj>, Opcode::ObjCanSeeObj},
    Instruction{instruction_adapter<set_obj_visibility>, Opcode::SetObjVisibility},
    Instruction{instruction_adapter<add_timer_event>, Opcode::AddTimerEvent},
    Instruction{instruction_adapter<rm_timer_event>, Opcode::RmTimerEvent},
    Instruction{instruction_adapter<destroy_object>, Opcode::DestroyObject},
    Instruction{instruction_adapter<critter_attempt_placement>, Opcode::CritterAttemptPlacement},
    Instruction{instruction_adapter<critter_add_trait>, Opcode::CritterAddTrait},
    Instruction{instruction_adapter<critter_inven_obj>, Opcode::CritterInvenObj},
    Instruction{instruction_adapter<anim>, Opcode::Anim},
    Instruction{instruction_adapter<combat_is_initialized>, Opcode::CombatIsInitialized},
    Instruction{instruction_adapter<gdialog_barter>, Opcode::GdialogBarter},
    Instruction{instruction_adapter<item_caps_total>, Opcode::ItemCapsTotal},
    Instruction{instruction_adapter<move_obj_inven_to_obj>, Opcode::MoveObjInvenToObj},
    Instruction{instruction_adapter<party_member_obj>, Opcode::PartyMemberObj},
    Instruction{instruction_adapter<gdialog_set_barter_mod>, Opcode::GdialogSetBarterMod},
};

}  // namespace

// The span views a constexpr array with static storage, so callers may keep it for the life of the
// program.
std::span<const Instruction> stub_entries() { return kStubEntries; }

}  // namespace tessarin::vm::instruction::impls::game
