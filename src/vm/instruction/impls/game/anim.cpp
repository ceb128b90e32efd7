// Animation registrations: looping animations collected per object between RegAnimFunc Begin and
// End, then started in the object sequencer.

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "asset/enum_list.hpp"
#include "asset/enums.hpp"
#include "game/sequence/frame_anim.hpp"
#include "sequence/chain.hpp"
#include "vm/instruction/adapter.hpp"
#include "vm/instruction/impls/game/args.hpp"
#include "vm/instruction/impls/game/entries.hpp"
#include "vm/instruction/impls/game/world_access.hpp"

// Codes of the RegAnimFunc operations. code_arg turns any other popped Int into BadValue(Content).
#define TESSARIN_REG_ANIM_FUNC_OPS(X) X(Begin, 1) X(Clear, 2) X(End, 3)
TESSARIN_CODED_ENUM_IN(tessarin::vm::instruction::impls::game, RegAnimFuncOp, std::int32_t, TESSARIN_REG_ANIM_FUNC_OPS)

namespace tessarin::vm::instruction::impls::game {

namespace {

using tessarin::sequence::Chain;

// Starts the pending chains, the objects in the order of their slots.
void start_registered(Context& ctx) {
    // The pending chains are keyed by object and filled by reg_anim_animate_forever during a
    // Begin…End session.
    auto& pending = ctx.prg.reg_anim_seqs;
    std::vector<Handle> objects;
    objects.reserve(pending.size());
    for (const auto& entry : pending) objects.push_back(entry.first);
    // Sorting by slot index makes the start order independent of the container's iteration order.
    std::ranges::sort(objects, {}, &Handle::index);
    // Each key comes from pending itself, so at() always finds it; the Chain is moved out of its
    // shared holder into the sequencer.
    for (const Handle obj : objects) game_of(ctx).sequencer.start(obj, std::move(*pending.at(obj)));
    // Emptying the map ends the session, so a later Begin does not warn.
    pending.clear();
}

// The argument sits on top and is popped before the operation code. Its conversion depends on the
// operation, so a bad code leaves both values spent.
Result<void> reg_anim_func(Context& ctx) {
    const Value arg = TRY(pop_value(ctx));
    const RegAnimFuncOp op = TRY(code_arg<RegAnimFuncOp>(TRY(pop_int(ctx))));
    std::string shown;
    switch (op) {
        case RegAnimFuncOp::Begin: {
            // Begin needs a strict Int, which is only shown in the trace. Chains left over from an
            // unfinished session are dropped.
            const std::int32_t v = TRY(arg.into_int_strict());
            shown = fmt::format("{}", v);
            if (!ctx.prg.reg_anim_seqs.empty()) {
                TLOG_WARN(kTarget, "RegAnimFunc(Begin, ...): previous session wasn't ended properly with RegAnimFunc(End)");
            }
            ctx.prg.reg_anim_seqs.clear();
            break;
        }
        case RegAnimFuncOp::Clear: {
            // Clear cancels only what the sequencer is already running; a chain still pending for
            // the object stays registered. A null object cancels nothing.
            const Handle h = TRY(arg.into_object());
            const ObjectArg obj = h.is_null() ? ObjectArg{} : ObjectArg{h};
            shown = opt_debug(obj);
            if (obj) game_of(ctx).sequencer.cancel(*obj);
            break;
        }
        case RegAnimFuncOp::End:
            // End accepts an argument of any kind and uses it only for the trace.
            shown = arg.debug();
            start_registered(ctx);
            break;
    }
    GAME_TRACE(ctx, fmt::format("{}, {}", op, shown), "");
    return {};
}

// Only an Object names the object here: Int 0 is refused.
Result<void> reg_anim_animate_forever(Context& ctx) {
    // The animation code is on top of the stack, above the object.
    const asset::CritterAnim anim = TRY(code_arg<asset::CritterAnim>(TRY(pop_int(ctx))));
    const Value v = TRY(pop_value(ctx));
    if (!v.is_object()) return fail(Error::bad_type());
    const Handle h = v.as_object();
    const ObjectArg obj = h.is_null() ? ObjectArg{} : ObjectArg{h};
    // A null Object registers nothing but still succeeds and is traced.
    if (obj) {
        auto& pending = ctx.prg.reg_anim_seqs;
        // One chain per object: a running or already pending sequence keeps its place, and the new
        // animation is dropped.
        if (game_of(ctx).sequencer.is_running(*obj) || pending.contains(*obj)) {
            TLOG_DEBUG(kTarget, "reg_anim_animate_forever: object {} already has running sequence", *obj);
        } else {
            auto chain = std::make_shared<Chain>();
            // Each registration is a one-step chain holding a single FrameAnim.
            chain->push(tessarin::game::sequence::FrameAnim(*obj, anim, 0, false, true));
            pending.emplace(*obj, std::move(chain));
        }
    }
    GAME_TRACE(ctx, fmt::format("{}, {}", opt_debug(obj), anim), "");
    return {};
}

constexpr std::array kAnimEntries = {
    Instruction{instruction_adapter<reg_anim_func>, Opcode::RegAnimFunc},
    Instruction{instruction_adapter<reg_anim_animate_forever>, Opcode::RegAnimAnimateForever},
};

}  // namespace

std::span<const Instruction> anim_entries() { return kAnimEntries; }

}  // namespace tessarin::vm::instruction::impls::game
