/*
 * Runs the frame loop's passes. Each pass uses now_ as its time and now_ - last_ as its delta.
 * commands_ carries the UI's commands to the game within a pass, and map_exits_ carries the game's
 * exits into the next pass; both are cleared after use.
 */
#include "app/frame_loop.hpp"

#include <SDL.h>

#include "app/debug_overlay.hpp"
#include "util/fatal.hpp"

namespace tessarin::app {

FrameLoop::FrameLoop(System& system, Clock& clock, EventSource& events)
    : system_(system), clock_(clock), events_(events), now_(system.start), last_(system.start) {}

void FrameLoop::run() {
    while (pass()) {
    }
}

bool FrameLoop::pass() {
    ui::Ui& ui = *system_.ui;
    Game& game = *system_.game;
    // Exits the game reported during the previous pass are applied before any new input is read,
    // then dropped.
    for (const auto& exit : map_exits_) game.handle_map_exit(exit, ui);
    map_exits_.clear();
    if (!handle_events()) return false;
    ui.update(now_, commands_);
    handle_commands();
    game.update(UpdateContext{ui, map_exits_, now_, now_ - last_});
    ui.sync();
    system_.renderer->update_overlay(now_);
    draw();
    system_.renderer->present();
    system_.renderer->cleanup();

    clock_.sleep(kPacing);
    const Instant reading = clock_.now();
    // A backwards reading would make the next pass's delta negative, so it ends the program
    // instead of being clamped.
    if (reading < now_) util::fatal("assertion failed: the clock went backwards");
    last_ = now_;
    now_ = reading;
    return true;
}

bool FrameLoop::handle_events() {
    SDL_Event event;
    while (events_.poll(event)) {
        // The UI sees each event first, then the game. Only events that both decline reach the
        // quit, Escape and overlay checks.
        if (system_.ui->handle_input(event, now_, commands_)) continue;
        if (system_.game->handle_input(event, *system_.ui)) continue;
        if (event.type == SDL_QUIT) return false;
        if (event.type != SDL_KEYDOWN) continue;
        // Modifiers and repeats do not matter: every key-down counts.
        if (event.key.keysym.sym == SDLK_ESCAPE) return false;
        if (event.key.keysym.sym == SDLK_BACKQUOTE) overlay_ = !overlay_;
    }
    return true;
}

void FrameLoop::handle_commands() {
    for (const auto& command : commands_) system_.game->handle_ui_command(command, *system_.ui);
    // Clearing here hands each command to the game exactly once.
    commands_.clear();
}

void FrameLoop::draw() {
    auto& renderer = *system_.renderer;
    renderer.clear(graphics::color::Rgb15{0, 0, 0});
    system_.ui->render(renderer);
    // The UI is drawn on every pass; the overlay only adds text on top of it.
    if (!overlay_) return;
    DebugInfo info = system_.game->debug_info(*system_.ui);
    info.mouse = system_.ui->mouse_pos();
    draw_debug_text(renderer, debug_text(info));
}

}  // namespace tessarin::app
