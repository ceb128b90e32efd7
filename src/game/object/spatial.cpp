// What the table answers about space: light, blocking, sight, distance and paths.

#include "game/object/objects.hpp"
#include "game/object/proto_parts.hpp"
#include "game/script/scripts.hpp"
#include "graphics/geometry/hex.hpp"
#include "util/enum_table.hpp"
#include "util/fatal.hpp"
#include "vm/program.hpp"

namespace tessarin::game::object {
namespace {

using asset::EntityKind;
using asset::Flag;
using graphics::geometry::Direction;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
namespace hex = graphics::geometry::hex;

// Every Direction the enum traits list; the neighbour checks below visit hexes in this order, so
// it decides which blocker is found first.
constexpr auto& kDirections = util::EnumTraits<Direction>::entries;
// Pushes are refused outright beyond this hex distance, before any path search.
constexpr std::uint32_t kMaxPushDistance = 12;

// Objects whose frame id is of these kinds can stand in the way; every other kind never does.
bool can_block(asset::frame::FrameId fid) {
    const EntityKind kind = fid.kind();
    return kind == EntityKind::Critter || kind == EntityKind::Scenery || kind == EntityKind::Wall;
}

bool is_critter(asset::frame::FrameId fid) { return fid.kind() == EntityKind::Critter; }

// Four scenery prototypes that walkers avoid.
bool is_avoided_scenery(const Object& obj) {
    // Objects without a prototype id never count; both bounds are inclusive.
    const auto id = obj.proto_id();
    return id && id->value() >= 0x020003D9 && id->value() <= 0x020003DC;
}

// The walkers that mind those prototypes less.
bool minds_avoided_scenery_less(const Object& mover) {
    // An object with no prototype, or whose prototype has no critter record, minds them fully, so
    // path_for charges it the higher cost.
    const auto p = mover.proto_ref();
    const auto* critter = p ? detail::critter_of(**p) : nullptr;
    return critter && critter->kill_kind == asset::KillKind::Zezod;
}

// The hex position of an object that must have one.
EPoint required_pos(const Object& obj, std::string_view why) {
    // A missing position ends the program instead of returning empty; an object without a handle
    // is reported under a default Handle.
    if (!obj.pos) util::fatalf("{} needs a position for {}", obj.handle.value_or(Handle{}), why);
    return *obj.pos;
}

}  // namespace

// Applies the object's emitter to the grid around its hex with the given sign; reset_lights passes
// +1 to add each light. An object with no position changes nothing.
void Objects::update_light(Handle h, int sign) {
    LightEmitter emitter;
    EPoint pos;
    {
        const auto obj = get(h);
        if (!obj->pos) return;
        emitter = obj->light_emitter;
        pos = *obj->pos;
    }
    // The grid is moved out for the update and put back afterwards; an empty pointer marks it
    // busy, so a call made meanwhile, here or through light_grid, stops the program.
    if (!light_grid_) util::fatal("light grid is in use: light updates do not nest");
    auto grid = std::move(light_grid_);
    // Hands the grid each object on a hex as a LightObject; objects without a prototype pass empty
    // extended flags, and a false return from the visitor ends that hex's walk.
    const auto view = [this](EPoint hex, auto&& visit) {
        for (const Handle on : objects_at(hex)) {
            const auto obj = get(on);
            const asset::FlagExts ext = obj->proto ? obj->proto->borrow()->flags_ext : asset::FlagExts{};
            if (!visit(graphics::lighting::LightObject{obj->flags, obj->fid.kind(), ext})) return;
        }
    };
    grid->update(view, pos, emitter.intensity, emitter.radius, sign);
    light_grid_ = std::move(grid);
}

void Objects::reset_lights() {
    if (!light_grid_) util::fatal("light grid is in use: light updates do not nest");
    // Clears the grid and adds every object's light again, skipping handles whose index is 0.
    light_grid_->reset();
    keys_.for_each([&](Handle h, bool) {
        if (h.index != 0) update_light(h, +1);
    });
}

const graphics::lighting::LightGrid& Objects::light_grid() const {
    if (!light_grid_) util::fatal("light grid is in use: light updates do not nest");
    return *light_grid_;
}

// The ignored handle never blocks, nor does anything turned off or flagged NoBlock, and only
// critter, scenery and wall art can; with multihex_only set, objects without MultiHex are left out
// as well.
bool Objects::blocks_at(Handle h, std::optional<Handle> ignore, bool multihex_only) const {
    if (h == ignore) return false;
    const auto obj = get(h);
    if (multihex_only && !obj->flags.contains(Flag::MultiHex)) return false;
    return !obj->flags.contains(Flag::TurnedOff) && !obj->flags.contains(Flag::NoBlock) && can_block(obj->fid);
}

// A hex is blocked by something on it or by a MultiHex object on any neighbour, so a MultiHex
// object also closes the ring of hexes around its own.
bool Objects::blocker_at(EPoint pos, std::optional<Handle> ignore) const {
    for (const Handle h : objects_at(pos)) {
        if (blocks_at(h, ignore, false)) return true;
    }
    for (const auto& d : kDirections) {
        const EPoint n{pos.elevation, hex::neighbour(pos.point, d.value)};
        for (const Handle h : objects_at(n)) {
            if (blocks_at(h, ignore, true)) return true;
        }
    }
    return false;
}

// Returns the first hiding object in objects_at order, critters included, leaving the caller to
// decide about them. In the normal mode only objects both ShootThru and NoBlock let sight pass, so
// NoBlock alone still hides.
std::optional<Handle> Objects::sight_blocker_at(Handle ignore, EPoint pos, bool multihex_only) const {
    for (const Handle h : objects_at(pos)) {
        const auto obj = get(h);
        const asset::Flags flags = obj->flags;
        if (multihex_only) {
            // In multihex mode the walk ends, empty, at the first object without MultiHex, so only
            // MultiHex objects listed before any other on the hex can be found.
            if (!flags.contains(Flag::MultiHex)) return std::nullopt;
            if (flags.contains(Flag::TurnedOff) || flags.contains(Flag::NoBlock) || h == ignore) continue;
        } else {
            const bool see_through = flags.contains(Flag::ShootThru) && flags.contains(Flag::NoBlock);
            if (flags.contains(Flag::TurnedOff) || see_through || h == ignore) continue;
        }
        if (can_block(obj->fid)) return h;
    }
    return std::nullopt;
}

std::optional<Handle> Objects::sight_blocker_near(Handle ignore, EPoint pos) const {
    for (const auto& d : kDirections) {
        const EPoint n{pos.elevation, hex::neighbour(pos.point, d.value)};
        if (!on_grid(n)) continue;
        if (const auto found = sight_blocker_at(ignore, n, true)) return found;
    }
    return std::nullopt;
}

// Only scenery and walls that are not turned off and lack LightThru count; critters never do, so
// can_push's path may pass other critters.
bool Objects::path_blocker_at(Handle ignore, EPoint pos) const {
    for (const Handle h : objects_at(pos)) {
        if (h == ignore) continue;
        const auto obj = get(h);
        const EntityKind kind = obj->fid.kind();
        if (!obj->flags.contains(Flag::TurnedOff) && !obj->flags.contains(Flag::LightThru) &&
            (kind == EntityKind::Scenery || kind == EntityKind::Wall)) {
            return true;
        }
    }
    return false;
}

// Each hex on the line from a toward b is checked for a blocker on it and, failing that, a
// MultiHex one beside it, with a ignored; reaching b's hex without meeting a non-critter blocker
// other than b means the line is clear. Both objects need positions or the program stops.
bool Objects::is_line_blocked(Handle a, Handle b) const {
    const EPoint from = required_pos(*get(a), "a line of sight");
    const EPoint to = required_pos(*get(b), "a line of sight");
    // Nothing lies between two objects on one hex; nothing is seen across elevations.
    if (from.elevation != to.elevation) return true;
    if (from.point == to.point) return false;
    hex::LineIter line(from.point, to.point);
    while (true) {
        const EPoint here{from.elevation, line.next()};
        auto blocker = sight_blocker_at(a, here, false);
        if (!blocker) blocker = sight_blocker_near(a, here);
        // A critter found first hides the rest of its hex and hides nothing itself.
        if (blocker && *blocker != b && !is_critter(get(*blocker)->fid)) return true;
        if (here.point == to.point) return false;
    }
}

// Each MultiHex object is measured from its edge, one hex less, never below 0. Example: both
// MultiHex at distance 3 gives 3 - 1 - 1 = 1; a MultiHex a beside b gives 0 at once. Empty when
// either object has no position.
std::optional<std::uint32_t> Objects::distance(Handle a, Handle b) const {
    const auto oa = get(a);
    const auto ob = get(b);
    if (!oa->pos || !ob->pos) return std::nullopt;
    std::uint32_t d = hex::distance(oa->pos->point, ob->pos->point);
    if (d == 0) return 0;
    if (oa->flags.contains(Flag::MultiHex)) {
        if (d == 1) return 0;
        --d;
    }
    if (ob->flags.contains(Flag::MultiHex)) --d;
    return d;
}

// Empty when the mover has no position or the finder finds no path.
std::optional<std::vector<Direction>> Objects::path_for(Handle mover, const PathTarget& target, bool smooth) const {
    const auto obj = get(mover);
    if (!obj->pos) return std::nullopt;
    const std::uint32_t elevation = obj->pos->elevation;
    Point goal;
    std::uint32_t allowance = 0;  // how many hexes short of the goal the walk ends
    if (const Handle* other = std::get_if<Handle>(&target.target)) {
        const auto target_obj = get(*other);
        goal = required_pos(*target_obj, "a path toward it").point;
        // A target object is approached to one hex short, or two when it is MultiHex, so the walk
        // ends against its edge.
        allowance = target_obj->flags.contains(Flag::MultiHex) ? 2 : 1;
    } else {
        const auto& hex = std::get<PathTarget::Hex>(target.target);
        goal = hex.hex;
        // A hex target is walked onto unless stop_before_blocker is set and something other than
        // the mover blocks it; then the walk stops one short.
        allowance = hex.stop_before_blocker && blocker_at({elevation, goal}, mover) ? 1 : 0;
    }
    const bool has_proto = obj->proto != nullptr;
    // Extra cost for each hex holding avoided scenery, charged only when the mover has a
    // prototype.
    const std::uint32_t avoid_cost = minds_avoided_scenery_less(*obj) ? 100 : 400;
    const auto predicate = [&](Point p) {
        hex::TileState tile{true, 0};
        // Hexes nearer the goal than the allowance are always passable, so the target's own body
        // cannot close the path; with allowance 2 the goal and its neighbours are freed, with 0
        // even the goal is tested.
        if (hex::distance(p, goal) >= allowance) tile.passable = !blocker_at({elevation, p}, mover);
        if (has_proto) {
            for (const Handle h : objects_at({elevation, p})) {
                if (is_avoided_scenery(*get(h))) {
                    tile.extra_cost = avoid_cost;
                    break;
                }
            }
        }
        return tile;
    };
    // The finder stays borrowed for writing through the whole search while the predicate reads
    // objects.
    auto path = path_finder_->borrow_mut()->find(obj->pos->point, goal, smooth, predicate);
    // The last allowance steps are dropped; a path shorter than the allowance is returned as
    // found.
    if (path && path->size() >= allowance) path->resize(path->size() - allowance);
    return path;
}

// A push needs an active critter with critter art other than the pusher, on the same elevation
// within kMaxPushDistance hexes, reachable by a smooth path stopped only by path_blocker_at hexes,
// and a script holding the Push procedure. Both need positions or the program stops.
bool Objects::can_push(Handle pusher, Handle target, const script::Scripts& scripts) const {
    const auto pushed = get(target);
    // Critter art without a Critter record (possible from map data) is no one to push.
    if (!is_critter(pushed->fid) || target == pusher || !pushed->is_active_critter()) return false;
    const EPoint to = required_pos(*pushed, "a push");
    const EPoint from = required_pos(*get(pusher), "a push");
    if (from.elevation != to.elevation || hex::distance(from.point, to.point) > kMaxPushDistance) return false;
    const auto predicate = [&](Point p) { return hex::TileState{!path_blocker_at(pusher, {from.elevation, p}), 0}; };
    if (!path_finder_->borrow_mut()->find(from.point, to.point, true, predicate)) return false;
    return pushed->script && scripts.has_predefined_proc(pushed->script->sid, vm::PredefinedProc::Push);
}

}  // namespace tessarin::game::object
