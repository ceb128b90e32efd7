// Locks, doors and inventories.

#include <array>

#include "vm/instruction/adapter.hpp"
#include "vm/instruction/impls/game/args.hpp"
#include "vm/instruction/impls/game/entries.hpp"
#include "vm/instruction/impls/game/world_access.hpp"

namespace tessarin::vm::instruction::impls::game {

namespace {

using tessarin::game::object::Object;

// A question about an object: `false` for a null one, with its line.
template <bool (*Ask)(const Object&)>
Result<void> object_question(Context& ctx) {
    const ObjectArg obj = TRY(pop_object(ctx));
    TRY(check_present(ctx, obj));
    bool answer = false;
    if (!obj) {
        null_object_line(ctx);
    } else {
        answer = Ask(*objects_of(ctx).get(*obj));
    }
    TRY(push_bool(ctx, answer));
    GAME_TRACE(ctx, opt_debug(obj), bool_debug(answer));
    return {};
}

// A change of an object; none for a null one, with its line.
template <void (*Change)(Object&)>
Result<void> object_change(Context& ctx) {
    const ObjectArg obj = TRY(pop_object(ctx));
    TRY(check_present(ctx, obj));
    if (!obj) {
        null_object_line(ctx);
    } else {
        Change(*objects_of(ctx).get_mut(*obj));
    }
    GAME_TRACE(ctx, opt_debug(obj), "");
    return {};
}

// Objects without a lock read as unlocked.
bool is_locked(const Object& obj) { return obj.is_locked().value_or(false); }
// Open as these instructions see it: showing any frame but the first.
bool is_open(const Object& obj) { return obj.frame_idx != 0; }
void lock(Object& obj) { obj.set_locked(true); }
void unlock(Object& obj) { obj.set_locked(false); }
void jam(Object& obj) { obj.set_jammed(true); }

constexpr auto obj_is_locked = object_question<is_locked>;
constexpr auto obj_is_open = object_question<is_open>;
constexpr auto obj_lock = object_change<lock>;
constexpr auto obj_unlock = object_change<unlock>;
constexpr auto jam_lock = object_change<jam>;

// The object table refuses what cannot go in (the container itself, an item holding it, an item
// held elsewhere, the player) with its warning.
Result<void> insert(Context& ctx, Handle who, Handle item, std::int32_t count) {
    TRY(check_present(ctx, item));
    TRY(check_present(ctx, who));
    objects_of(ctx).inventory_insert(who, item, static_cast<std::uint32_t>(count));
    return {};
}

Result<void> add_obj_to_inven(Context& ctx) {
    const Handle item = TRY(pop_live_object(ctx));
    const Handle who = TRY(pop_live_object(ctx));
    TRY(insert(ctx, who, item, 1));
    GAME_TRACE(ctx, fmt::format("{}, {}", who, item), "");
    return {};
}

// Counts below 1 add one.
Result<void> add_mult_objs_to_inven(Context& ctx) {
    const std::int32_t count = std::max(TRY(pop_int(ctx)), 1);
    const Handle item = TRY(pop_live_object(ctx));
    const Handle who = TRY(pop_live_object(ctx));
    TRY(insert(ctx, who, item, count));
    GAME_TRACE(ctx, fmt::format("{}, {}, {}", who, item, count), "");
    return {};
}

constexpr std::array kLockInventoryEntries = {
    Instruction{instruction_adapter<obj_is_locked>, Opcode::ObjIsLocked},
    Instruction{instruction_adapter<obj_lock>, Opcode::ObjLock},
    Instruction{instruction_adapter<obj_unlock>, Opcode::ObjUnlock},
    Instruction{instruction_adapter<jam_lock>, Opcode::JamLock},
    Instruction{instruction_adapter<obj_is_open>, Opcode::ObjIsOpen},
    Instruction{instruction_adapter<add_obj_to_inven>, Opcode::AddObjToInven},
    Instruction{instruction_adapter<add_mult_objs_to_inven>, Opcode::AddMultObjsToInven},
};

}  // namespace

std::span<const Instruction> lock_inventory_entries() { return kLockInventoryEntries; }

}  // namespace tessarin::vm::instruction::impls::game
