/*
 * Answers questions about one object from its own record: its prototype, its door sub-record,
 * whether it is an active critter, its lock state and its screen rectangle. The lock helpers split
 * by object kind. Doors keep Locked/Jammed in their DoorFlags, and container items keep them in
 * updated_flags. current_frame resolves the object's art, and bounds builds on it.
 */
#include "game/object/object.hpp"

#include <algorithm>

#include "game/object/proto_parts.hpp"
#include "graphics/geometry/hex.hpp"
#include "util/fatal.hpp"
#include "util/numeric.hpp"

namespace tessarin::game::object {
namespace {

using asset::EntityKind;
using asset::Flag;
using asset::FlagExt;
using graphics::geometry::Point;
using graphics::geometry::Rect;

// A critter with any of these damage bits counts as inactive in is_active_critter, and so can't
// talk.
constexpr DamageFlags kInactive = DamageFlags{DamageFlag::KnockedOut, DamageFlag::Dead, DamageFlag::LoseTurn};

// A container is an item whose prototype is a Container. An object without a prototype is never
// one.
bool is_container(const Object& obj) {
    const auto proto = obj.proto_ref();
    return proto && detail::is_item<asset::proto::Container>(**proto);
}

}  // namespace

// Armor has no slot flag of its own and falls through to Worn.
asset::Flag equipment_flag(EquipmentSlot slot) {
    switch (slot) {
        case EquipmentSlot::LeftHand: return Flag::LeftHand;
        case EquipmentSlot::RightHand: return Flag::RightHand;
        case EquipmentSlot::Armor: break;
    }
    return Flag::Worn;
}

// Linear scan that returns the index of the first entry for the handle, so a duplicated handle
// reports only its first entry.
std::optional<std::size_t> Inventory::find(Handle object) const {
    const auto it = std::find_if(items.begin(), items.end(), [&](const InventoryItem& i) { return i.object == object; });
    if (it == items.end()) return std::nullopt;
    return static_cast<std::size_t>(it - items.begin());
}

std::optional<util::RefCell<asset::proto::Proto>::Ref> Object::proto_ref() const {
    if (!proto) return std::nullopt;
    return proto->borrow();
}

std::optional<asset::proto::ProtoId> Object::proto_id() const {
    if (!proto) return std::nullopt;
    // Only the id is copied out, and the borrow ends with this statement.
    return proto->borrow()->id;
}

const Door* Object::door() const {
    const Scenery* scenery = sub_as<Scenery>();
    return scenery ? std::get_if<Door>(scenery) : nullptr;
}

// The mutable overload reuses the const lookup and casts away const, which is sound because *this
// is non-const here.
Door* Object::door() { return const_cast<Door*>(std::as_const(*this).door()); }

bool Object::is_active_critter() const {
    const Critter* critter = sub_as<Critter>();
    return critter && (critter->combat.damage_flags & kInactive).empty();
}

bool Object::can_talk() const {
    if (!is_active_critter()) return false;
    const auto p = proto_ref();
    // The prototype must also be borrowable. Without a prototype the answer is false, even for an
    // active critter.
    return p && ((*p)->flags_ext.contains(FlagExt::CanTalk) || detail::critter_of(**p));
}

std::optional<bool> Object::is_locked() const {
    if (const Door* d = door()) return d->flags.contains(asset::DoorFlag::Locked);
    // Doors are checked first. Any other object answers only when its prototype is a Container,
    // and then from updated_flags rather than door flags.
    if (is_container(*this)) return updated_flags.contains(UpdatedFlag::Locked);
    return std::nullopt;
}

std::optional<bool> Object::is_jammed() const {
    if (const Door* d = door()) return d->flags.contains(asset::DoorFlag::Jammed);
    if (is_container(*this)) return updated_flags.contains(UpdatedFlag::Jammed);
    return std::nullopt;
}

void Object::set_jammed(bool jammed) {
    // is_jammed() is empty only for unlockable objects, so lockable objects pass whatever their
    // current jam state.
    if (!is_jammed()) return;
    // The branch follows the frame id's kind, not the sub-record. A Scenery id without a Door
    // record, or a door under an Item id, changes nothing.
    switch (fid.kind()) {
        case EntityKind::Scenery:
            if (Door* d = door()) d->flags.set(asset::DoorFlag::Jammed, jammed);
            break;
        case EntityKind::Item: updated_flags.set(UpdatedFlag::Jammed, jammed); break;
        default: break;
    }
}

void Object::set_locked(bool locked) {
    switch (fid.kind()) {
        // Unlike set_jammed there is no lockable check: any object with an Item frame id gets the
        // Locked bit.
        case EntityKind::Item: updated_flags.set(UpdatedFlag::Locked, locked); break;
        case EntityKind::Scenery:
            if (Door* d = door()) d->flags.set(asset::DoorFlag::Locked, locked);
            break;
        default: break;
    }
}

// The result keeps the shared frame set next to the list and frame pointers taken from it.
std::optional<CurrentFrame> current_frame(const asset::frame::FrameDb& frame_db, const Object& obj) {
    auto set = frame_db.get(obj.fid);
    if (!set) return std::nullopt;
    const asset::frame::FrameList& list = (*set)->list(obj.direction);
    // An index past the end of the list yields none rather than reading out of range.
    if (obj.frame_idx >= list.frames.size()) return std::nullopt;
    const asset::frame::Frame& frame = list.frames[obj.frame_idx];
    return CurrentFrame{std::move(*set), &list, &frame};
}

Rect Object::bounds(const asset::frame::FrameDb& frame_db, Point origin, bool with_outline) const {
    const auto current = current_frame(frame_db, *this);
    // Without a loaded frame the size and centre stay 0, so the rectangle collapses to a point at
    // the computed corner.
    std::int64_t w = 0, h = 0, cx = 0, cy = 0;
    if (current) {
        w = current->frame->width;
        h = current->frame->height;
        cx = current->list->center.x;
        cy = current->list->center.y;
    }
    // Objects without a hex position keep the corner where they were last drawn.
    std::int64_t left = screen_pos.x, top = screen_pos.y;
    if (pos) {
        const Point anchor = graphics::geometry::hex::to_screen(pos->point);
        // The frame is centred horizontally on its anchor and rests its bottom edge on it. With
        // origin (0,0), anchor (32,12), no shift, centre (0,0) and a 20×30 frame, left = 32+16-10
        // = 38 and top = 12+9-30 = -9.
        left = std::int64_t{origin.x} + anchor.x + 16 + screen_shift.x + cx - w / 2;
        top = std::int64_t{origin.y} + anchor.y + 9 + screen_shift.y + cy - h;
    }
    const std::int64_t grow = current && with_outline && outline && !outline->disabled ? 1 : 0;
    // The edges are computed in 64 bits and clamped into int32, so extreme positions saturate
    // instead of overflowing.
    return {util::saturate_i32(left - grow), util::saturate_i32(top - grow), util::saturate_i32(left + w + grow),
            util::saturate_i32(top + h + grow)};
}

namespace detail {

const Item& item_sub(const Object& obj) {
    const Item* item = obj.sub_as<Item>();
    // A missing Item record is fatal, so callers may rely on getting one.
    if (!item) util::fatalf("object {} has no Item sub-record", obj.handle.value_or(Handle{}));
    return *item;
}

Item& item_sub(Object& obj) { return const_cast<Item&>(item_sub(std::as_const(obj))); }

}  // namespace detail

}  // namespace tessarin::game::object
