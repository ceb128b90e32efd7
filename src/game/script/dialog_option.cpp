/*
 * Runs when the player picks a dialogue option. It first checks the command against the open
 * dialogue, then runs the chosen procedure on the speaker's script. Once no options remain, it
 * resumes the script that is waiting on the dialogue, closes a dialogue that script left open, and
 * runs the map-update procedures.
 */
#include "game/script/dialog_option.hpp"

#include <optional>

#include "game/ui/dialog/dialog.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::script {

namespace {
constexpr std::string_view kStateTarget = "tessarin::game::state";
}  // namespace

void choose_dialog_option(Scripts& scripts, const GameContext& ctx, util::Handle source, std::uint32_t index) {
    std::optional<ui::dialog::Dialog>& dialog = ctx.dialog;
    if (!dialog) {
        TLOG_WARN(kStateTarget, "ignoring dialogue option {}: no dialogue is open", index);
        return;
    }
    // The command must come from the open dialogue's own widget.
    TASSERT(dialog->is(source));
    if (index >= dialog->options().size()) {
        TLOG_WARN(kStateTarget, "ignoring dialogue option {}: the dialogue has {} options", index, dialog->options().size());
        return;
    }
    // Copied before clear_options empties the list it is read from.
    const std::optional<std::uint32_t> procedure = dialog->options()[index];
    dialog->clear_options(ctx.ui);

    if (procedure) {
        // A copy that shares the lent game parts and changes only the per-run fields.
        GameContext option_ctx = ctx;
        option_ctx.source_obj = ctx.world.objects.dude();
        option_ctx.target_obj = dialog->speaker();
        option_ctx.skill.reset();
        scripts.execute_proc(dialog->speaker_sid(), *procedure, option_ctx).assert_no_suspend();
        // The player chooses again; an option procedure that closed the dialogue ends it as an
        // option without procedure does.
        if (dialog && !dialog->options().empty()) return;
    }

    GameContext resume_ctx = ctx;
    resume_ctx.source_obj.reset();
    resume_ctx.target_obj.reset();
    resume_ctx.skill.reset();
    // The waiting script resumes with no source, target or skill.
    scripts.resume(resume_ctx).assert_no_suspend();
    if (scripts.can_resume()) util::fatal("assertion failed: !self.scripts.can_resume()");
    // Left open, the full-screen window would take every click while the game runs again.
    if (dialog) {
        TLOG_WARN(kStateTarget, "the dialogue script ended without closing the dialogue: closing it");
        ui::dialog::close(dialog, ctx.ui, ctx.world);
    }
    // Runs only once the dialogue is closed and no script is waiting.
    scripts.execute_map_procs(vm::PredefinedProc::MapUpdate, resume_ctx);
}

}  // namespace tessarin::game::script
