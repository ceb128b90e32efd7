/*
 * The object table. It stores every Object under a generational handle and keeps the per-elevation
 * hex lists, the light grid and the player's handle in step with insertions and removals. create
 * builds a new object from a prototype: it copies kept flags, builds the sub-record, and for
 * critters takes hit points and derived stats from the rules. insert and remove are the only entry
 * points that register and unregister position and light, so every other path goes through them.
 * detach_tree and restore move whole inventory trees out and back in under fresh handles.
 */
#include "game/object/objects.hpp"

#include <limits>

#include "game/object/proto_parts.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::object {
namespace {

using asset::Flag;
using asset::Flags;
using asset::proto::Proto;
using asset::proto::ProtoId;
using asset::proto::SharedProto;

// The prototype flags an object keeps: Flat, NoBlock, MultiHex, WallTransEnd, LightThru, ShootThru.
constexpr std::uint32_t kKeptProtoFlags = 0xB0000818;
// At most one translucency is taken over, the first of these that the prototype has.
constexpr Flag kProtoTranslucencies[] = {Flag::TransNone, Flag::TransEnergy, Flag::TransGlass,
                                    Flag::TransRed,  Flag::TransSteam,  Flag::TransWall};

// The Dude record given to the player critter that create makes.
constexpr Dude kNewDude{62, Hand::Left};

// Only the kept bits survive the mask. Then at most one translucency flag is added, the first in
// kProtoTranslucencies order, so a prototype with both TransGlass and TransRed gets only
// TransGlass.
Flags flags_from_proto(Flags proto_flags) {
    Flags flags = Flags::from_bits_truncate(proto_flags.bits() & kKeptProtoFlags);
    for (const Flag t : kProtoTranslucencies) {
        if (proto_flags.contains(t)) {
            flags.insert(t);
            break;
        }
    }
    return flags;
}

}  // namespace

Objects::Objects(std::int32_t width, std::int32_t height, std::uint32_t elevation_count,
                 asset::frame::SharedFrameDb frame_db, asset::proto::SharedProtoDb proto_db)
    : frame_db_(std::move(frame_db)), proto_db_(std::move(proto_db)), width_(width), height_(height) {
    // The hex grid and light grid need at least one elevation.
    if (elevation_count == 0) util::fatal("assertion failed: elevation_count > 0");
    // Takes the first key as a sentinel that never gets an object, so no real object uses that
    // slot. handles() filters it back out.
    keys_.insert(true);
    hex_grid_.reserve(elevation_count);
    for (std::uint32_t e = 0; e < elevation_count; ++e) {
        // One width×height grid of hex lists per elevation.
        hex_grid_.emplace_back(static_cast<std::size_t>(width), static_cast<std::size_t>(height), HexList{});
    }
    path_finder_ = std::make_unique<util::RefCell<graphics::geometry::hex::PathFinder>>(width, height, kMaxPathSteps);
    light_grid_ = std::make_unique<graphics::lighting::LightGrid>(width, height, elevation_count);
}

std::vector<Handle> Objects::handles() const {
    std::vector<Handle> out = keys_.handles();
    std::erase_if(out, [&](Handle h) { return !objects_.contains(h); });  // the sentinel of slot 0
    return out;
}

void Objects::stale(Handle h) { util::fatalf("stale object handle: {}", h); }

Handle Objects::insert(Object obj) {
    if (obj.handle) util::fatalf("assertion failed: obj.handle.is_none(): {}", *obj.handle);
    // Decided before obj is moved. An object counts as the player when its prototype id is the
    // player prototype.
    const bool is_dude = obj.proto && obj.proto->borrow()->id == ProtoId::player();
    // Caps the table at 32-bit key space before another key is taken.
    if (keys_.size() >= std::numeric_limits<std::uint32_t>::max()) util::fatal("object key space exhausted");
    const Handle h = keys_.insert(true);
    obj.handle = h;
    const auto pos = obj.pos;
    objects_.insert(h, std::make_unique<Cell>(std::move(obj)));
    // The position is copied out first because obj has been moved into its cell by now. It is
    // registered through set_pos from the stored object.
    set_pos(h, pos, true);
    // Adds this object's light. remove subtracts it again with -1, so light stays balanced over
    // insert/remove pairs.
    update_light(h, +1);
    if (is_dude) {
        // The last one inserted is the player: restoring the player after a map read relies on it.
        if (dude_) TLOG_WARN(kLogTarget, "{} of the player's prototype replaces the player {}", h, *dude_);
        dude_ = h;
        TLOG_DEBUG(kLogTarget, "dude obj: {}", h);
    }
    return h;
}

Objects::RefMut Objects::create(std::optional<asset::frame::FrameId> fid, SharedProto proto,
                                std::optional<graphics::geometry::EPoint> pos, const Rules* rules) {
    if (!fid && !proto) util::fatal("can't create an object with neither a frame id nor a prototype");
    // Without an explicit frame id the prototype's own frame id is used.
    Object obj{.fid = fid ? *fid : proto->borrow()->fid};
    SubObject sub;
    std::optional<CritterCombat> critter;
    bool player = false;
    if (proto) {
        const auto p = proto->borrow();
        obj.flags = flags_from_proto(p->flags);
        // For critter prototypes, only the AI packet and team are copied. Hit points come later
        // from the rules.
        if (const auto* c = detail::critter_of(*p)) critter = CritterCombat{.ai_packet = c->ai_packet, .team_id = c->team_id};
        player = p->id == ProtoId::player();
        sub = sub_from_proto(*p);
    }
    // Rules are needed only for critters. Other objects may be created with a null rules pointer.
    if (critter && !rules) util::fatal("can't create a critter without rules");
    obj.pos = pos;
    obj.proto = std::move(proto);
    // Inserted with an empty sub-record. The real sub-record is stored through the mutable
    // reference afterwards.
    const Handle h = insert(std::move(obj));

    RefMut created = get_mut(h);
    if (critter) {
        // The hit points come from the rules before the sub-record is stored; no borrow of the
        // prototype is held while the rules write into it.
        Critter record{.combat = *critter};
        record.hit_points = rules->stat(asset::Stat::HitPoints, *created, *this);
        created->sub = record;
        // Derived stats are recalculated once the Critter record, with its hit points, is in
        // place.
        rules->recalc_derived(*created, *this);
        if (player) std::get<Critter>(created->sub).dude = kNewDude;
    } else {
        // Non-critters get the sub-record built from the prototype. Without a prototype that is
        // the default monostate.
        created->sub = std::move(sub);
    }
    return created;
}

SubObject Objects::sub_from_proto(const Proto& p) const {
    // A prototype id that fails to load is logged and treated as no ammunition, not as an error.
    const auto load = [&](std::optional<ProtoId> id) -> SharedProto {
        if (!id) return nullptr;
        auto loaded = proto_db_->proto(*id);
        if (loaded) return *loaded;
        TLOG_WARN(kLogTarget, "{} names {} as its ammunition, which can't be loaded: {}", p.id, *id,
                  loaded.error().message);
        return nullptr;
    };
    // A stairs or ladder prototype without an exit gives its object no sub-record at all.
    const auto exit = [&](const std::optional<MapExit>& e, auto make) -> SubObject {
        if (e) return Scenery(make(*e));
        TLOG_WARN(kLogTarget, "{} leads nowhere: its object gets no exit", p.id);
        return std::monostate{};
    };
    namespace proto = asset::proto;
    // Checks run in a fixed order: weapon, ammo, misc item, key, then scenery kinds. The first
    // match wins. Item counts start at the prototype's maximum.
    if (const auto* w = detail::item_part<proto::Weapon>(p)) return Item{w->max_ammo_count, load(w->ammo_proto_id)};
    if (const auto* a = detail::item_part<proto::Ammo>(p)) return Item{a->max_ammo_count, nullptr};
    if (const auto* m = detail::item_part<proto::MiscItem>(p)) return Item{m->max_ammo_count, load(m->ammo_proto_id)};
    if (const auto* k = detail::item_part<proto::Key>(p)) return Key{k->id};
    if (const auto* s = std::get_if<proto::Scenery>(&p.sub)) {
        if (const auto* d = std::get_if<proto::Door>(&s->sub)) return Scenery(Door{d->flags});
        if (const auto* e = std::get_if<proto::Elevator>(&s->sub)) return Scenery(Elevator{e->kind, e->level});
        if (const auto* st = std::get_if<proto::Stairs>(&s->sub)) return exit(st->exit, [](MapExit x) { return Stairs{x}; });
        if (const auto* l = std::get_if<proto::Ladder>(&s->sub)) return exit(l->exit, [](MapExit x) { return Ladder{x}; });
    }
    return std::monostate{};
}

Object Objects::remove(Handle h) {
    // cell() stops on a stale handle before the player, light or position are touched.
    cell(h);  // a stale handle stops here, before anything changes
    if (dude_ == h) dude_.reset();
    // Light is withdrawn while the object still has its position, and only then is the position
    // taken.
    update_light(h, -1);
    take_pos(h);
    keys_.remove(h);
    const std::unique_ptr<Cell> owned = std::move(*objects_.remove(h));
    Object obj = std::move(*owned->borrow_mut());
    // The returned object has no handle, so it can be passed to insert again, which rejects
    // objects that carry one.
    obj.handle.reset();
    return obj;
}

void Objects::discard(Handle h) {
    // Only an object with an empty inventory can be discarded, so its items are never left
    // pointing at a removed owner.
    if (!get(h)->inventory.items.empty()) util::fatalf("can't discard {}, which holds items: use remove_deep()", h);
    remove(h);
}

void Objects::clear() {
    for (const Handle h : handles()) {
        // Nobody may hold an object that is about to go. Only the hexes of objects hold any.
        list_of(cell(h).borrow_mut()->pos).clear();
        keys_.remove(h);
    }
    objects_.clear();
    if (!light_grid_) util::fatal("light grid is in use: it can't be reset");
    light_grid_->reset();
    dude_.reset();
}

// Removes an object and, transitively, everything in its inventory, storing each under its old
// handle. Items are pushed in reverse so they pop in inventory order. A root A holding [B, C],
// where B holds [D], is removed as A, B, D, C.
void Objects::detach_tree(Handle h, HoldingMap& holding) {
    // Depth first in inventory order, each object before its items.
    std::vector<Handle> pending{h};
    while (!pending.empty()) {
        const Handle next = pending.back();
        pending.pop_back();
        Object obj = remove(next);
        for (auto it = obj.inventory.items.rbegin(); it != obj.inventory.items.rend(); ++it) pending.push_back(it->object);
        const bool stored = holding.emplace(next, std::move(obj)).second;
        // An object reached twice would overwrite an entry, so this is fatal.
        if (!stored) util::fatalf("assertion failed: holding map already holds {}", next);
    }
}

// Each saved object is inserted under a fresh handle, and old→new pairs are recorded. Inventories
// still name old handles until remap_inventory rewrites them from the root down.
Handle Objects::restore(SavedObjects saved) {
    std::unordered_map<Handle, Handle> renamed;
    for (auto& [old, obj] : saved.objects) {
        const Handle fresh = insert(std::move(obj));
        if (!renamed.emplace(old, fresh).second) util::fatalf("assertion failed: {} restored twice", old);
    }
    const auto root = renamed.find(saved.root);
    // The root must be among the saved objects, else there is nothing to return.
    if (root == renamed.end()) util::fatalf("the saved objects lack their root {}", saved.root);
    remap_inventory(root->second, renamed);
    return root->second;
}

// Walks the inventory tree from the root and replaces each item handle with its new one. Every
// item reached must appear in renamed, or the call is fatal.
void Objects::remap_inventory(Handle root, const std::unordered_map<Handle, Handle>& renamed) {
    std::vector<Handle> pending{root};
    while (!pending.empty()) {
        const Handle next = pending.back();
        pending.pop_back();
        auto obj = get_mut(next);
        for (InventoryItem& item : obj->inventory.items) {
            const auto to = renamed.find(item.object);
            if (to == renamed.end()) util::fatalf("inventory of {} names {}, which was not restored", next, item.object);
            item.object = to->second;
            // The new handle is pushed, since the item's own inventory is read from the restored
            // object stored under it.
            pending.push_back(item.object);
        }
    }
}

}  // namespace tessarin::game::object
