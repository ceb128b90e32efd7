// The player's actions whose chains end while the game is paused, in the frame loop fed through
// SDL's event queue: the talk or use that ends the chain waits for the game to go on instead of
// stopping the program.

#include <gtest/gtest.h>

#include <SDL.h>

#include "demo_frame.hpp"
#include "demo_loop.hpp"
#include "game/object/object.hpp"
#include "support/demo/ids.hpp"

namespace tessarin::app {
namespace {

using graphics::geometry::Point;
namespace demo = test::demo;

class PausedActions : public test::DemoLoop {
protected:
    util::Handle dude() { return *state().world->borrow()->objects.dude(); }
    // The one object on a hex of demo1's ground.
    util::Handle at(Point hex) { return state().world->borrow()->objects.at({0, hex}).front(); }
    // A short click on the object with the action cursor: its first action.
    void first_action_on(util::Handle obj) {
        click(SDL_BUTTON_RIGHT);
        const Point middle = on_object(obj);
        ASSERT_EQ(state().world->borrow()->pick_object(middle), obj);
        move_to(middle);
        click();
    }
    std::uint32_t distance(util::Handle a, util::Handle b) {
        return state().world->borrow()->objects.distance(a, b).value();
    }
    bool door_open(util::Handle door) {
        const auto w = state().world->borrow();
        const auto* scenery = w->objects.get(door)->sub_as<game::object::Scenery>();
        const auto* d = scenery ? std::get_if<game::object::Door>(scenery) : nullptr;
        return d && d->flags.contains(asset::DoorFlag::Open);
    }
};

// What the player does while the game is paused and the player runs to the villager to talk: each
// cancels the run, whose last steps (the frame reset, the talk) then end without time passing.
enum class Interruption { WalkElsewhere, OpenTheInventory };

class PausedTalk : public PausedActions, public testing::WithParamInterface<Interruption> {
protected:
    void interrupt(Interruption how) {
        switch (how) {
            case Interruption::WalkElsewhere:
                click(SDL_BUTTON_RIGHT);  // back to the hex cursor
                move_to(on_screen({100, 110}));
                click();
                break;
            case Interruption::OpenTheInventory:
                move_to(test::kInventoryButton);
                click();
                ASSERT_TRUE(state().inventory.is_open());
                move_to(test::kInventoryDone);
                click();
                ASSERT_FALSE(state().inventory.is_open());
                break;
        }
    }
};

TEST_P(PausedTalk, ARunToTalkCutShortWhilePausedEndsInTheTalkWhenTheGameGoesOn) {
    pass();
    const util::Handle villager = at(demo::kVillagerHex);
    // Out of talking reach, so that the player runs over first.
    const Point far{100, 114};
    move_to(on_screen(far));
    click();
    ASSERT_TRUE(passes_until([&] { return info().dude_hex == far; }, 600));
    ASSERT_GT(distance(dude(), villager), 8u);
    first_action_on(villager);
    ASSERT_TRUE(passes_until([&] { return distance(dude(), villager) <= 5; }, 600));
    ASSERT_FALSE(state().dialog.has_value());

    press(SDLK_p);
    pass();
    interrupt(GetParam());
    for (int i = 0; i < 10; ++i) pass();
    EXPECT_TRUE(info().frozen);
    EXPECT_FALSE(state().dialog.has_value());

    press(SDLK_p);
    pass();
    EXPECT_TRUE(state().dialog.has_value());
}

INSTANTIATE_TEST_SUITE_P(Interruptions, PausedTalk,
                         testing::Values(Interruption::WalkElsewhere, Interruption::OpenTheInventory),
                         [](const testing::TestParamInfo<Interruption>& info) {
                             return info.param == Interruption::WalkElsewhere ? "WalkElsewhere" : "OpenTheInventory";
                         });

TEST_F(PausedActions, ADoorUsedWithTheGamePausedEveryOtherFrameOpens) {
    pass();
    const util::Handle door = at(demo::kDoorHex);
    first_action_on(door);
    // Every step of the use (the walk, the hand's animation, the door's frames) may end in a
    // running frame and be settled by the frozen one after it.
    const auto opened = passes_until(
        [&] {
            press(SDLK_p);
            return door_open(door);
        },
        1200);
    ASSERT_TRUE(opened);
}

}  // namespace
}  // namespace tessarin::app
