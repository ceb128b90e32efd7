#pragma once

// The script manager: the script list, the machine with one execution state per instance, the
// programs (loaded once for the whole run), the script instances of the current map with their
// objects, and the variables that scripts share.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "asset/proto/db.hpp"
#include "asset/script/db.hpp"
#include "asset/script/id.hpp"
#include "game/script/sid_allocator.hpp"
#include "io/error.hpp"
#include "util/slot_map.hpp"
#include "vm/context.hpp"
#include "vm/program.hpp"
#include "vm/vm.hpp"

namespace tessarin::game::script {

inline constexpr const char* kLogTarget = "tessarin::game::script";

struct GameContext;

// One script instance.
struct Script {
    vm::ProgramHandle handle;  // its execution state in the machine
    std::vector<std::int32_t> local_vars;  // as many as the program's count in the script list
    util::Handle object;  // the instance's own object, the self object of its runs; null until bound
    ProgramId program_id;
    bool inited = false;  // the program's start-up code has run for this instance
};

class Scripts {
public:
    // No instances, programs, variables or suspended scripts.
    Scripts(asset::script::ScriptDb script_db, asset::proto::SharedProtoDb proto_db, vm::Vm vm);

    // Creates the instance `sid` of `program`, reading and parsing the program on first use and
    // keeping it. `local_vars`, when given, must be exactly as many as the program's count;
    // without them the instance starts with that many zeros. Errors: those of reading the
    // program ("program id N doesn't exist", file errors), "error loading program {name} ({id}):
    // {error}", a count mismatch, and "{sid} program #{new} duplicates existing program #{old}".
    // A failed call changes nothing.
    io::Result<void> instantiate(ScriptIId sid, ProgramId program,
                                 std::optional<std::span<const std::int32_t>> local_vars = std::nullopt);
    // Creates the map script under the next free System id and records it as the map script;
    // its object is bound by the caller. Having a map script already is fatal. Errors: those of
    // `instantiate`, and no System number left.
    io::Result<ScriptIId> instantiate_map_script(ProgramId program);
    // The instance `sid` takes `object` as its own. Invalid data when `sid` has no instance.
    io::Result<void> bind_object(ScriptIId sid, util::Handle object);

    // An allocator for one run, continuing above every current instance.
    SidAllocator sid_allocator() const;
    // Creates the instances a run allocated, in allocation order, each bound to its object when
    // one was given. A failure is fatal.
    void instantiate_pending(const SidAllocator& allocator);

    // Forgets the current map: instances with their execution states, the map script, the map
    // and external variables, the suspended scripts. Programs and global variables stay.
    void reset();

    // Whether the program of instance `sid` has the procedure; `sid` must have an instance.
    bool has_predefined_proc(ScriptIId sid, vm::PredefinedProc proc) const;

    // ---- Running procedures ----
    //
    // Every run gets the run's instruction context built from `ctx` and a fresh id allocator, and
    // creates the instances the run allocated before it returns. An instance's first run starts
    // with its program's start-up code. `sid` must name an instance; a machine error, and a
    // suspension where none is allowed, are fatal.

    // Runs procedure `index` of the instance; a run that suspends leaves the instance on the
    // suspended stack.
    vm::InvocationResult execute_proc(ScriptIId sid, std::uint32_t index, GameContext& ctx);
    // The procedure of that name; none, running nothing, when the program has none.
    std::optional<vm::InvocationResult> execute_predefined_proc(ScriptIId sid, vm::PredefinedProc proc,
                                                                GameContext& ctx);
    // Continues the last suspended instance (fatal when none is); a new suspension is returned,
    // not stacked.
    vm::InvocationResult resume(GameContext& ctx);
    // The procedure on every instance not of kind System, in id order.
    void execute_predefined_proc_all(vm::PredefinedProc proc, GameContext& ctx);
    // MapEnter, MapExit or MapUpdate (others are fatal): the map script's first, except for
    // MapEnter, whose map-script run is the caller's; then every other instance's, in id order.
    void execute_map_procs(vm::PredefinedProc proc, GameContext& ctx);

    // The suspended scripts, the last on top; the game is frozen while any waits.
    bool can_resume() const { return !suspended_.empty(); }
    void push_suspended(ScriptIId sid) { suspended_.push_back(sid); }
    // The last suspended script; fatal when none is.
    ScriptIId pop_suspended();

    const Script* script(ScriptIId sid) const;
    const std::unordered_map<ScriptIId, Script>& scripts() const { return scripts_; }
    std::optional<ScriptIId> map_sid() const { return map_sid_; }

    std::span<const std::int32_t> map_vars() const { return map_vars_; }
    void set_map_vars(std::vector<std::int32_t> vars) { map_vars_ = std::move(vars); }
    std::span<const std::int32_t> global_vars() const { return global_vars_; }
    void set_global_vars(std::vector<std::int32_t> vars) { global_vars_ = std::move(vars); }
    vm::ExternalVars& external_vars() { return external_vars_; }

    asset::script::ScriptDb& script_db() { return script_db_; }
    const asset::proto::SharedProtoDb& proto_db() const { return proto_db_; }
    vm::Vm& vm() { return vm_; }

private:
    // Reads and parses the program without keeping it.
    io::Result<std::shared_ptr<const vm::Program>> load_program(ProgramId program) const;
    const Script& instance(ScriptIId sid) const;
    Script& instance(ScriptIId sid);
    // One run on an instance (game/script/run.cpp).
    class Run;
    // The instances, in id order, that a run over several visits.
    std::vector<ScriptIId> sorted_ids() const;

    asset::script::ScriptDb script_db_;
    vm::Vm vm_;
    std::vector<ScriptIId> suspended_;
    std::optional<ScriptIId> map_sid_;
    asset::proto::SharedProtoDb proto_db_;
    std::unordered_map<ProgramId, std::shared_ptr<const vm::Program>> programs_;
    std::unordered_map<ScriptIId, Script> scripts_;
    std::vector<std::int32_t> map_vars_;
    std::vector<std::int32_t> global_vars_;
    vm::ExternalVars external_vars_;
};

}  // namespace tessarin::game::script
