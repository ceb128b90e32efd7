// The context queries: each pops nothing and pushes one value of the run's context.

#include <array>

#include "vm/instruction/adapter.hpp"
#include "vm/instruction/impls/game/args.hpp"
#include "vm/instruction/impls/game/entries.hpp"

namespace tessarin::vm::instruction::impls::game {

namespace {

Result<void> push_object(Context& ctx, Handle h) {
    TRY(push(ctx, Value::from_object(h)));
    GAME_TRACE(ctx, "", ctx.prg.data_stack.top().debug());
    return {};
}

Result<void> self_obj(Context& ctx) { return push_object(ctx, ctx.ext.self_obj); }
Result<void> source_obj(Context& ctx) { return push_object(ctx, ctx.ext.source_obj); }
Result<void> target_obj(Context& ctx) { return push_object(ctx, ctx.ext.target_obj); }

constexpr std::array kEntries = {
    Instruction{instruction_adapter<self_obj>, Opcode::SelfObj},
    Instruction{instruction_adapter<source_obj>, Opcode::SourceObj},
    Instruction{instruction_adapter<target_obj>, Opcode::TargetObj},
};

}  // namespace

std::span<const Instruction> context_entries() { return kEntries; }

}  // namespace tessarin::vm::instruction::impls::game
