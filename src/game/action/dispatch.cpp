/*
 * Routes the world view's picks, the action menu and the skill-use screen to the actions. An
 * object pick computes the object's action list under a short borrow. Then, by the pick's kind, it
 * updates the icon and look text, runs the first action, opens the menu or uses a waiting skill.
 * PickState keeps the hovered object and the open menu between commands, and the menu's record is
 * taken out before its row runs.
 */
#include "game/action/dispatch.hpp"

#include <type_traits>
#include <utility>
#include <variant>

#include "game/action/action_list.hpp"
#include "game/action/actions.hpp"
#include "game/action/look.hpp"
#include "game/ui/action_menu/menu.hpp"
#include "game/ui/world/world_view.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::action {

namespace {

using tessarin::ui::ObjectPickKind;
using WorldView = ui::world::WorldView;

void set_icon(const Dispatch& d, std::optional<Action> icon) {
    // While a menu is open the icon is always cleared, whatever icon was asked for.
    d.ctx.ui.widget_mut<WorldView>(d.world_view)->action = d.state.action_menu ? std::nullopt : icon;
}

void open_menu(const Dispatch& d, util::Handle obj, const std::vector<Action>& actions) {
    // The icon is cleared even when the list is empty and no menu opens.
    d.ctx.ui.widget_mut<WorldView>(d.world_view)->action = std::nullopt;
    if (actions.empty()) return;
    const auto window = d.ctx.ui.window_of(d.world_view);
    if (!window) util::fatal("the world view is in no window");
    const util::Handle menu = ui::action_menu::show(menu_entries(actions), *window, d.ctx.ui);
    d.state.action_menu = OpenActionMenu{menu, obj};
}

// The skill-use window, taken from the screen; none, with a warning, when it is closed.
std::optional<util::Handle> take_knackbook_window(const Dispatch& d, std::string_view command) {
    // Taking the handle leaves the screen marked closed, so a second Hide or UseSkill in the same
    // frame finds none and is only logged.
    const auto window = std::exchange(d.ctx.knackbook.window, std::nullopt);
    if (!window) TLOG_WARN(kLogTarget, "ignoring the skill-use screen's {}: the screen is not open", command);
    return window;
}

}  // namespace

void handle_object_pick(const Dispatch& d, const tessarin::ui::UiCommandData::ObjectPick& pick) {
    const util::Handle obj = pick.object;
    std::vector<Action> actions;
    {
        const auto world = d.ctx.world->borrow();
        if (!world->objects.contains(obj)) {
            TLOG_WARN(kLogTarget, "ignoring a pick of {}: the object is gone", obj);
            return;
        }
        // The borrow ends here, before the pick's branch can run a LookAt script or start a chain.
        actions = action_list(world->objects, obj, d.scripts);
    }
    const std::optional<Action> first = first_action(actions);
    std::visit(
        [&](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, ObjectPickKind::Hover>) {
                set_icon(d, first);
                // The icon follows every hover, but the look text is written only when the pointer
                // reaches a different object than last time.
                if (d.state.hovered == obj) return;
                d.state.hovered = obj;
                look_at_object(d.ctx, obj);
            } else if constexpr (std::is_same_v<K, ObjectPickKind::Default>) {
                // An object with no actions leaves the icon as it was and does nothing.
                if (!first) return;
                set_icon(d, first);
                execute_object_action(d.ctx, obj, *first);
            } else if constexpr (std::is_same_v<K, ObjectPickKind::ActionMenu>) {
                open_menu(d, obj, actions);
            } else {
                // Any other kind is treated as a skill-target pick and is read for its skill.
                use_skill_on(d.ctx, kind.skill, obj);
            }
        },
        pick.kind.kind);
}

void handle_action_menu(const Dispatch& d, Action action) {
    // The record is taken out before the action runs, so the state shows no open menu while it
    // runs, and a second row choice would be fatal.
    const auto open = std::exchange(d.state.action_menu, std::nullopt);
    if (!open) util::fatal("an action menu row was chosen with no action menu open");
    execute_object_action(d.ctx, open->object, action);
    ui::action_menu::hide(open->menu, d.ctx.ui);
}

void close_action_menu(tessarin::ui::Ui& ui, PickState& state) {
    if (const auto open = std::exchange(state.action_menu, std::nullopt)) ui::action_menu::hide(open->menu, ui);
}

void handle_knackbook(const Dispatch& d, const knackbook::KnackbookCommand& command) {
    using Command = knackbook::KnackbookCommand;
    if (std::holds_alternative<Command::Show>(command.kind)) {
        show_knackbook(d.ctx, std::nullopt);
    } else if (std::holds_alternative<Command::Hide>(command.kind)) {
        if (const auto window = take_knackbook_window(d, "Hide")) d.ctx.ui.remove(*window);
    } else {
        const auto& use = std::get<Command::UseSkill>(command.kind);
        const auto window = take_knackbook_window(d, "UseSkill");
        if (!window) return;
        d.ctx.ui.remove(*window);
        if (use.target) {
            use_skill_on(d.ctx, use.skill, *use.target);
        } else {
            auto view = d.ctx.ui.widget_mut<WorldView>(d.world_view);
            // A skill chosen while another waits for its target replaces it; the click on the
            // target still returns to the mode from before the first.
            if (!view->mode.is<ui::world::PickMode::Skill>()) view->saved_mode = view->mode;
            view->mode = ui::world::PickMode{ui::world::PickMode::Skill{use.skill}};
        }
    }
}

}  // namespace tessarin::game::action
