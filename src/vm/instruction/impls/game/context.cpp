// The context queries: each pops nothing and pushes one value of the run's context.

#include <array>
#include <cstdint>

#include "vm/instruction/adapter.hpp"
#include "vm/instruction/impls/game/args.hpp"
#include "vm/instruction/impls/game/entries.hpp"
#include "vm/instruction/impls/game/world_access.hpp"

namespace tessarin::vm::instruction::impls::game {

namespace {

// Shared by the three context-handle queries: it traces the debug form of the value just pushed,
// read back from the top of the stack.
Result<void> push_object(Context& ctx, Handle h) {
    TRY(push(ctx, Value::from_object(h)));
    GAME_TRACE(ctx, "", ctx.prg.data_stack.top().debug());
    return {};
}

// The handles come straight from the run's context and are pushed without a lookup in the object
// table.
Result<void> self_obj(Context& ctx) { return push_object(ctx, ctx.ext.self_obj); }
Result<void> source_obj(Context& ctx) { return push_object(ctx, ctx.ext.source_obj); }
Result<void> target_obj(Context& ctx) { return push_object(ctx, ctx.ext.target_obj); }

// Unlike push_object, the trace shows the handle itself rather than the value's debug form.
Result<void> dude_obj(Context& ctx) {
    const Handle dude = dude_of(ctx);
    TRY(push(ctx, Value::from_object(dude)));
    GAME_TRACE(ctx, "", fmt::format("{}", dude));
    return {};
}

Result<void> cur_map_index(Context& ctx) {
    const std::uint32_t map_id = game_of(ctx).map_id;
    // The map id is unsigned, and a value above INT32_MAX would turn negative when cast; for
    // example, 2147483648 stops the program instead of pushing -2147483648.
    if (map_id > INT32_MAX) util::fatalf("assertion failed: map id {} fits a script integer", map_id);
    TRY(push_int(ctx, static_cast<std::int32_t>(map_id)));
    GAME_TRACE(ctx, "", fmt::format("{}", map_id));
    return {};
}

// A missing skill is not a failure: an error line is written, -1 is pushed, and the instruction
// succeeds.
Result<void> action_being_used(Context& ctx) {
    const std::optional<asset::Skill> skill = game_of(ctx).skill;
    if (!skill) error_line(ctx, "`skill` was not set");
    TRY(push_int(ctx, skill ? static_cast<std::int32_t>(*skill) : -1));
    GAME_TRACE(ctx, "", opt_debug(skill));
    return {};
}

// Every query here goes through instruction_adapter, so none of them suspends the run.
constexpr std::array kContextEntries = {
    Instruction{instruction_adapter<self_obj>, Opcode::SelfObj},
    Instruction{instruction_adapter<source_obj>, Opcode::SourceObj},
    Instruction{instruction_adapter<target_obj>, Opcode::TargetObj},
    Instruction{instruction_adapter<dude_obj>, Opcode::DudeObj},
    Instruction{instruction_adapter<cur_map_index>, Opcode::CurMapIndex},
    Instruction{instruction_adapter<action_being_used>, Opcode::ActionBeingUsed},
};

}  // namespace

std::span<const Instruction> context_entries() { return kContextEntries; }

}  // namespace tessarin::vm::instruction::impls::game
