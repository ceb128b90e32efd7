/*
 * Keeps the script instances of the current map and the programs they run. `instantiate` loads a
 * program on first use, checks the local-value count and the id, and only then caches the program,
 * creates its execution state in the machine and stores the instance. Runs take ids from
 * `sid_allocator`, which continues above the instances present, and `instantiate_pending` turns
 * that allocator's record into instances once the run returns. `reset` drops instances and their
 * machine states but keeps `programs_`, so a later map reuses parsed programs.
 */
#include "game/script/scripts.hpp"

#include <utility>

#include <fmt/format.h>

#include "log/log.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::script {

namespace {
// Shared by `bind_object` and `instance`, so a missing id reads the same from both.
std::string no_instance(ScriptIId sid) { return fmt::format("no script instance for {}", sid); }
}  // namespace

Scripts::Scripts(asset::script::ScriptDb script_db, asset::proto::SharedProtoDb proto_db, vm::Vm vm)
    : script_db_(std::move(script_db)), vm_(std::move(vm)), proto_db_(std::move(proto_db)) {}

io::Result<std::shared_ptr<const vm::Program>> Scripts::load_program(ProgramId program) const {
    // A script-list or file error is returned unchanged through `TRY`.
    asset::script::ScriptProgram file = TRY(script_db_.load(program));
    auto loaded = vm::Program::load(file.info.name, std::move(file.bytes), vm_.instructions());
    if (!loaded) {
        return std::unexpected(io::Error::invalid_data(
            fmt::format("error loading program {} ({}): {}", file.info.name, program.value, loaded.error().debug())));
    }
    return *std::move(loaded);
}

io::Result<void> Scripts::instantiate(ScriptIId sid, ProgramId program_id,
                                      std::optional<std::span<const std::int32_t>> local_vars) {
    // Nothing is kept before every check has passed, so a failed call leaves no trace.
    const auto cached = programs_.find(program_id);
    // `fresh` decides both whether the program is read now and whether it is cached once the
    // checks pass.
    const bool fresh = cached == programs_.end();
    std::shared_ptr<const vm::Program> program = fresh ? nullptr : cached->second;
    // The freshly loaded program lives only in this local until the checks pass; on a failed check
    // it is dropped and read again on the next call.
    if (fresh) program = TRY(load_program(program_id));

    const asset::script::ScriptInfo* info = script_db_.info(program_id);
    TASSERT(info != nullptr);  // the program was found through it
    const std::uint32_t count = info->local_vars;
    // The count is checked only when values are given; otherwise the instance gets `count` zeros.
    if (local_vars && local_vars->size() != count) {
        return std::unexpected(io::Error::invalid_data(fmt::format("{} has {} local values, program #{} has local_var_count={}",
                                                                   sid, local_vars->size(), program_id.value, count)));
    }
    // An existing id is refused rather than overwritten, so the old instance and its machine state
    // stay intact.
    if (const auto existing = scripts_.find(sid); existing != scripts_.end()) {
        return std::unexpected(io::Error::invalid_data(fmt::format("{} program #{} duplicates existing program #{}", sid,
                                                                   program_id.value, existing->second.program_id.value)));
    }

    if (fresh) {
        programs_.emplace(program_id, program);
        TLOG_DEBUG(kLogTarget, "loaded `{}` #{} local_var_count={} as {}", info->name, program_id.value, count, sid);
    }
    std::vector<std::int32_t> vars = local_vars ? std::vector<std::int32_t>(local_vars->begin(), local_vars->end())
                                                : std::vector<std::int32_t>(count, 0);
    // The instance starts with a null object and `inited` false, so its first run executes the
    // start-up code.
    scripts_.emplace(sid, Script{vm_.insert(std::move(program)), std::move(vars), {}, program_id, false});
    return {};
}

io::Result<ScriptIId> Scripts::instantiate_map_script(ProgramId program) {
    if (map_sid_) util::fatal("assertion failed: self.map_sid.is_none()");
    // `peek` records nothing, so the id is only taken once `instantiate` has stored it; with no
    // System instances present it is System number 1.
    const std::optional<ScriptIId> sid = sid_allocator().peek(ScriptKind::System);
    if (!sid) return std::unexpected(io::Error::invalid_data("no System script id left for the map script"));
    TRY(instantiate(*sid, program));
    // Set only after `instantiate` succeeded, so a failure leaves the manager without a map
    // script.
    map_sid_ = sid;
    return *sid;
}

io::Result<void> Scripts::bind_object(ScriptIId sid, util::Handle object) {
    const auto it = scripts_.find(sid);
    if (it == scripts_.end()) return std::unexpected(io::Error::invalid_data(no_instance(sid)));
    it->second.object = object;
    return {};
}

SidAllocator Scripts::sid_allocator() const { return SidAllocator(std::views::keys(scripts_)); }

void Scripts::instantiate_pending(const SidAllocator& allocator) {
    for (const PendingScript& p : allocator.pending()) {
        // A run cannot report an error to its caller, so a failed creation stops the game with the
        // error's message.
        if (auto done = instantiate(p.sid, p.program); !done) util::fatal(done.error().message);
        // `at` finds the instance just created; a pending entry without an object stores the null
        // handle it already had.
        scripts_.at(p.sid).object = p.object;
    }
}

void Scripts::reset() {
    for (const auto& [sid, s] : scripts_) {
        // Each execution state is removed from the machine before the instances are cleared, so
        // none is left behind.
        const bool removed = vm_.remove(s.handle);
        TASSERT(removed);  // every instance has a state
    }
    scripts_.clear();
    map_sid_.reset();
    map_vars_.clear();
    external_vars_.clear();
    suspended_.clear();
}

bool Scripts::has_predefined_proc(ScriptIId sid, vm::PredefinedProc proc) const {
    // Answers from the cached program; `instance` is fatal when `sid` has no instance.
    return programs_.at(instance(sid).program_id)->predefined_proc_id(proc).has_value();
}

ScriptIId Scripts::pop_suspended() {
    // Fatal rather than returning an invalid id, which `Run` would then look up.
    if (suspended_.empty()) util::fatal("no suspended script to resume");
    const ScriptIId sid = suspended_.back();
    suspended_.pop_back();
    return sid;
}

const Script* Scripts::script(ScriptIId sid) const {
    const auto it = scripts_.find(sid);
    return it == scripts_.end() ? nullptr : &it->second;
}

const Script& Scripts::instance(ScriptIId sid) const {
    const Script* s = script(sid);
    if (s == nullptr) util::fatal(no_instance(sid));
    return *s;
}

// The `const_cast` is sound because `*this` is non-const here; the lookup is written only once.
Script& Scripts::instance(ScriptIId sid) { return const_cast<Script&>(std::as_const(*this).instance(sid)); }

}  // namespace tessarin::game::script
