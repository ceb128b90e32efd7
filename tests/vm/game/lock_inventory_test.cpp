// Locks, doors and inventories.

#include <gtest/gtest.h>

#include "fixture.hpp"

namespace tessarin::vm {
namespace {

using asset::DoorFlag;
using asset::DoorFlags;
using game::object::UpdatedFlag;
using game::object::UpdatedFlags;

// Lock and inventory instructions run on doors and on items built from a container prototype and a
// weapon prototype.
class LockInstructions : public GameTest {
protected:
    // A scenery door at (20, 20) holding only the given flags.
    Handle door(DoorFlags flags) {
        return objects().insert(game::object::Object{.pos = EPoint{0, {20, 20}},
                                                     .fid = frame_id(EntityKind::Scenery),
                                                     .sub = game::object::Scenery{game::object::Door{flags}}});
    }
    // An item on the map at (21, 21) whose prototype is loaded from pid.
    Handle item(ProtoId pid) { return put(frame_id(EntityKind::Item), EPoint{0, {21, 21}}, data.load(pid)); }

    // Runs `op` on the object; the lock questions give their answer, the changes nothing.
    std::vector<Value> on(Opcode op, Handle obj) {
        // Questions push 1 or 0 and changes push nothing, so the returned stack tells the two
        // kinds apart.
        const Ran ran = run(op, {Value::from_object(obj)});
        EXPECT_TRUE(ran.ok()) << instruction::opcode_name(op);
        return ran.stack;
    }
    // Dereferences with no checks, so h must name a live door.
    DoorFlags door_flags(Handle h) { return objects().get(h)->door()->flags; }
    UpdatedFlags updated(Handle h) { return objects().get(h)->updated_flags; }

    // The prototypes are registered while the fixture is built, before any test calls game().
    ProtoId container = data.proto(test::ProWriter::of_item(asset::ItemKind::Container, 1));
    ProtoId weapon = data.proto(test::ProWriter::of_item(asset::ItemKind::Weapon, 2));
};

const std::vector<Value> kYes{i32(1)};
const std::vector<Value> kNo{i32(0)};
const std::vector<Value> kNothing{};

TEST_F(LockInstructions, DoorsKeepTheirOtherBits) {
    const Handle d = door(DoorFlags{DoorFlag::Open});
    EXPECT_EQ(on(Opcode::ObjIsLocked, d), kNo);
    // Lock and jam each add their bit while Open stays set.
    EXPECT_EQ(on(Opcode::ObjLock, d), kNothing);
    EXPECT_EQ(on(Opcode::ObjIsLocked, d), kYes);
    EXPECT_EQ(door_flags(d), (DoorFlags{DoorFlag::Open, DoorFlag::Locked}));
    EXPECT_EQ(on(Opcode::JamLock, d), kNothing);
    EXPECT_EQ(door_flags(d), (DoorFlags{DoorFlag::Open, DoorFlag::Locked, DoorFlag::Jammed}));
    EXPECT_EQ(on(Opcode::ObjIsLocked, d), kYes);
    // Unlocking a jammed door clears only Locked and keeps the jam.
    EXPECT_EQ(on(Opcode::ObjUnlock, d), kNothing);
    EXPECT_EQ(door_flags(d), (DoorFlags{DoorFlag::Open, DoorFlag::Jammed}));
    EXPECT_EQ(on(Opcode::ObjIsLocked, d), kNo);
    // Open is what the frame shows, not the door's bit.
    EXPECT_EQ(on(Opcode::ObjIsOpen, d), kNo);
    // Frame index 2 makes the door read open although its flags did not change, and before this it
    // read closed despite the Open flag.
    objects().get_mut(d)->frame_idx = 2;
    EXPECT_EQ(on(Opcode::ObjIsOpen, d), kYes);
}

TEST_F(LockInstructions, ItemsAndOthers) {
    const Handle box = item(container);
    EXPECT_EQ(on(Opcode::ObjLock, box), kNothing);
    // Items keep their lock state in their updated flags, since they have no door.
    EXPECT_EQ(updated(box), UpdatedFlags{UpdatedFlag::Locked});
    EXPECT_EQ(on(Opcode::ObjIsLocked, box), kYes);
    EXPECT_EQ(on(Opcode::JamLock, box), kNothing);
    EXPECT_EQ(updated(box), (UpdatedFlags{UpdatedFlag::Locked, UpdatedFlag::Jammed}));

    // Any item takes the bit, but only a container reads it; only doors and containers jam.
    const Handle gun = item(weapon);
    EXPECT_EQ(on(Opcode::ObjLock, gun), kNothing);
    EXPECT_EQ(updated(gun), UpdatedFlags{UpdatedFlag::Locked});
    // The weapon carries Locked yet reads unlocked, and jamming does not give it Jammed.
    EXPECT_EQ(on(Opcode::ObjIsLocked, gun), kNo);
    EXPECT_EQ(on(Opcode::JamLock, gun), kNothing);
    EXPECT_EQ(updated(gun), UpdatedFlags{UpdatedFlag::Locked});

    // The player is neither door nor item, so the changes leave its sub object and updated flags
    // as they were.
    const game::object::SubObject sub = objects().get(dude())->sub;
    for (const Opcode op : {Opcode::ObjLock, Opcode::ObjUnlock, Opcode::JamLock}) EXPECT_EQ(on(op, dude()), kNothing);
    EXPECT_EQ(updated(dude()), UpdatedFlags{});
    EXPECT_EQ(objects().get(dude())->sub, sub);
    EXPECT_EQ(on(Opcode::ObjIsLocked, dude()), kNo);
    EXPECT_EQ(on(Opcode::ObjIsOpen, dude()), kNo);
}

TEST_F(LockInstructions, NullObjectsAreTolerated) {
    const struct {
        Opcode op;
        std::vector<Value> result;
        std::string trace;
    } cases[] = {
        {Opcode::ObjIsLocked, kNo, "debug: [@] ObjIsLocked (None) -> (false)"},
        {Opcode::ObjIsOpen, kNo, "debug: [@] ObjIsOpen (None) -> (false)"},
        {Opcode::ObjLock, kNothing, "debug: [@] ObjLock (None)"},
        {Opcode::ObjUnlock, kNothing, "debug: [@] ObjUnlock (None)"},
        {Opcode::JamLock, kNothing, "debug: [@] JamLock (None)"},
    };
    for (const auto& c : cases) {
        const std::string name(instruction::opcode_name(c.op));
        // Int 0 is the null object: each instruction logs an error but succeeds, pushing false or
        // nothing.
        const Ran ran = run(c.op, {i32(0)});
        ASSERT_TRUE(ran.ok()) << name;
        EXPECT_EQ(ran.stack, c.result) << name;
        EXPECT_EQ(ran.lines, (std::vector<std::string>{"error: [" + name + "] object is null", c.trace}));
        // A float is no object at all and fails as a bad type.
        EXPECT_EQ(run(c.op, {f32(0.0f)}).result.error(), Error::bad_type()) << name;
        // A handle to a removed object fails before any log or trace line and leaves the stack
        // empty.
        const Ran gone = run(c.op, {Value::from_object(removed())});
        EXPECT_EQ(gone.result.error(), Error::bad_content()) << name;
        EXPECT_TRUE(gone.stack.empty()) << name;
        EXPECT_TRUE(gone.lines.empty()) << name;
    }
    // A present object is traced as Some(handle), unlike the None of the null cases.
    const Handle box = item(container);
    EXPECT_EQ(run(Opcode::ObjIsLocked, {Value::from_object(box)}).lines,
              std::vector<std::string>{fmt::format("debug: [@] ObjIsLocked (Some({})) -> (false)", box)});
}

TEST_F(LockInstructions, AddingToAnInventory) {
    const Value who = Value::from_object(dude());
    std::vector<Handle> guns;
    // Counts 0 and -3 are raised to 1, as the expected trace's std::max shows, and each added item
    // leaves the map.
    for (const std::int32_t count : {0, -3, 5}) {
        const Handle gun = guns.emplace_back(item(weapon));
        const Ran ran = run(Opcode::AddMultObjsToInven, {who, Value::from_object(gun), i32(count)});
        ASSERT_TRUE(ran.ok());
        EXPECT_TRUE(ran.stack.empty());
        EXPECT_FALSE(objects().get(gun)->pos);
        EXPECT_EQ(ran.lines, std::vector<std::string>{fmt::format("debug: [@] AddMultObjsToInven ({}, {}, {})", dude(),
                                                                  gun, std::max(count, 1))});
    }
    // Counts below 1 add one: the three weapons went onto one stack of 1 + 1 + 5.
    EXPECT_EQ(objects().get(dude())->inventory.items.size(), 1u);
    // 1 + 1 + 5 = 7, all on a single stack.
    EXPECT_EQ(objects().get(dude())->inventory.items[0].count, 7u);
    // The stack kept the last weapon; a script holding one of the others holds nothing usable,
    // as the item or as the inventory's owner, and nothing moves.
    const Handle spare = item(weapon);
    // Each absorbed weapon's handle now fails as bad content, as the item or as the owner, with no
    // log line.
    for (const Handle gone : {guns[0], guns[1]}) {
        for (const auto& [owner, held] : {std::pair{who, Value::from_object(gone)},
                                           std::pair{Value::from_object(gone), Value::from_object(spare)}}) {
            const Ran ran = run(Opcode::AddObjToInven, {owner, held});
            EXPECT_EQ(ran.result.error(), Error::bad_content());
            EXPECT_TRUE(ran.stack.empty());
            EXPECT_TRUE(ran.lines.empty());
        }
    }
    // The spare is still on the map, so it was never moved onto the player.
    EXPECT_TRUE(objects().get(spare)->pos);
    EXPECT_EQ(objects().get(dude())->inventory.items[0].count, 7u);
    // Other instructions reject the absorbed handle as well.
    EXPECT_EQ(run(Opcode::ObjPid, {Value::from_object(guns[0])}).result.error(), Error::bad_content());

    const Handle box = item(container);
    // A container is a different item, so it gets its own entry with a count of 1.
    const Ran one = run(Opcode::AddObjToInven, {who, Value::from_object(box)});
    ASSERT_TRUE(one.ok());
    {
        const auto player = objects().get(dude());
        const auto entry = player->inventory.find(box);
        ASSERT_TRUE(entry);
        EXPECT_EQ(player->inventory.items[*entry].count, 1u);
        EXPECT_EQ(player->inventory.items.size(), 2u);
    }
    EXPECT_EQ(one.lines, std::vector<std::string>{fmt::format("debug: [@] AddObjToInven ({}, {})", dude(), box)});

    // The item is popped first, so the null item fails and leaves the owner on the stack.
    const Ran null_item = run(Opcode::AddObjToInven, {who, i32(0)});
    EXPECT_EQ(null_item.result.error(), Error::bad_content());
    EXPECT_EQ(null_item.stack, std::vector<Value>{who});
    // A null owner is rejected here, unlike the lock instructions, which accept the null object.
    EXPECT_EQ(run(Opcode::AddMultObjsToInven, {Value::null_object(), who, i32(1)}).result.error(), Error::bad_content());
    // A float count fails as a bad type.
    EXPECT_EQ(run(Opcode::AddMultObjsToInven, {who, who, f32(1.0f)}).result.error(), Error::bad_type());
}

}  // namespace
}  // namespace tessarin::vm
