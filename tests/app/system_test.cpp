// Start-up and the frame loop inside the test process, on the demo world with SDL's dummy video
// driver and a fake clock: the order of start-up, the preloading of interface art, and the
// passes of the loop.

#include <gtest/gtest.h>

#include <SDL.h>

#include "app/frame_loop.hpp"
#include "app/system.hpp"
#include "demo_system.hpp"
#include "support/frm_writer.hpp"
#include "support/game_data.hpp"
#include "support/log_capture.hpp"
#include "support/sdl_events.hpp"

namespace tessarin::app {
namespace {

using asset::EntityKind;
using graphics::geometry::Point;
using test::FakeClock;

// The frame's calls to the game, written down in order.
struct Record {
    // Each call to the game in the order it happened, such as "update" or "key 97".
    std::vector<std::string> calls;
    // One entry per update, the delta that the loop passed in.
    std::vector<std::chrono::nanoseconds> deltas;
    // Key codes that the game takes.
    std::vector<SDL_Keycode> taken;
    // Exits that the next update reaches.
    std::vector<asset::map::MapExit> exits;
    // What debug_info hands back to the frame for the overlay.
    DebugInfo info{.mouse = {},
                   .mouse_hex = Point{0, 0},
                   .dude_hex = {100, 106},
                   .dude_direction = graphics::geometry::Direction::NW,
                   .grid_width = 200,
                   .grid_height = 200,
                   .ambient_light = 0x10000,
                   .frozen = false};
};

// Writes every callback into the shared Record. handle_input reports a key as taken only when it
// is a key-down whose code is listed in record.taken.
class RecordingGame final : public Game {
public:
    explicit RecordingGame(Record& record) : record_(record) {}

    void handle_map_exit(const asset::map::MapExit& exit, ui::Ui&) override {
        record_.calls.push_back(fmt::format("exit {}", exit.map));
    }
    bool handle_input(const SDL_Event& event, ui::Ui&) override {
        const bool key = event.type == SDL_KEYDOWN;
        record_.calls.push_back(key ? fmt::format("key {}", event.key.keysym.sym) : fmt::format("event {}", event.type));
        return key && std::ranges::find(record_.taken, event.key.keysym.sym) != record_.taken.end();
    }
    void handle_ui_command(const ui::UiCommand&, ui::Ui&) override { record_.calls.push_back("command"); }
    void update(const UpdateContext& ctx) override {
        record_.calls.push_back("update");
        record_.deltas.push_back(ctx.delta);
        // The loop must give each update an empty exit list, so exits left from the last pass
        // would fail here.
        EXPECT_TRUE(ctx.map_exits.empty());
        // Exits queued here reach handle_map_exit at the start of the next pass, and clearing them
        // makes each one arrive once.
        ctx.map_exits.insert(ctx.map_exits.end(), record_.exits.begin(), record_.exits.end());
        record_.exits.clear();
    }
    DebugInfo debug_info(const ui::Ui&) const override { return record_.info; }

private:
    Record& record_;
};

GameFactory recording(Record& record) {
    // The factory holds the Record by reference, so the Record must outlive every game it makes.
    return [&record](const GameParts&) { return std::make_unique<RecordingGame>(record); };
}

TEST(PreloadInterfaceArt, LoadsUpToTheListsEndAndSkipsWhatFails) {
    test::GameData data;
    test::FrmWriter frm;
    frm.block({test::solid_frame(2, 2, 1)});
    // Sets 0, 1, 2 and 4 exist and set 3 does not, so the preload has to carry on past the gap to
    // the list's last entry.
    for (std::uint32_t idx : {0, 1, 2, 4}) data.art_at(EntityKind::Interface, idx, frm);
    const auto& frame_db = *data.frame_db();
    const auto missing = frame_db.get(asset::frame::FrameId::interface(3)).error();

    test::LogCapture log("warn");
    preload_interface_art(frame_db);
    // The warning quotes the FrameId and the error text that the frame database itself gives for
    // the missing set.
    EXPECT_EQ(log.messages(), std::vector<std::string>{"couldn't load interface frame set FrameId(0x06000003): " +
                                                      missing.message});
    // One texture for each set that loaded, 4 among them.
    EXPECT_EQ(data.textures()->borrow()->size(), 4u);
}

TEST(PreloadInterfaceArt, AnEmptyListLoadsNothing) {
    test::GameData data;
    test::LogCapture log("warn");
    preload_interface_art(*data.frame_db());
    // With no interface art listed there is nothing to warn about and no texture is made.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(data.textures()->borrow()->size(), 0u);
}

// The lines that start-up on the demo world writes to the target "tessarin" under a log filter.
std::vector<std::string> start_up_lines(const char* filter) {
    FakeClock clock;
    Record record;
    const auto files = test::demo_files();
    test::LogCapture log(filter);
    // The System is kept alive until the lines are read, so the capture sees all of start-up.
    const System system = test::start_demo(clock, recording(record), files);
    std::vector<std::string> lines;
    for (const auto& line : log.lines())
        if (line.target == "tessarin") lines.push_back(line.message);
    return lines;
}

TEST(StartUp, LogsSdlDriversThenTheVideoAndRenderDriversInUse) {
    const auto lines = start_up_lines("tessarin=info");
    const auto driver_lines = [](auto from, auto to) {
        return std::all_of(from, to, [](const std::string& m) { return m.starts_with("  "); });
    };
    const auto render_list = std::ranges::find(lines, "Render drivers (name: flags, texture formats, max texture width x height:");
    const auto video = std::ranges::find(lines, "Using video driver: dummy");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("SDL version: ")) << lines[0];
    EXPECT_EQ(lines[1], "Video drivers:");
    ASSERT_NE(render_list, lines.end());
    ASSERT_NE(video, lines.end());
    EXPECT_TRUE(driver_lines(lines.begin() + 2, render_list));
    EXPECT_TRUE(driver_lines(render_list + 1, video));
    // The video-driver line must be the second to last, with only the render-driver line after it.
    ASSERT_EQ(lines.end() - video, 2);
    EXPECT_TRUE(video[1].starts_with("Using render driver: ")) << video[1];
}

TEST(StartUp, WithInfoOffWritesNothing) { EXPECT_EQ(start_up_lines("tessarin=warn"), std::vector<std::string>{}); }

TEST(StartUp, TheGameGetsTheOneClockReadingTheUiAndTheMap) {
    FakeClock clock;
    Record record;
    bool made = false;
    const System system = test::start_demo(clock, [&](const GameParts& parts) {
        made = true;
        // The factory runs inside start-up, after exactly one clock reading, and that reading is
        // the start instant given to both the game and the System.
        EXPECT_EQ(clock.readings(), 1);
        EXPECT_EQ(parts.start, FakeClock().now());
        EXPECT_EQ(parts.map, "demo1");
        // The UI already knows the mouse position when the game is made.
        EXPECT_EQ(parts.ui.mouse_pos(), (Point{320, 240}));
        EXPECT_TRUE(parts.files && parts.proto_db && parts.frame_db && parts.fonts && parts.misc_messages);
        return std::make_unique<RecordingGame>(record);
    });
    EXPECT_TRUE(made);
    EXPECT_EQ(system.start, FakeClock().now());
}

// A widget that asks to scroll on every tick.
struct Scroller : ui::Widget {
    void handle_event(ui::HandleEvent& ctx) override {
        // Each Tick produces an EdgeScroll command, which shows up in the record as "command".
        if (std::holds_alternative<ui::UiEvent::Tick>(ctx.event.kind)) ctx.out({ui::UiCommandData::EdgeScroll{}});
    }
};

// A widget without behaviour: the capture alone takes the keys.
struct Plain : ui::Widget {};

class Loop : public ::testing::Test {
protected:
    // SDL's event queue belongs to the whole process, so events left by an earlier test would
    // otherwise be handled by this one.
    void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    // SDL_PushEvent returns 1 when the event was queued, and anything else fails the test with
    // SDL's error.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static void push_key(SDL_Keycode key) { push(test::key_down(key)); }
    // The events of a type still waiting in SDL's queue.
    static int waiting(Uint32 type) { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type); }

    void add_widget(std::unique_ptr<ui::Widget> widget) {
        ui::Ui& ui = *system.ui;
        const auto window = ui.new_window({0, 0, 10, 10}, std::nullopt);
        // The handle is kept so that a test can give this widget the capture.
        last_widget = ui.new_widget(window, {0, 0, 10, 10}, std::nullopt, std::nullopt, std::move(widget));
    }

    bool green_in_corner() const { return test::overlay_green(test::read_frame(system.canvas)); }

    // Members start in declaration order, so clock and record must come before system, and system
    // and events before loop, which uses all three.
    FakeClock clock;
    Record record;
    System system = test::start_demo(clock, recording(record));
    SdlEventSource events;
    FrameLoop loop{system, clock, events};
    util::Handle last_widget;
};

TEST_F(Loop, FirstPassRunsAtStartUpTimeWithNoDeltaThenThePacingFollows) {
    const Instant start = system.start;
    EXPECT_EQ(loop.now(), start);
    clock.advance(std::chrono::seconds(3));  // loading the map, after the start-up reading
    ASSERT_TRUE(loop.pass());
    // The pass read the clock at start + 3 s and then slept one kPacing, which puts now at start +
    // 3 s + kPacing.
    EXPECT_EQ(loop.now(), start + std::chrono::seconds(3) + FrameLoop::kPacing);
    ASSERT_TRUE(loop.pass());
    ASSERT_TRUE(loop.pass());
    // Deltas traced: the first pass runs at the start instant, so 0. The second runs 3 s + kPacing
    // later, and the third one pacing after that.
    EXPECT_EQ(record.deltas, (std::vector<std::chrono::nanoseconds>{
                                 std::chrono::nanoseconds(0), std::chrono::seconds(3) + FrameLoop::kPacing,
                                 FrameLoop::kPacing}));
    // 16'666'666 ns is one sixtieth of a second, rounded down.
    EXPECT_EQ(FrameLoop::kPacing, std::chrono::nanoseconds(16'666'666));
}

TEST_F(Loop, APassHandsExitsInputCommandsThenTheUpdateToTheGame) {
    add_widget(std::make_unique<Scroller>());
    const asset::map::MapExit exit{{asset::map::ExitTarget::Map{1}}, {0, {10, 20}}, graphics::geometry::Direction::E};
    record.exits = {exit, exit};
    // This pass queues the two exits through update, and the next pass delivers them.
    ASSERT_TRUE(loop.pass());
    record.calls.clear();
    push_key(SDLK_a);
    push(SDL_Event{.type = SDL_USEREVENT});
    ASSERT_TRUE(loop.pass());
    // The order within a pass is exits, then SDL events in queue order (97 is 'a'), then the
    // widget's command from the tick, then update. The unary + turns SDL_USEREVENT into an int for
    // formatting.
    EXPECT_EQ(record.calls, (std::vector<std::string>{"exit Map { map_id: 1 }", "exit Map { map_id: 1 }", "key 97",
                                                      fmt::format("event {}", +SDL_USEREVENT), "command", "update"}));
}

TEST_F(Loop, EscapeAndQuitEndTheLoopAtOnce) {
    for (const SDL_Event end : {test::key_down(SDLK_ESCAPE), SDL_Event{.type = SDL_QUIT}}) {
        const Instant before = loop.now();
        const int readings = clock.readings();
        record.calls.clear();
        push(end);
        push(SDL_Event{.type = SDL_USEREVENT});
        EXPECT_FALSE(loop.pass());
        // The game saw the ending event only; nothing after it ran: no update, no sleep, no
        // clock reading, and the later event is still waiting.
        EXPECT_EQ(record.calls.size(), 1u);
        EXPECT_EQ(clock.now(), before);
        // The pass reads the clock once before the ending event and never again. Since it neither
        // sleeps nor advances, now stays where it was.
        EXPECT_EQ(clock.readings(), readings + 1);
        EXPECT_EQ(waiting(SDL_USEREVENT), 1);
        // The later event is left in the queue, so it is flushed before the next case.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

TEST_F(Loop, AnEscapeTakenByTheUiOrTheGameKeepsItRunning) {
    record.taken = {SDLK_ESCAPE};
    push_key(SDLK_ESCAPE);
    // The game returns true for Escape, so the loop does not treat it as the end.
    EXPECT_TRUE(loop.pass());

    record.taken.clear();
    add_widget(std::make_unique<Plain>());
    system.ui->set_capture(last_widget);
    record.calls.clear();
    push_key(SDLK_ESCAPE);
    EXPECT_TRUE(loop.pass());
    // With a widget holding the capture, Escape stops at the UI and the game sees nothing but its
    // update.
    EXPECT_EQ(record.calls, std::vector<std::string>{"update"});
}

TEST_F(Loop, EveryBackquoteFlipsTheOverlay) {
    ASSERT_TRUE(loop.pass());
    EXPECT_TRUE(loop.overlay());
    EXPECT_TRUE(green_in_corner());
    push_key(SDLK_BACKQUOTE);
    // Two flips in one pass cancel out, so the overlay stays on.
    push_key(SDLK_BACKQUOTE);
    ASSERT_TRUE(loop.pass());
    EXPECT_TRUE(loop.overlay());
    EXPECT_TRUE(green_in_corner());
    push_key(SDLK_BACKQUOTE);
    ASSERT_TRUE(loop.pass());
    EXPECT_FALSE(loop.overlay());
    // The drawn frame is read back, so the flag and the pixels must agree.
    EXPECT_FALSE(green_in_corner());
}

TEST_F(Loop, TimeRunningBackwardsIsFatal) {
    ASSERT_TRUE(loop.pass());
    clock.set(loop.now() - std::chrono::seconds(1));
    // EXPECT_EXIT runs the pass in a child process, which must die with the fatal status and this
    // message once the clock reads earlier than the loop's now.
    EXPECT_EXIT(loop.pass(), ::testing::ExitedWithCode(util::kFatalExitStatus), "assertion failed: the clock went backwards");
}

}  // namespace
}  // namespace tessarin::app
