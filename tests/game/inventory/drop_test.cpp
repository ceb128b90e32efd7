/*
 * Drags items between the lists of the open inventory screen and checks what each drop does to
 * hands, worn armour, carried order, item flags, stats and loaded rounds. `drop` and `drop_at`
 * come from the ScreenTest fixture. `describe` opens an item's description panel first, so
 * `refilled()` can tell whether the drop refreshed the screen, because a refill brings back the
 * stats view. Ammunition dropped on a held weapon does one of three things. It moves rounds at
 * once, opens a quantity window kept in `pending_reload()` until a move-window command settles it,
 * or swaps the box into the hand.
 */
#include <gtest/gtest.h>

#include "game/inventory/fixture.hpp"
#include "support/log_capture.hpp"

namespace tessarin::game::inventory {
namespace {

using ui::move_window::MoveWindowCommand;

class DropTest : public ScreenTest {
protected:
    asset::Flags flags(Handle h) { return objects().get(h)->flags; }
    // A refill brings back the stats view, so a description shown before tells whether one ran.
    void describe(Handle item) { screen().item_description(item, "", ui()); }
    // True once the description panel is hidden again, meaning a refill ran after the last
    // `describe`.
    bool refilled() { return !visible(w().desc_panel); }
    void load(Handle weapon, std::uint32_t rounds, ProtoId with) {
        // Sets the loaded count and ammunition prototype directly, bypassing the reload rules.
        auto& data_of = std::get<object::Item>(objects().get_mut(weapon)->sub);
        data_of.ammo_count = rounds;
        data_of.ammo_proto = data.load(with);
    }
    std::optional<ProtoId> loaded_proto(Handle weapon) {
        const auto& p = std::get<object::Item>(objects().get(weapon)->sub).ammo_proto;
        if (!p) return std::nullopt;
        return p->borrow()->id;
    }
};

TEST_F(DropTest, ItemsMoveBetweenTheHandsAndTheCarriedList) {
    const ProtoId gun = pistol(1, 12, ammo(9, 20, 5), 5);
    const ProtoId thing = misc(2);
    const Handle a = make(gun, 0, Flag::LeftHand);
    const Handle b = make(gun, 0, Flag::RightHand);
    const Handle c = make(thing);
    carry({{a, 1}, {b, 1}, {c, 1}});
    open();

    // Swapping hands: the other hand's weapon goes to the front of the carried items.
    drop(a, w().left_hand, w().right_hand);
    EXPECT_TRUE(rows(w().left_hand).empty());
    EXPECT_EQ(rows(w().right_hand), (std::vector{a}));
    EXPECT_EQ(carried(), (std::vector{b, a, c}));
    // The list shows only items held in no hand, in carried order.
    EXPECT_EQ(rows(w().main_list), (std::vector{b, c}));
    EXPECT_EQ(flags(a), asset::Flags(Flag::RightHand));
    EXPECT_TRUE(flags(b).empty());

    drop(c, w().main_list, w().left_hand);
    EXPECT_EQ(rows(w().left_hand), (std::vector{c}));
    drop(c, w().left_hand, w().main_list);
    // An item dropped back from a hand goes to the front of the carried items.
    EXPECT_EQ(carried(), (std::vector{c, b, a}));
    EXPECT_TRUE(flags(c).empty());

    // Onto its own list, outside every list, onto the window itself: nothing at all.
    describe(c);
    drop(c, w().main_list, w().main_list);
    // {600, 450} lies outside every list and {90, 10} on the window itself; neither causes a
    // refill.
    drop_at(c, w().main_list, {600, 450});
    drop_at(c, w().main_list, {90, 10});
    EXPECT_FALSE(refilled());
    EXPECT_EQ(carried(), (std::vector{c, b, a}));
}

TEST_F(DropTest, OnlyArmourGoesOnTheArmourSlotAndWearingItGoesThroughTheRules) {
    const ProtoId jacket = armor(1);
    const ProtoId thing = misc(2);
    const Handle j = make(jacket);
    const Handle m = make(thing);
    carry({{m, 1}, {j, 1}});
    open();
    const std::int32_t bare_ac = stat(Stat::ArmorClass);
    constexpr std::uint16_t kBareArt = 62;  // the player's art without armour

    describe(m);
    drop(m, w().main_list, w().wearing);  // not armour: nothing, even with the slot empty
    EXPECT_FALSE(refilled());
    EXPECT_TRUE(rows(w().wearing).empty());

    drop(j, w().main_list, w().wearing);
    EXPECT_EQ(rows(w().wearing), (std::vector{j}));
    // The jacket adds 15 to the armour class and switches the player's art to index 7. The
    // inventory picture follows that art.
    EXPECT_EQ(stat(Stat::ArmorClass), bare_ac + 15);
    EXPECT_EQ(objects().get(dude())->fid.idx(), 7);
    EXPECT_EQ(ui().widget_base_mut(w().picture)->background->fid, objects().get(dude())->fid);

    // Taken off into a hand: the armour class and the art are the bare ones again.
    drop(j, w().wearing, w().left_hand);
    EXPECT_EQ(rows(w().left_hand), (std::vector{j}));
    EXPECT_EQ(stat(Stat::ArmorClass), bare_ac);
    EXPECT_EQ(objects().get(dude())->fid.idx(), kBareArt);

    drop(j, w().left_hand, w().wearing);
    // Via the hand and the slot back to the list: the jacket goes first in the carried order and
    // keeps no flags.
    drop(j, w().wearing, w().main_list);
    EXPECT_EQ(carried(), (std::vector{j, m}));
    EXPECT_EQ(stat(Stat::ArmorClass), bare_ac);
    EXPECT_TRUE(flags(j).empty());
}

TEST_F(DropTest, AmmunitionDroppedOnAHeldWeaponReloadsIt) {
    const ProtoId rounds = ammo(1, 50);
    const ProtoId other = ammo(2, 50);
    const ProtoId odd = ammo(3, 50, 9);
    const ProtoId gun = pistol(4, 12, rounds);
    struct Case {
        const char* name;
        ProtoId box;
        std::uint32_t loaded;
        std::optional<ProtoId> loaded_with;
        std::uint32_t after;       // rounds in the weapon after the drop
        std::uint32_t box_after;
        bool asks;                 // the quantity window opens
        bool swapped;              // the box went into the hand, the weapon to the carried items
    };
    // The pistol holds 12 and each box starts with 30. Room for 12 moves nothing yet and asks.
    // Room for 1 moves one round without asking. A full weapon takes nothing. Another caliber, or
    // other rounds already loaded, swaps the box into the hand.
    const Case cases[] = {
        {"room for 12", rounds, 0, std::nullopt, 0, 30, true, false},
        {"room for 1", rounds, 11, rounds, 12, 29, false, false},
        {"full", rounds, 12, rounds, 12, 30, false, false},
        {"another caliber", odd, 0, std::nullopt, 0, 30, false, true},
        {"other rounds loaded", other, 3, rounds, 3, 30, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Handle weapon = make(gun, 0, Flag::RightHand);
        // Cases without loaded rounds keep the weapon as made.
        if (c.loaded_with) load(weapon, c.loaded, *c.loaded_with);
        const Handle box = make(c.box, 30);
        carry({{weapon, 1}, {box, 1}});
        open();
        describe(box);
        drop(box, w().main_list, w().right_hand);
        EXPECT_EQ(rounds_of(weapon), c.after);
        EXPECT_EQ(rounds_of(box), c.box_after);
        EXPECT_EQ(screen().pending_reload().has_value(), c.asks);
        // Every case refreshes the screen, even when no round moved.
        EXPECT_TRUE(refilled());
        EXPECT_EQ(rows(w().right_hand), (std::vector{c.swapped ? box : weapon}));
        if (c.asks) {
            EXPECT_EQ(screen().pending_reload()->window.max, 12u);
            EXPECT_EQ(ui().windows().back(), screen().pending_reload()->window.window);
            // Cancels the quantity window so the next case starts with no reload waiting.
            send({MoveWindowCommand::Cancel});
        }
        // Closes the screen so each case opens it on its own items.
        inventory(InventoryCommand::Hide{});
    }
}

TEST_F(DropTest, ASingleRoundIntoAnEmptyWeaponMakesItHoldTheDraggedAmmunition) {
    const ProtoId rounds = ammo(1, 50);
    const ProtoId other = ammo(2, 50);
    const Handle weapon = make(pistol(3, 12, rounds), 0, Flag::LeftHand);
    // Zero rounds, but a prototype of other rounds that the drop must replace.
    load(weapon, 0, other);  // empty, but naming other rounds
    const Handle box = make(rounds, 1);
    carry({{weapon, 1}, {box, 1}});
    open();
    drop(box, w().main_list, w().left_hand);
    EXPECT_EQ(rounds_of(weapon), 1u);
    EXPECT_EQ(loaded_proto(weapon), rounds);
    EXPECT_EQ(rounds_of(box), 0u);
    EXPECT_EQ(carried(), (std::vector{weapon, box}));  // an emptied box stays
}

TEST_F(DropTest, TheQuantityWindowMovesTheChosenNumberOfRounds) {
    test::LogCapture log("warn");
    const ProtoId rounds = ammo(1, 50);
    const Handle weapon = make(pistol(2, 12, rounds), 0, Flag::RightHand);
    const Handle box = make(rounds, 30);
    carry({{weapon, 1}, {box, 1}});
    open();

    // Both commands arrive with no reload waiting, and only a warning is logged.
    send({MoveWindowCommand::Done});  // nothing waits yet
    send({MoveWindowCommand::Inc});
    EXPECT_TRUE(log.contains("no reload is waiting"));

    drop(box, w().main_list, w().right_hand);
    const Handle window = screen().pending_reload()->window.window;
    drop(box, w().main_list, w().right_hand);  // the modal window is in the way now
    for (auto c : {MoveWindowCommand::Inc, MoveWindowCommand::Inc, MoveWindowCommand::Dec, MoveWindowCommand::Inc}) {
        send({c});
    }
    // Two Inc, one Dec and one Inc give 3, so the window started at 1 and the blocked drop changed
    // nothing.
    EXPECT_EQ(screen().pending_reload()->window.value, 3u);
    // Done moves the chosen 3 rounds out of the box, names the box's prototype in the weapon and
    // removes the window.
    send({MoveWindowCommand::Done});
    EXPECT_EQ(rounds_of(weapon), 3u);
    EXPECT_EQ(rounds_of(box), 27u);
    EXPECT_EQ(loaded_proto(weapon), rounds);
    EXPECT_FALSE(screen().pending_reload());
    EXPECT_FALSE(ui().remove(window));  // already gone

    drop(box, w().main_list, w().right_hand);
    // Max and then Cancel: nothing moves, and the inventory window is on top again.
    send({MoveWindowCommand::Max});
    send({MoveWindowCommand::Cancel});
    EXPECT_EQ(rounds_of(weapon), 3u);
    EXPECT_FALSE(screen().pending_reload());
    EXPECT_EQ(ui().windows().back(), w().win);
}

TEST_F(DropTest, ADropFromAWidgetThatIsNoListIsIgnored) {
    test::LogCapture log("warn");
    const Handle thing = make(misc(1));
    carry({{thing, 1}});
    open();
    // `win` belongs to the screen but is no list.
    drop(thing, w().win, w().left_hand);
    EXPECT_TRUE(rows(w().left_hand).empty());
    EXPECT_TRUE(log.contains("not a list of the open inventory"));
}

}  // namespace
}  // namespace tessarin::game::inventory
