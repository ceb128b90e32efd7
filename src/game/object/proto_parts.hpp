#pragma once

// Reading the kind-specific parts of a prototype, for the object table's own rules.

#include <variant>

#include "asset/proto/proto.hpp"
#include "game/object/object.hpp"

namespace tessarin::game::object::detail {

inline const asset::proto::Item* item_of(const asset::proto::Proto& p) { return std::get_if<asset::proto::Item>(&p.sub); }

inline const asset::proto::Critter* critter_of(const asset::proto::Proto& p) {
    return std::get_if<asset::proto::Critter>(&p.sub);
}

// The record of one item kind (Weapon, Ammo, Armor, ...), or null for another kind.
template <typename T>
const T* item_part(const asset::proto::Proto& p) {
    const asset::proto::Item* item = item_of(p);
    return item ? std::get_if<T>(&item->sub) : nullptr;
}

template <typename T>
bool is_item(const asset::proto::Proto& p) {
    return item_part<T>(p) != nullptr;
}

// The `Item` record of a weapon or ammunition object; any other sub-record is a broken invariant.
Item& item_sub(Object& obj);
const Item& item_sub(const Object& obj);

inline bool has_id(const asset::proto::Proto& p, std::uint32_t id) { return p.id.value() == id; }

}  // namespace tessarin::game::object::detail
