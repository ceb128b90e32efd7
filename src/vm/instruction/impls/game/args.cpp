/*
 * Implements the argument pops and log lines declared in args.hpp. Every pop starts with pop_value
 * on the running program's data stack and converts only afterwards, so a failed conversion has
 * already spent the value. The object pops layer on one another: pop_live_object builds on
 * pop_object and adds the null check. check_present is the only helper here that consults the
 * object table.
 */
#include "vm/instruction/impls/game/args.hpp"

#include "log/log.hpp"
#include "vm/instruction/impls/game/world_access.hpp"

namespace tessarin::vm::instruction::impls::game {

// An empty data stack fails here, and every other pop passes that error on unchanged.
Result<Value> pop_value(Context& ctx) { return ctx.prg.data_stack.pop(); }

// Uses the strict conversion, so a Float is refused rather than truncated as pop_number does.
Result<std::int32_t> pop_int(Context& ctx) {
    const Value v = TRY(pop_value(ctx));
    return v.into_int_strict();
}

Result<std::int32_t> pop_number(Context& ctx) {
    const Value v = TRY(pop_value(ctx));
    return v.into_int();
}

Result<ObjectArg> pop_object(Context& ctx) {
    const Value v = TRY(pop_value(ctx));
    const Handle h = TRY(v.into_object());
    return h.is_null() ? ObjectArg{} : ObjectArg{h};
}

// A null object is refused only after the pop, so the value is spent either way.
Result<Handle> pop_live_object(Context& ctx) {
    const ObjectArg obj = TRY(pop_object(ctx));
    if (!obj) return fail(Error::bad_content());
    return *obj;
}

// A script may still hold an object that the engine removed, and looking it up would be fatal.
Result<void> check_present(const Context& ctx, const ObjectArg& obj) {
    // Reads the object table without changing it, so calling it before any write keeps a failing
    // instruction free of side effects.
    if (obj && !objects_of(ctx).contains(*obj)) return fail(Error::bad_content());
    return {};
}

Result<SharedBytes> pop_string(Context& ctx) {
    const Value v = TRY(pop_value(ctx));
    // String offsets are resolved against the program that is running now, not the one that pushed
    // the value.
    return v.into_string(ctx.prg.program->strings());
}

Result<graphics::geometry::Direction> pop_direction(Context& ctx) {
    const std::int32_t v = TRY(pop_int(ctx));
    return code_arg<graphics::geometry::Direction>(v);
}

Result<asset::proto::ProtoId> pop_pid(Context& ctx) {
    const std::int32_t v = TRY(pop_int(ctx));
    // The cast sends every negative Int to a huge unsigned code, so try_from rejects it; for
    // example -1 becomes 0xFFFFFFFF, which is above 0x0AFFFFFF.
    const auto pid = asset::proto::ProtoId::try_from(static_cast<std::uint32_t>(v));
    if (!pid) return fail(Error::bad_content());
    return *pid;
}

void error_line(const Context& ctx, std::string_view text) {
    // current_name(ctx.prg) supplies the opcode name inside the brackets.
    TLOG_ERROR(kTarget, "[{}] {}", current_name(ctx.prg), text);
}

void stub_warning(const Context& ctx) { TLOG_WARN(kTarget, "called {} which is a noop stub!", current_name(ctx.prg)); }

void invalid_args_warning(const Context& ctx, std::string_view args) {
    TLOG_WARN(kTarget, "invalid arguments to {}: {}", current_name(ctx.prg), args);
}

}  // namespace tessarin::vm::instruction::impls::game
