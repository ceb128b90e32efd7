// The program's start-up with the real game state on the demo world, inside the test process.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/state_game.hpp"
#include "demo_system.hpp"
#include "support/demo/ids.hpp"
#include "support/log_capture.hpp"

namespace tessarin::app {
namespace {

using test::FakeClock;

TEST(StateGame, StartUpLogsSdlThenFontsThenTheFirstMapsEnterLine) {
    FakeClock clock;
    test::LogCapture log("info");
    const System system = test::start_demo(clock, make_state_game);
    std::vector<std::string> lines;
    for (const auto& line : log.lines()) lines.push_back(line.message);
    const std::string entered = std::string(test::demo::kDemo1EnterText) + "1";
    const std::vector<std::string> order{"Video drivers:", "Using video driver: dummy", "loaded AAF font: font1.aaf",
                                         entered};
    auto at = std::ranges::find_if(lines, [](const std::string& m) { return m.starts_with("SDL version: "); });
    for (const auto& want : order) {
        at = std::find(at, lines.end(), want);
        ASSERT_NE(at, lines.end()) << want;
    }
    EXPECT_EQ(log.messages_of("tessarin::vm::debug").front(), entered);
}

TEST(StateGame, AnExitTakesThePlayerToTheOtherMap) {
    FakeClock clock;
    System system = test::start_demo(clock, make_state_game);
    const DebugInfo before = system.game->debug_info();
    EXPECT_EQ(before.grid_width, 200);
    EXPECT_EQ(before.ambient_light, 0x10000u);
    const asset::map::MapExit exit{{asset::map::ExitTarget::Map{1}},
                                   {0, test::demo::kDemo2Arrival},
                                   graphics::geometry::Direction::SW};
    system.game->handle_map_exit(exit, *system.ui);
    const DebugInfo after = system.game->debug_info();
    EXPECT_EQ(after.dude_hex, test::demo::kDemo2Arrival);
    EXPECT_EQ(after.dude_direction, graphics::geometry::Direction::SW);
    EXPECT_EQ(static_cast<StateGame&>(*system.game).state().map_id, 1u);
}

}  // namespace
}  // namespace tessarin::app
