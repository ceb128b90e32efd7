/*
 * Checks the text the open inventory screen writes into its information panels: stat names and
 * values, derived stats with damage thresholds and resistances, the two-hand summary, the carried
 * weight and its colour, and the item description that takes the place of the stats. Expected
 * numbers are computed through the fixture's `stat` from the live rules, so only the layout, the
 * labels and the formatting are fixed by these tests. A missing label and a weight sentence that
 * cannot be formatted are both checked to still produce text, with a warning in the log.
 */
#include <gtest/gtest.h>

#include "game/inventory/fixture.hpp"
#include "support/log_capture.hpp"

namespace tessarin::game::inventory {
namespace {

// Each block of the name panel is framed by 21 dashes, while the description uses a 20-dash line.
const std::string kDashes(21, '-');

// A hand block with nothing held: separator, "No item" (message 14), then unarmed damage from 1 to
// the melee damage, so melee 2 gives "Unarmed: 1-2" followed by a blank line.
std::string empty_hand(std::int32_t melee) { return kDashes + "\nNo item\nUnarmed: 1-" + std::to_string(melee) + "\n\n"; }

TEST_F(ScreenTest, TheStatsViewShowsTheColumnsBothHandsAndTheWeight) {
    test::LogCapture log("warn");
    open();
    std::string values, derived;
    for (Stat s : {Stat::Strength, Stat::Perception, Stat::Endurance, Stat::Charisma, Stat::Intelligence,
                   Stat::Agility, Stat::Luck}) {
        values += std::to_string(stat(s)) + "\n";
    }
    // Current over maximum hit points on one line, then armour class indented by three spaces.
    derived = fmt::format("{}/{}\n   {}\n", stat(Stat::CurrentHitPoints), stat(Stat::HitPoints), stat(Stat::ArmorClass));
    for (auto [t, r] : {std::pair{Stat::DmgThresh, Stat::DmgResist}, {Stat::DmgThreshLaser, Stat::DmgResistLaser},
                        {Stat::DmgThreshFire, Stat::DmgResistFire}, {Stat::DmgThreshPlasma, Stat::DmgResistPlasma},
                        {Stat::DmgThreshExplosion, Stat::DmgResistExplosion}}) {
        // Each pair is written as threshold/resistance with a percent sign, for example "0/0%".
        derived += fmt::format("{}/{}%\n", stat(t), stat(r));
    }
    // The primary stat labels come from messages 0 to 6 and the derived labels from 7 to 13.
    EXPECT_EQ(text(w().stat_names_panel), "s0\ns1\ns2\ns3\ns4\ns5\ns6\n");
    EXPECT_EQ(text(w().stat_values_panel), values);
    EXPECT_EQ(text(w().derived_names_panel), "s7\ns8\ns9\ns10\ns11\ns12\ns13\n");
    EXPECT_EQ(text(w().derived_values_panel), derived);
    // The player's built-in prototype has no name: an empty one, with a warning.
    const std::int32_t melee = stat(Stat::MeleeDmg);
    // After the empty name line come a separator, seven blank lines and then one unarmed block per
    // hand.
    EXPECT_EQ(text(w().name_panel), "\n" + kDashes + "\n" + std::string(7, '\n') + empty_hand(melee) + empty_hand(melee));
    EXPECT_TRUE(log.contains("has no name"));
    // A weight of 0 is within the carry limit, and the panel is green, (0, 31, 0).
    EXPECT_EQ(text(w().weight_panel), fmt::format("Wt: 0/{}", stat(Stat::CarryWeight)));
    EXPECT_EQ(ui().widget_ref<tessarin::ui::Panel>(w().weight_panel)->color, (graphics::color::Rgb15{0, 31, 0}));
    for (Handle panel : {w().name_panel, w().stat_names_panel, w().weight_panel}) EXPECT_TRUE(visible(panel));
    EXPECT_FALSE(visible(w().desc_panel));
}

TEST_F(ScreenTest, HeldItemsShowTheirDamageRangeAndRoundsAndTooMuchWeightIsRed) {
    const ProtoId rounds = ammo(1, 20);
    const ProtoId gun = pistol(2, 12, rounds);
    const ProtoId jacket = armor(3);
    const ProtoId anvil = misc(4, 1000);
    const Handle right = make(gun, 7, Flag::RightHand);
    // The ammunition prototype is set on the object itself so that the ammo line can name "ammo1".
    std::get<object::Item>(objects().get_mut(right)->sub).ammo_proto = data.load(rounds);
    // Armour held in a hand shows "Not worn" (message 18) in place of damage.
    const Handle left = make(jacket, 0, Flag::LeftHand);
    // The 1000-weight anvil is what pushes the total past the carry limit and turns the panel red.
    carry({{right, 1}, {left, 1}, {make(anvil), 1}});
    open();
    // The left-hand block comes first: the armour, then the pistol with damage 5-12, range 20 and
    // 7 of 12 rounds.
    EXPECT_EQ(text(w().name_panel), "\n" + kDashes + "\n" + std::string(7, '\n') + kDashes + "\narmor3\nNot worn\n\n" +
                                        kDashes + "\npistol2\nDmg: 5-12   Rng: 20\nAmmo: 7/12 ammo1\n");
    const std::uint32_t weight = objects().get(dude())->inventory_weight(objects());
    EXPECT_EQ(text(w().weight_panel), fmt::format("Wt: {}/{}", weight, stat(Stat::CarryWeight)));
    EXPECT_EQ(ui().widget_ref<tessarin::ui::Panel>(w().weight_panel)->color, (graphics::color::Rgb15{31, 0, 0}));
}

TEST_F(ScreenTest, AMissingLabelIsShownEmptyWithAWarning) {
    // This is set before `open` because the screen takes `msgs` when it is first built.
    msgs = inventory_messages({14});
    test::LogCapture log("warn");
    open();
    const std::string name = text(w().name_panel);
    const std::string melee = std::to_string(stat(Stat::MeleeDmg));
    // With message 14 gone, an empty line stands where "No item" would be.
    EXPECT_TRUE(name.ends_with(kDashes + "\n\nUnarmed: 1-" + melee + "\n\n"));
    EXPECT_TRUE(log.contains("game/inventry.msg has no message 14"));
}

TEST_F(ScreenTest, ADescriptionShowsNameTextAndWeightInPlaceOfTheStats) {
    const ProtoId feather = misc(1, 0);
    const ProtoId coin = misc(2, 1);
    const ProtoId brick = misc(3, 3);
    // Weights 0, 1 and 3 cover no weight sentence, the singular sentence and the plural sentence.
    const Handle items[] = {make(feather), make(coin), make(brick)};
    carry({{items[0], 1}, {items[1], 1}, {items[2], 1}});
    open();
    struct Case {
        Handle item;
        std::string text;
    };
    const std::string line = "\n--------------------\n";
    const Case cases[] = {
        {items[0], "misc1" + line + "a\nb\n"},
        {items[1], "misc2" + line + "a\nb\nIt weighs 1 pound."},
        {items[2], "misc3" + line + "a\nb\nIt weighs 3 pounds."},
    };
    for (const Case& c : cases) {
        screen().item_description(c.item, "a\nb", ui());
        EXPECT_EQ(text(w().desc_panel), c.text);
        EXPECT_TRUE(visible(w().desc_panel));
        for (Handle panel : {w().name_panel, w().stat_values_panel, w().weight_panel}) EXPECT_FALSE(visible(panel));
    }
    // Any refill brings the stats back.
    inventory(InventoryCommand::Drop{{600, 450}, items[0]}, w().main_list);  // dropped nowhere: no refill
    EXPECT_TRUE(visible(w().desc_panel));
    // A real move into the left hand refills the panels, which hides the description and shows the
    // stats again.
    drop(items[0], w().main_list, w().left_hand);
    EXPECT_FALSE(visible(w().desc_panel));
    EXPECT_TRUE(visible(w().name_panel));
}

TEST_F(ScreenTest, ABrokenWeightFormatIsShownAsItIs) {
    // Replaced before the game starts, this format has a %s with no value to fill it.
    data.protos().proto_message(540, "%d of %s");
    const Handle brick = make(misc(1, 3));
    carry({{brick, 1}});
    test::LogCapture log("warn");
    screen().item_description(brick, "t", ui());  // closed: nothing to show it in
    EXPECT_TRUE(log.contains("not open"));
    open();
    screen().item_description(brick, "t", ui());
    // The message that cannot be formatted is appended exactly as written.
    EXPECT_EQ(text(w().desc_panel), "misc1\n--------------------\nt\n%d of %s");
    EXPECT_TRUE(log.contains("can't format message 540"));
}

}  // namespace
}  // namespace tessarin::game::inventory
