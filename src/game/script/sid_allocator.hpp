#pragma once

// Hands out the ids of the script instances that a run creates. One allocator serves one run:
// it continues each kind above the highest number in use and records what it handed out, and
// the script manager creates those instances when the run returns.

#include <algorithm>
#include <optional>
#include <ranges>
#include <vector>

#include "asset/script/id.hpp"
#include "util/enum_table.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::script {

using asset::ScriptKind;
using asset::script::ProgramId;
using asset::script::ScriptIId;

// An instance to create after the run, with the object that names it once one is given.
struct PendingScript {
    ScriptIId sid;
    ProgramId program;
    util::Handle object;  // null: no object given

    bool operator==(const PendingScript&) const = default;
};

class SidAllocator {
public:
    // Every kind continues one above its highest number among `in_use` (1 when it has none).
    // A kind whose number 0xFFFFFF is in use has none left; building never fails.
    template <std::ranges::input_range R>
    explicit SidAllocator(R&& in_use) : next_(1) {
        for (const ScriptIId sid : in_use) next_[sid.kind()] = std::max(next_[sid.kind()], sid.id() + 1);
    }

    // The id the next allocation of the kind returns, recording nothing; none when the kind's
    // numbers are used up (numbers never carry into the kind byte).
    std::optional<ScriptIId> peek(ScriptKind kind) const;
    // Takes the next id of the kind and records it with its program as pending; none, and
    // nothing recorded, when the kind's numbers are used up.
    std::optional<ScriptIId> next(ScriptKind kind, ProgramId program);
    // The pending instance `sid` is to be bound to `object`; a sid that is not pending is fatal.
    void set_object(ScriptIId sid, util::Handle object);

    // In the order of allocation.
    const std::vector<PendingScript>& pending() const { return pending_; }

private:
    util::EnumMap<ScriptKind, std::uint32_t> next_;  // above kMaxScriptNumber: used up
    std::vector<PendingScript> pending_;
};

}  // namespace tessarin::game::script
