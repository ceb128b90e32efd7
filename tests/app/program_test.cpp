// The built program as a subprocess: exit statuses, help and version output, the log lines
// of resource discovery, and start-up failures.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_line.hpp"
#include "support/demo_world.hpp"
#include "support/map_writer.hpp"
#include "support/process.hpp"
#include "support/resource_dir.hpp"
#include "util/version.hpp"

namespace tessarin {
namespace {

using test::Dat2Writer;
using test::ResourceDir;

// Each run unsets TESSARIN_LOG and sets the log style to never, so stderr has plain "[...]
// message" lines for log_messages. The caller's changes are appended after these two.
test::ProcessResult run(const std::vector<std::string>& args, const test::EnvChanges& env = {}) {
    test::EnvChanges all{{"TESSARIN_LOG", std::nullopt}, {"TESSARIN_LOG_STYLE", "never"}};
    all.insert(all.end(), env.begin(), env.end());
    return test::run_process(TESSARIN_BINARY, args, all);
}

// The messages of the log lines ("[time LEVEL target] message") on standard error.
std::vector<std::string> log_messages(const std::string& err) {
    // Keeps the text after the first "] " of each line that starts with '['. For example, "[t INFO
    // tessarin] Found master.dat" gives "Found master.dat". Lines without a bracket, such as a
    // fatal error's own lines, are dropped.
    std::vector<std::string> out;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("[")) continue;
        const auto end = line.find("] ");
        if (end != std::string::npos) out.push_back(line.substr(end + 2));
    }
    return out;
}

// Help and version exit with 0. Having no arguments, one, three, or an unknown option counts as a
// usage error and exits with 2.
TEST(Program, ExitStatusOfHelpVersionAndUsageErrors) {
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--version"}, 0},
        {{"-V"}, 0},
        {{"--help"}, 0},
        {{}, 2},
        {{"only-one"}, 2},
        {{"dir", "map", "surplus"}, 2},
        {{"--no-such-option", "dir", "map"}, 2},
    };
    for (const auto& c : cases) {
        const auto r = run(c.args);
        EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args) << "\n" << r.err;
        // A usage error must explain itself on standard error.
        if (c.status == 2) {
            EXPECT_FALSE(r.err.empty());
        }
    }

    const auto version = run({"--version"});
    EXPECT_NE(version.out.find(util::short_version()), std::string::npos) << version.out;

    const auto help = run({"--help"});
    // Each fragment is searched for separately in the help text, so the layout around them may
    // change.
    for (const char* text : {"RESOURCE_DIR", "Resource directory where master.dat, critter.dat and patchXXX.dat can be found",
                             "MAP", "Map name to load. For example: ruinkeep",
                             "EXAMPLE:\n    tessarin /path/to/orvane2 ruinkeep"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

// The archives are created in a different order from the one expected in the log. The log lists
// the patches first, then master.dat, critter.dat and the data directory.
TEST(Program, LogsVersionAndDiscoveryInOrder) {
    ResourceDir dir;
    dir.archive("patch000.dat", Dat2Writer())
        .archive("patch001.dat", Dat2Writer())
        .archive("master.dat", Dat2Writer())
        .archive("critter.dat", Dat2Writer())
        .mkdir("data");
    // Status 101 is what every fatal start-up error in these tests exits with.
    const auto r = run({dir.path().string(), "ruinkeep.map"});
    // Empty archives hold no prototypes: start-up stops right after discovery.
    EXPECT_EQ(r.status, 101) << r.err;
    EXPECT_NE(r.err.find("file not found: "), std::string::npos) << r.err;
    const auto messages = log_messages(r.err);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Version: " + util::long_version(),
                            "Build: " + std::string(util::build_info().target),
                            "Using resources dir: " + dir.path().string(),
                            "Found patch000.dat",
                            "Found patch001.dat",
                            "Found master.dat",
                            "Found critter.dat",
                            "Found `data` dir",
                        }));
}

// An empty TESSARIN_LOG is kept as a filter that lets no line through, so the first case expects
// no log messages at all. The second lets only the warning through.
TEST(Program, PresentLogFilterIsKeptEvenWhenEmpty) {
    // An empty directory: the warning that nothing was found passes a filter of warnings, and
    // start-up then stops at its first file.
    ResourceDir dir;
    const struct {
        const char* filter;
        std::vector<std::string> messages;
    } cases[] = {
        {"", {}},
        {"tessarin=warn",
         {"no archive (patch000.dat, master.dat, critter.dat) and no `data` directory in " + dir.path().string()}},
    };
    for (const auto& c : cases) {
        const auto r = run({dir.path().string(), "m"}, {{"TESSARIN_LOG", c.filter}});
        EXPECT_EQ(r.status, 101);
        EXPECT_EQ(log_messages(r.err), c.messages) << c.filter << ": " << r.err;
        // Both cases fail at the same first file, whatever the log filter lets through.
        EXPECT_NE(r.err.find("file not found: proto/items/items.lst\n"), std::string::npos) << r.err;
    }
}

TEST(Program, BrokenArchiveIsFatalWithItsError) {
    Dat2Writer bad;
    // A data size of 3 makes the archive's recorded size disagree with the file's real size, which
    // gives the error checked below.
    bad.data_size = 3;
    ResourceDir dir;
    dir.archive("master.dat", bad);
    // Start-up turns the backtrace switch on whatever the environment says.
    const auto r = run({dir.path().string(), "m"}, {{"TESSARIN_BACKTRACE", "0"}});
    EXPECT_EQ(r.status, 101);
    EXPECT_NE(r.err.find("\nActual file size and in-file size differ\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("stack backtrace:"), std::string::npos);
}

// The cases are a missing nested path, an ordinary file, and a missing relative path. Each one
// must be reported with the path exactly as it was given.
TEST(Program, AResourceDirectoryThatIsNotADirectoryIsFatalAndNamed) {
    test::TempDir dir;
    const std::string file = dir.write("demo-world.zip", "not a directory").string();
    const std::pair<std::string, std::string_view> cases[] = {
        {(dir.path() / "no" / "such" / "dir").string(), "resource directory not found: "},
        {file, "resource directory is not a directory: "},
        {"no-such-resource-dir", "resource directory not found: "},
    };
    for (const auto& [path, message] : cases) {
        const auto r = run({path, "demo1"});
        EXPECT_EQ(r.status, 101) << r.err;
        // Named as typed, relative paths included, and before any resource is looked for.
        EXPECT_NE(r.err.find("] Using resources dir: " + path + "\n" + std::string(message) + path + "\n"),
                  std::string::npos)
            << r.err;
        // No "Found" line shows that discovery never started.
        EXPECT_EQ(r.err.find("Found"), std::string::npos) << r.err;
    }
}

TEST(Program, WithoutADisplayOrANamedVideoDriverStartUpStopsBeforeTheWindow) {
    test::TempDir dir;
    test::write_demo_world(dir.path());
    // Unsetting the driver and both display variables leaves SDL with no display to open.
    const auto r = run({dir.path().string(), "demo1"}, {{"SDL_VIDEODRIVER", std::nullopt},
                                                         {"DISPLAY", std::nullopt},
                                                         {"WAYLAND_DISPLAY", std::nullopt}});
    EXPECT_EQ(r.status, 101) << r.err;
    // SDL falls back to its offscreen or its dummy driver, whichever its build has first; the
    // line that names it is the last, so no window was made.
    const std::string prefix = "Using video driver: ";
    const auto messages = log_messages(r.err);
    ASSERT_FALSE(messages.empty()) << r.err;
    ASSERT_TRUE(messages.back().starts_with(prefix)) << r.err;
    const std::string driver = messages.back().substr(prefix.size());
    EXPECT_TRUE(driver == "offscreen" || driver == "dummy") << driver;
    EXPECT_NE(r.err.find("\nno display found (SDL chose its " + driver +
                         " video driver); set SDL_VIDEODRIVER=dummy to run without a window\n"),
              std::string::npos)
        << r.err;
}

TEST(Program, MissingPaletteStopsBeforeSdlStarts) {
    test::TempDir dir;
    test::write_demo_world(dir.path());
    // Only the palette is removed from an otherwise complete demo world.
    std::filesystem::remove(dir.path() / "data" / "color.pal");
    const auto r = run({dir.path().string(), "demo1"});
    EXPECT_EQ(r.status, 101);
    EXPECT_NE(r.err.find("\nfile not found: color.pal\n"), std::string::npos) << r.err;
    // The palette is read before SDL logs its version, so that line must not appear.
    EXPECT_EQ(r.err.find("SDL version"), std::string::npos) << r.err;
}

TEST(Program, AnInterruptEndsWithZeroAndAMissingInterfaceSetOnlyWarns) {
    test::TempDir dir;
    test::write_demo_world(dir.path());
    const auto list = dir.path() / "data" / "art" / "intrface" / "intrface.lst";
    std::istringstream lines(test::read_file(list));
    std::string text;
    int n = 0;
    // Replaces the entry at index 3 of the interface list with a file that does not exist and
    // keeps every other line.
    for (std::string line; std::getline(lines, line); ++n) text += (n == 3 ? "gone.frm" : line) + "\n";
    std::ofstream(list, std::ios::binary) << text;

    test::ChildProcess program(TESSARIN_BINARY, {dir.path().string(), "demo1"},
                               {{"TESSARIN_LOG", std::nullopt},
                                {"TESSARIN_LOG_STYLE", "never"},
                                {"SDL_VIDEODRIVER", "dummy"}});
    // The last font loaded marks start-up as far enough along to interrupt. The 30-second deadline
    // guards against a hang.
    ASSERT_TRUE(program.wait_for_err("loaded AAF font: font3.aaf", test::deadline_in(std::chrono::seconds(30))))
        << program.err();
    // SIGINT must end the program with status 0, not with the fatal 101.
    program.signal(SIGINT);
    EXPECT_EQ(program.wait_until(test::deadline_in(std::chrono::seconds(10))), 0) << program.err();
    std::vector<std::string> warnings;
    for (const auto& line : log_messages(program.err()))
        if (line.starts_with("couldn't")) warnings.push_back(line);
    // Exactly one "couldn't" warning is expected: the one for the replaced entry. Any other failed
    // load would add another.
    ASSERT_EQ(warnings.size(), 1u) << program.err();
    EXPECT_TRUE(warnings[0].starts_with("couldn't load interface frame set FrameId(0x06000003): ")) << warnings[0];
}

TEST(Program, AMissingFirstMapIsFatalWithItsPath) {
    test::TempDir dir;
    test::write_demo_world(dir.path());
    const auto r = run({dir.path().string(), "nowhere"}, {{"SDL_VIDEODRIVER", "dummy"}});
    EXPECT_EQ(r.status, 101);
    // The map name from the command line is looked up as maps/<name>.map.
    EXPECT_NE(r.err.find(" not found: maps/nowhere.map\n"), std::string::npos) << r.err;
}

TEST(Program, ASavedGamesMapNamedOnTheCommandLineIsFatal) {
    test::TempDir dir;
    test::write_demo_world(dir.path());
    test::MapWriter saved;
    saved.name = "saved.map";
    // Only the savegame flag sets this map apart. Loading it as the first map must fail the
    // assertion.
    saved.flags = test::MapWriter::kSavegame;
    saved.entrance_tile = 20100;
    dir.write("data/maps/saved.map", saved.build());
    const auto r = run({dir.path().string(), "saved"}, {{"SDL_VIDEODRIVER", "dummy"}});
    EXPECT_EQ(r.status, 101);
    EXPECT_NE(r.err.find("\nassertion failed: !map.savegame\n"), std::string::npos) << r.err;
}

// Only a lowercase ".map" suffix is dropped, and only once. "a.map.map" keeps one suffix, ".map"
// becomes empty, and "map" with no dot stays as it is.
TEST(MapName, OneLowerCaseMapSuffixIsDropped) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"ruinkeep.map", "ruinkeep"}, {"ruinkeep", "ruinkeep"}, {"ruinkeep.MAP", "ruinkeep.MAP"},
        {"a.map.map", "a.map"},       {".map", ""},             {"map", "map"},
    };
    for (const auto& [arg, want] : cases) EXPECT_EQ(app::map_name(arg), want) << arg;
}

}  // namespace
}  // namespace tessarin
