#pragma once

// What every game instruction shares: taking its arguments off the data stack, pushing its
// result, and its log lines.
//
// Arguments are popped last first, each converted right after its pop: the first pop or
// conversion that fails ends the instruction with its error, the values popped before it are
// spent, the arguments not yet popped stay on the stack and nothing has changed. Object
// arguments come as optional handles (an Object value, or Int 0 as the null object); what a null
// object does is each instruction's choice:
//   - tolerated: `null_object_line`, then a fixed result;
//   - rejected: `pop_live_object` fails with BadValue(Content), writing nothing;
//   - no position: the tile queries treat it as an object that stands nowhere.
// A handle may name an object that has left the table (an item stacked onto another). The pops
// take it, since many instructions never look their objects up (the stubs, FloatMsg, HasTrait's
// Trait questions); one that does calls `check_present` first, after its pops and before it
// changes anything.
//
// Every success ends with `GAME_TRACE` (the trace line of the module, after the push).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "asset/proto/id.hpp"
#include "graphics/geometry/direction.hpp"
#include "util/enum_table.hpp"
#include "util/slot_map.hpp"
#include "vm/context.hpp"
#include "vm/error.hpp"
#include "vm/instruction/trace.hpp"
#include "vm/value.hpp"
#include "vm/vm.hpp"

namespace tessarin::vm::instruction::impls::game {

inline constexpr std::string_view kTarget = "tessarin::vm::instruction::impls::game";

using util::Handle;
// None for the null object.
using ObjectArg = std::optional<Handle>;

// ---- Arguments ----

// Any value, unconverted.
Result<Value> pop_value(Context& ctx);
// An Int only; anything else is BadValue(Type).
Result<std::int32_t> pop_int(Context& ctx);
// An Int, or a Float truncated toward zero with saturation (NaN gives 0); a String or an Object
// is BadValue(Type).
Result<std::int32_t> pop_number(Context& ctx);
// An Object's optional handle, or Int 0 as the null object; anything else is BadValue(Type). The
// object table is not consulted.
Result<ObjectArg> pop_object(Context& ctx);
// As pop_object, and a null object is BadValue(Content).
Result<Handle> pop_live_object(Context& ctx);
// Whether an object argument may be looked up: a null one passes, a handle whose object is no
// longer in the table is BadValue(Content). Writes nothing.
Result<void> check_present(const Context& ctx, const ObjectArg& obj);
// A String resolved in the running program's string table: another kind is BadValue(Type), an
// offset the table lacks BadValue(Content).
Result<SharedBytes> pop_string(Context& ctx);
// An Int from 0 to 5 (NE, E, SE, SW, W, NW); another Int is BadValue(Content).
Result<graphics::geometry::Direction> pop_direction(Context& ctx);
// An Int from 0 to 0x0AFFFFFF; another Int (every negative one too) is BadValue(Content).
Result<asset::proto::ProtoId> pop_pid(Context& ctx);

// The variant whose code is `v`; BadValue(Content) when none has it (every negative `v` too).
template <util::TableEnum E>
Result<E> code_arg(std::int32_t v) {
    const std::optional<E> e = util::enum_from_u32<E>(static_cast<std::uint32_t>(v));
    if (!e) return fail(Error::bad_content());
    return *e;
}

// A result; StackOverflow on a full data stack.
inline Result<void> push(Context& ctx, Value value) { return ctx.prg.data_stack.push(std::move(value)); }
inline Result<void> push_int(Context& ctx, std::int32_t v) { return push(ctx, Value::from_int(v)); }
inline Result<void> push_bool(Context& ctx, bool v) { return push_int(ctx, v ? 1 : 0); }

// ---- Log lines ----

// "[" + opcode name + "] " + text, at error level.
void error_line(const Context& ctx, std::string_view text);
// "[" + opcode name + "] object is null": a tolerated null object.
inline void null_object_line(const Context& ctx) { error_line(ctx, "object is null"); }
// "called " + opcode name + " which is a noop stub!", at warn level.
void stub_warning(const Context& ctx);
// "invalid arguments to " + opcode name + ": " + args, at warn level.
void invalid_args_warning(const Context& ctx, std::string_view args);

// ---- Debug forms ----

// "None", or "Some(" + the value's form + ")".
template <typename T>
std::string opt_debug(const std::optional<T>& v) {
    return v ? fmt::format("Some({})", *v) : std::string("None");
}
inline std::string_view bool_debug(bool v) { return v ? "true" : "false"; }

}  // namespace tessarin::vm::instruction::impls::game

// The trace line of a game instruction; `inputs` and `outputs` are formatted only when it is
// written (empty: none shown).
#define GAME_TRACE(ctx, inputs, outputs) \
    TESSARIN_VM_TRACE(::tessarin::vm::instruction::impls::game::kTarget, (ctx).prg, inputs, outputs)
