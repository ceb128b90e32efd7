#pragma once

// The object model: every thing on a map and every item inside an inventory is an `Object` of the
// object table (`Objects`), addressed by a generational `Handle`. This header holds the record,
// its per-kind sub-records and the questions an object answers from its own fields; the
// operations that need other objects take the table.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "asset/enum_list.hpp"
#include "asset/enums.hpp"
#include "asset/flags.hpp"
#include "asset/frame/db.hpp"
#include "asset/frame/id.hpp"
#include "asset/map/exit.hpp"
#include "asset/proto/id.hpp"
#include "asset/proto/proto.hpp"
#include "asset/script/id.hpp"
#include "graphics/geometry/direction.hpp"
#include "graphics/geometry/point.hpp"
#include "graphics/sprite/sprite.hpp"
#include "util/flag_set.hpp"
#include "util/ref_cell.hpp"
#include "util/slot_map.hpp"

#define TESSARIN_DAMAGE_FLAGS(X)                                                                    \
    X(KnockedOut, 0x1) X(KnockedDown, 0x2) X(CripLegLeft, 0x4) X(CripLegRight, 0x8)                  \
    X(CripArmLeft, 0x10) X(CripArmRight, 0x20) X(Blind, 0x40) X(Dead, 0x80) X(Hit, 0x100)            \
    X(Critical, 0x200) X(OnFire, 0x400) X(Bypass, 0x800) X(Explode, 0x1000) X(Destroy, 0x2000)       \
    X(Drop, 0x4000) X(LoseTurn, 0x8000) X(HitSelf, 0x10000) X(LoseAmmo, 0x20000) X(Dud, 0x40000)     \
    X(HurtSelf, 0x80000) X(RandomHit, 0x100000) X(CripRandom, 0x200000) X(Backwash, 0x400000)        \
    X(PerformReverse, 0x800000)
TESSARIN_CODED_ENUM_IN(tessarin::game::object, DamageFlag, std::uint32_t, TESSARIN_DAMAGE_FLAGS)

// The lock state of container items; the same bits as the door flags.
#define TESSARIN_UPDATED_FLAGS(X) X(Locked, 0x2000000) X(Jammed, 0x4000000)
TESSARIN_CODED_ENUM_IN(tessarin::game::object, UpdatedFlag, std::uint32_t, TESSARIN_UPDATED_FLAGS)

#define TESSARIN_HANDS(X) X(Left, 0) X(Right, 1)
TESSARIN_CODED_ENUM_IN(tessarin::game::object, Hand, std::uint8_t, TESSARIN_HANDS)

namespace tessarin::game::object {

using util::Handle;
using DamageFlags = util::FlagSet<DamageFlag>;
using UpdatedFlags = util::FlagSet<UpdatedFlag>;

class Objects;
class Rules;

// Where an inventory item is equipped; each slot has its object flag (LeftHand, RightHand, Worn).
enum class EquipmentSlot : std::uint8_t { LeftHand = 0, RightHand = 1, Armor = 2 };

constexpr EquipmentSlot hand_slot(Hand hand) {
    return hand == Hand::Left ? EquipmentSlot::LeftHand : EquipmentSlot::RightHand;
}
asset::Flag equipment_flag(EquipmentSlot slot);

struct LightEmitter {
    std::uint32_t intensity = 0;  // full light is 0x10000
    std::uint32_t radius = 0;     // hexes

    constexpr bool operator==(const LightEmitter&) const = default;
};

struct Outline {
    graphics::sprite::OutlineStyle style = graphics::sprite::OutlineStyle::GlowingRed;
    bool translucent = false;
    bool disabled = false;

    constexpr bool operator==(const Outline&) const = default;
};

struct InventoryItem {
    Handle object{};           // an item object of the same table, without a position
    std::uint32_t count = 0;  // how many identical items the entry stands for

    constexpr bool operator==(const InventoryItem&) const = default;
};

struct Inventory {
    std::vector<InventoryItem> items{};

    // The entry of an object; none when the inventory does not list it.
    std::optional<std::size_t> find(Handle object) const;

    bool operator==(const Inventory&) const = default;
};

// The player's own data.
struct Dude {
    std::uint16_t naked_fidx = 0;  // art index of the player's critter art without armour
    Hand active_hand = Hand::Left;

    constexpr bool operator==(const Dude&) const = default;
};

struct CritterCombat {
    DamageFlags damage_flags{};
    std::int32_t ai_packet = 0;
    std::int32_t team_id = 0;
    std::int32_t who_hit_me = 0;

    constexpr bool operator==(const CritterCombat&) const = default;
};

struct Critter {
    std::int32_t hit_points = 0;
    std::int32_t radiation = 0;
    std::int32_t poison = 0;
    CritterCombat combat{};
    std::optional<Dude> dude{};  // only on the player object

    constexpr bool operator==(const Critter&) const = default;
};

struct Item {
    // Rounds loaded in a weapon, rounds in the top box of an ammunition stack, charges of a misc
    // item.
    std::uint32_t ammo_count = 0;
    asset::proto::SharedProto ammo_proto{};  // the ammunition loaded or used; null for none

    bool operator==(const Item&) const = default;
};

struct Key {
    std::int32_t id = 0;

    constexpr bool operator==(const Key&) const = default;
};

using MapExit = asset::map::MapExit;

struct Door {
    asset::DoorFlags flags{};

    constexpr bool operator==(const Door&) const = default;
};

struct Elevator {
    std::uint32_t kind = 0;
    std::uint32_t level = 0;

    constexpr bool operator==(const Elevator&) const = default;
};

struct Ladder {
    MapExit exit;
    bool operator==(const Ladder&) const = default;
};

struct Stairs {
    MapExit exit;
    bool operator==(const Stairs&) const = default;
};

using Scenery = std::variant<Door, Elevator, Ladder, Stairs>;

// Per-kind data; std::monostate is the variant None.
using SubObject = std::variant<std::monostate, Critter, Item, Key, MapExit, Scenery>;

// An object's script instance and the program it runs.
struct ObjectScript {
    asset::script::ScriptIId sid;
    asset::script::ProgramId program{};

    constexpr bool operator==(const ObjectScript&) const = default;
};

struct Object {
    std::optional<Handle> handle{};  // its own key while it is in the table
    asset::Flags flags{};
    UpdatedFlags updated_flags{};
    std::optional<graphics::geometry::EPoint> pos{};  // none for inventory items and held objects
    graphics::geometry::Point screen_pos{};           // top-left where it was last drawn
    graphics::geometry::Point screen_shift{};         // pixel offset added to its hex position
    asset::frame::FrameId fid;
    std::size_t frame_idx = 0;
    graphics::geometry::Direction direction = graphics::geometry::Direction::NE;
    LightEmitter light_emitter{};
    asset::proto::SharedProto proto{};  // shared with the prototype cache; null for none
    Inventory inventory{};
    std::optional<Outline> outline{};
    std::optional<ObjectScript> script{};
    SubObject sub{};

    // The prototype borrowed for reading; none without one.
    std::optional<util::RefCell<asset::proto::Proto>::Ref> proto_ref() const;
    std::optional<asset::proto::ProtoId> proto_id() const;

    template <typename T>
    const T* sub_as() const {
        return std::get_if<T>(&sub);
    }
    template <typename T>
    T* sub_as() {
        return std::get_if<T>(&sub);
    }
    // The Scenery(Door) record, or null.
    const Door* door() const;
    Door* door();

    // Whether the sub-record is `Critter` and its damage flags hold none of KnockedOut, Dead and
    // LoseTurn.
    bool is_active_critter() const;
    // A living critter the player can talk to: also a prototype that can talk or is a critter.
    bool can_talk() const;

    // Doors and container items have a lock; none for every other object, else its Locked or
    // Jammed bit.
    std::optional<bool> is_locked() const;
    std::optional<bool> is_jammed() const;
    // Changes only a lockable object, by the kind of its frame id: a door under a Scenery id,
    // anything lockable under an Item id.
    void set_jammed(bool jammed);
    // By the kind of its frame id: any Item, or a door under a Scenery id; others unchanged.
    void set_locked(bool locked);

    // The weight of an item (containers with their contents, weapons with their loaded
    // ammunition); none when the object is not an item. Saturates instead of wrapping.
    std::optional<std::uint32_t> weight(const Objects& objects) const;
    // The sum of weight x count over the inventory; entries without a weight count 0.
    std::uint32_t inventory_weight(const Objects& objects) const;
    // Whether the critter carries more than its CarryWeight.
    bool is_overloaded(const Rules& rules, const Objects& objects) const;
    // The first entry whose object is equipped in the slot.
    static std::optional<Handle> equipped_item(const Inventory& inventory, EquipmentSlot slot,
                                               const Objects& objects);
    // The frame id a critter shows for its worn armour and the weapon in its active hand, in the
    // Stand animation and its current direction; other objects keep their frame id.
    asset::frame::FrameId update_armor_fid(const Objects& objects, const Rules& rules) const;
    // A weapon's maximum range for the attack slot; a thrown attack adds the thrower's Strength
    // and, when the thrower is the player, twice its HeaveHo rank. None for other objects.
    std::optional<std::int32_t> weapon_range(asset::AttackSlot slot, const Object& thrower, const Rules& rules,
                                             const Objects& objects) const;
    // How many rounds of the ammunition object fit into this weapon; none when they do not go
    // together (another caliber, other ammunition loaded, not a weapon and ammunition).
    std::optional<std::uint32_t> can_reload_with(const Object& ammo) const;

    // The screen rectangle the object covers when hex (0, 0) is anchored at `origin`; one pixel
    // more on every side with `with_outline` and an enabled outline. Art that cannot be loaded or
    // a frame index outside its list give an empty rectangle.
    graphics::geometry::Rect bounds(const asset::frame::FrameDb& frame_db, graphics::geometry::Point origin,
                                    bool with_outline) const;
};

// The frame an object shows: its frame set, the list of its direction and frame `frame_idx` of
// that list. None when the art cannot be loaded or the index lies outside the list.
struct CurrentFrame {
    asset::frame::SharedFrameSet set{};
    const asset::frame::FrameList* list;
    const asset::frame::Frame* frame;
};
std::optional<CurrentFrame> current_frame(const asset::frame::FrameDb& frame_db, const Object& obj);

// The items of equipment slots, slot by slot, skipping empty slots.
class EquippedIter {
public:
    EquippedIter(std::initializer_list<EquipmentSlot> slots, const Object& critter, const Objects& objects);

    class iterator {
    public:
        using value_type = Handle;
        using difference_type = std::ptrdiff_t;

        Handle operator*() const { return *current_; }
        iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return !current_; }

    private:
        friend class EquippedIter;
        explicit iterator(const EquippedIter& owner) : owner_(&owner) { ++*this; }

        const EquippedIter* owner_;
        std::size_t next_ = 0;
        std::optional<Handle> current_;
    };

    iterator begin() const { return iterator(*this); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::array<EquipmentSlot, 3> slots_{};
    std::size_t slot_count_ = 0;
    const Object& critter_;
    const Objects& objects_;
};

}  // namespace tessarin::game::object

// "Inventory { items: [InventoryItem { object: Handle(3:1), count: 2 }] }".
template <>
struct fmt::formatter<tessarin::game::object::Inventory> : fmt::formatter<std::string_view> {
    auto format(const tessarin::game::object::Inventory& inv, fmt::format_context& ctx) const {
        auto out = fmt::format_to(ctx.out(), "Inventory {{ items: [");
        const char* sep = "";
        for (const auto& item : inv.items) {
            out = fmt::format_to(out, "{}InventoryItem {{ object: {}, count: {} }}", sep, item.object, item.count);
            sep = ", ";
        }
        return fmt::format_to(out, "] }}");
    }
};
