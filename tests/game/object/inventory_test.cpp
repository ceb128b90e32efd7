/*
 * Exercises the item side of the object table: stacking when items are inserted into a container,
 * inserts that are refused, nested weights and overload, equipped-slot lookup and the armour fid
 * built from it, weapon ranges, lock and jam flags, and reloading and unloading weapons. Each test
 * adds prototypes through the ProWriter helpers below, then makes objects from them with make() or
 * places bare objects with place(). FakeRules supplies the stats and perk levels. Many checks
 * first write fields directly through get_mut() to set up a state, and then call the table method
 * under test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "game/object/fixture.hpp"
#include "support/log_capture.hpp"

namespace tessarin::game::object {
namespace {

using asset::ItemKind;
using test::ProWriter;

// Objects that start on the map use this hex, so tests can see whether they leave it.
constexpr EPoint kFloorHex{0, {40, 40}};
// A reload count that never limits.
constexpr std::uint32_t kAll = std::numeric_limits<std::uint32_t>::max();

// Prototypes here set only the kind, index and weight; the tests below show that the indices 41,
// 232, 233, 383 and 390 get their own handling.
ProWriter item(ItemKind kind, std::uint32_t index, std::int32_t weight = 1) {
    ProWriter w = ProWriter::of_item(kind, index);
    w.item.weight = weight;
    return w;
}

// box is the number of rounds in one full box; ReloadTest shows that a weapon of another caliber
// refuses it.
ProWriter ammo(std::uint32_t index, std::int32_t box, std::uint32_t caliber = 1, std::int32_t weight = 1) {
    ProWriter w = item(ItemKind::Ammo, index, weight);
    w.item.ammo_max = box;
    w.item.ammo_caliber = caliber;
    return w;
}

// capacity is the most rounds the weapon holds, and ammo_id is the prototype value of its ammo.
ProWriter weapon(std::uint32_t index, std::int32_t capacity, std::uint32_t ammo_id, std::uint32_t caliber = 1,
                 std::int32_t weight = 5) {
    ProWriter w = item(ItemKind::Weapon, index, weight);
    w.item.max_ammo = capacity;
    w.item.ammo_pid = static_cast<std::int32_t>(ammo_id);
    w.item.caliber = caliber;
    return w;
}

class InventoryTest : public ObjectsTest {
protected:
    // Returns a copy of the list, so later changes to the table don't alter values already taken.
    std::vector<InventoryItem> items(Handle h) { return objects().get(h)->inventory.items; }
    // Rounds loaded in a weapon or left in an ammo stack's top box; std::get throws if the object
    // has no Item record.
    void set_ammo(Handle h, std::uint32_t rounds) { std::get<Item>(objects().get_mut(h)->sub).ammo_count = rounds; }
    std::uint32_t ammo_of(Handle h) { return std::get<Item>(objects().get(h)->sub).ammo_count; }
};

TEST_F(InventoryTest, IdenticalItemsStackOntoTheNewestObject) {
    const ProtoId drug = add(item(ItemKind::Drug, 1));
    const ProtoId other = add(item(ItemKind::Drug, 2));
    const Handle box = place(EntityKind::Item, std::nullopt);
    const Handle first = make(drug);
    const Handle stranger = make(other);
    objects().inventory_insert(box, first, 2);
    objects().inventory_insert(box, stranger, 1);
    EXPECT_EQ(items(box), (std::vector<InventoryItem>{{stranger, 1}, {first, 2}}));  // new entries go first

    // A third object of the drug prototype merges into first's entry: the counts add (2 + 3 = 5),
    // the entry takes the newest handle, and first is destroyed, so its handle becomes stale.
    const Handle more = make(drug, kFloorHex);
    objects().inventory_insert(box, more, 3);
    EXPECT_EQ(items(box), (std::vector<InventoryItem>{{stranger, 1}, {more, 5}}));
    EXPECT_FATAL((void)objects().get(first), "stale object handle");
    // The item left the map for the unpositioned list.
    EXPECT_TRUE(objects().at(kFloorHex).empty());
    EXPECT_EQ(objects().get(more)->pos, std::nullopt);
    EXPECT_EQ(objects().unpositioned().back(), more);

    // Counts stop at the largest number instead of wrapping.
    objects().get_mut(box)->inventory.items[1].count = 0xFFFFFFFE;
    const Handle last = make(drug);
    objects().inventory_insert(box, last, 5);
    // 0xFFFFFFFE + 5 stops at 0xFFFFFFFF, and last again takes over the entry.
    EXPECT_EQ(items(box), (std::vector<InventoryItem>{{stranger, 1}, {last, 0xFFFFFFFF}}));
}

TEST_F(InventoryTest, AmmunitionStacksMergeTheirTopBoxes) {
    const ProtoId rounds = add(ammo(1, 20));
    const ProtoId boxless = add(ammo(2, 0));
    struct Case {
        std::uint32_t stack_count, stack_top, added_top;
        std::uint32_t count, top;
    };
    // Boxes hold 20, and total rounds (count - 1) * 20 + top are kept. {2,5} plus 15 is 25 + 15 =
    // 40, so 3 boxes with an empty top. {2,10} plus 15 is 45, so 3 boxes with 5 on top. {1,3} plus
    // 4 is 7, still one box. {1,0} plus 0 stays one empty box.
    const Case cases[] = {{2, 5, 15, 3, 0}, {2, 10, 15, 3, 5}, {1, 3, 4, 1, 7}, {1, 0, 0, 1, 0}};
    for (const Case& c : cases) {
        const Handle crate = place(EntityKind::Item, std::nullopt);
        const Handle stack = make(rounds);
        set_ammo(stack, c.stack_top);
        // The count is written directly so the crate starts with a multi-box entry without going
        // through insert.
        objects().get_mut(crate)->inventory.items = {{stack, c.stack_count}};
        const Handle added = make(rounds);
        set_ammo(added, c.added_top);
        objects().inventory_insert(crate, added, 1);
        EXPECT_EQ(items(crate), (std::vector<InventoryItem>{{added, c.count}})) << c.stack_top << "+" << c.added_top;
        EXPECT_EQ(ammo_of(added), c.top);
    }
    // Without a box size there is nothing to divide by: such boxes never stack.
    const Handle crate = place(EntityKind::Item, std::nullopt);
    const Handle a = make(boxless), b = make(boxless);
    objects().inventory_insert(crate, a, 1);
    objects().inventory_insert(crate, b, 1);
    EXPECT_EQ(items(crate).size(), 2u);
}

TEST_F(InventoryTest, ItemsThatNeverStack) {
    const ProtoId drug = add(item(ItemKind::Drug, 1));
    const ProtoId bag = add(item(ItemKind::Container, 2));
    const ProtoId key = add(item(ItemKind::Key, 3));
    ProWriter counted = item(ItemKind::Misc, 41);
    counted.item.misc_max_ammo = 10;
    const ProtoId counted_id = add(counted);
    const ObjectScript script_a{*asset::script::ScriptIId::try_from(0x03000001), {4}};

    struct Case {
        const char* what;
        ProtoId proto;
        std::function<void(Object& first, Object& second)> change;
        bool stacks;
    };
    // flag(f) sets f on the second object only, so the pair differs in just that flag.
    const auto flag = [](Flag f) { return [f](Object&, Object& second) { second.flags.insert(f); }; };
    // Each case makes two objects of one prototype and changes them. It puts first in a crate and
    // inserts second; stacks says whether they end as a single entry.
    const Case cases[] = {
        {"plain", drug, [](Object&, Object&) {}, true},
        {"left hand", drug, flag(Flag::LeftHand), false},
        {"right hand", drug, flag(Flag::RightHand), false},
        {"worn", drug, flag(Flag::Worn), false},
        {"used", drug, flag(Flag::Used), false},
        {"containers", bag, [](Object&, Object&) {}, false},
        {"other script", drug, [&](Object& first, Object&) { first.script = script_a; }, false},
        {"same script", drug, [&](Object& first, Object& second) { first.script = second.script = script_a; }, true},
        {"a key from a map has no Key record", key, [](Object&, Object& second) { second.sub = std::monostate{}; }, false},
        {"other key codes", key, [](Object&, Object& second) { std::get<Key>(second.sub).id = 5; }, false},
        {"prototype 41 with other charges", counted_id, [](Object&, Object& second) { std::get<Item>(second.sub).ammo_count = 3; }, false},
        {"prototype 41 with equal charges", counted_id, [](Object&, Object&) {}, true},
        {"holding something", drug, [&](Object& first, Object&) { first.inventory.items = {{Handle{900, 1}, 1}}; }, false},
    };
    for (const Case& c : cases) {
        // A new crate for each case keeps earlier objects out of the comparison.
        const Handle crate = place(EntityKind::Item, std::nullopt);
        const Handle first = make(c.proto);
        const Handle second = make(c.proto);
        {
            // Both mutable borrows live only in this block, so they end before the crate is
            // written and insert reads the two objects.
            auto a = objects().get_mut(first);
            auto b = objects().get_mut(second);
            c.change(*a, *b);
        }
        objects().get_mut(crate)->inventory.items = {{first, 1}};
        objects().inventory_insert(crate, second, 1);
        EXPECT_EQ(items(crate).size(), c.stacks ? 1u : 2u) << c.what;
    }
}

TEST_F(InventoryTest, InsertionsThatChangeNothing) {
    const ProtoId drug = add(item(ItemKind::Drug, 1));
    const Handle chest = place(EntityKind::Item, kFloorHex);
    const Handle bag = place(EntityKind::Item, std::nullopt);
    const Handle pill = make(drug);
    const Handle loose = make(drug, kFloorHex);
    // Builds chest (on the floor) holding bag holding pill, so the refusals below can try cycles
    // and items already owned.
    objects().inventory_insert(chest, bag, 1);
    objects().inventory_insert(bag, pill, 1);
    const Handle dude = objects().create(std::nullopt, data.proto_db()->dude(), kFloorHex, &rules)->handle.value();

    test::LogCapture log("warn");
    // pill is already bag's only entry, so inserting it again is ignored, and the warning names
    // both the inventory and the item.
    objects().inventory_insert(bag, pill, 1);
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{fmt::format(
                  "ignoring exact duplicate item in World::inventory_insert(): inventory=Inventory {{ items: "
                  "[InventoryItem {{ object: {}, count: 1 }}] }} item={}", pill, pill)});
    struct Case {
        const char* what;
        Handle container, item;
    };
    // Each refusal must leave the container's list and the item's position unchanged and log
    // exactly one line: the container into itself, chest into the bag it holds, pill into a second
    // container, and the player.
    const Case refused[] = {
        {"the container itself", bag, bag},
        {"an item holding the container", bag, chest},
        {"an item of another inventory", chest, pill},
        {"the player", chest, dude},
    };
    for (const Case& c : refused) {
        log.clear();
        const auto before_container = items(c.container);
        const auto before_item = copy_of(c.item);
        objects().inventory_insert(c.container, c.item, 1);
        EXPECT_EQ(items(c.container), before_container) << c.what;
        EXPECT_EQ(objects().get(c.item)->pos, before_item.pos) << c.what;
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
    }
    EXPECT_EQ(items(chest), (std::vector<InventoryItem>{{bag, 1}}));
    EXPECT_EQ(items(bag), (std::vector<InventoryItem>{{pill, 1}}));
    EXPECT_EQ(objects().at(kFloorHex).size(), 3u);                       // chest, loose, dude
    (void)loose;
    // A count of zero is not refused quietly: it trips an assertion that ends the process.
    EXPECT_FATAL(objects().inventory_insert(chest, loose, 0), "assertion failed: count > 0");
}

TEST_F(InventoryTest, Weights) {
    const ProtoId box20 = add(ammo(1, 20, 1, 1));
    const ProtoId boxless = add(ammo(2, 0, 1, 3));
    // pistol weighs 5, holds 30 and loads box20, whose full box of 20 rounds weighs 1.
    const ProtoId pistol = add(weapon(3, 30, box20.value(), 1, 5));
    const ProtoId odd = add(weapon(383, 30, box20.value(), 1, 5));
    const ProtoId half = add(item(ItemKind::Armor, 232, 35));
    const ProtoId full = add(item(ItemKind::Armor, 233, 35));
    const ProtoId bag = add(item(ItemKind::Container, 4, 10));
    const ProtoId stone = add(item(ItemKind::Drug, 5, 2));
    ProWriter feather = item(ItemKind::Drug, 6, 50);
    feather.flags_ext = 0x08000000;
    const ProtoId feather_id = add(feather);
    const ProtoId heavy = add(item(ItemKind::Drug, 7, 0x7FFFFFFF));

    const auto weight = [&](Handle h) { return copy_of(h).weight(objects()); };
    const Handle gun = make(pistol);
    // Loaded ammo weighs whole boxes, rounded up: 25 rounds in 20-round boxes is 2 boxes.
    set_ammo(gun, 25);
    EXPECT_EQ(weight(gun), 7u);  // 5 + two boxes of 1
    set_ammo(gun, 0);
    EXPECT_EQ(weight(gun), 5u);
    const Handle odd_gun = make(odd);
    set_ammo(odd_gun, 25);
    // Prototype 383 counts only its own weight, whatever it holds.
    EXPECT_EQ(weight(odd_gun), 5u);
    const Handle loaded_boxless = make(pistol);
    // Loads the gun with the boxless ammo; with a box size of 0 the rounds count as one box,
    // adding its weight of 3.
    std::get<Item>(objects().get_mut(loaded_boxless)->sub) = Item{7, load(boxless)};
    EXPECT_EQ(weight(loaded_boxless), 5u + 3u);  // one box

    // Armour 232 counts half its weight, 35 / 2 = 17 with the fraction dropped; 233 counts its
    // full 35.
    EXPECT_EQ(weight(make(half)), 17u);
    EXPECT_EQ(weight(make(full)), 35u);
    // The extended flag bit set on feather makes it weigh 0 despite its 50.
    EXPECT_EQ(weight(make(feather_id)), 0u);
    // A bare critter has no prototype, so it has no weight at all.
    EXPECT_EQ(weight(place(EntityKind::Critter, std::nullopt)), std::nullopt);

    const Handle sack = make(bag);
    // Bag 10 plus 3 stones of 2 is 16.
    objects().get_mut(sack)->inventory.items = {{make(stone), 3}};
    EXPECT_EQ(weight(sack), 16u);
    const Handle outer = make(bag);
    // Outer is 10 + sack 16 + stone 2; the four bare misc objects add nothing.
    objects().get_mut(outer)->inventory.items = {{sack, 1}, {make(stone), 1}, {place(EntityKind::Misc, std::nullopt), 4}};
    EXPECT_EQ(weight(outer), 10u + 16u + 2u);
    // inventory_weight leaves out the container's own 10: 16 + 2 = 18.
    EXPECT_EQ(copy_of(outer).inventory_weight(objects()), 18u);

    const Handle hoard = make(bag);
    // 3 * 0x7FFFFFFF + 10 does not fit in 32 bits, so the weight stops at the largest value.
    objects().get_mut(hoard)->inventory.items = {{make(heavy), 3}};
    EXPECT_EQ(weight(hoard), 0xFFFFFFFFu);

    // Overloaded when the carry weight is below what the inventory weighs.
    const Handle mule = place(EntityKind::Critter, std::nullopt);
    objects().get_mut(mule)->inventory.items = {{outer, 1}};
    // mule carries outer, 28 in all: a carry weight of 28 is not overloaded, 27 is.
    rules.stats[asset::Stat::CarryWeight] = 28;
    EXPECT_FALSE(copy_of(mule).is_overloaded(rules, objects()));
    rules.stats[asset::Stat::CarryWeight] = 27;
    EXPECT_TRUE(copy_of(mule).is_overloaded(rules, objects()));
}

TEST_F(InventoryTest, EquipmentAndArmourArt) {
    ProWriter suit = item(ItemKind::Armor, 1);
    suit.item.male_fid = 0x0100001E;    // index 30
    suit.item.female_fid = 0x01000028;  // index 40
    const ProtoId suit_id = add(suit);
    ProWriter pistol = weapon(2, 10, 0xFFFFFFFF);
    pistol.item.anim = 5;
    const ProtoId pistol_id = add(pistol);
    const ProtoId drug = add(item(ItemKind::Drug, 3));
    ProWriter guard = ProWriter::of_critter(4);
    guard.fid = 0x01000009;
    const ProtoId guard_id = add(guard);

    const Handle dude = objects().create(std::nullopt, data.proto_db()->dude(), kFloorHex, &rules)->handle.value();
    const Handle armor = make(suit_id), gun = make(pistol_id), pill = make(drug);
    // Equipment is found by flag, not by list position: Worn for armour, LeftHand and RightHand
    // for the hands.
    objects().get_mut(armor)->flags.insert(Flag::Worn);
    objects().get_mut(gun)->flags.insert(Flag::LeftHand);
    objects().get_mut(pill)->flags.insert(Flag::RightHand);
    objects().get_mut(dude)->inventory.items = {{pill, 1}, {gun, 1}, {armor, 1}};
    objects().get_mut(dude)->direction = Direction::SE;

    const Object player = copy_of(dude);
    const Inventory& inv = player.inventory;
    EXPECT_EQ(Object::equipped_item(inv, EquipmentSlot::Armor, objects()), armor);
    EXPECT_EQ(Object::equipped_item(inv, EquipmentSlot::LeftHand, objects()), gun);
    EXPECT_EQ(Object::equipped_item(inv, EquipmentSlot::RightHand, objects()), pill);
    EXPECT_EQ(Object::equipped_item(Inventory{}, EquipmentSlot::Armor, objects()), std::nullopt);
    std::vector<Handle> hands;
    // EquippedIter yields items in the order the slots are listed, not in inventory order.
    for (const Handle h : EquippedIter({EquipmentSlot::RightHand, EquipmentSlot::Armor, EquipmentSlot::LeftHand}, player, objects())) {
        hands.push_back(h);
    }
    EXPECT_EQ(hands, (std::vector{pill, armor, gun}));

    // Gender 1 picks female_fid (index 40) and 0 picks male_fid (index 30); both results still
    // include the pistol, which drops out once the right hand is made active.
    rules.stats[asset::Stat::Gender] = 1;
    EXPECT_EQ(player.update_armor_fid(objects(), rules).value(), 0x31005028u);
    rules.stats[asset::Stat::Gender] = 0;
    EXPECT_EQ(player.update_armor_fid(objects(), rules).value(), 0x3100501Eu);
    std::get<Critter>(objects().get_mut(dude)->sub).dude->active_hand = Hand::Right;  // a pill is no weapon
    EXPECT_EQ(copy_of(dude).update_armor_fid(objects(), rules).value(), 0x3100001Eu);
    objects().get_mut(armor)->flags.remove(Flag::Worn);
    EXPECT_EQ(copy_of(dude).update_armor_fid(objects(), rules).value(), 0x3100003Eu);  // naked art 62

    // Other critters keep their art index and use the left hand.
    const Handle npc = make(guard_id);
    // The guard keeps index 9 from its own fid and takes the pistol in its left hand.
    objects().get_mut(npc)->inventory.items = {{gun, 1}};
    EXPECT_EQ(copy_of(npc).update_armor_fid(objects(), rules).value(), 0x11005009u);
    // An object that is not a critter gets its current fid back unchanged.
    EXPECT_EQ(copy_of(pill).update_armor_fid(objects(), rules), copy_of(pill).fid);
}

TEST_F(InventoryTest, WeaponRanges) {
    ProWriter spear = weapon(1, 0, 0xFFFFFFFF);
    spear.item.max_ranges = {3, 4};
    spear.flags_ext = 0x00000051;  // primary 1 (Punch), secondary 5 (Throw)
    const ProtoId spear_id = add(spear);
    const ProtoId drug = add(item(ItemKind::Drug, 2));
    const ProtoId guard = add(ProWriter::of_critter(3));
    const Handle dude = objects().create(std::nullopt, data.proto_db()->dude(), std::nullopt, &rules)->handle.value();
    const Handle npc = make(guard);
    const Object s = copy_of(make(spear_id));
    rules.stats[asset::Stat::Strength] = 6;
    rules.player_heave_ho = 2;

    using asset::AttackSlot;
    // Primary uses max_ranges[0] = 3 as it stands. The secondary throw adds Strength 6 and, for
    // the player only, twice the Heave Ho level of 2: 4 + 6 + 4 = 14.
    EXPECT_EQ(s.weapon_range(AttackSlot::Primary, copy_of(dude), rules, objects()), 3);
    EXPECT_EQ(s.weapon_range(AttackSlot::Secondary, copy_of(dude), rules, objects()), 4 + 6 + 2 * 2);
    // FakeRules reports Heave Ho only for the player's prototype, so the guard gets 4 + 6 = 10.
    EXPECT_EQ(s.weapon_range(AttackSlot::Secondary, copy_of(npc), rules, objects()), 4 + 6);
    // A drug is no weapon, so it has no range.
    EXPECT_EQ(copy_of(make(drug)).weapon_range(AttackSlot::Primary, copy_of(dude), rules, objects()), std::nullopt);
}

TEST_F(InventoryTest, LocksAndJams) {
    ProWriter door = ProWriter::of_scenery(asset::SceneryKind::Door, 1);
    door.fid = 0x02000001;
    const ProtoId door_id = add(door);
    const ProtoId chest = add(item(ItemKind::Container, 2));
    const ProtoId drug = add(item(ItemKind::Drug, 3));
    const ProtoId guard = add(ProWriter::of_critter(4));

    using asset::DoorFlag;
    const auto door_flags = [&](Handle h) { return objects().get(h)->door()->flags.bits(); };
    const Handle d = make(door_id);
    objects().get_mut(d)->door()->flags = {DoorFlag::Open, DoorFlag::Locked, DoorFlag::Jammed};
    EXPECT_EQ(copy_of(d).is_jammed(), true);
    objects().get_mut(d)->set_locked(false);
    // The door's results show Open as 0x1, Locked as 0x2000000 and Jammed as 0x4000000.
    EXPECT_EQ(door_flags(d), 0x4000001u);
    objects().get_mut(d)->set_jammed(false);
    EXPECT_EQ(door_flags(d), 0x1u);
    EXPECT_EQ(copy_of(d).is_jammed(), false);
    objects().get_mut(d)->set_locked(true);
    objects().get_mut(d)->set_jammed(true);
    EXPECT_EQ(door_flags(d), 0x6000001u);

    // A container has no door record; its lock and jam go into updated_flags instead.
    const Handle c = make(chest);
    EXPECT_EQ(copy_of(c).is_jammed(), false);
    objects().get_mut(c)->set_jammed(true);
    objects().get_mut(c)->set_locked(true);
    EXPECT_EQ(objects().get(c)->updated_flags.bits(), 0x6000000u);
    objects().get_mut(c)->set_jammed(false);
    EXPECT_EQ(objects().get(c)->updated_flags.bits(), 0x2000000u);

    // Any item takes a lock, but only containers jam; critters have neither.
    const Handle pill = make(drug);
    EXPECT_EQ(copy_of(pill).is_jammed(), std::nullopt);
    objects().get_mut(pill)->set_jammed(true);
    objects().get_mut(pill)->set_locked(true);
    // The drug keeps only the lock bit; the jam is ignored.
    EXPECT_EQ(objects().get(pill)->updated_flags.bits(), 0x2000000u);
    const Handle npc = make(guard);
    EXPECT_EQ(copy_of(npc).is_jammed(), std::nullopt);
    objects().get_mut(npc)->set_locked(true);
    objects().get_mut(npc)->set_jammed(true);
    // The critter records neither a lock nor a jam.
    EXPECT_TRUE(objects().get(npc)->updated_flags.empty());
}

TEST_F(InventoryTest, ReloadTest) {
    const ProtoId a = add(ammo(1, 50, 7));
    const ProtoId b = add(ammo(2, 50, 7));
    const ProtoId other_caliber = add(ammo(3, 50, 8));
    const ProtoId gun = add(weapon(4, 24, a.value(), 7));
    const ProtoId cursed = add(weapon(390, 24, a.value(), 7));
    const Handle w = make(gun), ra = make(a), rb = make(b), rc = make(other_caliber);
    set_ammo(w, 5);
    const auto fits = [&](Handle weapon_h, Handle ammo_h) { return copy_of(weapon_h).can_reload_with(copy_of(ammo_h)); };

    // There is room for 24 - 5 = 19 rounds, and a full box of 50 covers it.
    EXPECT_EQ(fits(w, ra), 19u);
    // b matches the caliber but is a different prototype from the rounds a already in the gun.
    EXPECT_EQ(fits(w, rb), std::nullopt);  // no mixing
    EXPECT_EQ(fits(w, rc), std::nullopt);
    // With the arguments reversed the first object is ammo, not a weapon.
    EXPECT_EQ(fits(ra, w), std::nullopt);
    set_ammo(ra, 7);
    // The box now holds 7 < 19, so only 7 fit.
    EXPECT_EQ(fits(w, ra), 7u);
    set_ammo(w, 24);
    EXPECT_EQ(fits(w, ra), 0u);
    set_ammo(w, 30);  // more than it holds: nothing fits
    EXPECT_EQ(fits(w, ra), 0u);
    set_ammo(w, 0);
    // An empty gun takes any ammo of its caliber: all 24 rounds from b.
    EXPECT_EQ(fits(w, rb), 24u);

    test::LogCapture log("warn");
    // Prototype 390 refuses every reload and logs a warning naming its id.
    EXPECT_EQ(fits(make(cursed), ra), std::nullopt);
    EXPECT_TRUE(log.contains("reloading ProtoId(0x00000186) is not supported"));
}

TEST_F(InventoryTest, ReloadAndUnload) {
    const ProtoId a = add(ammo(1, 50, 7));
    const ProtoId b = add(ammo(2, 20, 7));
    const ProtoId gun = add(weapon(3, 24, a.value(), 7));
    const ProtoId odd = add(weapon(383, 24, a.value(), 7));
    const Handle owner = place(EntityKind::Critter, kFloorHex);
    const Handle w = make(gun);
    const Handle box = make(b);
    set_ammo(w, 0);
    set_ammo(box, 30);  // hypothetically over-full top box
    objects().get_mut(owner)->inventory.items = {{box, 1}};

    // 20 is the limit: the gun goes from 0 to 20, the box from 30 to 10, and the gun now holds b's
    // rounds.
    objects().reload_weapon(owner, w, box, 20);  // fewer than fit
    EXPECT_EQ(ammo_of(w), 20u);
    EXPECT_EQ(std::get<Item>(copy_of(w).sub).ammo_proto, load(b));
    EXPECT_EQ(ammo_of(box), 10u);
    // There is room for 4 more: the gun reaches 24 and the box drops from 10 to 6.
    objects().reload_weapon(owner, w, box, kAll);
    EXPECT_EQ(ammo_of(w), 24u);
    EXPECT_EQ(ammo_of(box), 6u);
    // The room of 6 equals the box's 6, so the box, a single entry, is removed from the inventory
    // and destroyed.
    set_ammo(w, 18);
    objects().reload_weapon(owner, w, box, kAll);  // empties the single box: it goes
    EXPECT_EQ(ammo_of(w), 24u);
    EXPECT_TRUE(items(owner).empty());
    EXPECT_FATAL((void)objects().get(box), "stale object handle");

    const Handle stack = make(b);
    set_ammo(stack, 4);
    objects().get_mut(owner)->inventory.items = {{stack, 2}};
    // There is room for 14 but only the top box's 4 is taken. The gun ends at 14, and the entry
    // keeps count 2 with an empty top box.
    set_ammo(w, 10);
    objects().reload_weapon(owner, w, stack, kAll);  // a stack keeps its empty top box
    EXPECT_EQ(items(owner), (std::vector<InventoryItem>{{stack, 2}}));
    EXPECT_EQ(ammo_of(stack), 0u);
    // Ammo that is not in the owner's inventory is fatal, and so is reloading a weapon from
    // itself, since it is borrowed twice.
    EXPECT_FATAL(objects().reload_weapon(owner, w, make(b), kAll), "is not in the inventory of");
    EXPECT_FATAL(objects().reload_weapon(owner, w, w, kAll), "already borrowed");

    // Unloading moves the 14 rounds into a new unpositioned object of b's prototype. The gun keeps
    // b as its ammo prototype with 0 rounds.
    const auto unloaded = objects().unload_weapon(w);
    ASSERT_TRUE(unloaded);
    EXPECT_EQ(ammo_of(w), 0u);
    EXPECT_EQ(std::get<Item>(copy_of(w).sub).ammo_proto, load(b));
    const Object rounds = copy_of(*unloaded);
    EXPECT_EQ(rounds.proto, load(b));
    EXPECT_EQ(std::get<Item>(rounds.sub).ammo_count, 14u);
    EXPECT_EQ(rounds.pos, std::nullopt);
    EXPECT_EQ(objects().unload_weapon(w), std::nullopt);  // empty

    // Prototype 383 is created holding 24 rounds and refuses to unload, so it keeps them.
    const Handle odd_gun = make(odd);
    EXPECT_EQ(ammo_of(odd_gun), 24u);
    EXPECT_EQ(objects().unload_weapon(odd_gun), std::nullopt);
    EXPECT_EQ(ammo_of(odd_gun), 24u);
}

TEST_F(InventoryTest, TalkingNeedsALivingCritter) {
    const ProtoId guard = add(ProWriter::of_critter(1));
    ProWriter sign = ProWriter::of_scenery(asset::SceneryKind::Misc, 1);
    sign.flags_ext = 0x4000;  // CanTalk
    const ProtoId sign_id = add(sign);
    const ProtoId mute = add(ProWriter::of_scenery(asset::SceneryKind::Misc, 2));
    // Objects that are not critters get a blank Critter record, so only the damage flags and the
    // prototype decide.
    const auto talks = [&](ProtoId p, std::uint32_t damage) {
        Object o = copy_of(make(p));
        if (!std::holds_alternative<Critter>(o.sub)) o.sub = Critter{};
        std::get<Critter>(o.sub).combat.damage_flags = DamageFlags::from_bits_truncate(damage);
        return o.can_talk();
    };
    EXPECT_TRUE(talks(guard, 0));
    EXPECT_TRUE(talks(guard, 0x2));  // knocked down is still awake
    // Each of these other damage bits stops the critter talking.
    EXPECT_FALSE(talks(guard, 0x1));
    EXPECT_FALSE(talks(guard, 0x80));
    EXPECT_FALSE(talks(guard, 0x8000));
    // The sign has the CanTalk flag plus the Critter record the lambda gave it; the mute scenery
    // lacks the flag.
    EXPECT_TRUE(talks(sign_id, 0));
    EXPECT_FALSE(talks(mute, 0));
    EXPECT_FALSE(copy_of(make(sign_id)).can_talk());  // no Critter record
    EXPECT_FALSE(copy_of(place(EntityKind::Critter, std::nullopt)).can_talk());  // no prototype
}

}  // namespace
}  // namespace tessarin::game::object
