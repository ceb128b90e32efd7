// The game's keyboard commands: light, the player's elevation, pause, roofs and camera keys.

#include <SDL.h>

#include <optional>

#include "game/state/game_state.hpp"
#include "game/ui/world/world_view.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::state {

namespace {

using graphics::geometry::EPoint;

// Amount one bracket key moves the ambient light by.
constexpr std::int64_t kLightStep = 1000;

// The player's elevation moved to the nearest one with tiles in `step`'s direction, if any.
void move_dude_vertically(world::World& w, int step) {
    // Without a player or a position the key cannot work, and the program ends.
    const std::optional<util::Handle> dude = w.objects.dude();
    if (!dude) util::fatal("no player to move");
    const std::optional<EPoint> pos = w.objects.get(*dude)->pos;
    if (!pos) util::fatal("the player has no position");
    // Counted in 64 bits so e may go below 0 and end the loop. For example, from elevation 0 with
    // step -1, e starts at -1, the loop never runs and the player stays put. From elevation 0 with
    // step 1 and tiles only on elevation 2, elevation 1 is skipped and the player moves to 2.
    for (std::int64_t e = std::int64_t{pos->elevation} + step; e >= 0 && e < std::int64_t(w.sqr_tiles.size()); e += step) {
        // An elevation without square tiles is passed over.
        if (!w.sqr_tiles[static_cast<std::size_t>(e)]) continue;
        // Keeps the hex and changes only the elevation.
        w.objects.move_to(*dude, EPoint{static_cast<std::uint32_t>(e), pos->point});
        return;
    }
}

}  // namespace

bool GameState::handle_input(const SDL_Event& event, tessarin::ui::Ui& ui) {
    // The world is borrowed for the whole handler, even for key-ups that touch only `shift`.
    auto w = world->borrow_mut();
    if (event.type == SDL_KEYUP) {
        const SDL_Keycode key = event.key.keysym.sym;
        // Other key-ups are left to the caller.
        if (key != SDLK_LSHIFT && key != SDLK_RSHIFT) return false;
        shift = false;
        return true;
    }
    if (event.type != SDL_KEYDOWN) return false;
    switch (event.key.keysym.sym) {
        // Widened to 64 bits before the step, so the sum or difference is computed without
        // wrapping and passed to set_ambient_light as it is.
        case SDLK_LEFTBRACKET: w->set_ambient_light(std::int64_t{w->ambient_light()} - kLightStep); return true;
        case SDLK_RIGHTBRACKET: w->set_ambient_light(std::int64_t{w->ambient_light()} + kLightStep); return true;
        case SDLK_a: move_dude_vertically(*w, 1); return true;
        case SDLK_z: move_dude_vertically(*w, -1); return true;
        // Toggles the pause that update counts as freezing the game.
        case SDLK_p: paused = !paused; return true;
        case SDLK_r: {
            auto view = ui.widget_mut<game::ui::world::WorldView>(world_view);
            view->draw_roofs = !view->draw_roofs;
            return true;
        }
        case SDLK_UP: w->scroll(world::ScrollDirection::Up); return true;
        case SDLK_RIGHT: w->scroll(world::ScrollDirection::Right); return true;
        case SDLK_DOWN: w->scroll(world::ScrollDirection::Down); return true;
        case SDLK_LEFT: w->scroll(world::ScrollDirection::Left); return true;
        case SDLK_LSHIFT:
        // `shift` stays set until the matching key-up clears it.
        case SDLK_RSHIFT: shift = true; return true;
        default: return false;
    }
}

}  // namespace tessarin::game::state
