// Talking to the demo world's villager: its talk procedure opens the dialogue window and the
// player's choices lead through a second exchange to the end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.hpp"
#include "graphics/geometry/hex.hpp"
#include "ui/command.hpp"
#include "ui/message_panel.hpp"

namespace tessarin::game::state {
namespace {

using Options = std::vector<std::optional<std::uint32_t>>;

// Puts the game on demo1 and finds the villager as the only object on hex (106, 105) of elevation
// 0. It records the camera origin before any talk so the last test step can check that the camera
// returns.
class VillagerTalk : public GameStateTest {
protected:
    void SetUp() override {
        state().switch_map("demo1", ui());
        auto w = state().world->borrow();
        origin = w->viewport.origin;
        // The ASSERT in SetUp stops the test before any talk when the hex holds no object or more
        // than one.
        const auto at = w->objects.at({0, {106, 105}});
        ASSERT_EQ(at.size(), 1u);
        villager = at[0];
        // The brace default of `sid` is always replaced here by the villager's own script id.
        sid = w->objects.get(villager)->script->sid;
    }
    // Runs the Talk procedure of the villager's script with the player as source and the villager
    // as target. The procedure must end suspended, waiting on the dialogue, so a missing result or
    // a finished run fails the test.
    void talk() {
        auto w = state().world->borrow_mut();
        const auto player = w->objects.dude();
        script::GameContext ctx = state().script_context(ui(), *w, player, villager);
        const auto r = state().scripts.execute_predefined_proc(sid, vm::PredefinedProc::Talk, ctx);
        ASSERT_TRUE(r && r->suspend);
    }
    // The dialog window's children by index: `reply()` reads child 1 and `options()` reads child
    // 2.
    util::Handle panel(std::size_t child) {
        return ui().widget_ref<tessarin::ui::Window>(state().dialog->window())->children()[child];
    }
    std::string reply() { return std::string(ui().widget_ref<tessarin::ui::MessagePanel>(panel(1))->message(0)); }
    std::vector<std::string> options() {
        auto p = ui().widget_ref<tessarin::ui::MessagePanel>(panel(2));
        std::vector<std::string> out;
        for (std::size_t i = 0; i < p->message_count(); ++i) out.emplace_back(p->message(i));
        return out;
    }
    // A click on option line `index`, as the frame loop hands it over.
    void choose(std::uint32_t index) {
        // The command names the options panel as its source widget, as a click on that panel
        // would.
        state().handle_ui_command({{tessarin::ui::UiCommandData::DialogOption{index}}, panel(2)}, ui());
    }

    // The camera origin before the talk, taken in SetUp.
    graphics::geometry::Point origin;
    util::Handle villager;
    asset::script::ScriptIId sid{asset::ScriptKind::Critter, 1};
};

// The dialogue runs one reply and one option list per step, and the third choice of option 0 ends
// it.
TEST_F(VillagerTalk, TheWindowOpensOnTheVillagerAndClosesAfterTheFarewell) {
    talk();
    ASSERT_TRUE(state().dialog.has_value());
    EXPECT_TRUE(state().scripts.can_resume());
    EXPECT_EQ(reply(), "  Morning, traveller. Not many come up the path these days.");
    EXPECT_EQ(options(), (std::vector<std::string>{"  \x95 What is this place?", "  \x95 Good day to you."}));
    {
        auto w = state().world->borrow();
        const auto hex = graphics::geometry::hex::to_screen({106, 105});
        // The camera moves so that the villager's hex lands on screen point (304, 109), which
        // means origin plus `to_screen` of the hex equals (304, 109).
        EXPECT_EQ(w->viewport.origin, (graphics::geometry::Point{304 - hex.x, 109 - hex.y}));
    }

    choose(0);
    EXPECT_EQ(reply(), "  Just the village: the house, the lamp, two trees and me.");
    EXPECT_EQ(options(), std::vector<std::string>{"  \x95 I will be going, then."});
    choose(0);
    EXPECT_EQ(reply(), "  Mind the roots on your way down.");
    EXPECT_EQ(options(), std::vector<std::string>{"  \x95 [Done]"});

    // The log starts only now, so it holds just the lines from the farewell onward.
    test::LogCapture log;
    choose(0);
    EXPECT_FALSE(state().dialog.has_value());
    EXPECT_FALSE(state().scripts.can_resume());
    // Closing the dialogue puts the camera back where SetUp found it.
    EXPECT_EQ(state().world->borrow()->viewport.origin, origin);
    EXPECT_EQ(said(log), (std::vector<std::string>{"villager: the talk is over", "demo1: map update 2"}));
}

}  // namespace
}  // namespace tessarin::game::state
