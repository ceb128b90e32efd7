/*
 * Tests three line-based text readers. read_lst gives one list of comma-split fields per line.
 * read_gam_vars gives the integer values listed after the map-variables header. read_ini groups
 * trimmed key/value pairs under bracketed section names. Each test feeds text through
 * test::memory_reader and compares the parsed result, or the io::Error kind or message on failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset/gam.hpp"
#include "asset/ini.hpp"
#include "asset/lst.hpp"
#include "support/memory_reader.hpp"
#include "support/text_formats.hpp"

namespace tessarin::asset {
namespace {

using Fields = std::vector<std::string>;

// Each line is cut at its first blank or semicolon, so " lead" and ";only a comment" give one
// empty field, like the blank line does; a trailing comma gives a trailing empty field.
TEST(Lst, OneEntryPerLineCutAtBlankOrSemicolonSplitAtCommas) {
    const std::string text = test::lst_text({"hmjmps.frm ; the player", "a,b,,c", "", "name.frm\tcomment", " lead",
                                             ";only a comment", "x.frm;c", "trail,"}) +
                             "last";
    fs::Reader r = test::memory_reader(text);
    auto lst = read_lst(r);
    ASSERT_TRUE(lst);
    EXPECT_EQ(*lst, (std::vector<Fields>{{"hmjmps.frm"}, {"a", "b", "", "c"}, {""}, {"name.frm"}, {""}, {""},
                                         {"x.frm"}, {"trail", ""}, {"last"}}));
    // A 0xFF byte on the second line fails the whole read, even though the first line is fine.
    fs::Reader bad = test::memory_reader("ok\n\xFF\n");
    EXPECT_EQ(read_lst(bad).error().kind, io::ErrorKind::InvalidData);
}

// Every gam case reads the map-variables section; lines before its header are skipped.
io::Result<std::vector<std::int32_t>> gam(std::string_view text) {
    fs::Reader r = test::memory_reader(text);
    return read_gam_vars(r, kMapGlobalVars);
}

// The last case shows what the parser allows: any text after the header, a value with no
// semicolon, a "; comment" after the value, no spaces around :=, blank or whitespace-only lines,
// // comment lines and a leading plus sign.
TEST(Gam, ValuesAfterTheHeader) {
    const std::pair<std::string, std::vector<std::int32_t>> cases[] = {
        {"", {}},
        {"GAME_GLOBAL_VARS:\nX := 5;\n", {}},
        {"MAP_GLOBAL_VARS:", {}},
        {test::GamWriter("MAP_GLOBAL_VARS:").var("A", 1).var("B", -2).build(), {1, -2}},
        {"X := 9;\nMAP_GLOBAL_VARS: trailing text\r\nX := 5 ; comment\nX:=-7;\nX := 5\n\n   // note\n  \t\nY := +3;",
         {5, -7, 5, 3}},
    };
    for (const auto& [text, want] : cases) {
        auto got = gam(text);
        ASSERT_TRUE(got) << text << ": " << got.error().message;
        EXPECT_EQ(*got, want) << text;
    }
    const std::pair<std::string_view, io::Error> errors[] = {
        {"MAP_GLOBAL_VARS:\nX = 5;", io::Error::invalid_data("couldn't parse .gam var line")},
        {"MAP_GLOBAL_VARS:\nX := 1;\nGAME_GLOBAL_VARS:\n", io::Error::invalid_data("couldn't parse .gam var line")},
        {"MAP_GLOBAL_VARS:\n/ X := 1;\nX := five;", io::Error::invalid_data("couldn't parse .gam var value as i32: `five`")},
        {"MAP_GLOBAL_VARS:\nX := 2147483648;", io::Error::invalid_data("couldn't parse .gam var value as i32: `2147483648`")},
        {"MAP_GLOBAL_VARS:\nX := ;", io::Error::invalid_data("couldn't parse .gam var value as i32: ``")},
        {" MAP_GLOBAL_VARS:\nX := 1;\nMAP_GLOBAL_VARS:\nX == 2", io::Error::invalid_data("couldn't parse .gam var line")},
    };
    for (const auto& [text, want] : errors) EXPECT_EQ(gam(text).error(), want) << text;
}

TEST(Ini, SectionsOfTrimmedKeysAndValues) {
    fs::Reader r = test::memory_reader(
        "; header comment\n"
        "[Map 000]\n"
        "  key = value ; comment\n"
        "alone\n"
        "a=b=c\n"
        "key=again\n"
        "[ spaced ]\n"
        "[]\n"
        "x=1\n"
        "[Map 000]\n"
        "only=second\n"
        "[broken\n");
    auto ini = read_ini(r);
    ASSERT_TRUE(ini) << ini.error().message;
    // A repeated section header replaces the earlier contents of that section entirely. An
    // unclosed "[broken" becomes a key with an empty value, "[ spaced ]" is trimmed, and "[]"
    // names a section with an empty name.
    EXPECT_EQ(*ini, (Ini{{"Map 000", {{"only", "second"}, {"[broken", ""}}}, {"spaced", {}}, {"", {{"x", "1"}}}}));

    fs::Reader first = test::memory_reader("[a]\nkey = value ; c\nalone\na=b=c\nkey=again\n");
    // Within a section a repeated key keeps the later value, a line without '=' gets an empty
    // value, and only the first '=' splits, so "a=b=c" gives the value "b=c".
    EXPECT_EQ(*read_ini(first), (Ini{{"a", {{"key", "again"}, {"alone", ""}, {"a", "b=c"}}}}));

    fs::Reader empty = test::memory_reader("");
    EXPECT_TRUE(read_ini(empty)->empty());
    fs::Reader orphan = test::memory_reader("\nkey=1\n[a]\n");
    // Empty text gives an empty Ini, but a key before any section header is InvalidData; a leading
    // blank line does not change that.
    EXPECT_EQ(read_ini(orphan).error().kind, io::ErrorKind::InvalidData);
}

}  // namespace
}  // namespace tessarin::asset
