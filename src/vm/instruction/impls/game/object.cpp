// Objects and tiles: creating objects, questions about an object, tile numbers, distances and
// directions, hexes holding a prototype, and the player's new start place.

#include <array>
#include <string>

#include "graphics/geometry/hex.hpp"
#include "vm/instruction/adapter.hpp"
#include "vm/instruction/impls/game/args.hpp"
#include "vm/instruction/impls/game/entries.hpp"
#include "vm/instruction/impls/game/world_access.hpp"

namespace tessarin::vm::instruction::impls::game {

namespace {

using asset::ScriptKind;
using asset::proto::ProtoId;
using asset::script::ScriptPId;
using graphics::geometry::Direction;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
namespace hex = graphics::geometry::hex;

// Widths and heights come back as signed integers so that tests against script integers, which may
// be negative, stay in signed arithmetic.
std::int32_t grid_width(const Context& ctx) { return static_cast<std::int32_t>(world_of(ctx).hex_grid_size().width); }
std::int32_t grid_height(const Context& ctx) { return static_cast<std::int32_t>(world_of(ctx).hex_grid_size().height); }
// Valid tile numbers run from 0 to this count minus one; a 200 by 200 grid has 40000 tiles,
// numbered 0 to 39999.
std::int32_t tile_count(const Context& ctx) { return grid_width(ctx) * grid_height(ctx); }
// Both coordinates must lie in the half-open ranges [0, width) and [0, height).
bool on_grid(const Context& ctx, Point p) {
    return p.x >= 0 && p.y >= 0 && p.x < grid_width(ctx) && p.y < grid_height(ctx);
}
// The sign test comes first, so the unsigned cast only ever sees a non-negative elevation.
bool valid_elevation(const Context& ctx, std::int32_t elevation) {
    return elevation >= 0 && static_cast<std::uint32_t>(elevation) < objects_of(ctx).elevation_count();
}

// The point of a tile number without a bound test; none for a negative number.
std::optional<Point> tile_point(const Context& ctx, std::int32_t tile) {
    // Only negative numbers are refused here, so a number past the last tile still yields a point;
    // callers that need the bound test it themselves, or go through tile_of, which gives -1 off
    // the grid.
    if (tile < 0) return std::nullopt;
    return hex::from_linear(grid_width(ctx), tile);
}
// The tile number of a point, -1 off the grid.
std::int32_t tile_of(const Context& ctx, Point p) { return on_grid(ctx, p) ? hex::to_linear(grid_width(ctx), p) : -1; }

// None for a null object and for one off the grid.
Result<std::optional<EPoint>> position(const Context& ctx, const ObjectArg& obj) {
    // A failed presence check ends the instruction through TRY before a null is answered with
    // none.
    TRY(check_present(ctx, obj));
    if (!obj) return std::optional<EPoint>{};
    return objects_of(ctx).get(*obj)->pos;
}

// The value just pushed is on top of the data stack, so the trace shows it as the output, after
// the already formatted inputs.
Result<void> push_traced(Context& ctx, Value v, std::string inputs) {
    TRY(push(ctx, std::move(v)));
    GAME_TRACE(ctx, inputs, ctx.prg.data_stack.top().debug());
    return {};
}

// ---- Creating objects ----

// The kind of script an object of a prototype class runs.
ScriptKind script_kind(asset::EntityKind kind) {
    // Items and scenery share the item script kind, critters have their own, and every other
    // entity kind runs a system script.
    switch (kind) {
        case asset::EntityKind::Item:
        case asset::EntityKind::Scenery: return ScriptKind::Item;
        case asset::EntityKind::Critter: return ScriptKind::Critter;
        default: return ScriptKind::System;
    }
}

// The program of a new object's script: the one asked for, else the prototype's own, which must
// be of the object's script kind; none for neither. Numbers above 24 bits name no program.
Result<std::optional<ScriptPId>> pick_script_sid(std::optional<std::uint32_t> asked, ScriptKind kind,
                                                 const std::optional<ScriptPId>& proto_script) {
    // A number asked for by the script wins outright; the prototype's script, and its kind test,
    // are only consulted when none was asked for.
    std::optional<std::uint32_t> program = asked;
    if (!program && proto_script) {
        // A prototype whose script is of another kind than the object's fails the whole
        // instruction rather than creating an object without a script.
        if (proto_script->kind() != kind) return fail(Error::bad_content());
        // A prototype script without a program id leaves the program empty, so the object gets no
        // script.
        if (const auto id = proto_script->program_id()) program = id->value;
    }
    if (!program) return std::optional<ScriptPId>{};
    if (*program > asset::script::kMaxScriptNumber) return fail(Error::bad_content());
    // The kind goes in the top byte and the program in the low 24 bits: for kind code k and
    // program p the number is k * 2^24 + p. try_from may still refuse it, and that error passes
    // up.
    return ScriptPId::try_from(static_cast<std::uint32_t>(kind) << 24 | *program);
}

Result<void> create_object_sid(Context& ctx) {
    // Arguments come off the stack in reverse: sid, elevation, tile, then pid. A sid of 0 fails,
    // while a negative sid means no script was asked for, so the prototype's script is used.
    const std::int32_t sid = TRY(pop_int(ctx));
    if (sid == 0) return fail(Error::bad_content());
    const std::int32_t elevation = TRY(pop_int(ctx));
    // A negative tile is clamped to 0, so -5 creates the object on tile 0; the upper bound is
    // tested below.
    const std::int32_t tile = std::max(TRY(pop_int(ctx)), 0);
    const ProtoId pid = TRY(pop_pid(ctx));
    GameExt& g = game_of(ctx);
    auto proto = g.proto_db->proto(pid);
    // A prototype that cannot be loaded is logged with its error and fails the instruction.
    if (!proto) {
        TLOG_ERROR(kTarget, "error loading proto {}: {}", pid, proto.error().message);
        return fail(Error::bad_content());
    }
    // The script kind follows the prototype's entity kind, not the sid.
    const ScriptKind kind = script_kind((*proto)->borrow()->id.kind());
    const std::optional<ScriptPId> script = TRY(pick_script_sid(
        sid > 0 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(sid)) : std::nullopt, kind,
        (*proto)->borrow()->script));
    // The world holds one player; an instance id must be left before anything changes.
    if (!valid_elevation(ctx, elevation) || tile >= tile_count(ctx) || pid == ProtoId::player() ||
        (script && !g.sid_allocator.peek(kind)))
        return fail(Error::bad_content());
    // By now elevation is non-negative and below the elevation count, and tile lies in [0,
    // tile_count), so both casts and the point are in range.
    const EPoint at{static_cast<std::uint32_t>(elevation), hex::from_linear(grid_width(ctx), tile)};
    // The prototype is moved into the new object, so proto must not be used after this line.
    auto obj = objects_of(ctx).create(std::nullopt, std::move(*proto), at, &g.rpg);
    const Handle h = *obj->handle;
    if (script) {
        const asset::script::ProgramId program = *script->program_id();
        // next is dereferenced without a test, relying on the peek above having confirmed an
        // instance id is left for this kind.
        const asset::script::ScriptIId iid = *g.sid_allocator.next(kind, program);
        obj->script = tessarin::game::object::ObjectScript{iid, program};
        // The allocator maps the new instance id back to the object's handle.
        g.sid_allocator.set_object(iid, h);
    }
    TRY(push(ctx, Value::from_object(h)));
    GAME_TRACE(ctx, fmt::format("{}, {}, {}, {}", pid, tile, elevation, opt_debug(script)), fmt::format("{}", h));
    return {};
}

// ---- Questions about an object ----

Result<void> obj_pid(Context& ctx) {
    // A null object gives -1 with the null line; an object without a prototype also gives -1, but
    // with no line.
    const ObjectArg obj = TRY(pop_object(ctx));
    TRY(check_present(ctx, obj));
    std::int32_t pid = -1;
    if (!obj) {
        null_object_line(ctx);
    } else if (const auto id = objects_of(ctx).get(*obj)->proto_id()) {
        pid = static_cast<std::int32_t>(id->value());
    }
    TRY(push_int(ctx, pid));
    GAME_TRACE(ctx, opt_debug(obj), fmt::format("{}", pid));
    return {};
}

// pop_live_object yields a handle, never a null; an object without a name pushes an empty string.
Result<void> obj_name(Context& ctx) {
    const Handle obj = TRY(pop_live_object(ctx));
    TRY(check_present(ctx, obj));
    const SharedBytes name(objects_of(ctx).name(obj, world_of(ctx).script_names).value_or(""));
    TRY(push(ctx, Value::direct(name)));
    GAME_TRACE(ctx, fmt::format("{}", obj), fmt::format("{}", name));
    return {};
}

// The frame id's raw value is pushed as a script integer.
Result<void> obj_art_fid(Context& ctx) {
    const Handle obj = TRY(pop_live_object(ctx));
    TRY(check_present(ctx, obj));
    const asset::frame::FrameId fid = objects_of(ctx).get(obj)->fid;
    TRY(push_int(ctx, static_cast<std::int32_t>(fid.value())));
    GAME_TRACE(ctx, fmt::format("{}", obj), fmt::format("{}", fid));
    return {};
}

Result<void> obj_on_screen(Context& ctx) {
    const Handle obj = TRY(pop_live_object(ctx));
    TRY(check_present(ctx, obj));
    const bool on_screen = world_of(ctx).is_on_screen(obj);
    TRY(push_bool(ctx, on_screen));
    GAME_TRACE(ctx, fmt::format("{}", obj), bool_debug(on_screen));
    return {};
}

// Unlike TileNum, which pushes -1, an object with no position fails the instruction here.
Result<void> elevation(Context& ctx) {
    const Handle obj = TRY(pop_live_object(ctx));
    const std::optional<EPoint> pos = TRY(position(ctx, obj));
    if (!pos) return fail(Error::bad_content());
    TRY(push_int(ctx, static_cast<std::int32_t>(pos->elevation)));
    GAME_TRACE(ctx, fmt::format("{}", obj), fmt::format("{}", pos->elevation));
    return {};
}

// ---- Tiles ----

Result<void> tile_num(Context& ctx) {
    // A null object, an object off the grid and a position whose point lies off the grid all push
    // -1.
    const ObjectArg obj = TRY(pop_object(ctx));
    const std::optional<EPoint> pos = TRY(position(ctx, obj));
    return push_traced(ctx, Value::from_int(pos ? tile_of(ctx, pos->point) : -1), opt_debug(obj));
}

Result<void> tile_num_in_direction(Context& ctx) {
    // Arguments are popped as distance, direction, then start tile. A negative distance fails,
    // while a negative start tile just pushes -1.
    const std::int32_t distance = TRY(pop_int(ctx));
    if (distance < 0) return fail(Error::bad_content());
    const Direction direction = TRY(pop_direction(ctx));
    const std::optional<Point> from = tile_point(ctx, TRY(pop_int(ctx)));
    std::int32_t tile = -1;
    if (from) {
        const auto to = hex::go(grid_width(ctx), grid_height(ctx), *from, direction, static_cast<std::uint32_t>(distance));
        // When hex::go gives no point, or gives one off the grid, the result stays -1.
        if (to) tile = tile_of(ctx, *to);
    }
    return push_traced(ctx, Value::from_int(tile), fmt::format("{}, {}, {}", opt_debug(from), direction, distance));
}

// The unsigned distance is clamped to INT32_MAX so the cast never turns it negative.
std::int32_t distance_i32(Point a, Point b) {
    return static_cast<std::int32_t>(std::min<std::uint32_t>(hex::distance(a, b), INT32_MAX));
}

// Pushed, together with a warning, when either end has no point.
constexpr std::int32_t kNoDistance = 9999;

Result<void> tile_distance(Context& ctx) {
    const std::int32_t tile2 = TRY(pop_int(ctx));
    const std::int32_t tile1 = TRY(pop_int(ctx));
    // Since tile_point only refuses negative numbers, a pair such as (-1, 10) gives 9999 with a
    // warning, while a number past the grid is still measured.
    const std::optional<Point> a = tile_point(ctx, tile1);
    const std::optional<Point> b = tile_point(ctx, tile2);
    std::int32_t distance = kNoDistance;
    if (a && b) {
        distance = distance_i32(*a, *b);
    } else {
        invalid_args_warning(ctx, fmt::format("{} ({}), {} ({})", tile1, opt_debug(a), tile2, opt_debug(b)));
    }
    TRY(push_int(ctx, distance));
    GAME_TRACE(ctx, fmt::format("{}, {}", opt_debug(a), opt_debug(b)), fmt::format("{}", distance));
    return {};
}

Result<void> tile_distance_objs(Context& ctx) {
    const ObjectArg obj2 = TRY(pop_object(ctx));
    const ObjectArg obj1 = TRY(pop_object(ctx));
    // Either object being null or off the grid gives 9999 and a warning naming both objects and
    // their positions.
    const std::optional<EPoint> a = TRY(position(ctx, obj1));
    const std::optional<EPoint> b = TRY(position(ctx, obj2));
    std::int32_t distance = kNoDistance;
    if (a && b) {
        distance = distance_i32(a->point, b->point);
    } else {
        invalid_args_warning(
            ctx, fmt::format("{} ({}), {} ({})", opt_debug(obj1), opt_debug(a), opt_debug(obj2), opt_debug(b)));
    }
    TRY(push_int(ctx, distance));
    GAME_TRACE(ctx, fmt::format("{}, {}", opt_debug(obj1), opt_debug(obj2)), fmt::format("{}", distance));
    return {};
}

// A hex has no direction to itself: equal tiles are answered as invalid ones.
Result<void> rotation_to_tile(Context& ctx) {
    const std::int32_t to_tile = TRY(pop_int(ctx));
    const std::int32_t from_tile = TRY(pop_int(ctx));
    const std::optional<Point> from = tile_point(ctx, from_tile);
    const std::optional<Point> to = tile_point(ctx, to_tile);
    // NE is what invalid tiles, and two equal tiles, receive.
    Direction direction = Direction::NE;
    if (from && to && *from != *to) {
        direction = hex::direction(*from, *to);
    } else {
        invalid_args_warning(ctx, fmt::format("{}, {}", from_tile, to_tile));
    }
    TRY(push_int(ctx, static_cast<std::int32_t>(direction)));
    GAME_TRACE(ctx, fmt::format("{}, {}", opt_debug(from), opt_debug(to)), fmt::format("{}", direction));
    return {};
}

// TileContainsPidObj and TileContainsObjPid.
Result<void> tile_contains_pid_obj(Context& ctx) {
    // Arguments are popped as pid, elevation, then tile. Unlike TileDistance, a bad tile or
    // elevation fails the instruction instead of warning.
    const ProtoId pid = TRY(pop_pid(ctx));
    const std::int32_t elevation = TRY(pop_int(ctx));
    const std::int32_t tile = TRY(pop_int(ctx));
    if (tile < 0 || tile >= tile_count(ctx) || !valid_elevation(ctx, elevation)) return fail(Error::bad_content());
    const EPoint at{static_cast<std::uint32_t>(elevation), hex::from_linear(grid_width(ctx), tile)};
    bool found = false;
    // Every object at the hex is scanned until the first with this prototype; objects without a
    // prototype compare as empty and never match.
    for (const Handle h : objects_of(ctx).at(at)) {
        if (objects_of(ctx).get(h)->proto_id() == pid) {
            found = true;
            break;
        }
    }
    return push_traced(ctx, Value::from_int(found ? 1 : 0), fmt::format("{}, {}, {}", tile, elevation, pid));
}

// Places the player without any map-exit test or map procedure. Scripts mirror x.
Result<void> override_map_start(Context& ctx) {
    // Arguments are popped as direction, elevation, y, then x.
    const Direction direction = TRY(pop_direction(ctx));
    const std::int32_t elevation = TRY(pop_int(ctx));
    const std::int32_t y = TRY(pop_int(ctx));
    const std::int32_t x = TRY(pop_int(ctx));
    // x is checked before it is mirrored: a script's x far below the grid would overflow.
    if (x < 0 || x >= grid_width(ctx) || y < 0 || y >= grid_height(ctx) || !valid_elevation(ctx, elevation))
        return fail(Error::bad_content());
    // Mirroring takes x to width - 1 - x: on a grid 200 wide, x = 0 becomes 199 and x = 199
    // becomes 0.
    const Point at{grid_width(ctx) - 1 - x, y};
    auto& table = objects_of(ctx);
    const Handle dude = dude_of(ctx);
    // The player is moved first, then turned to face the direction, then the view is centred on
    // the new hex.
    table.move_to(dude, EPoint{static_cast<std::uint32_t>(elevation), at});
    table.get_mut(dude)->direction = direction;
    world_of(ctx).viewport.center_on_hex(at);
    GAME_TRACE(ctx, fmt::format("{}, {}, {}, {}", at.x, y, direction, elevation), "");
    return {};
}

// TileContainsPidObj and TileContainsObjPid share one function, so their argument order is the
// same.
constexpr std::array kObjectEntries = {
    Instruction{instruction_adapter<create_object_sid>, Opcode::CreateObjectSid},
    Instruction{instruction_adapter<obj_pid>, Opcode::ObjPid},
    Instruction{instruction_adapter<obj_name>, Opcode::ObjName},
    Instruction{instruction_adapter<obj_art_fid>, Opcode::ObjArtFid},
    Instruction{instruction_adapter<obj_on_screen>, Opcode::ObjOnScreen},
    Instruction{instruction_adapter<elevation>, Opcode::Elevation},
    Instruction{instruction_adapter<tile_num>, Opcode::TileNum},
    Instruction{instruction_adapter<tile_num_in_direction>, Opcode::TileNumInDirection},
    Instruction{instruction_adapter<tile_distance>, Opcode::TileDistance},
    Instruction{instruction_adapter<tile_distance_objs>, Opcode::TileDistanceObjs},
    Instruction{instruction_adapter<rotation_to_tile>, Opcode::RotationToTile},
    Instruction{instruction_adapter<tile_contains_pid_obj>, Opcode::TileContainsPidObj},
    Instruction{instruction_adapter<tile_contains_pid_obj>, Opcode::TileContainsObjPid},
    Instruction{instruction_adapter<override_map_start>, Opcode::OverrideMapStart},
};

}  // namespace

std::span<const Instruction> object_entries() { return kObjectEntries; }

}  // namespace tessarin::vm::instruction::impls::game
