/*
 * Hands out instance ids per kind from `next_` and records each one as pending. `peek` only reads
 * the counter, `next` advances it and appends the entry, and `set_object` later attaches an object
 * to an entry already recorded.
 */
#include "game/script/sid_allocator.hpp"

#include "util/fatal.hpp"

namespace tessarin::game::script {

std::optional<ScriptIId> SidAllocator::peek(ScriptKind kind) const {
    const std::uint32_t number = next_[kind];
    if (number > asset::script::kMaxScriptNumber) return std::nullopt;
    return ScriptIId(kind, number);
}

std::optional<ScriptIId> SidAllocator::next(ScriptKind kind, ProgramId program) {
    const std::optional<ScriptIId> sid = peek(kind);
    if (!sid) return std::nullopt;
    ++next_[kind];
    pending_.push_back({*sid, program, {}});
    return sid;
}

void SidAllocator::set_object(ScriptIId sid, util::Handle object) {
    const auto it = std::ranges::find(pending_, sid, &PendingScript::sid);
    if (it == pending_.end()) util::fatalf("{} is not pending", sid);
    it->object = object;
}

}  // namespace tessarin::game::script
