/*
 * Checks the script list parser and the script database built on it. A list text goes through an
 * in-memory reader into read_script_list, which yields one name and local variable count per
 * program line. ScriptDb::open reads that list from a resource directory and addresses its entries
 * by a one-based ProgramId. load then reads scripts/<name>.int for an entry, and messages reads
 * text/<language>/dialog/<name>.msg, keeping successes but not failures. The fixture writes the
 * list, one program file and one message file before each test.
 */
#include "asset/script/db.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/memory_reader.hpp"
#include "support/resource_dir.hpp"
#include "support/text_formats.hpp"

namespace tessarin::asset::script {
namespace {

// Wraps the text in an in-memory reader, so each case can hand a plain string to the list parser.
io::Result<std::vector<ScriptInfo>> list(std::string_view text) {
    fs::Reader r = test::memory_reader(text);
    return read_script_list(r);
}

TEST(ScriptList, NamesAndLocalVarCounts) {
    // Comment lines give no entry, and names are lowercased and lose their extension while keeping
    // leading spaces. A count is read only after a hash, with the key matched in any case and a
    // leading plus accepted; a line without one gets 0, so the semicolon line gives 0.
    const std::string text = test::ScriptListWriter()
                                 .line("# a comment line names no program")
                                 .add("Ruins", 3)
                                 .line("  spaced.INT")
                                 .line("plain.int # no count here")
                                 .line("x.int ; Local_Vars=7 without a hash")
                                 .line("y.int # LOCAL_VARS=3  text")
                                 .line("z.int # local_vars=+65535")
                                 .build();
    auto got = list(text);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(*got, (std::vector<ScriptInfo>{{"ruins", 3}, {"  spaced", 0}, {"plain", 0}, {"x", 0}, {"y", 3}, {"z", 65535}}));

    // Each bad count is invalid data. A parse failure prefixes the integer parser's own wording,
    // while a value that parses but exceeds 65535 quotes the whole line instead. For example,
    // 4294967296 already overflows the parse, but 65536 parses and then fails the range check; a
    // word such as none is reported as an empty number.
    const std::pair<std::string_view, std::string> errors[] = {
        {"a.int # local_vars=", "error parsing local_vars in scripts lst file: cannot parse integer from empty string"},
        {"a.int # local_vars=none", "error parsing local_vars in scripts lst file: cannot parse integer from empty string"},
        {"a.int # local_vars= 3", "error parsing local_vars in scripts lst file: invalid digit found in string"},
        {"a.int # local_vars=3 v2", "error parsing local_vars in scripts lst file: invalid digit found in string"},
        {"a.int # local_vars=4294967296", "error parsing local_vars in scripts lst file: number too large to fit in target type"},
        {"a.int # local_vars=65536", "local_vars above 65535 in scripts lst file: a.int # local_vars=65536"},
    };
    // Each line is a complete list on its own and must fail with exactly the listed error.
    for (const auto& [line, want] : errors) EXPECT_EQ(list(line).error(), io::Error::invalid_data(want)) << line;
}

class ScriptDbTest : public ::testing::Test {
protected:
    // The list holds three programs after a header comment, so only ids 1 to 3 exist. Only first
    // has a program file and a message file, second has neither, and the third name climbs out of
    // the scripts directory.
    ScriptDbTest() {
        dir_.data_file("scripts/scripts.lst",
                       test::ScriptListWriter().line("# header").add("first", 2).add("second").add("../../escape").build());
        dir_.data_file("scripts/first.int", "program bytes");
        dir_.data_file("text/english/dialog/first.msg", test::MsgWriter().add(100, "Hello.").build());
    }
    test::ResourceDir dir_;
};

TEST_F(ScriptDbTest, LoadsProgramsByTheirNumber) {
    auto db = ScriptDb::open(dir_.file_system(), "english");
    ASSERT_TRUE(db) << db.error().message;
    // Id 1 is the first listed entry: ids are one-based positions among the program lines, and the
    // header comment is not counted.
    auto first = db->load(ProgramId{1});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->info, (ScriptInfo{"first", 2}));
    EXPECT_EQ(std::string(first->bytes.begin(), first->bytes.end()), "program bytes");
    // A listed program whose file is absent fails with not_found, naming the path built as
    // scripts/<name>.int.
    EXPECT_EQ(db->load(ProgramId{2}).error(), io::Error::not_found("file not found: scripts/second.int"));
    // Names from the list stay inside the resource directory.
    EXPECT_EQ(db->load(ProgramId{3}).error(),
              io::Error::invalid_input("path outside the resource directory: scripts/../../escape.int"));
    // 0 and 4 fall just outside the valid range 1 to 3, and load and messages both reject them
    // with the same invalid_input error.
    for (std::uint32_t id : {0u, 4u}) {
        const io::Error want = io::Error::invalid_input(fmt::format("program id {} doesn't exist", id));
        EXPECT_EQ(db->load(ProgramId{id}).error(), want);
        EXPECT_EQ(db->messages(ProgramId{id}).error(), want);
    }
    EXPECT_EQ(fmt::format("{}", ProgramId{12}), "ProgramId(12)");
}

TEST_F(ScriptDbTest, DialogueMessagesAreReadOnceAndFailuresAreNotKept) {
    auto db = ScriptDb::open(dir_.file_system(), "english");
    ASSERT_TRUE(db);
    auto first = db->messages(ProgramId{1});
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)->text(100), "Hello.");
    std::filesystem::remove(dir_.path() / "data/text/english/dialog/first.msg");
    EXPECT_EQ(*db->messages(ProgramId{1}), *first);  // from the cache

    // A failed read is not remembered: once the file exists, the same id succeeds on the next
    // call.
    EXPECT_EQ(db->messages(ProgramId{2}).error(), io::Error::not_found("file not found: text/english/dialog/second.msg"));
    dir_.data_file("text/english/dialog/second.msg", test::MsgWriter().add(1, "Later.").build());
    auto second = db->messages(ProgramId{2});
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)->text(1), "Later.");
}

// Opening fails at once when scripts.lst is missing, before any program is looked up.
TEST(ScriptDb, MissingListIsTheError) {
    test::ResourceDir dir;
    EXPECT_EQ(ScriptDb::open(dir.file_system(), "english").error(),
              io::Error::not_found("file not found: scripts/scripts.lst"));
}

}  // namespace
}  // namespace tessarin::asset::script
