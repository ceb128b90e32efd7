// The program in a real window: a virtual X server without a window manager, the program with
// its default video driver, keys typed into its window and the screen read back: the overlay,
// the light and the roofs change what it shows.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "demo_frame.hpp"
#include "demo_system.hpp"
#include "support/process.hpp"
#include "support/xvfb.hpp"
#include "support/xwd.hpp"

namespace tessarin::test {
namespace {

using namespace std::chrono_literals;

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"Xvfb", "xdotool", "xwd"})
            if (!on_path(program)) GTEST_SKIP() << program << " is not installed (scripts/setup installs it)";
        xvfb_ = std::make_unique<Xvfb>();
    }

    EnvChanges display_env() const { return {{"DISPLAY", xvfb_->display()}, {"SDL_VIDEODRIVER", std::nullopt}}; }

    // Runs an X client to its end; its standard output, or a failed test when it did not end well.
    std::string x_tool(const std::string& program, const std::vector<std::string>& args) const {
        const auto r = run_process(program, args, display_env(), 10s);
        EXPECT_EQ(r.status, 0) << program << ": " << r.err;
        return r.out;
    }

    // The program's window, once it is mapped.
    std::string find_window() const {
        std::string id = x_tool("xdotool", {"search", "--sync", "--name", "^Tessarin$"});
        id = id.substr(0, id.find('\n'));
        return id;
    }

    RgbImage screen() const {
        const std::string dump = x_tool("xwd", {"-root", "-silent"});
        const auto image = read_xwd(std::span(reinterpret_cast<const std::uint8_t*>(dump.data()), dump.size()));
        if (!image) ADD_FAILURE() << "xwd: " << image.error().message;
        return image ? *image : RgbImage{};
    }

    // Reads the screen until it shows what `want` looks for, for a few seconds at most: the
    // program draws a key's effect a frame or two after the key. The screen that showed it.
    template <typename Want>
    std::optional<RgbImage> screen_showing(Want&& want) const {
        const Deadline deadline = deadline_in(10s);
        for (;;) {
            RgbImage shot = screen();
            if (want(shot)) return shot;
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        }
    }

    std::unique_ptr<Xvfb> xvfb_;
};

TEST_F(Window, OverlayLightAndRoofKeysShowOnTheScreenAndEscapeEndsWithZero) {
    auto env = display_env();
    env.push_back({"TESSARIN_LOG_STYLE", "never"});
    // The X libraries that SDL loads keep some memory to the end; leaks of the engine's own show
    // in the tests that run it in-process.
    env.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
    ChildProcess program(TESSARIN_BINARY, {demo_dir().string(), "demo1"}, env);
    // SDL may replace its first window when the renderer starts; once a frame shows, the window
    // that showed it is the one to type into.
    ASSERT_TRUE(screen_showing([](const RgbImage& shot) { return shot.width == 640 && shot.height == 480 && overlay_green(shot); }))
        << program.err();
    const std::string window = find_window();
    ASSERT_FALSE(window.empty()) << program.err();
    x_tool("xdotool", {"windowfocus", "--sync", window});

    x_tool("xdotool", {"key", "grave"});
    const auto lit = screen_showing([](const RgbImage& shot) { return !overlay_green(shot); });
    ASSERT_TRUE(lit);

    x_tool("xdotool", {"key", "bracketleft", "bracketleft", "bracketleft", "bracketleft", "bracketleft"});
    EXPECT_TRUE(screen_showing([&](const RgbImage& shot) {
        return darker_evenly(*lit, shot, grass_patch()) && same_in(*lit, shot, kBar);
    }));

    const auto roof = ramp_colours(demo::Ramp::Roof);
    const Rect patch = roof_patch();
    EXPECT_EQ(count_colours(*lit, patch, roof), 0);
    x_tool("xdotool", {"key", "r"});
    EXPECT_TRUE(screen_showing([&](const RgbImage& shot) {
        return count_colours(shot, patch, roof) == patch.width() * patch.height();
    }));

    x_tool("xdotool", {"key", "Escape"});
    EXPECT_EQ(program.wait_until(deadline_in(10s)), 0) << program.err();
}

}  // namespace
}  // namespace tessarin::test
