/*
 * Integration tests for the game state's handling of action commands on the first demo map, with a
 * world view widget to pick objects in. `command` passes a UI command to the state and reports
 * whether the state took it. `frame` advances the game by 50 ms. Together they cover a default
 * click on a door that walks there and opens it, the long-press action menu, the effect of a map
 * switch on that menu, and freezing while the skill screen is shown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "fixture.hpp"
#include "game/action/door.hpp"
#include "game/ui/world/world_view.hpp"
#include "ui/message_panel.hpp"

namespace tessarin::game::state {
namespace {

using action::DoorUse;
using tessarin::ui::ObjectPickKind;
using tessarin::ui::UiCommand;
using tessarin::ui::UiCommandData;
using namespace std::chrono_literals;

// The house door of the first demo map, in the front wall.
constexpr EPoint kDoorHex{0, {100, 101}};

class GameActionsTest : public GameStateTest {
protected:
    GameActionsTest() {
        // The map must be loaded before the view is built on the state's world, and before the
        // door is looked up as the first object on its hex.
        state().switch_map("demo1", ui());
        const util::Handle window = ui().new_window({0, 0, 640, 379}, std::nullopt);
        view = ui().new_widget(window, {0, 0, 640, 379}, std::nullopt, std::nullopt,
                               std::make_unique<ui::world::WorldView>(state().world));
        door = state().world->borrow()->objects.at(kDoorHex).front();
    }

    // Returns whether the state handled the command; unhandled commands are left to the caller.
    bool command(UiCommandData data) { return state().handle_action_command(UiCommand{std::move(data), view}, ui(), view); }
    void pick(ObjectPickKind kind) { command({UiCommandData::ObjectPick{door, kind}}); }
    void frame() {
        // Game time moves in fixed 50 ms steps from zero, and `frame` passes both the new instant
        // and the step to the state.
        now += 50ms;
        state().update(ui(), exits, now, 50ms);
    }
    DoorUse door_use() { return action::default_door_use(state().world->borrow()->objects, door); }
    // Frames until the door's default use becomes `use`; false when it never does.
    bool frames_until(DoorUse use) {
        // The cap of 600 frames is 30 seconds of game time, long enough for the walk and the door
        // animation.
        for (int i = 0; i < 600; ++i) {
            if (door_use() == use) return true;
            frame();
        }
        return false;
    }
    std::size_t said_count() {
        return ui().widget_ref<tessarin::ui::MessagePanel>(state().message_panel)->message_count();
    }

    util::Handle view;
    util::Handle door;
    world::Instant now{};
    std::vector<asset::map::MapExit> exits;
};

TEST_F(GameActionsTest, ClickingTheDoorWalksThereAndOpensItThenClosesIt) {
    ASSERT_EQ(door_use(), DoorUse::Open);
    pick(ObjectPickKind{ObjectPickKind::Default{}});
    ASSERT_TRUE(frames_until(DoorUse::Close));
    {
        const auto w = state().world->borrow();
        // The click is expected to walk the dude to a hex one step from the door before opening
        // it.
        EXPECT_EQ(w->objects.distance(*w->objects.dude(), door), 1u);
    }

    // With the door open, the same default pick now closes it.
    pick(ObjectPickKind{ObjectPickKind::Default{}});
    EXPECT_TRUE(frames_until(DoorUse::Open));
}

TEST_F(GameActionsTest, ALongPressOpensTheActionMenuAndARowRunsOnTheObject) {
    pick(ObjectPickKind{ObjectPickKind::ActionMenu{}});
    ASSERT_TRUE(state().picks.action_menu.has_value());
    EXPECT_EQ(state().picks.action_menu->object, door);

    const std::size_t before = said_count();
    // The Look row is expected to close the menu and add at least one message to the panel.
    EXPECT_TRUE(command({UiCommandData::ActionMenu{ui::action_menu::Action::Look}}));
    EXPECT_FALSE(state().picks.action_menu.has_value());
    EXPECT_GT(said_count(), before);
}

TEST_F(GameActionsTest, AMapSwitchClosesAnOpenActionMenu) {
    pick(ObjectPickKind{ObjectPickKind::ActionMenu{}});
    const util::Handle menu = state().picks.action_menu.value().menu;
    state().switch_map("demo2", ui());
    EXPECT_FALSE(state().picks.action_menu.has_value());
    // Switching maps is expected to clear the menu state and also remove the menu's window from
    // the UI.
    EXPECT_FALSE(ui().window_of(menu).has_value());
}

TEST_F(GameActionsTest, TheOpenSkillScreenFreezesTheGame) {
    EXPECT_TRUE(command({knackbook::KnackbookCommand{knackbook::KnackbookCommand::Show{}}}));
    ASSERT_TRUE(state().knackbook.window.has_value());
    frame();
    EXPECT_TRUE(state().frozen);
    // While the skill screen is open, game time stays at zero despite the 50 ms frame.
    EXPECT_EQ(state().time, world::Instant{});

    command({knackbook::KnackbookCommand{knackbook::KnackbookCommand::Hide{}}});
    frame();
    EXPECT_FALSE(state().frozen);
    // After hiding the screen, one frame advances time by exactly 50 ms, so the frozen frame was
    // not counted later.
    EXPECT_EQ(state().time, world::Instant{} + 50ms);
}

TEST_F(GameActionsTest, OtherCommandsAreLeftToTheCaller) {
    // Edge scrolling is not an action command, so the state reports it as not handled.
    EXPECT_FALSE(command({UiCommandData::EdgeScroll{}}));
}

}  // namespace
}  // namespace tessarin::game::state
