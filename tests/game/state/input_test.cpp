/*
 * Tests GameState::handle_input for the keys it acts on. The bracket keys lower and raise the
 * ambient light and stop at 0 and 0x10000. The a and z keys move the player up or down to the
 * nearest elevation with tiles, r toggles roof drawing, p toggles pause, and either Shift key sets
 * the shift flag. The return value tells whether the state took the event; other keys, key
 * releases and mouse events return false.
 */
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "game/ui/world/world_view.hpp"
#include "support/sdl_events.hpp"

namespace tessarin::game::state {
namespace {

// A step that would pass a limit stops on it: 500 goes down to 0 and 0x10000 - 500 goes up to
// 0x10000. A step clear of the limit moves freely, so 5000 goes to 4000.
TEST_F(GameStateTest, LightKeysStopAtTheirLimits) {
    const struct {
        std::int64_t before;
        SDL_Keycode key;
        std::uint32_t after;
    } cases[] = {
        {500, SDLK_LEFTBRACKET, 0},
        {5000, SDLK_LEFTBRACKET, 4000},
        {0x10000 - 500, SDLK_RIGHTBRACKET, 0x10000},
        {0x10000, SDLK_RIGHTBRACKET, 0x10000},
    };
    for (const auto& c : cases) {
        state().world->borrow_mut()->set_ambient_light(c.before);
        EXPECT_TRUE(state().handle_input(test::key_down(c.key), ui()));
        EXPECT_EQ(state().world->borrow()->ambient_light(), c.after) << c.before;
    }
}

TEST_F(GameStateTest, ElevationKeysSkipToTheNextElevationWithTiles) {
    // The presses run z at the bottom (stays on 0), a (goes to 1), a again (stays on 1, since 2
    // has no tiles), then z (back to 0). Only the elevation changes, never the hex.
    state().switch_map("demo1", ui());  // elevations 0 and 1
    const EPoint start = dude_pos();
    const struct {
        SDL_Keycode key;
        std::uint32_t elevation;
    } presses[] = {{SDLK_z, 0}, {SDLK_a, 1}, {SDLK_a, 1}, {SDLK_z, 0}};
    for (const auto& p : presses) {
        EXPECT_TRUE(state().handle_input(test::key_down(p.key), ui()));
        EXPECT_EQ(dude_pos(), (EPoint{p.elevation, start.point}));
    }
    // With elevation 1 gone, up goes on to 2.
    {
        auto w = state().world->borrow_mut();
        // Moving the tiles leaves elevation 1 empty and gives tiles to 2, so both directions must
        // jump over 1.
        w->sqr_tiles[2] = std::move(w->sqr_tiles[1]);
        w->sqr_tiles[1].reset();
    }
    EXPECT_TRUE(state().handle_input(test::key_down(SDLK_a), ui()));
    EXPECT_EQ(dude_pos(), (EPoint{2, start.point}));
    EXPECT_TRUE(state().handle_input(test::key_down(SDLK_z), ui()));
    EXPECT_EQ(dude_pos(), (EPoint{0, start.point}));
}

TEST_F(GameStateTest, TheRoofKeyShowsAndHidesTheRoofs) {
    const auto roofs = [&] { return ui().widget_ref<game::ui::world::WorldView>(state().world_view)->draw_roofs; };
    EXPECT_FALSE(roofs());
    for (const bool shown : {true, false}) {
        EXPECT_TRUE(state().handle_input(test::key_down(SDLK_r), ui()));
        EXPECT_EQ(roofs(), shown);
    }
}

TEST_F(GameStateTest, PauseShiftAndKeysLeftToOthers) {
    GameState& s = state();
    EXPECT_TRUE(s.handle_input(test::key_down(SDLK_p), ui()));
    EXPECT_TRUE(s.paused);
    EXPECT_TRUE(s.handle_input(test::key_down(SDLK_p), ui()));
    EXPECT_FALSE(s.paused);

    // Both Shift keys go down, and the release of only one of them is then checked.
    EXPECT_TRUE(s.handle_input(test::key_down(SDLK_LSHIFT), ui()));
    EXPECT_TRUE(s.handle_input(test::key_down(SDLK_RSHIFT), ui()));
    EXPECT_TRUE(s.shift);
    // One Shift let go clears it though the other is held.
    EXPECT_TRUE(s.handle_input(test::key_up(SDLK_RSHIFT), ui()));
    EXPECT_FALSE(s.shift);

    // Escape, backquote, a key release and mouse events are not taken by the state.
    for (const SDL_Event& e : {test::key_down(SDLK_ESCAPE), test::key_down(SDLK_BACKQUOTE), test::key_up(SDLK_p),
                               test::mouse_down(), test::mouse_motion(3, 4)}) {
        EXPECT_FALSE(s.handle_input(e, ui())) << e.type;
    }
}

}  // namespace
}  // namespace tessarin::game::state
