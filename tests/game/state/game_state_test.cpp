/*
 * Tests how GameState starts a new game, switches maps and takes map exits: where the player
 * lands, which map files and variables are reloaded, which map procedures run in which order, and
 * which exits are refused. Each test works through the fixture's lazily opened state over the demo
 * world. A test that changes the file tree does so in its constructor or before its first
 * `state()` call, because the tree is written only on that first call. Refused exits from a loaded
 * map only warn, while the same faults on the first map end the process.
 */
#include "game/state/game_state.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.hpp"
#include "game/ui/world/world_view.hpp"
#include "support/map_writer.hpp"
#include "support/script_asm.hpp"
#include "support/script_files.hpp"
#include "support/text_formats.hpp"

namespace tessarin::game::state {
namespace {

using asset::Stat;
using asset::map::ExitTarget;
using asset::map::MapExit;

// Elevation 0, hex (0, 0): where a new game leaves the player before any map is loaded.
constexpr EPoint kOrigin{0, {0, 0}};

TEST_F(GameStateTest, ANewGameHasThePlayerAndTheGlobalVariables) {
    GameState& s = state();
    // A new game's global variables, exactly two of them: 1 and 0.
    EXPECT_EQ(std::vector(s.scripts.global_vars().begin(), s.scripts.global_vars().end()), (std::vector{1, 0}));
    EXPECT_EQ(s.map_id, std::nullopt);
    EXPECT_EQ(dude_pos(), kOrigin);
    auto w = s.world->borrow();
    // The new game's ambient light, the same value the light keys in the input tests treat as
    // their upper limit.
    EXPECT_EQ(w->ambient_light(), 0x10000u);
    const auto dude = w->objects.get(*w->objects.dude());
    EXPECT_EQ(dude->fid.value(), 0x0100003Eu);
    EXPECT_EQ(dude->sub_as<object::Critter>()->hit_points, 44);
    const auto proto = dude->proto_ref();
    EXPECT_EQ((*proto)->name, "Zelk");
    const auto& stats = std::get<asset::proto::Critter>((*proto)->sub).base_stats;
    EXPECT_EQ(stats[Stat::Strength], 9);
    EXPECT_EQ(stats[Stat::CarryWeight], 250);
}

// demo1's enter procedure logs its text followed by 1, then its update procedure logs update 1,
// and both map variables end at 1.
TEST_F(GameStateTest, TheFirstMapTakesThePlayerToItsEntranceAndRunsItsScript) {
    test::LogCapture log;
    state().switch_map("demo1", ui());
    EXPECT_EQ(state().map_id, demo::map::kDemo1);
    EXPECT_EQ(dude_pos(), (EPoint{0, demo::kDemo1Entrance}));
    EXPECT_EQ(said(log), (std::vector<std::string>{std::string(demo::kDemo1EnterText) + "1", "demo1: map update 1"}));
    EXPECT_EQ(std::vector(state().scripts.map_vars().begin(), state().scripts.map_vars().end()), (std::vector{1, 1}));

    auto w = state().world->borrow();
    graphics::geometry::Viewport centred = w->viewport;
    // The live viewport must equal a copy centred on the entrance, so the switch centred the
    // camera. The next check rules out a centring that left the origin at (0, 0).
    centred.center_on_hex(demo::kDemo1Entrance);
    EXPECT_EQ(w->viewport, centred);
    EXPECT_NE(w->viewport.origin, (graphics::geometry::Point{0, 0}));
    // demo1 has tiles on elevations 0 and 1 and none on 2.
    EXPECT_TRUE(w->sqr_tiles[0] && w->sqr_tiles[1]);
    EXPECT_FALSE(w->sqr_tiles[2]);
}

TEST_F(GameStateTest, AnExitToAnotherMapLeavesTheOldOneBehind) {
    state().switch_map("demo1", ui());
    const EPoint there{0, {101, 90}};
    test::LogCapture log;
    state().handle_map_exit(MapExit{ExitTarget{ExitTarget::Map{demo::map::kDemo2}}, there, Direction::SE}, ui());
    EXPECT_EQ(state().map_id, demo::map::kDemo2);
    EXPECT_EQ(dude_pos(), there);
    // Leaving demo1 dropped its scripts and map variables.
    EXPECT_TRUE(state().scripts.scripts().empty());  // demo2 has no scripts
    EXPECT_TRUE(state().scripts.map_vars().empty());  // nor a variables file
    // The exit to demo2 logs nothing: demo1's exit procedure here writes no debug line, and demo2
    // has no script.
    EXPECT_EQ(said(log), std::vector<std::string>{});
    {
        auto w = state().world->borrow();
        EXPECT_EQ(w->objects.get(*w->objects.dude())->direction, Direction::SE);
        EXPECT_FALSE(w->sqr_tiles[1]);
    }

    // Back again: the map starts afresh from its files.
    state().handle_map_exit(MapExit{ExitTarget{ExitTarget::Map{demo::map::kDemo1}}, EPoint{0, demo::kDemo1Arrival},
                                    Direction::NW},
                            ui());
    // Re-entry logs the same two lines as the first switch, so nothing from the earlier visit
    // carried over.
    EXPECT_EQ(said(log), (std::vector<std::string>{std::string(demo::kDemo1EnterText) + "1", "demo1: map update 1"}));
    EXPECT_EQ(dude_pos(), (EPoint{0, demo::kDemo1Arrival}));
}

// Each switch creates a new hex cursor object inside the new map's objects at kOrigin. Each loop
// pass compares the cursor with the previous map's.
TEST_F(GameStateTest, EachMapGetsANewHexCursor) {
    using game::ui::world::WorldView;
    util::Handle before = ui().widget_ref<WorldView>(state().world_view)->hex_cursor();
    for (const std::string_view name : {"demo1", "demo2"}) {
        state().switch_map(name, ui());
        const auto view = ui().widget_ref<WorldView>(state().world_view);
        EXPECT_NE(view->hex_cursor(), before) << name;
        EXPECT_TRUE(state().world->borrow()->objects.contains(view->hex_cursor())) << name;
        EXPECT_EQ(view->hex_cursor_pos(), kOrigin) << name;
        before = view->hex_cursor();
    }
}

// Exits inside demo1, by CurrentMap or by its own id, run the update procedure only when the
// elevation changes. The update count goes from 1 to 2 to 3 rather than restarting at 1, so an
// exit to the map's own id does not reload it.
TEST_F(GameStateTest, AnExitWithinTheMapRunsTheUpdatesOnlyOnAnotherElevation) {
    state().switch_map("demo1", ui());
    const struct {
        ExitTarget target;
        EPoint to;
        std::vector<std::string> want;
    } cases[] = {
        {ExitTarget{ExitTarget::CurrentMap{}}, {0, {95, 100}}, {}},
        {ExitTarget{ExitTarget::Map{demo::map::kDemo1}}, {0, {96, 100}}, {}},
        {ExitTarget{ExitTarget::CurrentMap{}}, {1, {96, 100}}, {"demo1: map update 2"}},
        {ExitTarget{ExitTarget::Map{demo::map::kDemo1}}, {0, {97, 100}}, {"demo1: map update 3"}},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        state().handle_map_exit(MapExit{c.target, c.to, Direction::E}, ui());
        // Prints the destination on failure.
        EXPECT_EQ(said(log), c.want) << fmt::format("{}", c.to);
        EXPECT_EQ(dude_pos(), c.to);
        EXPECT_EQ(state().map_id, demo::map::kDemo1);
    }
}

// Maps 2 to 4 of the list: a saved game's map, one entered off the grid, and one without a file.
class RefusedMapsTest : public GameStateTest {
protected:
    // Runs before any `state()` call, so the replaced map list and the extra map files go into the
    // written tree.
    RefusedMapsTest() {
        // Each map's position in this list is its id, counting from 0, as the cases below use it:
        // demo1 0, demo2 1, saved 2, astray 3 and missing 4.
        tree.data_file("data/maps.txt", test::MapListWriter()
                                            .map("Demo Village", "demo1", {})
                                            .map("Demo Yard", "demo2", {})
                                            .map("Saved", "saved", {})
                                            .map("Astray", "astray", {})
                                            .map("Missing", "missing", {})
                                            .build());
        test::MapWriter saved;
        saved.flags = test::MapWriter::kSavegame;
        // Matches the map's position in the list.
        saved.map_id = 2;
        tree.data_file("maps/saved.map", saved.build());
        test::MapWriter astray;
        astray.entrance_tile = -1;  // one hex east of the grid's edge
        astray.map_id = 3;
        tree.data_file("maps/astray.map", astray.build());
    }
};

// Each refused exit logs exactly one warning and runs no script. It also leaves the current map
// and the player's position unchanged.
TEST_F(RefusedMapsTest, ExitsThatCannotBeTakenAreIgnoredWithAWarning) {
    state().switch_map("demo1", ui());
    const EPoint inside{0, {100, 100}};
    const struct {
        MapExit exit;
        std::string warning;
    } cases[] = {
        {{ExitTarget{ExitTarget::Map{9}}, inside, Direction::E}, "map exit ignored: map id 9 is not in the map list"},
        {{ExitTarget{ExitTarget::Map{2}}, inside, Direction::E}, "map exit ignored: map `saved` is a saved game's map"},
        {{ExitTarget{ExitTarget::Map{3}}, inside, Direction::E},
         "map exit ignored: the entrance EPoint { elevation: 0, point: Point { x: 200, y: 0 } } of map `astray` is off the grid"},
        {{ExitTarget{ExitTarget::Map{4}}, inside, Direction::E}, "map exit ignored: file not found: maps/missing.map"},
        {{ExitTarget{ExitTarget::Map{1}}, {0, {200, 5}}, Direction::E},
         "map exit ignored: its destination EPoint { elevation: 0, point: Point { x: 200, y: 5 } } is off the grid"},
        {{ExitTarget{ExitTarget::CurrentMap{}}, {3, {5, 5}}, Direction::E},
         "map exit ignored: its destination EPoint { elevation: 3, point: Point { x: 5, y: 5 } } is off the grid"},
        {{ExitTarget{ExitTarget::WorldMap{asset::WorldMapKind::Town}}, inside, Direction::E},
         "map exit to Town is not implemented"},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        state().handle_map_exit(c.exit, ui());
        EXPECT_EQ(warnings(log), std::vector{c.warning});
        EXPECT_EQ(said(log), std::vector<std::string>{}) << c.warning;
        EXPECT_EQ(state().map_id, demo::map::kDemo1) << c.warning;
        EXPECT_EQ(dude_pos(), (EPoint{0, demo::kDemo1Entrance})) << c.warning;
    }
}

// Loaded as the first map, the same faults are fatal. EXPECT_FATAL expects exit code 101 and
// matches the message as a regular expression, which is why the braces are escaped.
TEST_F(RefusedMapsTest, TheFirstMapMustLoad) {
    EXPECT_FATAL(state().switch_map("missing", ui()), "file not found: maps/missing.map");
    EXPECT_FATAL(state().switch_map("saved", ui()), "assertion failed: !map.savegame");
    EXPECT_FATAL(state().switch_map("astray", ui()),
                 "the entrance EPoint \\{ elevation: 0, point: Point \\{ x: 200, y: 0 \\} \\} of map `astray` is off the grid");
}

TEST_F(GameStateTest, ASwitchRunsTheMapProceduresInOrder) {
    // demo1's map script logs every map procedure; demo2 gets a map script that does too.
    const auto program = [](std::string_view tag) {
        test::ScriptAsm a;
        for (const std::string_view name : {"map_exit_p_proc", "map_update_p_proc", "map_enter_p_proc", "start"}) {
            const test::Label body = a.label();
            a.proc(name, body);
            a.bind(body)
                .push_string(fmt::format("{} {}", tag, name))
                .op(vm::instruction::Opcode::DebugMsg)
                .op(vm::instruction::Opcode::PopReturn);
        }
        return a.build();
    };
    // Programs 2 and 3 stay the villager's and the door's, quiet here.
    test::write_scripts(tree, {{"demo1", 0, program("one")}, {"villager", 0, test::ScriptAsm().build()},
                               {"door", 0, test::ScriptAsm().build()}, {"demo2", 0, program("two")}});
    test::MapWriter two;
    two.program_id = 4;
    two.map_id = 1;
    // Entrance tile 100 * 200 + 100 = 20100.
    two.entrance_tile = 100 * 200 + 100;
    tree.data_file("maps/demo2.map", two.build());

    state().switch_map("demo1", ui());
    test::LogCapture log;
    // Id 1 is demo2 in the demo map list, reached on elevation 2.
    state().handle_map_exit(MapExit{ExitTarget{ExitTarget::Map{1}}, EPoint{2, {100, 100}}, Direction::E}, ui());
    // The old map's exit procedure runs before the new map's enter procedure, and enter runs
    // before update.
    EXPECT_EQ(said(log), (std::vector<std::string>{"one map_exit_p_proc", "two map_enter_p_proc", "two map_update_p_proc",
                                                   // the destination lies on another elevation than the entrance
                                                   "two map_update_p_proc"}));
}

}  // namespace
}  // namespace tessarin::game::state
