// Running the procedures of script instances: the run's context, the start-up code once per
// instance, suspension and resumption, and the runs over every instance of the map.

#include <algorithm>
#include <ranges>
#include <string>

#include <fmt/format.h>

#include "game/script/context.hpp"
#include "game/script/scripts.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"
#include "vm/bytes.hpp"

namespace tessarin::game::script {

namespace {

using vm::InvocationResult;
using vm::PredefinedProc;

// "Some(\"talk_p_proc\")", or "None" for an index past the procedure table.
std::string proc_name_debug(const vm::Program& program, std::uint32_t index) {
    // Checked first, so building the debug name never reads past the procedure table.
    if (index >= program.procedures().size()) return "None";
    return fmt::format("Some({})", vm::quote_bytes(program.procedure(index).name.view()));
}
}  // namespace

// The context of one run on one instance, from building it to creating the instances that the
// run allocated.
class Scripts::Run {
public:
    // Members are built in declaration order: `allocator_` is taken from the current instances
    // before `game_` uses it, and `ext_` receives `&game_` after `game_` exists. Absent source or
    // target objects become null handles.
    Run(Scripts& scripts, ScriptIId sid, GameContext& ctx)
        : scripts_(scripts),
          sid_(sid),
          script_(scripts.instance(sid)),
          allocator_(scripts.sid_allocator()),
          game_{allocator_,         ctx.ui,  ctx.world, ctx.sequencer, ctx.dialog, ctx.message_panel,
                scripts.script_db_, scripts.proto_db_, ctx.rpg, ctx.map_id, ctx.skill},
          ext_{script_.local_vars,
               scripts.map_vars_,
               scripts.global_vars_,
               &scripts.external_vars_,
               script_.object,
               ctx.source_obj.value_or(util::Handle{}),
               ctx.target_obj.value_or(util::Handle{}),
               &game_} {}

    // The program's start-up code, on the instance's first run only; it may not suspend.
    void init() {
        // Later runs skip the start-up code, so it runs once per instance.
        if (script_.inited) return;
        TLOG_DEBUG(kLogTarget, "{} running program initialization code", prefix());
        // `inited` is set only after the start-up code returns; a machine error is fatal in
        // `checked`, and any suspension fails the assertion.
        checked(scripts_.vm_.run(script_.handle, ext_), "program initialization code").assert_no_suspend();
        script_.inited = true;
    }
    InvocationResult proc(std::uint32_t index) {
        // The name is computed once and serves both the log line and the failure label.
        const std::string name = proc_name_debug(program(), index);
        TLOG_DEBUG(kLogTarget, "{} executing proc {} ({})", prefix(), index, name);
        return checked(scripts_.vm_.execute_proc(script_.handle, index, ext_), fmt::format("proc {} ({})", index, name));
    }
    InvocationResult resume() { return checked(scripts_.vm_.resume(script_.handle, ext_), "resumed run"); }
    // Pending instances are created only after the run, so `scripts_` does not change while the
    // run holds `script_`.
    void finish() { scripts_.instantiate_pending(allocator_); }

private:
    const vm::Program& program() const { return *scripts_.vm_.state(script_.handle).program; }
    // "[ScriptIId(Critter, 3)#7:guard]".
    std::string prefix() const {
        // The sid, the numeric program id and the program's name, as in the example above.
        return fmt::format("[{}#{}:{}]", sid_, script_.program_id.value, program().name());
    }
    InvocationResult checked(vm::Result<InvocationResult> result, std::string_view what) const {
        // A machine error stops the game, so every caller receives a result.
        if (!result) util::fatalf("{} {} failed: {}", prefix(), what, result.error());
        return *result;
    }

    Scripts& scripts_;
    ScriptIId sid_;
    Script& script_;  // instances are never dropped while one runs
    SidAllocator allocator_;
    vm::GameExt game_;
    vm::ContextExt ext_;
};

// The start-up code runs before the procedure. A suspending instance is pushed before `finish`,
// and `finish` runs on suspension too, so its pending instances exist while it waits.
InvocationResult Scripts::execute_proc(ScriptIId sid, std::uint32_t index, GameContext& ctx) {
    Run run(*this, sid, ctx);
    run.init();
    const InvocationResult result = run.proc(index);
    if (result.suspend) suspended_.push_back(sid);
    run.finish();
    return result;
}

std::optional<InvocationResult> Scripts::execute_predefined_proc(ScriptIId sid, PredefinedProc proc,
                                                                 GameContext& ctx) {
    // The program's own table maps the predefined procedure to an index; a program without that
    // procedure runs nothing.
    const std::optional<std::uint32_t> index = vm_.state(instance(sid).handle).program->predefined_proc_id(proc);
    if (!index) return std::nullopt;
    return execute_proc(sid, *index, ctx);
}

InvocationResult Scripts::resume(GameContext& ctx) {
    // The instance is popped before it continues; if it suspends again, the result says so but
    // nothing is pushed here.
    Run run(*this, pop_suspended(), ctx);
    const InvocationResult result = run.resume();
    run.finish();
    return result;
}

std::vector<ScriptIId> Scripts::sorted_ids() const {
    // `scripts_` is unordered, so its keys are copied and sorted to visit instances in a fixed id
    // order; instances created during the loop are not in the snapshot.
    const auto keys = std::views::keys(scripts_);
    std::vector<ScriptIId> ids(keys.begin(), keys.end());
    std::ranges::sort(ids);
    return ids;
}

namespace {
void no_suspend_in(PredefinedProc proc, const std::optional<InvocationResult>& result) {
    // A missing procedure (nullopt) passes; only a run that suspended is fatal.
    if (result && result->suspend) util::fatalf("can't suspend in {}", proc);
}
}  // namespace

void Scripts::execute_predefined_proc_all(PredefinedProc proc, GameContext& ctx) {
    for (const ScriptIId sid : sorted_ids()) {
        // System instances, the map script among them, are skipped.
        if (sid.kind() == ScriptKind::System) continue;
        no_suspend_in(proc, execute_predefined_proc(sid, proc, ctx));
    }
}

void Scripts::execute_map_procs(PredefinedProc proc, GameContext& ctx) {
    if (proc != PredefinedProc::MapEnter && proc != PredefinedProc::MapExit && proc != PredefinedProc::MapUpdate) {
        util::fatal(
            "assertion failed: proc == PredefinedProc::MapEnter || proc == PredefinedProc::MapExit ||\n"
            "    proc == PredefinedProc::MapUpdate");
    }
    // The map script runs first, except for MapEnter, whose map-script run is left to the caller.
    if (proc != PredefinedProc::MapEnter && map_sid_) no_suspend_in(proc, execute_predefined_proc(*map_sid_, proc, ctx));
    // Collected after the map script's run: instances it created are visited too.
    for (const ScriptIId sid : sorted_ids()) {
        // With no map script, the comparison is false for every sid, so every instance runs.
        if (sid == map_sid_) continue;
        no_suspend_in(proc, execute_predefined_proc(sid, proc, ctx));
    }
}

}  // namespace tessarin::game::script
