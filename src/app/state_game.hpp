#pragma once

// The running game behind the frame loop's interface: a thin forwarder to the game state.

#include <memory>

#include "app/game.hpp"
#include "game/state/game_state.hpp"

namespace tessarin::app {

class StateGame final : public Game {
public:
    explicit StateGame(game::state::GameState state) : state_(std::move(state)) {}

    void handle_map_exit(const asset::map::MapExit& exit, ui::Ui& ui) override { state_.handle_map_exit(exit, ui); }
    bool handle_input(const SDL_Event& event, ui::Ui& ui) override { return state_.handle_input(event, ui); }
    void handle_ui_command(const ui::UiCommand& command, ui::Ui& ui) override { state_.handle_ui_command(command, ui); }
    void update(const UpdateContext& ctx) override { state_.update(ctx.ui, ctx.map_exits, ctx.now, ctx.delta); }
    DebugInfo debug_info(const ui::Ui& ui) const override;

    game::state::GameState& state() { return state_; }
    const game::state::GameState& state() const { return state_; }

private:
    game::state::GameState state_;
};

// Creates the game state in English, starts a new game and switches to the map named in `parts`.
std::unique_ptr<Game> make_state_game(const GameParts& parts);

}  // namespace tessarin::app
