/*
 * Tests the object table's bookkeeping: handles made of a slot index and a version that go stale
 * on removal and on clear, fatal checks on broken invariants, create filling flags and item, key,
 * scenery and critter records from prototypes, the player object, removal, clear, detaching and
 * restoring the player's inventory tree, and grid bounds. Scenes are built with the fixture's
 * place, make, add and load helpers, results are read back with copy_of, and critters are made
 * with the fixture's FakeRules, which also count the calls made on them.
 */
#include <gtest/gtest.h>

#include "game/object/fixture.hpp"
#include "support/log_capture.hpp"

namespace tessarin::game::object {
namespace {

using test::ProWriter;
namespace proto = asset::proto;

constexpr EPoint kTableHex{0, {50, 60}};

TEST_F(ObjectsTest, HandlesStartAtSlotOneAndGoStaleForGood) {
    const Handle first = place(EntityKind::Misc, kTableHex);
    // The first object gets slot 1 with version 1.
    EXPECT_EQ(first, (Handle{1, 1}));
    EXPECT_EQ(objects().get(first)->handle, first);

    const Object removed = objects().remove(first);
    // The object handed back by remove no longer carries a handle.
    EXPECT_EQ(removed.handle, std::nullopt);
    const Handle reused = place(EntityKind::Misc, kTableHex);
    EXPECT_EQ(reused.index, first.index);
    // The freed slot is reused under a new version, so the old handle is fatal from then on, and
    // the message shows it as index:version.
    EXPECT_NE(reused.version, first.version);
    EXPECT_FATAL((void)objects().get(first), "stale object handle: Handle\\(1:1\\)");
    EXPECT_FATAL((void)objects().remove(first), "stale object handle");

    objects().clear();
    EXPECT_FATAL((void)objects().get(reused), "stale object handle");
    const Handle after_clear = place(EntityKind::Misc, kTableHex);
    // Handles issued after clear differ from every earlier one, so clear does not give stale
    // handles a second life.
    EXPECT_NE(after_clear, reused);
    EXPECT_NE(after_clear, first);
    // Only the object placed after clear is listed at the hex.
    EXPECT_EQ(objects().at(kTableHex).size(), 1u);
}

TEST_F(ObjectsTest, BrokenInvariantsAreFatal) {
    Object with_handle{.handle = Handle{4, 1}, .fid = fid(EntityKind::Misc)};
    // insert rejects an object that already carries a handle.
    EXPECT_FATAL(objects().insert(with_handle), "assertion failed");
    EXPECT_FATAL(objects().create(std::nullopt, nullptr, std::nullopt, nullptr),
                 "neither a frame id nor a prototype");
    // A table with zero elevations is refused at construction.
    EXPECT_FATAL(Objects(10, 10, 0, data.frame_db(), data.proto_db()), "assertion failed: elevation_count > 0");
    const Handle h = place(EntityKind::Misc, kTableHex);
    const auto reading = objects().get(h);
    // While the read borrow from get is alive, get_mut on the same handle is fatal.
    EXPECT_FATAL((void)objects().get_mut(h), "already borrowed");
}

TEST_F(ObjectsTest, CreateKeepsSomePrototypeFlagsAndOneTranslucency) {
    struct Case {
        std::uint32_t proto_flags;
        std::uint32_t object_flags;
    };
    const Case cases[] = {
        {0x20000 | 0x4000 | 0x10, 0x10 | 0x20000},                      // TransGlass | TransRed | NoBlock
        {0x20000 | 0x4000 | 0x10 | 0x8000, 0x10 | 0x8000},             // TransNone comes first
        {0x80000 | 0x40000 | 0x10000, 0x80000},                          // Energy before Steam and Wall
        {0x40000 | 0x10000, 0x40000},                                    // Steam before Wall
        {0xB0000818, 0xB0000818},                                        // kept bits
        {0x1 | 0x4 | 0x2000 | 0x1000000 | 0x40000000, 0},                // dropped bits
    };
    std::vector<ProtoId> ids;
    // Each prototype gets its own id, i + 1, so all six can be added side by side.
    for (std::uint32_t i = 0; i < std::size(cases); ++i) {
        ProWriter w = ProWriter::of_scenery(asset::SceneryKind::Misc, i + 1);
        w.flags = cases[i].proto_flags;
        ids.push_back(add(w));
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Handle h = make(ids[i]);
        EXPECT_EQ(objects().get(h)->flags.bits(), cases[i].object_flags) << "case " << i;
    }
}

TEST_F(ObjectsTest, CreateFillsTheObjectFromThePrototype) {
    ProWriter gun = ProWriter::of_item(asset::ItemKind::Weapon, 1);
    ProWriter bullets = ProWriter::of_item(asset::ItemKind::Ammo, 2);
    ProWriter torch = ProWriter::of_item(asset::ItemKind::Misc, 3);
    ProWriter key = ProWriter::of_item(asset::ItemKind::Key, 4);
    ProWriter armor = ProWriter::of_item(asset::ItemKind::Armor, 5);
    bullets.item.ammo_max = 20;
    gun.item.max_ammo = 12;
    gun.item.ammo_pid = static_cast<std::int32_t>(bullets.id);
    gun.fid = 0x00000007;
    gun.light_radius = 3;
    gun.light_intensity = 0x8000;
    torch.item.misc_max_ammo = 9;
    torch.item.misc_ammo_pid = static_cast<std::int32_t>(bullets.id);
    key.item.key_id = 77;
    for (const ProWriter* w : {&gun, &bullets, &torch, &key, &armor}) add(*w);

    // create takes an optional frame id, a prototype, an optional position and a rules pointer,
    // passed as nullptr here since this is no critter.
    const Handle g = objects().create(std::nullopt, load(pid(gun.id)), kTableHex, nullptr)->handle.value();
    const Object o = copy_of(g);
    EXPECT_EQ(o.fid, fid(EntityKind::Item, 7));
    EXPECT_EQ(o.pos, kTableHex);
    // A new object faces NE and starts on frame 0.
    EXPECT_EQ(o.direction, Direction::NE);
    EXPECT_EQ(o.frame_idx, 0u);
    EXPECT_EQ(o.light_emitter, (LightEmitter{}));  // the prototype's light is not copied
    EXPECT_EQ(o.proto_id(), pid(gun.id));
    // A weapon's Item holds its max_ammo, 12, as the loaded count, together with its loaded
    // ammunition prototype.
    EXPECT_EQ(o.sub, SubObject(Item{12, load(pid(bullets.id))}));

    EXPECT_EQ(copy_of(make(pid(bullets.id))).sub, SubObject(Item{20, nullptr}));
    // Misc items use the misc_max_ammo and misc_ammo_pid fields instead, while ammo gets its own
    // ammo_max and no ammo prototype, and armor gets no record at all.
    EXPECT_EQ(copy_of(make(pid(torch.id))).sub, SubObject(Item{9, load(pid(bullets.id))}));
    EXPECT_EQ(copy_of(make(pid(key.id))).sub, SubObject(Key{77}));
    EXPECT_EQ(copy_of(make(pid(armor.id))).sub, SubObject(std::monostate{}));

    // An explicit frame id wins over the prototype's.
    const Handle other = objects().create(fid(EntityKind::Item, 9), load(pid(gun.id)), std::nullopt, nullptr)->handle.value();
    EXPECT_EQ(objects().get(other)->fid, fid(EntityKind::Item, 9));
}

TEST_F(ObjectsTest, CreateBuildsSceneryRecords) {
    ProWriter door = ProWriter::of_scenery(asset::SceneryKind::Door, 1);
    door.scenery.door_flags = 0x2000001;
    ProWriter stairs = ProWriter::of_scenery(asset::SceneryKind::Stairs, 2);
    stairs.scenery.location = 2u << 29 | 3u << 26 | 4321;
    stairs.scenery.map_code = 5;
    ProWriter lift = ProWriter::of_scenery(asset::SceneryKind::Elevator, 3);
    lift.scenery.elevator_kind = 4;
    lift.scenery.elevator_level = 2;
    ProWriter ladder = ProWriter::of_scenery(asset::SceneryKind::LadderUp, 4);
    ladder.scenery.location = 1u << 29 | 0u << 26 | 99;
    ProWriter nowhere = ProWriter::of_scenery(asset::SceneryKind::Stairs, 5);  // location FFFFFFFF
    ProWriter plain = ProWriter::of_scenery(asset::SceneryKind::Misc, 6);
    for (const ProWriter* w : {&door, &stairs, &lift, &ladder, &nowhere, &plain}) add(*w);

    EXPECT_EQ(copy_of(make(pid(door.id))).sub,
              SubObject(Scenery(Door{asset::DoorFlags{asset::DoorFlag::Open, asset::DoorFlag::Locked}})));
    // The expected exit is read back from the loaded prototype rather than worked out here from
    // the location bits.
    const auto stairs_exit = std::get<proto::Stairs>(std::get<proto::Scenery>(load(pid(stairs.id))->borrow()->sub).sub).exit;
    ASSERT_TRUE(stairs_exit);
    EXPECT_EQ(copy_of(make(pid(stairs.id))).sub, SubObject(Scenery(Stairs{*stairs_exit})));
    EXPECT_EQ(copy_of(make(pid(lift.id))).sub, SubObject(Scenery(Elevator{4, 2})));
    const auto ladder_exit = std::get<proto::Ladder>(std::get<proto::Scenery>(load(pid(ladder.id))->borrow()->sub).sub).exit;
    ASSERT_TRUE(ladder_exit);
    EXPECT_EQ(copy_of(make(pid(ladder.id))).sub, SubObject(Scenery(Ladder{*ladder_exit})));
    EXPECT_EQ(copy_of(make(pid(plain.id))).sub, SubObject(std::monostate{}));

    test::LogCapture log("warn");
    // Stairs that lead nowhere get no scenery record, only a warning.
    EXPECT_EQ(copy_of(make(pid(nowhere.id))).sub, SubObject(std::monostate{}));
    EXPECT_TRUE(log.contains("leads nowhere"));
}

TEST_F(ObjectsTest, WeaponWhoseAmmunitionCannotBeLoadedIsMadeEmptyHanded) {
    ProWriter gun = ProWriter::of_item(asset::ItemKind::Weapon, 1);
    gun.item.max_ammo = 6;
    gun.item.ammo_pid = 0x00000063;  // no such line
    add(gun);
    test::LogCapture log("warn");
    // The weapon keeps its capacity of 6 but has no ammunition prototype, and a warning is logged.
    EXPECT_EQ(copy_of(make(pid(gun.id))).sub, SubObject(Item{6, nullptr}));
    EXPECT_TRUE(log.contains("can't be loaded"));
}

TEST_F(ObjectsTest, CritterTakesHitPointsFromTheRulesAndRecalculates) {
    ProWriter guard = ProWriter::of_critter(1);
    guard.critter.ai_packet = 7;
    guard.critter.team_id = 3;
    add(guard);
    // The 42 hit points set in the rules become the first field of the new Critter.
    rules.stats[asset::Stat::HitPoints] = 42;
    const Object o = copy_of(make(pid(guard.id), kTableHex));
    // ai_packet 7 and team 3 from the prototype land in CritterCombat.
    EXPECT_EQ(o.sub, SubObject(Critter{42, 0, 0, CritterCombat{{}, 7, 3, 0}, std::nullopt}));
    // The rules recalculate exactly once, and the result is written back into the prototype's base
    // stats.
    EXPECT_EQ(rules.recalcs, 1);
    EXPECT_EQ(std::get<proto::Critter>(load(pid(guard.id))->borrow()->sub).base_stats[asset::Stat::Sequence],
              FakeRules::kRecalculatedSequence);
    // The rules record whether the object's record was stored before hit points were set; it must
    // not have been.
    EXPECT_FALSE(rules.sub_stored_before_hit_points);
    EXPECT_EQ(objects().dude(), std::nullopt);

    // A critter prototype with no rules is fatal.
    EXPECT_FATAL(objects().create(std::nullopt, load(pid(guard.id)), std::nullopt, nullptr),
                 "can't create a critter without rules");
}

TEST_F(ObjectsTest, ThePlayerPrototypeMakesThePlayer) {
    test::LogCapture log("debug");
    const Handle dude = objects().create(std::nullopt, data.proto_db()->dude(), kTableHex, &rules)->handle.value();
    EXPECT_EQ(objects().dude(), dude);
    EXPECT_EQ(std::get<Critter>(copy_of(dude).sub).dude, (Dude{62, Hand::Left}));
    EXPECT_TRUE(log.contains(fmt::format("dude obj: {}", dude)));

    // The last one inserted is the player; the earlier one stays an object of the table.
    log.clear();
    const Handle second = objects().create(std::nullopt, data.proto_db()->dude(), std::nullopt, &rules)->handle.value();
    // The second player has no position; dude() now names it, while the first stays a valid object
    // of the table.
    EXPECT_EQ(objects().dude(), second);
    EXPECT_TRUE(log.contains("replaces the player"));
    EXPECT_EQ(objects().get(dude)->handle, dude);

    objects().remove(second);
    // Removing the current player leaves no player: dude() does not fall back to the earlier one.
    EXPECT_EQ(objects().dude(), std::nullopt);
}

TEST_F(ObjectsTest, RemoveTakesLightAndPlaceButLeavesItems) {
    const Handle bag = place(EntityKind::Item, std::nullopt);
    Object lamp{.pos = kTableHex, .fid = fid(EntityKind::Misc), .light_emitter = {0x10000, 2}};
    // The lamp holds the bag in its inventory while the bag itself has no position.
    lamp.inventory.items.push_back({bag, 1});
    const Handle h = objects().insert(lamp);
    EXPECT_GT(objects().light_grid().get(kTableHex), static_cast<std::uint32_t>(Objects::kBaseLight));

    const Object out = objects().remove(h);
    EXPECT_EQ(out.pos, std::nullopt);
    EXPECT_EQ(out.inventory.items, (std::vector<InventoryItem>{{bag, 1}}));
    EXPECT_TRUE(objects().at(kTableHex).empty());
    EXPECT_EQ(objects().light_grid().get(kTableHex), static_cast<std::uint32_t>(Objects::kBaseLight));
    // Removal does not reach into the inventory: the bag stays a live object of the table, and the
    // removed lamp still lists it.
    EXPECT_EQ(objects().get(bag)->handle, bag);
}

TEST_F(ObjectsTest, ClearLeavesBaseLightOnEveryHex) {
    for (std::uint32_t e = 0; e < 3; ++e) {
        objects().insert(Object{.pos = EPoint{e, {10, 10}}, .fid = fid(EntityKind::Misc), .light_emitter = {0x10000, 8}});
    }
    place(EntityKind::Item, std::nullopt);
    // A light on each of the three elevations, an unpositioned item and the player all have to go.
    objects().create(std::nullopt, data.proto_db()->dude(), kTableHex, &rules);
    objects().clear();
    EXPECT_EQ(objects().dude(), std::nullopt);
    EXPECT_TRUE(objects().unpositioned().empty());
    for (std::uint32_t e = 0; e < 3; ++e) {
        for (std::int32_t y = 0; y < 200; ++y) {
            for (std::int32_t x = 0; x < 200; ++x) {
                // Every hex of all three 200 by 200 elevations must be back at 655, the base
                // level, and ASSERT stops at the first bad hex instead of reporting thousands.
                ASSERT_EQ(objects().light_grid().get({e, {x, y}}), 655u) << e << " " << x << " " << y;
                ASSERT_TRUE(objects().at({e, {x, y}}).empty());
            }
        }
    }
}

TEST_F(ObjectsTest, PlayerTreeSurvivesDetachClearAndRestore) {
    const Handle dude = objects().create(std::nullopt, data.proto_db()->dude(), kTableHex, &rules)->handle.value();
    const Handle coin = place(EntityKind::Item, std::nullopt);
    const Handle gem = place(EntityKind::Item, std::nullopt);
    const Handle bag = place(EntityKind::Item, std::nullopt);
    const Handle gun = place(EntityKind::Item, std::nullopt);
    objects().get_mut(bag)->inventory.items = {{coin, 5}, {gem, 1}};
    objects().get_mut(dude)->inventory.items = {{bag, 1}, {gun, 1}};
    // The player holds the bag and the gun and the bag holds the coin and the gem, while the
    // stranger lies outside the tree.
    const Handle stranger = place(EntityKind::Critter, EPoint{0, {1, 1}});

    SavedObjects saved{.root = dude};
    // Detaching moves the five tree objects into saved.objects, keyed by their old handles, and
    // stales those handles in the table.
    objects().detach_tree(dude, saved.objects);
    EXPECT_EQ(saved.objects.size(), 5u);
    EXPECT_EQ(objects().dude(), std::nullopt);
    EXPECT_FATAL((void)objects().get(coin), "stale object handle");
    objects().clear();
    EXPECT_FATAL((void)objects().get(stranger), "stale object handle");
    place(EntityKind::Wall, EPoint{0, {2, 2}});  // the new map takes slots first

    constexpr EPoint entrance{1, {100, 100}};
    // Entries are edited through their old handles before restore, which takes the new position
    // and light emitter from them.
    saved.objects.at(dude).pos = entrance;
    saved.objects.at(dude).light_emitter = {0x10000, 4};
    // Restore gives fresh handles, relinks each inventory to them and makes the root the player
    // again.
    const Handle root = objects().restore(std::move(saved));
    EXPECT_EQ(objects().dude(), root);
    EXPECT_NE(root, dude);
    const Object player = copy_of(root);
    EXPECT_EQ(player.pos, entrance);
    EXPECT_EQ(objects().at(entrance).front(), root);
    EXPECT_GT(objects().light_grid().get(entrance), 655u);
    ASSERT_EQ(player.inventory.items.size(), 2u);
    const Object new_bag = copy_of(player.inventory.items[0].object);
    ASSERT_EQ(new_bag.inventory.items.size(), 2u);
    EXPECT_EQ(new_bag.inventory.items[0].count, 5u);
    for (const InventoryItem& item : new_bag.inventory.items) {
        EXPECT_EQ(objects().get(item.object)->handle, item.object);
        EXPECT_EQ(objects().get(item.object)->pos, std::nullopt);
    }
    // The coin, gem, bag and gun come back unpositioned, four in all.
    EXPECT_EQ(objects().unpositioned().size(), 4u);
}

TEST_F(ObjectsTest, RestoreNeedsEveryItemOfTheTree) {
    const Handle bag = place(EntityKind::Item, std::nullopt);
    SavedObjects saved{.root = bag};
    objects().detach_tree(bag, saved.objects);
    saved.objects.at(bag).inventory.items = {{Handle{77, 1}, 1}};
    // An inventory naming a handle absent from the saved set is fatal.
    EXPECT_FATAL(objects().restore(std::move(saved)), "names Handle\\(77:1\\), which was not restored");
}

TEST_F(ObjectsTest, OnGridTellsWhichPositionsAnObjectMayTake) {
    // Valid positions have elevation 0 to 2 and x and y from 0 to 199; anything outside is off the
    // grid.
    const std::pair<EPoint, bool> cases[] = {
        {{0, {0, 0}}, true},   {{2, {199, 199}}, true}, {{3, {0, 0}}, false},
        {{0, {200, 0}}, false}, {{0, {0, 200}}, false}, {{0, {-1, 5}}, false},
    };
    for (const auto& [pos, on] : cases) EXPECT_EQ(objects().on_grid(pos), on) << fmt::format("{}", pos);
    EXPECT_FATAL(place(EntityKind::Misc, EPoint{3, {0, 0}}), "position off the grid");
    // Placing an object off the grid, or asking for the objects at such a hex, is fatal.
    EXPECT_FATAL((void)objects().at({0, {0, 200}}), "position off the grid");
}

}  // namespace
}  // namespace tessarin::game::object
