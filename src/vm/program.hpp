#pragma once

// Script programs: the loaded form of an INT file, shared by every instance of the program.
//
// File layout (big-endian): 42 bytes of start-up code; the procedure count N at 42; N entries
// of 24 bytes (name key, flags, delay in ms, condition position, body position, argument count);
// the name table; the string table; more code. The whole file is the code space, so every code
// position is a file offset. A table is its byte length S (FF FF FF FF: empty, 4 bytes in all),
// S bytes of entries (a 16-bit length L, then L bytes holding a NUL-terminated text) and an
// end marker FFFF plus two unused bytes; it occupies S + 8 bytes wherever its entries end.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/enum_table.hpp"
#include "util/flag_set.hpp"
#include "vm/bytes.hpp"
#include "vm/error.hpp"
#include "vm/string_index.hpp"
#include "vm/value.hpp"

namespace tessarin::vm {

namespace instruction {
class InstructionTable;
}
struct Slot;

enum class ProcedureFlag : std::uint32_t {
    Timed = 0x01,
    Conditional = 0x02,
    Import = 0x04,
    Export = 0x08,
    Critical = 0x10,
};

// The procedures that the engine runs by their fixed names.
enum class PredefinedProc : std::uint8_t {
    Combat,
    CombatIsOver,
    CombatIsStarting,
    Create,
    Critter,
    Damage,
    Description,
    Destroy,
    Drop,
    IsDropping,
    LookAt,
    MapEnter,
    MapExit,
    MapUpdate,
    Pickup,
    Push,
    Spatial,
    Start,
    Talk,
    TimedEvent,
    Use,
    UseObjOn,
    UseSkillOn,
};

}  // namespace tessarin::vm

namespace tessarin::util {
template <>
struct EnumTraits<vm::ProcedureFlag> {
    using F = vm::ProcedureFlag;
    static constexpr std::string_view type_name = "ProcedureFlag";
    static constexpr std::array entries = {EnumEntry{F::Timed, "Timed"}, EnumEntry{F::Conditional, "Conditional"},
                                           EnumEntry{F::Import, "Import"}, EnumEntry{F::Export, "Export"},
                                           EnumEntry{F::Critical, "Critical"}};
};
template <>
struct EnumTraits<vm::PredefinedProc> {
    using P = vm::PredefinedProc;
    static constexpr std::string_view type_name = "PredefinedProc";
    static constexpr std::array entries = {
        EnumEntry{P::Combat, "Combat"},         EnumEntry{P::CombatIsOver, "CombatIsOver"},
        EnumEntry{P::CombatIsStarting, "CombatIsStarting"},
        EnumEntry{P::Create, "Create"},         EnumEntry{P::Critter, "Critter"},
        EnumEntry{P::Damage, "Damage"},         EnumEntry{P::Description, "Description"},
        EnumEntry{P::Destroy, "Destroy"},       EnumEntry{P::Drop, "Drop"},
        EnumEntry{P::IsDropping, "IsDropping"}, EnumEntry{P::LookAt, "LookAt"},
        EnumEntry{P::MapEnter, "MapEnter"},     EnumEntry{P::MapExit, "MapExit"},
        EnumEntry{P::MapUpdate, "MapUpdate"},   EnumEntry{P::Pickup, "Pickup"},
        EnumEntry{P::Push, "Push"},             EnumEntry{P::Spatial, "Spatial"},
        EnumEntry{P::Start, "Start"},           EnumEntry{P::Talk, "Talk"},
        EnumEntry{P::TimedEvent, "TimedEvent"}, EnumEntry{P::Use, "Use"},
        EnumEntry{P::UseObjOn, "UseObjOn"},     EnumEntry{P::UseSkillOn, "UseSkillOn"},
    };
};
}  // namespace tessarin::util

namespace tessarin::vm {

using ProcedureFlags = util::FlagSet<ProcedureFlag>;

// The name a program gives the procedure: "start", or the variant's name in snake case plus
// "_p_proc" ("map_enter_p_proc").
std::string_view predefined_proc_name(PredefinedProc proc);

struct Procedure {
    SharedBytes name;
    ProcedureFlags flags;
    std::chrono::milliseconds delay{0};
    std::size_t condition_pos = 0;
    std::size_t body_pos = 0;
    std::size_t arg_count = 0;

    // "Procedure { name: \"start\", flags: ProcedureFlag(0b0), delay: 1.5s, condition_pos: 0, ... }"
    std::string debug() const;
};

// A table read from the bytes at its start: its texts by key and the bytes it occupies.
struct TableRead {
    StringTable table;
    std::uint64_t size = 0;
};

// Immutable once loaded.
class Program {
public:
    // Parses a whole INT file. Failures: BadMetadata with the reason, or UnexpectedEof.
    static Result<std::shared_ptr<const Program>> load(std::string name, std::vector<std::uint8_t> bytes,
                                                       std::shared_ptr<const instruction::InstructionTable> instructions);
    // Reads a name or string table from `bytes` (its start to the end of the file).
    static Result<TableRead> read_string_table(std::span<const std::uint8_t> bytes);

    const std::string& name() const { return name_; }
    const std::vector<Procedure>& procedures() const { return procedures_; }
    // The procedure at an index below procedures().size().
    const Procedure& procedure(std::uint32_t index) const { return procedures_[index]; }
    std::optional<std::uint32_t> proc_index(std::string_view name) const;
    std::optional<std::uint32_t> predefined_proc_id(PredefinedProc proc) const {
        return proc_index(predefined_proc_name(proc));
    }
    std::span<const std::uint8_t> code() const { return code_; }
    const StringTable& names() const { return names_; }
    const StringTable& strings() const { return strings_; }
    // The text of `strings` under a key, found faster; null when there is none.
    const SharedBytes* string_at(std::size_t key) const { return string_index_.find(key); }
    const std::shared_ptr<const instruction::InstructionTable>& instructions() const { return instructions_; }
    // The decoded code that the run loop executes (vm/decoded.hpp): a slot for each code position
    // and one for the end, made undecoded on the first call. A cache of what the code and the
    // table say, filled as the run loop reaches positions and shared by every instance.
    Slot* decoded() const;

    ~Program();

private:
    Program() = default;

    std::string name_;
    std::vector<Procedure> procedures_;
    std::unordered_map<std::string, std::uint32_t, BytesHash, std::equal_to<>> proc_by_name_;
    std::shared_ptr<const instruction::InstructionTable> instructions_;
    std::vector<std::uint8_t> code_;
    StringTable names_;
    StringTable strings_;
    StringIndex string_index_;  // of strings_
    mutable std::unique_ptr<Slot[]> decoded_;
};

}  // namespace tessarin::vm
