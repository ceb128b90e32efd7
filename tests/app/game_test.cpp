// The program with the real game state on the demo world, inside the test process: start-up,
// a map exit, and a conversation held with the mouse.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/clock.hpp"
#include "app/frame_loop.hpp"
#include "app/state_game.hpp"
#include "demo_system.hpp"
#include "graphics/geometry/hex.hpp"
#include "support/demo/ids.hpp"
#include "support/log_capture.hpp"
#include "support/sdl_events.hpp"
#include "ui/message_panel.hpp"

namespace tessarin::app {
namespace {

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
    const DebugInfo before = system.game->debug_info();
    EXPECT_EQ(before.grid_width, 200);
    EXPECT_EQ(before.ambient_light, 0x10000u);
    const asset::map::MapExit exit{{asset::map::ExitTarget::Map{1}},
                                   {0, test::demo::kDemo2Arrival},
                                   graphics::geometry::Direction::SW};
    system.game->handle_map_exit(exit, *system.ui);
    const DebugInfo after = system.game->debug_info();
    EXPECT_EQ(after.dude_hex, test::demo::kDemo2Arrival);
    EXPECT_EQ(after.dude_direction, graphics::geometry::Direction::SW);
    EXPECT_EQ(static_cast<StateGame&>(*system.game).state().map_id, 1u);
}

// Talking to the demo villager with the mouse, through the frame loop: a held press opens the
// action menu, its first row (talk) walks the player over, and the talk script holds the
// conversation in the dialogue window until its end option.
class VillagerConversation : public testing::Test {
protected:
    void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    game::state::GameState& state() { return static_cast<StateGame&>(*system.game).state(); }
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void move_to(graphics::geometry::Point to) {
        const graphics::geometry::Point at = system.ui->mouse_pos();
        push(test::mouse_motion(to.x - at.x, to.y - at.y));
        ASSERT_TRUE(loop.pass());
    }
    void click(std::uint8_t button = SDL_BUTTON_LEFT) {
        push(test::mouse_down(button));
        push(test::mouse_up(button));
        ASSERT_TRUE(loop.pass());
    }
    // Passes until `done` holds, at most `limit` of them.
    template <class F>
    bool passes_until(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!loop.pass()) return false;
        }
        return done();
    }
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

    FakeClock clock;
    System system = test::start_demo(clock, make_state_game);
    SdlEventSource events;
    FrameLoop loop{system, clock, events};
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
        const auto bounds = w->objects.get(villager)->bounds(*w->frame_db, w->viewport.origin, false);
        on_villager = {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        ASSERT_EQ(w->pick_object(on_villager), villager);
    }

    click(SDL_BUTTON_RIGHT);  // object mode
    move_to(on_villager);
    push(test::mouse_down());
    ASSERT_TRUE(passes_until([&] { return system.ui->capture().has_value(); }, 40));  // the menu holds the mouse
    push(test::mouse_up());
    ASSERT_TRUE(passes_until([&] { return state().dialog.has_value(); }, 600));

    EXPECT_TRUE(system.game->debug_info().frozen);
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
    EXPECT_FALSE(system.game->debug_info().frozen);
    EXPECT_EQ(state().world->borrow()->viewport.origin, before_talk);
    const auto before = state().time;
    ASSERT_TRUE(loop.pass());
    EXPECT_GT(state().time, before);
}

}  // namespace
}  // namespace tessarin::app
