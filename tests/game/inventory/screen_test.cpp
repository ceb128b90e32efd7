/*
 * Exercises the open inventory screen through the fixture. It covers opening and closing with the
 * modal window and cursor, scrolling the six-row main list, sorting carried items into the
 * wearing, hand and main lists, switching between drag and action mouse modes, the per-item action
 * menu, and unloading a weapon onto its ammunition stack. Commands are sent the way the UI would
 * produce them, and results are read back from the widgets and from the player's inventory. The
 * turning picture is observed through the fixture's sequencer, which advances only when a test
 * updates it.
 */
#include <gtest/gtest.h>

#include "game/inventory/fixture.hpp"
#include "game/ui/action_menu/menu.hpp"
#include "support/log_capture.hpp"
#include "support/sdl_events.hpp"

namespace tessarin::game::inventory {
namespace {

using tessarin::ui::ButtonState;
using tessarin::ui::CursorShape;
using ui::action_menu::Action;

TEST_F(ScreenTest, OpensWithTheFirstSixOfEightItemsAndScrollsWithinThem) {
    const ProtoId thing = misc(1);
    std::vector<InventoryItem> items;
    // Eight separate objects of one prototype, each with a count of 1, give eight rows.
    for (int i = 0; i < 8; ++i) items.push_back({make(thing), 1});
    carry(items);
    EXPECT_FALSE(screen().is_open());
    open();
    ASSERT_TRUE(screen().is_open());

    EXPECT_EQ(ui().windows().back(), w().win);
    EXPECT_EQ(ui().widget_base_mut(w().win)->rect, (Rect{80, 0, 579, 377}));
    EXPECT_TRUE(ui().widget_base_mut(w().win)->modal());
    EXPECT_EQ(ui().effective_cursor(), tessarin::ui::Cursor(CursorShape::InventoryPointer));
    EXPECT_EQ(ui().widget_base_mut(w().main_list)->rect, (Rect{128, 40, 184, 340}));
    EXPECT_EQ(ui().widget_base_mut(w().left_hand)->rect, (Rect{234, 289, 324, 350}));
    // Six rows fit in the list, leaving two out of view.
    EXPECT_EQ(ui().widget_ref<InventoryList>(w().main_list)->visible(), 6u);
    EXPECT_EQ(rows(w().main_list).size(), 8u);
    EXPECT_EQ(state(w().scroll_up), ButtonState::Disabled);
    EXPECT_EQ(state(w().scroll_down), ButtonState::Up);

    // `Scroll{false}` moves down. With 8 rows and 6 visible the scroll stops at 2, which disables
    // the down button and enables the up button.
    for (int i = 0; i < 3; ++i) inventory(InventoryCommand::Scroll{false});  // the third changes nothing
    EXPECT_EQ(ui().widget_ref<InventoryList>(w().main_list)->scroll, 2u);
    EXPECT_EQ(state(w().scroll_up), ButtonState::Up);
    EXPECT_EQ(state(w().scroll_down), ButtonState::Disabled);
    // `Scroll{true}` moves back up by one row.
    inventory(InventoryCommand::Scroll{true});
    EXPECT_EQ(ui().widget_ref<InventoryList>(w().main_list)->scroll, 1u);
    EXPECT_EQ(state(w().scroll_down), ButtonState::Up);
}

TEST_F(ScreenTest, ClosingEndsThePictureTurningAndReopeningStartsItAgain) {
    test::LogCapture log("warn");
    const auto at = [](int ms) { return tessarin::ui::Instant{} + std::chrono::milliseconds(ms); };
    // The world stays borrowed for the whole update, since the context holds a reference to it.
    const auto turn = [&](int ms) {
        std::vector<tessarin::sequence::SeqEvent> events;
        auto world_ref = world()->borrow_mut();
        tessarin::sequence::SequenceContext ctx{*world_ref, ui(), events, at(ms)};
        sequencer_.update(ctx);
    };
    open();
    const Handle picture = w().picture;
    EXPECT_EQ(ui().widget_base_mut(picture)->background->fid, objects().get(dude())->fid);
    EXPECT_EQ(ui().widget_base_mut(picture)->background->object, dude());  // named if its art is missing
    // The first turn starts the clock at 0, and 182 ms later the picture has moved one step, to E.
    turn(0);
    turn(182);
    EXPECT_EQ(ui().widget_base_mut(picture)->background->direction, graphics::geometry::Direction::E);

    open();  // a second Show of the same frame
    EXPECT_TRUE(log.contains("already open"));
    inventory(InventoryCommand::Hide{});
    EXPECT_FALSE(screen().is_open());
    EXPECT_TRUE(ui().windows().empty());
    // Hiding leaves the turning sequence queued; it only finishes at the next update.
    EXPECT_EQ(sequencer_.size(), 1u);
    turn(400);  // ends without touching the removed picture
    EXPECT_EQ(sequencer_.size(), 0u);
    inventory(InventoryCommand::Hide{});
    EXPECT_TRUE(log.contains("not open"));
    inventory(InventoryCommand::Scroll{false});  // ignored while closed

    // Reopening queues a new turning sequence.
    open();
    EXPECT_EQ(sequencer_.size(), 1u);
}

TEST_F(ScreenTest, RowsGoToTheListOfTheirFlagsAndAmmunitionStacksShowTheirRounds) {
    test::LogCapture log("warn");
    const ProtoId rounds = ammo(1, 20);
    const ProtoId jacket = armor(2);
    const ProtoId bare = misc(3, 1, false);
    const Handle boxes = make(rounds, 7);
    // Flagged both worn and left hand, the jacket appears only under wearing and the left-hand
    // list stays empty.
    const Handle worn = make(jacket, 0, {Flag::Worn, Flag::LeftHand});
    const Handle second = make(jacket, 0, Flag::Worn);
    const Handle plain = make(bare);
    // One entry holds three boxes of rounds with 7 in the top box, and another holds two copies of
    // the item without a picture.
    carry({{boxes, 3}, {worn, 1}, {second, 1}, {plain, 2}});
    open();

    EXPECT_EQ(rows(w().wearing), (std::vector{worn}));
    EXPECT_TRUE(rows(w().left_hand).empty());
    // Map data may flag two items worn: the second is listed as carried.
    EXPECT_EQ(rows(w().main_list), (std::vector{boxes, second, plain}));
    EXPECT_TRUE(log.contains("already holds an item"));
    const auto& main_rows = ui().widget_ref<InventoryList>(w().main_list)->items;
    EXPECT_EQ(main_rows[0].count, 47u);  // two full boxes of 20 and 7 on top
    EXPECT_TRUE(main_rows[0].fid);
    EXPECT_EQ(main_rows[2].count, 2u);
    EXPECT_FALSE(main_rows[2].fid);  // no inventory picture: a blank one
    EXPECT_TRUE(log.contains("no inventory picture"));
}

TEST_F(ScreenTest, TogglingTwiceReturnsToDragModeWithTheStatsShowing) {
    const ProtoId thing = misc(1);
    const Handle a = make(thing);
    carry({{a, 1}});
    open();
    // Action mode reaches the lists as well as the window cursor.
    inventory(InventoryCommand::ToggleMouseMode{});
    EXPECT_EQ(screen().mouse_mode(), MouseMode::Action);
    EXPECT_EQ(ui().widget_ref<InventoryList>(w().wearing)->mouse_mode(), MouseMode::Action);
    EXPECT_EQ(ui().widget_base_mut(w().win)->cursor, tessarin::ui::Cursor(CursorShape::ActionArrow));
    // A description hides the stats so that the second toggle can be seen bringing them back.
    screen().item_description(a, "text", ui());
    EXPECT_FALSE(visible(w().name_panel));
    inventory(InventoryCommand::ToggleMouseMode{});
    EXPECT_EQ(screen().mouse_mode(), MouseMode::Drag);
    EXPECT_EQ(ui().widget_ref<InventoryList>(w().main_list)->mouse_mode(), MouseMode::Drag);
    EXPECT_EQ(ui().widget_base_mut(w().win)->cursor, tessarin::ui::Cursor(CursorShape::InventoryPointer));
    EXPECT_TRUE(visible(w().name_panel));
    EXPECT_FALSE(visible(w().desc_panel));
}

TEST_F(ScreenTest, ARightPressDuringADragLeavesNoCaptureBehind) {
    const ProtoId thing = misc(1);
    carry({{make(thing), 1}});
    open();
    std::vector<tessarin::ui::UiCommand> out;
    // Raw SDL events go through the UI, which appends any command it produces to `out`.
    const auto input = [&](const SDL_Event& e) { ui().handle_input(e, tessarin::ui::Instant{}, out); };
    ui().set_mouse_pos({140, 60});  // on the first row of the main list
    // A left press on a row starts a drag and gives the main list the mouse capture.
    input(test::mouse_down());
    ASSERT_EQ(ui().capture(), w().main_list);
    input(test::mouse_down(3));  // the toggle hears it first
    ASSERT_EQ(out.size(), 1u);
    // The single command is the mode toggle, and handling it must clear the capture, the list's
    // drag cursor and its drag state.
    screen().handle(out[0], rules(), ui(), sequencer_);
    EXPECT_EQ(ui().capture(), std::nullopt);
    EXPECT_EQ(ui().widget_base_mut(w().main_list)->cursor, std::nullopt);
    EXPECT_FALSE(ui().widget_ref<InventoryList>(w().main_list)->dragging());
}

TEST_F(ScreenTest, TheItemMenuOffersUnloadForALoadedWeaponAndUseWhenUsable) {
    const ProtoId rounds = ammo(1, 20);
    const ProtoId gun = pistol(2, 12, rounds);
    ProWriter usable = ProWriter::of_item(ItemKind::Misc, 3);
    usable.flags_ext = 0x800;  // CanUse
    const ProtoId tool = item(usable, 3, "tool");
    // One of the items never offered for use, whatever its flags; a drug always is.
    ProWriter never_used = ProWriter::of_item(ItemKind::Misc, 205);
    never_used.flags_ext = 0x800;
    const ProtoId relic = item(never_used, 205, "relic");
    const ProtoId drug = item(ProWriter::of_item(ItemKind::Drug, 206), 206, "drug");
    // The same weapon with 0 rounds and with 5 rounds shows that Unload appears only when rounds
    // are loaded.
    const Handle empty_gun = make(gun, 0);
    const Handle loaded_gun = make(gun, 5);
    const Handle a_tool = make(tool);
    const Handle a_relic = make(relic);
    const Handle a_drug = make(drug);
    carry({{empty_gun, 1}, {loaded_gun, 1}, {a_tool, 1}, {a_relic, 1}, {a_drug, 1}});
    open();
    inventory(InventoryCommand::ToggleMouseMode{});

    struct Case {
        Handle item;
        std::vector<Action> actions;
        Action chosen;
    };
    const Case cases[] = {
        {empty_gun, {Action::Look, Action::Extra1, Action::Cancel}, Action::Extra1},
        {loaded_gun, {Action::Look, Action::Unload, Action::Extra1, Action::Cancel}, Action::Cancel},
        {a_tool, {Action::Look, Action::Use, Action::Extra1, Action::Cancel}, Action::Use},
        {a_relic, {Action::Look, Action::Extra1, Action::Cancel}, Action::Cancel},
        {a_drug, {Action::Look, Action::Use, Action::Extra1, Action::Cancel}, Action::Use},
    };
    for (const Case& c : cases) {
        inventory(InventoryCommand::ActionMenu{c.item});
        // The open menu holds the mouse capture, which is how the test finds it.
        const auto menu = ui().capture();
        ASSERT_TRUE(menu);
        std::vector<Action> shown;
        for (const auto& entry : ui().widget_ref<ui::action_menu::ActionMenu>(*menu)->actions()) {
            shown.push_back(entry.action);
            // Each entry sends back an inventory Action carrying its own action and the item.
            EXPECT_EQ(entry.command, (tessarin::ui::UiCommandData{InventoryCommand{InventoryCommand::Action{entry.action, c.item}}}));
        }
        EXPECT_EQ(shown, c.actions);
        // Cancel, Use and Extra1 only close the menu.
        inventory(InventoryCommand::Action{c.chosen, c.item});
        EXPECT_EQ(ui().capture(), std::nullopt);
        // None of these choices changes the inventory.
        EXPECT_EQ(carried(), (std::vector{empty_gun, loaded_gun, a_tool, a_relic, a_drug}));
    }
}

TEST_F(ScreenTest, UnloadingPutsTheRoundsOntoTheirStack) {
    const ProtoId rounds = ammo(1, 20);
    const ProtoId gun = pistol(2, 12, rounds);
    const Handle loaded = make(gun, 5);
    // The loaded ammunition prototype is set so that the unloaded rounds match the prototype of
    // the existing stack.
    std::get<object::Item>(objects().get_mut(loaded)->sub).ammo_proto = data.load(rounds);
    const Handle stack = make(rounds, 10);
    carry({{loaded, 1}, {stack, 2}});
    open();
    inventory(InventoryCommand::ToggleMouseMode{});
    inventory(InventoryCommand::ActionMenu{loaded});
    inventory(InventoryCommand::Action{Action::Unload, loaded});
    EXPECT_EQ(ui().capture(), std::nullopt);
    EXPECT_EQ(rounds_of(loaded), 0u);
    const auto items = objects().get(dude())->inventory.items;
    ASSERT_EQ(items.size(), 2u);
    // The unloaded box joined the stack: 20 and 10 and 5 rounds make a full box and 15.
    EXPECT_EQ(items[1].count, 2u);
    // The row shows rounds rather than boxes: one full box of 20 plus 15 on top gives 35.
    EXPECT_EQ(ui().widget_ref<InventoryList>(w().main_list)->items[1].count, 35u);

    // Nothing left to unload: nothing happens.
    inventory(InventoryCommand::Action{Action::Unload, loaded});
    EXPECT_EQ(objects().get(dude())->inventory.items, items);
}

}  // namespace
}  // namespace tessarin::game::inventory
