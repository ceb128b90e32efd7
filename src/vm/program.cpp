/*
 * Parses an INT file into a shared, read-only Program. It reads the procedure count, then the name
 * and string tables that follow the fixed-size entries, then the entries themselves, whose name
 * keys need the name table. The bytes become the code space unchanged, procedure names get an
 * index that rejects duplicates, and the strings get a StringIndex. Reader errors map onto
 * UnexpectedEof or BadMetadata.
 */
#include "vm/program.hpp"

#include <algorithm>

#include "io/byte_reader.hpp"
#include "log/log.hpp"
#include "util/utf8.hpp"
#include "vm/decoded.hpp"

namespace tessarin::vm {

namespace {

constexpr std::string_view kTarget = "tessarin::vm";

constexpr std::uint64_t kCountPos = 42;
constexpr std::uint64_t kProcTablePos = 46;
constexpr std::uint64_t kProcEntrySize = 24;
constexpr std::uint32_t kEmptyTable = 0xFFFFFFFF;
constexpr std::uint16_t kTableEnd = 0xFFFF;

constexpr std::array<std::string_view, util::enum_count<PredefinedProc>> kPredefinedNames = {
    "combat_p_proc",     "combat_is_over_p_proc", "combat_is_starting_p_proc", "create_p_proc",
    "critter_p_proc",    "damage_p_proc",         "description_p_proc",        "destroy_p_proc",
    "drop_p_proc",       "is_dropping_p_proc",    "look_at_p_proc",            "map_enter_p_proc",
    "map_exit_p_proc",   "map_update_p_proc",     "pickup_p_proc",             "push_p_proc",
    "spatial_p_proc",    "start",                 "talk_p_proc",               "timed_event_p_proc",
    "use_p_proc",        "use_obj_on_p_proc",     "use_skill_on_p_proc",
};

// Reader failures are an unexpected end; anything else is malformed metadata.
Error from_io(const io::Error& e) {
    return e.kind == io::ErrorKind::UnexpectedEof ? Error::unexpected_eof() : Error::bad_metadata(e.message);
}

template <typename T>
Result<T> read(io::Result<T> r) {
    // Unwraps a reader result into the VM's own, so `TRY(read(...))` works over every reader call,
    // including the void ones such as seek and skip.
    if (!r) return fail(from_io(r.error()));
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        return *r;
    }
}

// "1.5s", "500ms", "0ns".
std::string duration_debug(std::chrono::milliseconds delay) {
    const auto ms = static_cast<std::uint64_t>(delay.count());
    if (ms == 0) return "0ns";
    if (ms < 1000) return fmt::format("{}ms", ms);
    std::string fraction = fmt::format("{:03}", ms % 1000);
    // Trims trailing zeros: 1500 gives "500", then "5", so "1.5s"; 2000 gives "000", where
    // find_last_not_of returns npos and npos + 1 wraps to 0, leaving "" and so "2s".
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return fraction.empty() ? fmt::format("{}s", ms / 1000) : fmt::format("{}.{}s", ms / 1000, fraction);
}

}  // namespace

std::string_view predefined_proc_name(PredefinedProc proc) { return kPredefinedNames[util::enum_index(proc)]; }

std::string Procedure::debug() const {
    return fmt::format("Procedure {{ name: {}, flags: {}, delay: {}, condition_pos: {}, body_pos: {}, arg_count: {} }}",
                       quote_bytes(name.view()), flags, duration_debug(delay), condition_pos, body_pos, arg_count);
}

Result<TableRead> Program::read_string_table(std::span<const std::uint8_t> bytes) {
    io::ByteReader r(bytes);
    const std::uint32_t size = TRY(read(r.u32_be()));
    TableRead out;
    if (size == kEmptyTable) {
        out.size = 4;
        return out;
    }
    for (;;) {
        const std::uint64_t pos = r.position();
        const std::uint16_t len = TRY(read(r.u16_be()));
        if (len == kTableEnd) {
            TRY(read(r.skip(2)));
            // A table occupies its 4-byte size, its S bytes of entries and the 4-byte end, so S +
            // 8. A mismatch between where the end was found and S only warns, and the returned
            // size still follows S, which places the next table.
            if (pos != 4 + std::uint64_t{size}) TLOG_WARN(kTarget, "name or string table ended unexpectedly");
            out.size = std::uint64_t{size} + 8;
            return out;
        }
        // The key is the offset, from the table's own start, of the text after its 2-byte length,
        // so the first entry's key is 6; procedure entries refer to names by this offset.
        const std::size_t key = r.position();
        const auto entry = TRY(read(r.bytes(len)));
        const auto nul = std::ranges::find(entry, std::uint8_t{0});
        if (nul == entry.end()) return fail(Error::bad_metadata("name or string table: string is not null-terminated"));
        const std::string_view text(reinterpret_cast<const char*>(entry.data()),
                                    static_cast<std::size_t>(nul - entry.begin()));
        TLOG_DEBUG(kTarget, "string {}: \"{}\"", key, util::lossy_utf8(text));
        out.table.emplace(key, SharedBytes(text));
    }
}

Result<std::shared_ptr<const Program>> Program::load(std::string name, std::vector<std::uint8_t> bytes,
                                                     std::shared_ptr<const instruction::InstructionTable> instructions) {
    const std::uint64_t len = bytes.size();
    if (len < 28) return fail(Error::bad_metadata("missing procedure table"));
    // Reading the count needs bytes 42 to 45, so a file below 46 bytes ends too early.
    if (len < kProcTablePos) return fail(Error::unexpected_eof());

    const std::span<const std::uint8_t> file(bytes);
    io::ByteReader r(file);
    TRY(read(r.seek(kCountPos)));
    const std::uint32_t count = TRY(read(r.u32_be()));

    // In 64 bits: a huge count must fail here, before anything is reserved for it.
    const std::uint64_t names_pos = kProcTablePos + kProcEntrySize * count;
    TLOG_DEBUG(kTarget, "reading name table at 0x{:04x}", names_pos);
    // A table starting exactly at the end of the file gets an empty span, and read_string_table
    // then fails on its first read.
    if (names_pos > len) return fail(Error::unexpected_eof());
    TableRead names = TRY(read_string_table(file.subspan(static_cast<std::size_t>(names_pos))));

    const std::uint64_t strings_pos = names_pos + names.size;
    TLOG_DEBUG(kTarget, "reading string table at 0x{:04x}", strings_pos);
    if (strings_pos > len) return fail(Error::unexpected_eof());
    TableRead strings = TRY(read_string_table(file.subspan(static_cast<std::size_t>(strings_pos))));

    TLOG_DEBUG(kTarget, "reading procedure table at 0x{:04x}", kCountPos);
    std::vector<Procedure> procedures;
    procedures.reserve(count);  // the table lies inside the file, checked above
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each entry lies 24 bytes after the one before, so entry 2 is at 46 + 48 = 94.
        TRY(read(r.seek(kProcTablePos + kProcEntrySize * i)));
        const std::uint32_t name_key = TRY(read(r.u32_be()));
        // The name key must be the exact offset of an entry in the name table; any other value
        // fails the load.
        const auto found = names.table.find(name_key);
        if (found == names.table.end()) return fail(Error::bad_metadata("invalid procedure name reference"));
        const std::uint32_t flag_bits = TRY(read(r.u32_be()));
        const auto flags = ProcedureFlags::from_bits(flag_bits);
        if (!flags) return fail(Error::bad_metadata("invalid procedure flags"));
        Procedure proc;
        proc.name = found->second;
        proc.flags = *flags;
        proc.delay = std::chrono::milliseconds(TRY(read(r.u32_be())));
        proc.condition_pos = TRY(read(r.u32_be()));
        proc.body_pos = TRY(read(r.u32_be()));
        proc.arg_count = TRY(read(r.u32_be()));
        TLOG_DEBUG(kTarget, "procedure {} {}({}): {}", i, util::lossy_utf8(proc.name.view()),
                   proc.arg_count != 0 ? "..." : "", proc.debug());
        procedures.push_back(std::move(proc));
    }

    // Made with new because the constructor is private, which make_shared cannot reach.
    std::shared_ptr<Program> program(new Program());
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string_view proc_name = procedures[i].name.view();
        // Index i is the procedure's position in procedures(), which procedure(index) and
        // proc_index use; a second procedure with the same name fails the whole load.
        if (!program->proc_by_name_.emplace(std::string(proc_name), i).second)
            return fail(Error::bad_metadata("duplicate procedure name: " + util::lossy_utf8(proc_name)));
    }
    program->name_ = std::move(name);
    program->procedures_ = std::move(procedures);
    program->instructions_ = std::move(instructions);
    program->code_ = std::move(bytes);
    program->names_ = std::move(names.table);
    program->strings_ = std::move(strings.table);
    // Built over the member table, not the local one, because the index keeps pointers to the
    // texts it is given.
    program->string_index_ = StringIndex(program->strings_);
    return std::shared_ptr<const Program>(std::move(program));
}

Slot* Program::decoded() const {
    if (!decoded_) decoded_ = std::make_unique<Slot[]>(code_.size() + 1);
    return decoded_.get();
}

// Defined here, where Slot is complete, so that the unique_ptr<Slot[]> can be destroyed.
Program::~Program() = default;

std::optional<std::uint32_t> Program::proc_index(std::string_view name) const {
    // Looks up the string_view directly, with no std::string made, through the map's transparent
    // comparator.
    const auto it = proc_by_name_.find(name);
    if (it == proc_by_name_.end()) return std::nullopt;
    return it->second;
}

}  // namespace tessarin::vm
