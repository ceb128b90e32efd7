#pragma once

// Input drawn from a seed for the frame loop: gestures (pointer moves, clicks on hexes, objects
// and widgets, long presses, action-menu rows, drags, right clicks, edge strips, keys) planned
// against what the screen shows once the last gesture is played out, and handed to the loop one
// frame of events at a time. Escape and quit are never sent: the loop must not end.

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <vector>

#include <SDL.h>

#include "app/clock.hpp"
#include "game/state/game_state.hpp"
#include "graphics/geometry/point.hpp"
#include "ui/ui.hpp"

namespace tessarin::test::soak {

using graphics::geometry::Point;
using graphics::geometry::Rect;

class Player final : public app::EventSource {
public:
    // Windows from index `screens_from` up are screens opened over the game.
    Player(std::uint64_t seed, std::size_t screens_from) : rng_(seed), screens_from_(screens_from) {}

    bool poll(SDL_Event& event) override;

    // Hands the next planned frame of events to `poll`; plans a random gesture first when
    // nothing is planned.
    void next_frame(game::state::GameState& state, ui::Ui& ui);
    // The next frame brings no events; what is planned waits.
    void hold() {
        current_.clear();
        next_event_ = 0;
    }
    bool idle() const { return planned_.empty(); }

    // Gestures, queued after what is planned. Those that need a target do nothing without one.
    void click_at(ui::Ui& ui, Point point);
    // The interface bar's buttons.
    void click_inventory_button(ui::Ui& ui);
    void click_knackbook_button(ui::Ui& ui);
    // A walk onto one of the exit grids on screen.
    void walk_to_exit(game::state::GameState& state, ui::Ui& ui);
    // A press held on an object until the action menu opens.
    void long_press_object(game::state::GameState& state, ui::Ui& ui);
    // A click in object mode on someone the player can talk to.
    void talk(game::state::GameState& state, ui::Ui& ui);
    // A release over a random point of the widget that holds the mouse (an action-menu row).
    void release_capture(ui::Ui& ui);
    // A click on a widget of the top screen.
    void click_screen(ui::Ui& ui);
    void wait(int frames);

private:
    // 0 when n is not above 0.
    int below(int n) { return n > 0 ? static_cast<int>(rng_() % static_cast<std::uint64_t>(n)) : 0; }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // The top-left corner of an empty rect.
    Point inside(const Rect& r) { return {between(r.left, r.right - 1), between(r.top, r.bottom - 1)}; }
    template <typename Items>
    const auto& one_of(const Items& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(std::size(items))))];
    }

    void plan(game::state::GameState& state, ui::Ui& ui);
    void plan_world(game::state::GameState& state, ui::Ui& ui);
    void plan_screen(game::state::GameState& state, ui::Ui& ui);
    void any_key(const game::state::GameState& state);
    // Right clicks into object mode or hex mode.
    void enter_mode(game::state::GameState& state, ui::Ui& ui, bool object_mode);

    // Starts a gesture: with nothing planned the pointer is where the UI has it.
    void begin(const ui::Ui& ui);
    // Events of the last planned frame; `next` plans a new frame first.
    void push(SDL_Event event, bool next = false);
    void move_to(Point to);
    void press(std::uint8_t button, int hold_frames);
    void key(SDL_Keycode key);

    void walk_near_player(game::state::GameState& state, ui::Ui& ui);
    // A click, or a press held until the action menu opens, on an object in view.
    void click_object(game::state::GameState& state, ui::Ui& ui, bool hold, bool talkers_only);
    void edge_strip(ui::Ui& ui);
    void drag_in_screen(ui::Ui& ui);
    // A point of the map area over the centre of `hex` on the player's elevation; none when it
    // lies off the map area.
    std::optional<Point> on_screen(const game::state::GameState& state, Point hex) const;
    // A random child of the top screen, or the window itself when it has none.
    Rect screen_target(ui::Ui& ui);

    std::mt19937_64 rng_;
    std::size_t screens_from_;
    // Frames of events, the next one first.
    std::deque<std::vector<SDL_Event>> planned_;
    std::vector<SDL_Event> current_;
    std::size_t next_event_ = 0;
    // Where the planned moves leave the pointer.
    Point pointer_;
};

}  // namespace tessarin::test::soak
