// Inventories and the item rules: stacking, weights, equipment, armour art, ranges and reloading.

#include <algorithm>
#include <limits>

#include "game/object/objects.hpp"
#include "game/object/proto_parts.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"
#include "util/numeric.hpp"

namespace tessarin::game::object {
namespace {

using asset::Flag;
using asset::Flags;
using asset::proto::Ammo;
using asset::proto::Proto;
using asset::proto::ProtoId;
using asset::proto::Weapon;
namespace proto = asset::proto;

// Equipped or in use: such items never stack.
constexpr Flags kNoStack{Flag::LeftHand, Flag::RightHand, Flag::Worn, Flag::Used};
// Weapons of this prototype weigh their own weight only, and can't be unloaded.
constexpr std::uint32_t kWeightlessAmmoWeapon = 383;
// A weapon prototype that can't be reloaded.
constexpr std::uint32_t kUnreloadableWeapon = 390;
// The one prototype whose items stack only with equal ammunition counts.
constexpr std::uint32_t kCountedStackProto = 41;
// An item whose extended flags have this bit weighs nothing itself.
constexpr asset::FlagExt kWeightless = asset::FlagExt::WallEastOrWest;  // 0x08000000
// Armour that weighs half.
constexpr std::uint32_t kHalfWeightArmor[] = {3, 232, 348, 349};

// Clamps 64-bit sums to the 32-bit maximum instead of wrapping, e.g. 5,000,000,000 becomes
// 4,294,967,295.
std::uint32_t saturate_u32(std::uint64_t v) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, std::numeric_limits<std::uint32_t>::max()));
}

// The box size of an ammunition object's prototype; none for another kind.
std::optional<std::uint32_t> box_size(const Proto& p) {
    const Ammo* ammo = detail::item_part<Ammo>(p);
    if (!ammo) return std::nullopt;
    return ammo->max_ammo_count;
}

bool same_proto(const Object& a, const Object& b) {
    // Two objects without a prototype count as the same; one with and one without do not.
    if (!a.proto || !b.proto) return !a.proto && !b.proto;
    return a.proto->borrow()->id == b.proto->borrow()->id;
}

bool same_ammo(const Item& a, const Item& b) {
    // Items with no ammunition prototype match only each other, like same_proto.
    if (!a.ammo_proto || !b.ammo_proto) return !a.ammo_proto && !b.ammo_proto;
    return a.ammo_proto->borrow()->id == b.ammo_proto->borrow()->id;
}

// Whether `item` stacks onto the entry object `e`.
bool stacks(const Object& e, const Object& item) {
    // The checks refuse on a different prototype or script, an equipped or used flag on either
    // side, either object holding its own inventory, or different sub-record kinds.
    if (!same_proto(e, item) || e.script != item.script) return false;
    if (!(e.flags & kNoStack).empty() || !(item.flags & kNoStack).empty()) return false;
    if (!e.inventory.items.empty() || !item.inventory.items.empty()) return false;
    if (e.sub.index() != item.sub.index()) return false;
    if (const auto p = e.proto_ref()) {
        if (detail::is_item<proto::Container>(**p)) return false;
        // An optional equal to 0 is true only for ammunition with a zero box size; other kinds
        // have no box size and pass.
        if (box_size(**p) == 0u) return false;  // no box to count the rounds in
    }
    if (const Item* a = e.sub_as<Item>()) {
        const Item& b = std::get<Item>(item.sub);
        if (!same_ammo(*a, b)) return false;
        const auto p = e.proto_ref();
        // Non-ammunition items of kCountedStackProto stack only with equal loaded counts; every
        // other item needs only the same ammunition kind.
        const bool counted = p && detail::has_id(**p, kCountedStackProto) && !detail::is_item<Ammo>(**p);
        return !counted || a->ammo_count == b.ammo_count;
    }
    // Keys stack on equal key ids; any other sub-record kind stacks only when both have none.
    if (const Key* a = e.sub_as<Key>()) return a->id == std::get<Key>(item.sub).id;
    return std::holds_alternative<std::monostate>(e.sub);
}

// The weight an inventory entry adds.
std::uint64_t entry_weight(const InventoryItem& entry, const Objects& objects) {
    // An object with no weight counts zero; the product is taken in 64 bits, e.g. weight 5 times
    // count 3 adds 15.
    return std::uint64_t{objects.get(entry.object)->weight(objects).value_or(0)} * entry.count;
}

}  // namespace

// Returns the first entry, in list order, that the item may stack onto, so the list's order
// decides which stack grows.
std::optional<std::size_t> Objects::stack_entry(const Object& container, const Object& item) const {
    const auto& items = container.inventory.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (stacks(*get(items[i].object), item)) return i;
    }
    return std::nullopt;
}

bool Objects::tree_holds(Handle root, Handle needle) const {
    // Depth-first walk with an explicit stack; the root itself counts, so tree_holds(x, x) is
    // true.
    std::vector<Handle> pending{root};
    while (!pending.empty()) {
        const Handle next = pending.back();
        pending.pop_back();
        if (next == needle) return true;
        for (const InventoryItem& item : get(next)->inventory.items) pending.push_back(item.object);
    }
    return false;
}

std::optional<Handle> Objects::owner_of(Handle item) const {
    std::optional<Handle> owner;
    // Scans every object key except index 0 and keeps the first whose inventory lists the item;
    // later owners are not recorded.
    keys_.for_each([&](Handle h, bool) {
        if (h.index != 0 && !owner && get(h)->inventory.find(item)) owner = h;
    });
    return owner;
}

void Objects::inventory_insert(Handle container, Handle item, std::uint32_t count) {
    if (count == 0) util::fatal("assertion failed: count > 0");
    const auto refuse = [&](std::string_view why) {
        TLOG_WARN(kLogTarget, "{} not put into the inventory of {}: {}", item, container, why);
    };
    // Each refusal only logs a warning and leaves both objects as they were: the container itself,
    // the player, an item whose tree holds the container, an item in another inventory.
    if (item == container) return refuse("it is the container");
    if (item == dude_) return refuse("it is the player");
    if (tree_holds(item, container)) return refuse("it holds the container");
    if (const auto owner = owner_of(item)) {
        if (*owner != container) return refuse(fmt::format("it sits in the inventory of {}", *owner));
        // An item already in this same container is left alone, its count unchanged.
        TLOG_WARN(kLogTarget, "ignoring exact duplicate item in World::inventory_insert(): inventory={} item={}",
                  get(container)->inventory, item);
        return;
    }

    const auto entry = stack_entry(*get(container), *get(item));
    if (!entry) {
        auto& items = get_mut(container)->inventory.items;
        // A new entry goes to the front of the list, so stack_entry meets it before older entries.
        items.insert(items.begin(), InventoryItem{item, count});
    } else {
        Handle old;
        {
            auto c = get_mut(container);
            InventoryItem& e = c->inventory.items[*entry];
            // On a merge the incoming item replaces the entry's object and the old object is
            // discarded, so the entry's handle becomes `item`.
            old = e.object;
            std::uint64_t grown = std::uint64_t{e.count} + count;
            auto merged = get_mut(item);
            const auto p = merged->proto_ref();
            if (const auto box = p ? box_size(**p) : std::nullopt) {
                // The top boxes of both merge; every other box is full.
                Item& top = detail::item_sub(*merged);
                const std::uint64_t rounds = std::uint64_t{detail::item_sub(*get(old)).ammo_count} + top.ammo_count;
                top.ammo_count = static_cast<std::uint32_t>(rounds % *box);
                // Only the two top boxes are partly filled, so their rounds are added and split
                // into a new top and full boxes. With 2 boxes topped at 30, 1 incoming box of 40
                // and box size 50: count 3, rounds 70, top becomes 20, count stays 3 + 1 - 1 = 3,
                // holding 50 + 50 + 20 = 120 rounds. stacks refused a zero box size, so the
                // divisor is nonzero.
                grown = grown + rounds / *box - 1;
            }
            // Entry counts saturate at the 32-bit maximum rather than wrapping.
            e.count = saturate_u32(grown);
            e.object = item;
        }
        discard(old);
    }
    // The item is left with no map position; the light update with -1 before the move is repeated
    // with +1 after it.
    update_light(item, -1);
    take_pos(item);
    set_pos(item, std::nullopt, true);
    update_light(item, +1);
}

std::optional<std::uint32_t> Object::weight(const Objects& objects) const {
    const auto p = proto_ref();
    // Only items weigh something; no prototype or a non-item prototype gives none, which
    // entry_weight counts as zero.
    if (!p) return std::nullopt;
    const proto::Item* item = detail::item_of(**p);
    if (!item) return std::nullopt;
    // The kWeightless flag zeroes only the item's own weight; contents and loaded rounds below are
    // still added.
    std::uint64_t w = (*p)->flags_ext.contains(kWeightless) ? 0 : item->weight;
    if (item->kind() == asset::ItemKind::Armor &&
        std::ranges::any_of(kHalfWeightArmor, [&](std::uint32_t id) { return detail::has_id(**p, id); })) {
        // Integer halving rounds down: weight 25 becomes 12.
        w /= 2;
    }
    if (item->kind() == asset::ItemKind::Container) {
        // Containers add their contents, and since each entry uses its object's weight, nested
        // containers count in full.
        for (const InventoryItem& entry : inventory.items) w += entry_weight(entry, objects);
    }
    // kWeightlessAmmoWeapon weapons skip the loaded rounds; rounds whose prototype has no box size
    // add nothing.
    if (item->kind() == asset::ItemKind::Weapon && !detail::has_id(**p, kWeightlessAmmoWeapon)) {
        const Item* loaded = sub_as<Item>();
        if (loaded && loaded->ammo_count > 0 && loaded->ammo_proto) {
            const auto ammo = loaded->ammo_proto->borrow();
            if (const auto box = box_size(*ammo)) {
                // The boxes the loaded rounds fill; rounds without a box size count as one box.
                const std::uint64_t boxes = *box == 0 ? 1 : (loaded->ammo_count - 1) / *box + 1;
                w += std::uint64_t{detail::item_of(*ammo)->weight} * boxes;
            }
        }
    }
    return saturate_u32(w);
}

std::uint32_t Object::inventory_weight(const Objects& objects) const {
    std::uint64_t w = 0;
    for (const InventoryItem& entry : inventory.items) w += entry_weight(entry, objects);
    return saturate_u32(w);
}

bool Object::is_overloaded(const Rules& rules, const Objects& objects) const {
    // Compared in signed 64 bits so a negative carry weight does not wrap: with carry weight -1
    // even an empty inventory is overloaded.
    return std::int64_t{rules.stat(asset::Stat::CarryWeight, *this, objects)} < std::int64_t{inventory_weight(objects)};
}

std::optional<Handle> Object::equipped_item(const Inventory& inventory, EquipmentSlot slot, const Objects& objects) {
    // Returns the first entry carrying the slot's flag; if several do, later ones are never
    // returned.
    const Flag flag = equipment_flag(slot);
    for (const InventoryItem& entry : inventory.items) {
        if (objects.get(entry.object)->flags.contains(flag)) return entry.object;
    }
    return std::nullopt;
}

EquippedIter::EquippedIter(std::initializer_list<EquipmentSlot> slots, const Object& critter, const Objects& objects)
    : critter_(critter), objects_(objects) {
    // More slots than the fixed array holds is fatal; array entries past slot_count_ are never
    // read.
    if (slots.size() > slots_.size()) util::fatal("assertion failed: slots.len() <= 3");
    std::copy(slots.begin(), slots.end(), slots_.begin());
    slot_count_ = slots.size();
}

EquippedIter::iterator& EquippedIter::iterator::operator++() {
    // Moves to the next slot that has an equipped item, skipping empty slots; when the slots run
    // out current_ stays empty.
    current_.reset();
    while (!current_ && next_ < owner_->slot_count_) {
        current_ = Object::equipped_item(owner_->critter_.inventory, owner_->slots_[next_++], owner_->objects_);
    }
    return *this;
}

asset::frame::FrameId Object::update_armor_fid(const Objects& objects, const Rules& rules) const {
    {
        const auto p = proto_ref();
        // Objects without a critter prototype keep their current fid unchanged.
        if (!p || !detail::critter_of(**p)) return fid;
    }
    const Critter* critter = sub_as<Critter>();
    if (!critter) util::fatalf("critter {} has no Critter sub-record", handle.value_or(Handle{}));

    // The base index is the player's naked art when the critter has player data, otherwise the
    // index of its current fid.
    std::uint16_t idx = critter->dude ? critter->dude->naked_fidx : fid.idx();
    if (const auto worn = equipped_item(inventory, EquipmentSlot::Armor, objects)) {
        // A worn item that is not armour changes nothing.
        std::optional<proto::Armor> armor;
        if (const auto p = objects.get(*worn)->proto_ref()) {
            if (const auto* a = detail::item_part<proto::Armor>(**p)) armor = *a;
        }
        // Gender stat 1 selects the female art, any other value the male art.
        if (armor) idx = rules.stat(asset::Stat::Gender, *this, objects) == 1 ? armor->female_fidx : armor->male_fidx;
    }
    std::uint32_t weapon_code = 0;
    // Critters without player data always use the item in the left hand's slot.
    const Hand hand = critter->dude ? critter->dude->active_hand : Hand::Left;
    if (const auto held = equipped_item(inventory, hand_slot(hand), objects)) {
        const auto held_obj = objects.get(*held);
        const auto held_proto = held_obj->proto_ref();
        const Weapon* weapon = held_proto ? detail::item_part<Weapon>(**held_proto) : nullptr;
        if (weapon) weapon_code = static_cast<std::uint32_t>(weapon->kind);
    }
    const std::uint32_t dir = static_cast<std::uint32_t>(direction) + 1;
    // The new id packs direction plus one shifted left 28, the weapon kind shifted left 12 and the
    // art index capped at 0xFFF; the dereference expects the packed id to be valid.
    return *asset::frame::FrameId::try_from(0x01000000u | dir << 28 | weapon_code << 12 | std::min<std::uint32_t>(idx, 0xFFF));
}

std::optional<std::int32_t> Object::weapon_range(asset::AttackSlot slot, const Object& thrower, const Rules& rules,
                                                 const Objects& objects) const {
    std::optional<Weapon> weapon;
    if (const auto p = proto_ref()) {
        if (const Weapon* w = detail::item_part<Weapon>(**p)) weapon = *w;
    }
    if (!weapon) return std::nullopt;
    // Attacks that are not throws use the slot's maximum range unchanged.
    std::int64_t range = weapon->max_ranges[slot];
    if (weapon->attack_kinds[slot] == asset::AttackKind::Throw) {
        range += rules.stat(asset::Stat::Strength, thrower, objects);
        if (thrower.proto_id() == ProtoId::player()) {
            // A thrown weapon with range 4, thrower strength 6 and HeaveHo level 1 for the player
            // reaches 4 + 6 + 2 = 12.
            range += std::int64_t{2} * rules.perk_level(asset::Perk::HeaveHo, ProtoId::player());
        }
    }
    return util::saturate_i32(range);
}

std::optional<std::uint32_t> Object::can_reload_with(const Object& ammo) const {
    // Returns how many rounds would go in, or none when the weapon refuses this ammunition.
    const Item* loaded = sub_as<Item>();
    if (!loaded || !proto || !ammo.proto) return std::nullopt;
    const auto weapon_proto = proto->borrow();
    const auto ammo_proto = ammo.proto->borrow();
    const Weapon* weapon = detail::item_part<Weapon>(*weapon_proto);
    const Ammo* rounds = detail::item_part<Ammo>(*ammo_proto);
    if (!weapon || !rounds || weapon->caliber != rounds->caliber) return std::nullopt;
    if (detail::has_id(*weapon_proto, kUnreloadableWeapon)) {
        TLOG_WARN(kLogTarget, "reloading {} is not supported", weapon_proto->id);
        return std::nullopt;
    }
    // An empty weapon accepts any ammunition of its caliber; a loaded one only the same ammunition
    // prototype.
    if (loaded->ammo_count > 0 && (!loaded->ammo_proto || loaded->ammo_proto->borrow()->id != ammo_proto->id)) {
        return std::nullopt;  // no mixing of ammunition kinds
    }
    // Free room is clamped at zero for an over-full weapon: capacity 12, loaded 5 and a box of 10
    // give min(10, 7) = 7.
    const std::uint32_t free = weapon->max_ammo_count - std::min(weapon->max_ammo_count, loaded->ammo_count);
    return std::min(detail::item_sub(ammo).ammo_count, free);
}

void Objects::reload_weapon(Handle owner, Handle weapon, Handle ammo, std::uint32_t count) {
    std::uint32_t left = 0;
    std::size_t entry = 0;
    {
        auto owner_obj = get_mut(owner);
        auto weapon_obj = get_mut(weapon);
        auto ammo_obj = get_mut(ammo);
        const auto found = owner_obj->inventory.find(ammo);
        // The ammunition must be an entry of the owner's inventory; anything else is fatal.
        if (!found) util::fatalf("{} is not in the inventory of {}", ammo, owner);
        entry = *found;
        auto n = weapon_obj->can_reload_with(*ammo_obj);
        // A refused reload changes nothing.
        if (!n) return;
        n = std::min(*n, count);
        Item& loaded = detail::item_sub(*weapon_obj);
        Item& box = detail::item_sub(*ammo_obj);
        loaded.ammo_count = saturate_u32(std::uint64_t{loaded.ammo_count} + *n);
        // The weapon takes the box's prototype as its ammunition, which matters when it was empty.
        loaded.ammo_proto = ammo_obj->proto;
        box.ammo_count -= *n;
        left = box.ammo_count;
        // The entry is erased only when its box is empty and it holds a single box; otherwise the
        // box stays with its remaining rounds.
        if (left > 0 || owner_obj->inventory.items[entry].count != 1) return;
        owner_obj->inventory.items.erase(owner_obj->inventory.items.begin() + static_cast<std::ptrdiff_t>(entry));
    }
    // Discarded after the scope above ends, so no mutable access to the ammunition is still held.
    discard(ammo);
}

std::optional<Handle> Objects::unload_weapon(Handle weapon) {
    asset::proto::SharedProto ammo_proto;
    std::uint32_t rounds = 0;
    {
        auto obj = get_mut(weapon);
        const auto p = obj->proto_ref();
        const Weapon* w = p ? detail::item_part<Weapon>(**p) : nullptr;
        // Refuses non-weapons, kWeightlessAmmoWeapon, weapons with no magazine capacity and
        // weapons with no ammunition prototype id.
        if (!w || detail::has_id(**p, kWeightlessAmmoWeapon) || w->max_ammo_count == 0 || !w->ammo_proto_id) {
            return std::nullopt;
        }
        Item& loaded = detail::item_sub(*obj);
        // The rounds become an ammunition object, so only ammunition can come out.
        if (loaded.ammo_count == 0 || !loaded.ammo_proto || !box_size(*loaded.ammo_proto->borrow())) return std::nullopt;
        // The weapon's count is zeroed before the new object exists; its ammunition prototype
        // stays set.
        rounds = std::exchange(loaded.ammo_count, 0);
        ammo_proto = loaded.ammo_proto;
    }
    // The new ammunition object carries every removed round and is returned to the caller; this
    // function puts it into no inventory.
    auto created = create(std::nullopt, std::move(ammo_proto), std::nullopt, nullptr);
    detail::item_sub(*created).ammo_count = rounds;
    return created->handle;
}

}  // namespace tessarin::game::object
