#include "fs/std_file_provider.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.hpp"

namespace tessarin::fs {
namespace {

std::string read_text(const Provider& p, std::string_view path) {
    auto r = p.reader(path);
    // Turns either failure, opening or reading, into text so each check compares one string.
    if (!r) return "error: " + r.error().message;
    std::vector<std::uint8_t> out;
    if (auto n = r->read_to_end(out); !n) return "error: " + n.error().message;
    return std::string(out.begin(), out.end());
}

TEST(JoinPath, BothSeparatorsSplitIntoComponents) {
    const std::filesystem::path root = "/res/data";
    const std::filesystem::path want = root / "art" / "critters" / "X.FRM";
    for (std::string_view rel : {"art/critters/X.FRM", "art\\critters\\X.FRM", "art\\critters/X.FRM"})
        EXPECT_EQ(join_path(root, rel), want) << rel;
}

TEST(StdFileProvider, ServesRegularFilesUnderItsRoot) {
    test::TempDir dir;
    dir.write("data/text/english/game/misc.msg", "{1}{}{hi}");
    dir.mkdir("data/maps/sub.map");
    const StdFileProvider p(dir.path() / "data");

    EXPECT_EQ(read_text(p, "text/english/game/misc.msg"), "{1}{}{hi}");
    EXPECT_EQ(read_text(p, "text\\english\\game\\misc.msg"), "{1}{}{hi}");
    // "{1}{}{hi}" is 9 bytes, so size reports the file length.
    EXPECT_EQ(*p.size("text/english/game/misc.msg"), 9u);

    // Missing files, a directory, and a path through a regular file all answer not found, so
    // the lookup passes on to the archives.
    for (std::string_view path : {"missing.pal", "maps/sub.map", "text/english/game/misc.msg/x"}) {
        auto r = p.reader(path);
        ASSERT_FALSE(r) << path;
        EXPECT_EQ(r.error().kind, io::ErrorKind::NotFound) << path;
        auto s = p.size(path);
        ASSERT_FALSE(s) << path;
        EXPECT_EQ(s.error().kind, io::ErrorKind::NotFound) << path;
    }
}

TEST(StdFileProvider, RefusesPathsThatLeaveTheRoot) {
    test::TempDir dir;
    dir.write("secret.txt", "outside");
    dir.write("data/inside.txt", "inside");
    const StdFileProvider p(dir.path() / "data");
    const std::string absolute = (dir.path() / "secret.txt").string();
    // Each case leaves the root differently: a leading .., a .. that climbs past an earlier piece,
    // an absolute path, a leading backslash, and a bare ...
    for (std::string_view path : {std::string_view("../secret.txt"), std::string_view("a\\..\\..\\secret.txt"),
                                  std::string_view(absolute), std::string_view("\\secret.txt"), std::string_view("..")}) {
        // Comparing whole errors checks the kind and that the message repeats the path exactly as
        // given.
        const io::Error want = io::Error::invalid_input("path outside the resource directory: " + std::string(path));
        EXPECT_EQ(p.reader(path).error(), want);
        EXPECT_EQ(p.size(path).error(), want);
    }
    // A dot piece, or dots inside a name, are fine.
    EXPECT_EQ(read_text(p, "./inside.txt"), "inside");
    // "a..b" has dots inside one piece, so it must not be read as a parent step.
    dir.write("data/a..b", "dots");
    EXPECT_EQ(read_text(p, "a..b"), "dots");
}

}  // namespace
}  // namespace tessarin::fs
