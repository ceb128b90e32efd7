/*
 * Checks how Program::load and read_string_table parse a script file built with ScriptAsm or
 * ScriptTable. The loader reads the name table that follows the procedure entries, then the string
 * table after it, and only then the procedure entries, which refer to names by key. The tests
 * cover the errors for short or truncated input, the checks on each entry's name key, flags and
 * duplicates, and string-table sizes, keys and markers. The debug lines giving each table's
 * position are compared, as is the lookup of the fixed predefined procedure names.
 */
#include "vm/program.hpp"

#include <gtest/gtest.h>

#include "support/byte_writer.hpp"
#include "support/log_capture.hpp"
#include "support/script_asm.hpp"

namespace tessarin::vm {
namespace {

using instruction::Opcode;
using test::Label;
using test::ScriptAsm;
using test::ScriptTable;

// Every load in this file is named "test" and passes nullptr as the third argument.
Result<std::shared_ptr<const Program>> load(std::vector<std::uint8_t> bytes) {
    return Program::load("test", std::move(bytes), nullptr);
}

std::vector<std::uint8_t> table_bytes(const ScriptTable& t) { return t.bytes(); }

// Sizes below 28 fail as a missing procedure table and longer ones as an end of file; 46 zero
// bytes read a procedure count of 0 but have no name table after it.
TEST(ProgramLoad, ShortFiles) {
    const struct {
        std::size_t size;
        Error error;
    } cases[] = {
        {0, Error::bad_metadata("missing procedure table")},
        {27, Error::bad_metadata("missing procedure table")},
        {28, Error::unexpected_eof()},
        {45, Error::unexpected_eof()},
        {46, Error::unexpected_eof()},  // count 0, but no name table
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(std::vector<std::uint8_t>(c.size, 0)).error(), c.error) << c.size;
    }
}

// The entries in the comment further down are 24 bytes each, so 0x0AAAAAAB entries times 24 is
// 0x100000008, which wraps to 8 in 32 bits, and 0xFFFFFFFF wraps too. Each count, like the honest
// 2 with no entries behind it, must still give unexpected_eof.
TEST(ProgramLoad, HugeProcedureCountInATinyFileIsAnEndOfFile) {
    for (const std::uint32_t count : {0xFFFFFFFFu, 0x0AAAAAABu, 2u}) {
        ScriptAsm a;
        a.proc_count(count);
        EXPECT_EQ(load(a.build()).error(), Error::unexpected_eof()) << count;
    }
}

// One procedure whose condition and body both point at the ExitProg; flags 0x10 must read as
// Critical and delay_ms 1500 as 1.5 s. code() must hold the whole file, and key 6 is the first
// text's key in both the name and the string table.
TEST(ProgramLoad, TablesFollowTheProcedureTable) {
    ScriptAsm a;
    const Label body = a.label();
    const std::uint32_t key = a.strings().add("hello");
    a.proc("start", body).flags(0x10).delay_ms(1500).condition(body).arg_count(2);
    a.bind(body).op(Opcode::ExitProg);
    const auto file = a.build();

    test::LogCapture capture("tessarin::vm=debug");
    const auto program = load(file);
    ASSERT_TRUE(program) << program.error().debug();
    const Program& p = **program;
    EXPECT_EQ(p.name(), "test");
    EXPECT_EQ(std::vector<std::uint8_t>(p.code().begin(), p.code().end()), file);
    ASSERT_EQ(p.procedures().size(), 1u);
    const Procedure& proc = p.procedure(0);
    EXPECT_EQ(proc.name.view(), "start");
    EXPECT_EQ(proc.flags, ProcedureFlags(ProcedureFlag::Critical));
    EXPECT_EQ(proc.delay, std::chrono::seconds(1) + std::chrono::milliseconds(500));
    EXPECT_EQ(proc.body_pos, a.address(body));
    EXPECT_EQ(proc.condition_pos, a.address(body));
    EXPECT_EQ(proc.arg_count, 2u);
    EXPECT_EQ(p.strings().at(key).view(), "hello");
    EXPECT_EQ(p.names().at(6).view(), "start");
    EXPECT_EQ(p.proc_index("start"), 0u);

    // One entry: the name table at 46 + 24 = 70, "start" occupying 4 + 2 + 6 + 4 bytes.
    const std::string proc_line = fmt::format(
        "procedure 0 start(...): Procedure {{ name: \"start\", flags: ProcedureFlag(0b10000, Critical), delay: 1.5s, "
        "condition_pos: {0}, body_pos: {0}, arg_count: 2 }}",
        a.address(body));
    // The log order is name table, string table, then procedure table: the procedure entries are
    // read last even though they sit first in the file.
    EXPECT_EQ(capture.messages(),
              (std::vector<std::string>{"reading name table at 0x0046", "string 6: \"start\"",
                                        "reading string table at 0x0056", "string 6: \"hello\"",
                                        "reading procedure table at 0x002a", proc_line}));
}

// With no entries the name table starts at 0x2e (46), and an empty table's 4 bytes put the string
// table at 0x32 (50).
TEST(ProgramLoad, CountZeroPutsTheNameTableAt46AndEmptyTablesTakeFourBytes) {
    ScriptAsm a;
    test::LogCapture capture("tessarin::vm=debug");
    const auto program = load(a.build());
    ASSERT_TRUE(program) << program.error().debug();
    EXPECT_TRUE((*program)->procedures().empty());
    EXPECT_TRUE((*program)->names().empty());
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"reading name table at 0x002e",
                                                            "reading string table at 0x0032",
                                                            "reading procedure table at 0x002a"}));
}

// Each case assembles a one-ExitProg body, lets the edit add names and procedure entries, then
// loads the result.
TEST(ProgramLoad, ProcedureEntryErrors) {
    const auto with = [](auto edit) {
        ScriptAsm a;
        const Label body = a.here();
        a.op(Opcode::ExitProg);
        edit(a, body);
        return load(a.build());
    };
    // A key into the middle of a text.
    EXPECT_EQ(with([](ScriptAsm& a, Label b) {
                  a.names().add("start");
                  // Key 6 is where "start" begins; 7 points one byte into it and is not accepted.
                  a.proc_keyed(7, b);
              }).error(),
              Error::bad_metadata("invalid procedure name reference"));
    // An empty name table; only the string table holds a text at key 6.
    EXPECT_EQ(with([](ScriptAsm& a, Label b) {
                  a.strings().add("start");
                  // A procedure name is looked up in the name table only, so the same key in the
                  // string table does not count.
                  a.proc_keyed(6, b);
              }).error(),
              Error::bad_metadata("invalid procedure name reference"));
    // Flags 32 is rejected while 31 loads, so only the low five bits may be set.
    EXPECT_EQ(with([](ScriptAsm& a, Label b) { a.proc("start", b).flags(32); }).error(),
              Error::bad_metadata("invalid procedure flags"));
    EXPECT_TRUE(with([](ScriptAsm& a, Label b) { a.proc("start", b).flags(31); }));
    // Two entries naming one text, and two texts with the same bytes.
    EXPECT_EQ(with([](ScriptAsm& a, Label b) {
                  a.proc("talk_p_proc", b);
                  a.proc("talk_p_proc", b);
              }).error(),
              Error::bad_metadata("duplicate procedure name: talk_p_proc"));
    EXPECT_EQ(with([](ScriptAsm& a, Label b) {
                  a.proc("a", b);
                  // add_padded gives the second "a" a different key, so the duplicate is found by
                  // comparing name bytes, not keys.
                  a.proc_keyed(a.names().add_padded("a", 3), b);
              }).error(),
              Error::bad_metadata("duplicate procedure name: a"));
}

// Every prefix from 46 bytes up to the end of the tables must fail as an end of file, whichever
// table or entry it cuts.
TEST(ProgramLoad, TruncationAnywhereIsAnEndOfFile) {
    ScriptAsm a;
    const Label body = a.label();
    a.proc("start", body);
    a.strings().add("text");
    a.bind(body).op(Opcode::ExitProg);
    const auto file = a.build();
    const std::size_t tables_end = a.body_start();
    for (std::size_t size = 46; size < tables_end; ++size) {
        EXPECT_EQ(load(std::vector<std::uint8_t>(file.begin(), file.begin() + size)).error(), Error::unexpected_eof())
            << size;
    }
    // The code after the tables is not examined by the loader.
    EXPECT_TRUE(load(std::vector<std::uint8_t>(file.begin(), file.begin() + tables_end)));
}

// An empty table takes 4 bytes and an explicitly empty one 8. Keys grow by each text's padded
// length plus 2: "abc" at 6 (4 bytes with its NUL) gives 6 + 4 + 2 = 12, and "de" padded to 6
// gives 12 + 6 + 2 = 20. A single "abc" table is 14 bytes: 6 up to the text, 4 for the text and 4
// more.
TEST(StringTable, ReadsKeysAndSizes) {
    EXPECT_EQ(Program::read_string_table(table_bytes(ScriptTable()))->size, 4u);
    EXPECT_TRUE(Program::read_string_table(table_bytes(ScriptTable()))->table.empty());
    EXPECT_EQ(Program::read_string_table(table_bytes(ScriptTable().explicit_empty()))->size, 8u);

    ScriptTable t;
    EXPECT_EQ(t.add("abc"), 6u);
    auto one = Program::read_string_table(table_bytes(t));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->size, 14u);  // S = 6
    EXPECT_EQ(t.add_padded("de", 6), 12u);
    EXPECT_EQ(t.add(""), 20u);
    auto three = Program::read_string_table(table_bytes(t));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->table.size(), 3u);
    EXPECT_EQ(three->table.at(6).view(), "abc");
    EXPECT_EQ(three->table.at(12).view(), "de");  // the bytes after the NUL are skipped
    EXPECT_EQ(three->table.at(20).view(), "");

    // Bytes after the table are not part of it.
    test::ByteWriter w;
    w.bytes(table_bytes(t)).str("tail");
    // A table's size stays the same when other bytes follow it.
    EXPECT_EQ(Program::read_string_table(w.data())->size, three->size);
}

// Both a text without its NUL and an empty raw entry must be rejected, even after a valid entry.
TEST(StringTable, EntriesNeedANul) {
    for (const std::string_view raw : {std::string_view("abc"), std::string_view("")}) {
        ScriptTable t;
        t.add("ok");
        t.add_raw(raw);
        EXPECT_EQ(Program::read_string_table(table_bytes(t)).error(),
                  Error::bad_metadata("name or string table: string is not null-terminated"))
            << raw;
    }
}

// When the size field disagrees with where the entries end (2 or 10 here), the table still loads
// with size field + 8 and one warning. The input is padded to that length so the reader is not cut
// short.
TEST(StringTable, AMisplacedMarkerOnlyWarnsAndTheSizeFieldDecides) {
    for (const std::uint32_t size : {2u, 10u}) {
        ScriptTable t;
        t.add("abc");
        t.size_field(size);
        auto bytes = table_bytes(t);
        if (bytes.size() < size + 8) bytes.resize(size + 8, 0);  // room up to where the size says it ends
        test::LogCapture capture("tessarin::vm=warn");
        const auto read = Program::read_string_table(bytes);
        ASSERT_TRUE(read) << size;
        EXPECT_EQ(read->size, size + 8);
        EXPECT_EQ(read->table.at(6).view(), "abc");
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, log::Level::Warn);
        EXPECT_EQ(capture.lines()[0].message, "name or string table ended unexpectedly");
    }
}

// Every prefix shorter than the full table, a table without its marker, and an entry whose length
// of 40 runs past the input all end as unexpected_eof.
TEST(StringTable, TruncatedTablesAreAnEndOfFile) {
    ScriptTable marker_only;
    marker_only.add("abc");
    const auto full = table_bytes(marker_only);
    for (std::size_t size = 0; size < full.size(); ++size) {
        EXPECT_EQ(Program::read_string_table(std::span(full).first(size)).error(), Error::unexpected_eof()) << size;
    }
    ScriptTable no_marker;
    no_marker.add("abc");
    no_marker.without_marker();
    EXPECT_EQ(Program::read_string_table(table_bytes(no_marker)).error(), Error::unexpected_eof());
    // A length that runs past the input.
    ScriptTable long_entry;
    long_entry.add_raw(std::string_view("ab\0", 3), 40);
    EXPECT_EQ(Program::read_string_table(table_bytes(long_entry)).error(), Error::unexpected_eof());
}

TEST(PredefinedProc, FixedNames) {
    using P = PredefinedProc;
    const std::pair<P, std::string_view> names[] = {
        {P::Combat, "combat_p_proc"},
        {P::CombatIsOver, "combat_is_over_p_proc"},
        {P::CombatIsStarting, "combat_is_starting_p_proc"},
        {P::Create, "create_p_proc"},
        {P::Critter, "critter_p_proc"},
        {P::Damage, "damage_p_proc"},
        {P::Description, "description_p_proc"},
        {P::Destroy, "destroy_p_proc"},
        {P::Drop, "drop_p_proc"},
        {P::IsDropping, "is_dropping_p_proc"},
        {P::LookAt, "look_at_p_proc"},
        {P::MapEnter, "map_enter_p_proc"},
        {P::MapExit, "map_exit_p_proc"},
        {P::MapUpdate, "map_update_p_proc"},
        {P::Pickup, "pickup_p_proc"},
        {P::Push, "push_p_proc"},
        {P::Spatial, "spatial_p_proc"},
        {P::Start, "start"},
        {P::Talk, "talk_p_proc"},
        {P::TimedEvent, "timed_event_p_proc"},
        {P::Use, "use_p_proc"},
        {P::UseObjOn, "use_obj_on_p_proc"},
        {P::UseSkillOn, "use_skill_on_p_proc"},
    };
    // The list must cover every PredefinedProc member, so an added member without a name entry
    // fails here.
    ASSERT_EQ(std::size(names), util::enum_count<P>);
    for (const auto& [proc, name] : names) EXPECT_EQ(predefined_proc_name(proc), name);
    EXPECT_EQ(fmt::format("{}", P::UseSkillOn), "UseSkillOn");

    ScriptAsm a;
    const Label body = a.here();
    a.op(Opcode::ExitProg);
    a.proc("helper", body);
    a.proc("start", body);
    a.proc("combat", body);
    const auto program = load(a.build());
    ASSERT_TRUE(program);
    // Lookup is by exact name: "start" is entry 1, while "combat" does not match "combat_p_proc",
    // and an absent "talk_p_proc" gives nullopt.
    EXPECT_EQ((*program)->predefined_proc_id(P::Start), 1u);
    EXPECT_EQ((*program)->predefined_proc_id(P::Combat), std::nullopt);
    EXPECT_EQ((*program)->predefined_proc_id(P::Talk), std::nullopt);
}

}  // namespace
}  // namespace tessarin::vm
