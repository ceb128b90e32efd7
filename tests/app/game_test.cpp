// The program with the real game state on the demo world, inside the test process: start-up, a
// map exit, and demo1 in the frame loop fed through SDL's event queue, with its frames read back
// from the window: walking, the light and roof keys, the overlay's mouse hex, and a conversation
// held with the mouse.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/clock.hpp"
#include "app/frame_loop.hpp"
#include "app/state_game.hpp"
#include "demo_frame.hpp"
#include "demo_loop.hpp"
#include "demo_system.hpp"
#include "graphics/geometry/hex.hpp"
#include "support/demo/ids.hpp"
#include "support/log_capture.hpp"
#include "support/sdl_events.hpp"
#include "ui/message_panel.hpp"

namespace tessarin::app {
namespace {

namespace hex = graphics::geometry::hex;
using graphics::geometry::Point;
using graphics::geometry::Rect;
using test::FakeClock;

TEST(StateGame, StartUpLogsSdlThenFontsThenTheFirstMapsEnterLine) {
    FakeClock clock;
    test::LogCapture log("info");
    const System system = test::start_demo(clock, make_state_game);
    std::vector<std::string> lines;
    for (const auto& line : log.lines()) lines.push_back(line.message);
    const std::string entered = std::string(test::demo::kDemo1EnterText) + "1";
    const std::vector<std::string> order{"Video drivers:", "Using video driver: dummy", "loaded AAF font: font1.aaf",
                                         entered};
    auto at = std::ranges::find_if(lines, [](const std::string& m) { return m.starts_with("SDL version: "); });
    for (const auto& want : order) {
        at = std::find(at, lines.end(), want);
        ASSERT_NE(at, lines.end()) << want;
    }
    EXPECT_EQ(log.messages_of("tessarin::vm::debug").front(), entered);
}

TEST(StateGame, AnExitTakesThePlayerToTheOtherMap) {
    FakeClock clock;
    System system = test::start_demo(clock, make_state_game);
    const DebugInfo before = system.game->debug_info(*system.ui);
    EXPECT_EQ(before.grid_width, 200);
    EXPECT_EQ(before.ambient_light, 0x10000u);
    const asset::map::MapExit exit{{asset::map::ExitTarget::Map{1}},
                                   {0, test::demo::kDemo2Arrival},
                                   graphics::geometry::Direction::SW};
    system.game->handle_map_exit(exit, *system.ui);
    const DebugInfo after = system.game->debug_info(*system.ui);
    EXPECT_EQ(after.dude_hex, test::demo::kDemo2Arrival);
    EXPECT_EQ(after.dude_direction, graphics::geometry::Direction::SW);
    EXPECT_EQ(static_cast<StateGame&>(*system.game).state().map_id, 1u);
}

// demo1 running in the frame loop, fed through SDL's event queue.
using Demo = test::DemoLoop;

TEST_F(Demo, AClickOnAHexWalksThePlayerThereOverFrames) {
    const Point target{100, 110};
    pass();
    move_to(on_screen(target));
    click();
    EXPECT_NE(info().dude_hex, target);
    const auto walked = passes_until([&] { return info().dude_hex == target; }, 300);
    ASSERT_TRUE(walked) << "the player stands at " << info().dude_hex.x << ", " << info().dude_hex.y;
    // Four hexes take more than a few frames.
    EXPECT_GT(*walked, 10);
    EXPECT_EQ(state().map_id, test::demo::map::kDemo1);
}

TEST_F(Demo, WalkingOntoAnExitTakesThePlayerToDemo2) {
    pass();
    move_to(on_screen({100, 117}));
    click();
    const auto arrived = passes_until([&] { return state().map_id == test::demo::map::kDemo2; }, 600);
    ASSERT_TRUE(arrived) << "the player stands at " << info().dude_hex.x << ", " << info().dude_hex.y;
    EXPECT_EQ(info().dude_hex, test::demo::kDemo2Arrival);
}

TEST_F(Demo, TheOverlaysMouseHexIsTheHexCursorsInHexModeOnly) {
    const Point pointer{150, 300};
    move_to(pointer);
    const Point origin = state().world->borrow()->viewport.origin;
    EXPECT_EQ(info().mouse_hex, hex::from_screen(origin, pointer));
    // The right button switches the world view to object mode, where no hex is under the mouse.
    click(SDL_BUTTON_RIGHT);
    EXPECT_EQ(info().mouse_hex, std::nullopt);
}

TEST_F(Demo, LeftBracketDarkensTheGrassEvenlyButNotTheBar) {
    pass();
    EXPECT_EQ(state().world->borrow()->viewport, test::demo1_start_view());
    const test::RgbImage before = frame();
    press(SDLK_LEFTBRACKET, 5);
    pass();
    const test::RgbImage after = frame();
    EXPECT_EQ(info().ambient_light, 0x10000u - 5000);
    EXPECT_TRUE(test::darker_evenly(before, after, test::grass_patch()));
    EXPECT_TRUE(test::same_in(before, after, test::kBar));
}

TEST_F(Demo, RShowsTheRoofAndHidesItAgain) {
    const auto roof = test::ramp_colours(test::demo::Ramp::Roof);
    const Rect patch = test::roof_patch();
    const int all = patch.width() * patch.height();
    pass();
    EXPECT_EQ(test::count_colours(frame(), patch, roof), 0);
    press(SDLK_r);
    pass();
    EXPECT_EQ(test::count_colours(frame(), patch, roof), all);
    press(SDLK_r);
    pass();
    EXPECT_EQ(test::count_colours(frame(), patch, roof), 0);
}

// Talking to the demo villager with the mouse, through the frame loop: a held press opens the
// action menu, its first row (talk) walks the player over, and the talk script holds the
// conversation in the dialogue window until its end option.
class VillagerConversation : public Demo {
protected:
    std::vector<std::string> panel_lines(std::size_t child) {
        const auto window = system.ui->widget_ref<ui::Window>(state().dialog->window());
        const auto panel = system.ui->widget_ref<ui::MessagePanel>(window->children()[child]);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < panel->message_count(); ++i) out.push_back(panel->message(i));
        return out;
    }
    // A click on the first line of the options panel.
    void choose_first() {
        move_to({200, 342});
        click();
    }
};

TEST_F(VillagerConversation, APressOnTheVillagerLeadsThroughTheTalkToItsEnd) {
    ASSERT_TRUE(loop.pass());
    util::Handle villager;
    graphics::geometry::Point on_villager;
    {
        auto w = state().world->borrow();
        const auto at = w->objects.at({0, {106, 105}});
        ASSERT_EQ(at.size(), 1u);
        villager = at[0];
    }
    on_villager = on_object(villager);
    ASSERT_EQ(state().world->borrow()->pick_object(on_villager), villager);

    click(SDL_BUTTON_RIGHT);  // object mode
    move_to(on_villager);
    push(test::mouse_down());
    ASSERT_TRUE(passes_until([&] { return system.ui->capture().has_value(); }, 40));  // the menu holds the mouse
    push(test::mouse_up());
    ASSERT_TRUE(passes_until([&] { return state().dialog.has_value(); }, 600));

    EXPECT_TRUE(info().frozen);
    EXPECT_EQ(panel_lines(2).size(), 2u);
    const graphics::geometry::Point before_talk = state().dialog->saved_origin();
    {
        auto w = state().world->borrow();
        const auto hex = graphics::geometry::hex::to_screen({106, 105});
        EXPECT_EQ(w->viewport.origin, (graphics::geometry::Point{304 - hex.x, 109 - hex.y}));
    }

    choose_first();
    EXPECT_EQ(panel_lines(1), std::vector<std::string>{"  Just the village: the house, the lamp, two trees and me."});
    choose_first();
    EXPECT_EQ(panel_lines(2), std::vector<std::string>{"  \x95 [Done]"});
    choose_first();
    EXPECT_FALSE(state().dialog.has_value());
    EXPECT_FALSE(info().frozen);
    EXPECT_EQ(state().world->borrow()->viewport.origin, before_talk);
    const auto before = state().time;
    ASSERT_TRUE(loop.pass());
    EXPECT_GT(state().time, before);
}

}  // namespace
}  // namespace tessarin::app
