#pragma once

// What every instruction receives: the running program state and the host part of the run.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "util/enum_table.hpp"
#include "util/fatal.hpp"
#include "util/slot_map.hpp"
#include "vm/bytes.hpp"
#include "vm/error.hpp"
#include "vm/value.hpp"

namespace tessarin::vm {

class ProgramState;

// The game side of a run (world, rules, screens, databases, the run's id allocator, current map
// and skill), defined by the script manager. Runs of the machine alone leave it out.
struct GameExt;

// Named values shared by every program; a name without a value was exported but never stored.
using ExternalVars = std::unordered_map<std::string, std::optional<Value>, BytesHash, std::equal_to<>>;

// Which script variables a variable instruction reads or writes.
enum class VarScope : std::uint8_t { Local, Map, Global };

}  // namespace tessarin::vm

namespace tessarin::util {
template <>
struct EnumTraits<vm::VarScope> {
    static constexpr std::string_view type_name = "VarScope";
    static constexpr std::array entries = {EnumEntry{vm::VarScope::Local, "Local"}, EnumEntry{vm::VarScope::Map, "Map"},
                                           EnumEntry{vm::VarScope::Global, "Global"}};
};
}  // namespace tessarin::util

namespace tessarin::vm {

// The host part of a run, built by the script manager for each run and lent for its length.
// The variables keep their lengths; instructions change them in place.
struct ContextExt {
    std::span<std::int32_t> local_vars;   // of the running script
    std::span<std::int32_t> map_vars;     // of the current map
    std::span<std::int32_t> global_vars;  // of the game
    ExternalVars* external_vars = nullptr;
    util::Handle self_obj;  // the running script's object; null when none
    util::Handle source_obj;
    util::Handle target_obj;
    GameExt* game = nullptr;

    std::span<std::int32_t> vars(VarScope scope) const {
        switch (scope) {
            case VarScope::Local: return local_vars;
            case VarScope::Map: return map_vars;
            case VarScope::Global: return global_vars;
        }
        return {};
    }
    // The external variables; a run that uses them must have been given them.
    ExternalVars& externals() const {
        TASSERT(external_vars != nullptr);
        return *external_vars;
    }
};

struct Context {
    ProgramState& prg;
    ContextExt& ext;
    std::span<const std::uint8_t> code;  // of the running program, for the length of the run
    // Where an instruction that stops the run leaves its error (instruction::InstructionResult).
    std::optional<Error> error;
};

}  // namespace tessarin::vm
