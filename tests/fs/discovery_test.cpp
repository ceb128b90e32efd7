/*
 * Tests build_file_system, which looks in a resource directory for patchNNN.dat archives,
 * master.dat, critter.dat and a data directory and stacks whichever exist. Log lines follow the
 * scan order: patches upward, then master, critter and data. Lookups take the reverse: the data
 * directory wins over critter.dat, critter over master, master over the patches, and a lower patch
 * number over a higher one. A missing or non-directory root is an error, while a root with nothing
 * in it gives an empty stack and one warning.
 */
#include "fs/discovery.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "support/log_capture.hpp"
#include "support/resource_dir.hpp"

namespace tessarin::fs {
namespace {

using test::Dat2Writer;
using test::ResourceDir;

// Every entry is zlib-compressed, so discovery tests read through the packed path.
Dat2Writer archive_with(std::initializer_list<std::pair<std::string_view, std::string_view>> files) {
    Dat2Writer w;
    for (const auto& [name, text] : files) w.zlib(name, text);
    return w;
}

TEST(Discovery, StacksDataCritterMasterThenPatchesUpward) {
    ResourceDir dir;
    // Each name sits in two neighbouring layers, so every read shows which of the two wins;
    // critter.dat's differently cased "IN\\DATA.TXT" still loses to the data directory.
    dir.data_file("in/data.txt", "data")
        .archive("critter.dat", archive_with({{"IN\\DATA.TXT", "critter"}, {"in\\critter.txt", "critter"}}))
        .archive("master.dat", archive_with({{"in\\critter.txt", "master"}, {"in\\master.txt", "master"}}))
        .archive("patch000.dat", archive_with({{"in\\master.txt", "patch0"}, {"in\\patch.txt", "patch0"}}))
        .archive("patch001.dat", archive_with({{"in\\patch.txt", "patch1"}, {"in\\last.txt", "patch1"}}));
    test::LogCapture capture("tessarin=info");
    // The file system is built after the capture starts, so its Found lines are recorded.
    const auto fs = dir.file_system();

    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"Found patch000.dat", "Found patch001.dat", "Found master.dat",
                                                            "Found critter.dat", "Found `data` dir"}));
    EXPECT_EQ(read_text(*fs, "in/data.txt"), "data");
    EXPECT_EQ(read_text(*fs, "in/critter.txt"), "critter");
    EXPECT_EQ(read_text(*fs, "in/master.txt"), "master");
    EXPECT_EQ(read_text(*fs, "in/patch.txt"), "patch0");
    EXPECT_EQ(read_text(*fs, "in/last.txt"), "patch1");
    EXPECT_TRUE(fs->exists("in/last.txt"));
}

TEST(Discovery, PatchSearchStopsAtTheFirstGapAndSkipsWhatIsNotThere) {
    ResourceDir dir;
    // patch002.dat is missing, so the search stops after patch001.dat and patch003.dat is never
    // opened; master.dat is skipped quietly, and "data" is ignored because it is a regular file.
    dir.archive("patch000.dat", archive_with({{"p0", "0"}}))
        .archive("patch001.dat", archive_with({{"p1", "1"}}))
        .archive("patch003.dat", archive_with({{"p3", "3"}}))
        .archive("critter.dat", archive_with({}))
        .file("data", test::bytes_of("a file, not a directory"));
    test::LogCapture capture("tessarin=info");
    const auto fs = dir.file_system();
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"Found patch000.dat", "Found patch001.dat", "Found critter.dat"}));
    EXPECT_TRUE(fs->exists("p1"));
    EXPECT_FALSE(fs->exists("p3"));

    // A directory with a patch name ends the search like a missing file, so nothing is found.
    const auto nothing_in = [](const std::filesystem::path& dir) {
        return "no archive (patch000.dat, master.dat, critter.dat) and no `data` directory in " + dir.string();
    };
    ResourceDir other;
    other.mkdir("patch000.dat").archive("patch001.dat", archive_with({{"p1", "1"}}));
    capture.clear();
    EXPECT_FALSE(other.file_system()->exists("p1"));
    EXPECT_EQ(capture.messages(), std::vector<std::string>{nothing_in(other.path())});

    // Nothing at all: an empty stack, and one warning that names the directory.
    ResourceDir empty;
    capture.clear();
    // An empty directory still succeeds; its stack answers every lookup with not found, naming the
    // path.
    auto none = build_file_system(empty.path());
    ASSERT_TRUE(none);
    EXPECT_EQ((*none)->reader("color.pal").error(), io::Error::not_found("file not found: color.pal"));
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, log::Level::Warn);
    EXPECT_EQ(capture.lines()[0].message, nothing_in(empty.path()));

    // Without the directory itself there is no stack, and nothing is logged.
    const auto missing = empty.path() / "missing";
    const auto file = empty.path() / "file";
    empty.file("file", test::bytes_of("not a directory"));
    capture.clear();
    // Both checks run before any scan, so neither logs anything.
    EXPECT_EQ(build_file_system(missing).error(),
              io::Error::not_found("resource directory not found: " + missing.string()));
    EXPECT_EQ(build_file_system(file).error(),
              io::Error::invalid_input("resource directory is not a directory: " + file.string()));
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Discovery, FirstBrokenArchiveInStackOrderIsTheError) {
    Dat2Writer bad_size = archive_with({{"x", "x"}});
    bad_size.data_size = 1;
    Dat2Writer bad_tree = archive_with({{"x", "x"}});
    bad_tree.tree_size = 0x7FFFFFFF;

    ResourceDir dir;
    // master.dat comes before patch000.dat in lookup order, so its size error is returned rather
    // than patch000.dat's tree error.
    dir.archive("patch000.dat", bad_tree).archive("master.dat", bad_size);
    auto fs = build_file_system(dir.path());
    ASSERT_FALSE(fs);
    EXPECT_EQ(fs.error(), io::Error::invalid_data("Actual file size and in-file size differ"));
}

}  // namespace
}  // namespace tessarin::fs
