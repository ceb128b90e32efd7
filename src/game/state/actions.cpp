// The object actions lent the game state's parts, the events of the player's action chains and
// the commands the world view, the action menu and the skill-use screen send.

#include <optional>
#include <variant>

#include "game/action/dispatch.hpp"
#include "game/action/door.hpp"
#include "game/action/events.hpp"
#include "game/action/actions.hpp"
#include "game/state/game_state.hpp"
#include "log/log.hpp"

namespace tessarin::game::state {

action::ActionContext GameState::action_context(tessarin::ui::Ui& ui) {
    return action::ActionContext{
        ui, world, obj_sequencer, message_panel, *misc_msgs, rpg, knackbook,
        [this, &ui](const action::ScriptRun& run) -> std::optional<vm::InvocationResult> {
            const std::optional<object::ObjectScript> script = world->borrow()->objects.get(run.target)->script;
            if (!script) return std::nullopt;
            auto w = world->borrow_mut();
            script::GameContext ctx = script_context(ui, *w, run.source, run.target, run.skill);
            return scripts.execute_predefined_proc(script->sid, run.proc, ctx);
        }};
}

void GameState::handle_action_event(const tessarin::sequence::SeqEvent& event, tessarin::ui::Ui& ui) {
    namespace ev = tessarin::sequence::event;
    if (const auto* door = std::get_if<ev::SetDoorState>(&event)) {
        auto w = world->borrow_mut();
        action::set_door_state(w->objects, door->door, door->open);
    } else if (const auto* use = std::get_if<ev::Use>(&event)) {
        action::handle_use(action_context(ui), use->user, use->target);
    } else if (const auto* use_skill = std::get_if<ev::UseSkill>(&event)) {
        action::handle_use_skill(action_context(ui), use_skill->skill, use_skill->user, use_skill->target);
    } else if (const auto* talk = std::get_if<ev::Talk>(&event)) {
        // Talks kept from a frozen spell come in a row: the first may have opened a dialogue,
        // and a second conversation cannot start while that one waits for the player.
        if (scripts.can_resume()) {
            TLOG_DEBUG(kLogTarget, "{} does not talk to {}: a dialogue is waiting", talk->talker, talk->target);
            return;
        }
        action::talk(action_context(ui), talk->talker, talk->target);
    }
}

bool GameState::handle_action_command(const tessarin::ui::UiCommand& command, tessarin::ui::Ui& ui,
                                      util::Handle world_view) {
    using Data = tessarin::ui::UiCommandData;
    const action::ActionContext ctx = action_context(ui);
    const action::Dispatch d{ctx, picks, scripts, world_view};
    if (const auto* pick = std::get_if<Data::ObjectPick>(&command.data.kind)) {
        action::handle_object_pick(d, *pick);
    } else if (const auto* row = std::get_if<Data::ActionMenu>(&command.data.kind)) {
        action::handle_action_menu(d, row->action);
    } else if (const auto* kb = std::get_if<knackbook::KnackbookCommand>(&command.data.kind)) {
        action::handle_knackbook(d, *kb);
    } else {
        return false;
    }
    return true;
}

}  // namespace tessarin::game::state
