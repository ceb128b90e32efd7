#pragma once

// demo1 running in the program's frame loop inside the test process, with the real game state,
// fed through SDL's event queue and a fake clock, its frames read back from the window: the
// fixture of the window tests that play the demo world with the mouse and the keys.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include <SDL.h>

#include "app/frame_loop.hpp"
#include "app/state_game.hpp"
#include "demo_system.hpp"
#include "graphics/geometry/hex.hpp"
#include "support/sdl_events.hpp"

namespace tessarin::test {

class DemoLoop : public ::testing::Test {
protected:
    using Point = graphics::geometry::Point;

    void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static void press(SDL_Keycode key, int times = 1) {
        for (int i = 0; i < times; ++i) push(key_down(key));
    }
    // Moves the mouse onto a screen point, as relative motions do, and runs a pass.
    void move_to(Point screen) {
        const Point at = system.ui->mouse_pos();
        push(mouse_motion(screen.x - at.x, screen.y - at.y));
        pass();
    }
    // A press and release where the mouse is, and a pass.
    void click(std::uint8_t button = SDL_BUTTON_LEFT) {
        push(mouse_down(button));
        push(mouse_up(button));
        pass();
    }
    // A press at `from`, a move to `to` with the button held and the release there, each in a
    // pass of its own.
    void drag(Point from, Point to) {
        move_to(from);
        push(mouse_down());
        pass();
        move_to(to);
        push(mouse_up());
        pass();
    }
    // The middle of a hex on the screen as the camera stands now.
    Point on_screen(Point hex_pos) {
        const Point origin = state().world->borrow()->viewport.origin;
        const Point c = graphics::geometry::hex::center_to_screen(hex_pos);
        return {origin.x + c.x, origin.y + c.y};
    }
    // The middle of an object's picture on the screen, where a click picks it.
    Point on_object(util::Handle obj) {
        const auto w = state().world->borrow();
        const auto bounds = w->objects.get(obj)->bounds(*w->frame_db, w->viewport.origin, false);
        return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    }

    void pass() { ASSERT_TRUE(loop.pass()); }
    // Passes until `done` holds, at most `limit` of them; how many ran, or none when `done`
    // never held.
    template <typename Done>
    std::optional<int> passes_until(Done&& done, int limit) {
        for (int n = 0; n <= limit; ++n) {
            if (done()) return n;
            if (n == limit || !loop.pass()) break;
        }
        return std::nullopt;
    }
    RgbImage frame() const { return read_frame(system.canvas); }

    game::state::GameState& state() { return static_cast<app::StateGame&>(*system.game).state(); }
    app::DebugInfo info() const { return system.game->debug_info(*system.ui); }

    FakeClock clock;
    app::System system = start_demo(clock, app::make_state_game);
    app::SdlEventSource events;
    app::FrameLoop loop{system, clock, events};
};

}  // namespace tessarin::test
