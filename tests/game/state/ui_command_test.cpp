/*
 * Tests GameState's handling of UI commands inside whole frames run through the Ui: walking to
 * clicked hexes, path previews, edge scrolling and the inventory screen. UiCommandTest switches to
 * demo1 in its constructor. Its `frame()` follows the frame loop's order on a fake clock that
 * advances 30 ms per frame, and clicks go to fixed points on the 640 by 480 screen.
 * InventoryCommandTest also creates a pistol with no map position and makes it the player's only
 * item. Some inventory tests send InventoryCommand values straight to `handle_ui_command` with no
 * source widget, skipping the widgets.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <vector>

#include "fixture.hpp"
#include "game/ui/world/world_view.hpp"
#include "graphics/geometry/hex.hpp"
#include "support/sdl_events.hpp"
#include "ui/message_panel.hpp"
#include "ui/panel.hpp"

namespace tessarin::game::state {
namespace {

using game::ui::action_menu::Action;
using game::ui::inventory_list::InventoryList;
using game::ui::world::WorldView;
using inventory::InventoryCommand;
using graphics::geometry::Point;
using tessarin::ui::Cursor;
using tessarin::ui::CursorShape;
using tessarin::ui::UiCommand;
using tessarin::ui::UiCommandData;
using namespace std::chrono_literals;
namespace hex = graphics::geometry::hex;

// A grass hex of demo1 with nothing on it, a few steps from the entrance.
constexpr Point kOpenHex{96, 110};
// Inside the closed house.
constexpr Point kWalledInHex{100, 96};

class UiCommandTest : public GameStateTest {
protected:
    // Every UiCommandTest starts on demo1 at its entrance.
    UiCommandTest() { state().switch_map("demo1", ui()); }

    // The frame loop's order: input, the widgets' tick, their commands, the game, the widgets'
    // view of the result.
    void frame(std::initializer_list<SDL_Event> events = {}) {
        // The clock moves before any input, so the Ui and the game both see one instant per frame.
        now += kFrame;
        std::vector<UiCommand> commands;
        for (const SDL_Event& e : events) ui().handle_input(e, now, commands);
        // The widgets' tick adds its commands after those from the events.
        ui().update(now, commands);
        for (const UiCommand& c : commands) state().handle_ui_command(c, ui());
        // No map exits are queued, so `exits` stays empty unless the game fills it.
        state().update(ui(), exits, now, kFrame);
        ui().sync();
    }
    void click(Point at) {
        ui().set_mouse_pos(at);
        // The motion event comes first so that the widgets see the pointer at `at` before the
        // press.
        frame({test::mouse_motion(0, 0), test::mouse_down(), test::mouse_up()});
    }
    // The message panel's lines, the oldest first.
    std::vector<std::string> messages() {
        const auto panel = ui().widget_ref<tessarin::ui::MessagePanel>(state().message_panel);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < panel->message_count(); ++i) out.push_back(panel->message(i));
        return out;
    }
    // Where a hex's centre is on the screen.
    Point on_screen(Point h) {
        const Point c = hex::center_to_screen(h);
        // The hex centre's map coordinates shifted by the camera origin.
        return offset(state().world->borrow()->viewport.origin, c.x, c.y);
    }
    Point origin() { return state().world->borrow()->viewport.origin; }
    util::Handle dude() { return *state().world->borrow()->objects.dude(); }
    tessarin::ui::WidgetRef<WorldView> view() { return ui().widget_ref<WorldView>(state().world_view); }

    // 30 ms per frame, so 300 frames come to 9 seconds of game time.
    static constexpr std::chrono::milliseconds kFrame{30};
    world::Instant now{};
    std::vector<asset::map::MapExit> exits;
};

TEST_F(UiCommandTest, AClickOnAHexWalksThePlayerThere) {
    // Shift walks, else the player runs.
    const struct {
        bool shift;
        Point to;
        asset::CritterAnim anim;
    } cases[] = {{false, kOpenHex, asset::CritterAnim::Running}, {true, demo::kDemo1Entrance, asset::CritterAnim::Walk}};
    for (const auto& c : cases) {
        ASSERT_NE(dude_pos().point, c.to);
        state().shift = c.shift;
        ui().set_mouse_pos(on_screen(c.to));
        frame({test::mouse_down(), test::mouse_up()});
        // The animation is checked after a single frame, before the walk ends.
        EXPECT_EQ(state().world->borrow()->objects.get(dude())->fid.anim(), static_cast<std::uint8_t>(c.anim));
        for (int i = 0; i < 300 && state().obj_sequencer.is_running(dude()); ++i) frame();
        EXPECT_EQ(dude_pos(), (EPoint{0, c.to})) << c.shift;
    }
}

// A HexPick with false is a preview: it sets `no_path` when no path reaches the hex and never
// moves the player. The third case checks that the flag returns after the open hex cleared it.
TEST_F(UiCommandTest, APreviewMarksTheHexOnlyWithoutAPathAndDoesNotWalk) {
    const struct {
        Point hex;
        bool no_path;
    } cases[] = {{kWalledInHex, true}, {kOpenHex, false}, {kWalledInHex, true}};
    const EPoint start = dude_pos();
    for (const auto& c : cases) {
        state().handle_ui_command({{UiCommandData::HexPick{EPoint{0, c.hex}, false}}, state().world_view}, ui());
        EXPECT_EQ(view()->no_path, c.no_path) << c.hex.x << ", " << c.hex.y;
        frame();
        EXPECT_EQ(dude_pos(), start);
    }
}

TEST_F(UiCommandTest, AnEdgeStripScrollsItsWay) {
    // The sign of the camera origin's change on each axis: the map slides away from the edge.
    const struct {
        Point pointer;
        int dx, dy;
    } cases[] = {{{0, 0}, 1, 1}, {{639, 200}, -1, 0}, {{320, 479}, 0, -1}, {{0, 200}, 1, 0}};
    for (const auto& c : cases) {
        ui().set_mouse_pos(c.pointer);
        const Point before = origin();
        frame({test::mouse_motion(0, 0)});
        const Point after = origin();
        const auto sign = [](std::int64_t v) { return (v > 0) - (v < 0); };
        SCOPED_TRACE(testing::Message() << "pointer " << c.pointer.x << ", " << c.pointer.y);
        // An axis whose expected sign is 0 is not checked, since the pointer may sit in a strip
        // that moves it.
        if (c.dx != 0) {
            // Widened to 64 bits before subtracting.
            EXPECT_EQ(sign(std::int64_t{after.x} - before.x), c.dx);
        }
        if (c.dy != 0) {
            EXPECT_EQ(sign(std::int64_t{after.y} - before.y), c.dy);
        }
    }
}

// The top-left corner scrolls until the camera reaches its limit, at most 200 frames, and the
// cursor then switches to the blocked shape.
TEST_F(UiCommandTest, AStripAtTheScrollLimitShowsItsRefusedCursor) {
    ui().set_mouse_pos({0, 0});
    frame({test::mouse_motion(0, 0)});
    EXPECT_EQ(ui().effective_cursor(), Cursor(CursorShape::ScrollNW));
    for (int i = 0; i < 200 && ui().effective_cursor() == Cursor(CursorShape::ScrollNW); ++i) frame();
    ASSERT_EQ(ui().effective_cursor(), Cursor(CursorShape::ScrollBlockedNW));

    const Point stopped = origin();
    // At the limit, more frames move nothing and the blocked cursor stays.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(origin(), stopped);
    EXPECT_EQ(ui().effective_cursor(), Cursor(CursorShape::ScrollBlockedNW));
}

// An EdgeScroll command must come from an edge strip; sent with the world view as its source, the
// state exits fatally.
TEST_F(UiCommandTest, AnEdgeScrollFromAnotherWidgetIsFatal) {
    EXPECT_FATAL(state().handle_ui_command({{UiCommandData::EdgeScroll{}}, state().world_view}, ui()),
                 "no edge strip");
}

// The interface bar's inventory button and the inventory window's done button, on the screen.
constexpr Point kInventoryButton{227, 430};
constexpr Point kDoneButton{524, 337};

class InventoryCommandTest : public UiCommandTest {
protected:
    InventoryCommandTest() {
        auto proto = state().proto_db->proto(*asset::proto::ProtoId::try_from(demo::pid::kPistol));
        if (!proto) util::fatal(proto.error().message);
        auto w = state().world->borrow_mut();
        // The pistol gets no position, so it lies on no hex of the map.
        pistol = *w->objects.create(std::nullopt, *proto, std::nullopt, nullptr)->handle;
        // The pistol alone, whatever the map's scripts gave the player.
        w->objects.get_mut(*w->objects.dude())->inventory.items = {{pistol, 1}};
    }

    template <typename T>
    void send(T kind) {
        // Sent with an empty source handle.
        state().handle_ui_command({{InventoryCommand{std::move(kind)}}, {}}, ui());
    }
    inventory::InventoryScreen::Widgets screen() { return state().inventory.widgets().value(); }
    std::string description() {
        return ui().widget_ref<tessarin::ui::Panel>(screen().desc_panel)->text.value_or("<none>");
    }
    // The description panel shows only after a look or an action-less click, and a mouse-mode
    // toggle hides it again.
    bool describing() { return ui().widget_base_mut(screen().desc_panel)->visible; }

    util::Handle pistol;
};

TEST_F(InventoryCommandTest, TheBarButtonOpensTheScreenAndTheGameStandsStillUntilDone) {
    frame();
    // The game time after one ordinary frame, before the screen opens.
    const world::Instant running = state().time;
    click(kInventoryButton);
    ASSERT_TRUE(state().inventory.is_open());
    EXPECT_TRUE(state().frozen);
    // Opening the screen freezes game time in the same frame.
    EXPECT_EQ(state().time, running);

    // Wall-clock sequences go on: the picture keeps turning.
    const auto direction = [&] { return ui().widget_base_mut(screen().picture)->background.value().direction; };
    const auto before = direction();
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_NE(direction(), before);
    EXPECT_EQ(state().time, running);

    click(kDoneButton);
    EXPECT_FALSE(state().inventory.is_open());
    EXPECT_FALSE(state().frozen);
    // The frame that closes the screen unfreezes it before its game update, so exactly one frame's
    // 30 ms is added.
    EXPECT_EQ(state().time, running + kFrame);
}

TEST_F(InventoryCommandTest, OpeningTheScreenStopsThePlayerWalking) {
    // A HexPick with true starts a real walk, unlike the preview.
    state().handle_ui_command({{UiCommandData::HexPick{EPoint{0, kOpenHex}, true}}, state().world_view}, ui());
    const EPoint start = dude_pos();
    for (int i = 0; i < 300 && dude_pos() == start; ++i) frame();
    ASSERT_NE(dude_pos(), start);
    ASSERT_TRUE(state().obj_sequencer.is_running(dude()));

    // Show cuts the running walk off at once.
    send(InventoryCommand::Show{});
    EXPECT_FALSE(state().obj_sequencer.is_running(dude()));
    const EPoint stopped = dude_pos();
    send(InventoryCommand::Hide{});
    for (int i = 0; i < 30; ++i) frame();
    // Hiding the screen does not resume the walk, and the player stays short of the target hex.
    EXPECT_EQ(dude_pos(), stopped);
    EXPECT_NE(stopped.point, kOpenHex);
    // The walk's last step still put the player back on its feet.
    EXPECT_EQ(state().world->borrow()->objects.get(dude())->fid.anim(),
              static_cast<std::uint8_t>(asset::CritterAnim::Stand));
}

TEST_F(InventoryCommandTest, PointingAtAnItemWritesItsLookText) {
    send(InventoryCommand::Show{});
    const std::size_t before = messages().size();
    // Hover adds exactly one line to the message panel.
    send(InventoryCommand::Hover{pistol});
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().back(), "\x95You see: Pistol.");
}

TEST_F(InventoryCommandTest, LookingAtAnItemOrClickingItDescribesItInTheScreen) {
    // The pistol's full magazine adds a pound.
    const std::string described = "Pistol\n--------------------\nA worn, reliable pistol.\nIt weighs 4 pounds.";
    const struct {
        std::optional<Action> action;
        bool describes;
    } cases[] = {{Action::Look, true}, {std::nullopt, true}, {Action::Use, false}, {Action::Extra1, false}};
    send(InventoryCommand::Show{});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action ? static_cast<int>(*c.action) : -1);
        send(InventoryCommand::ToggleMouseMode{});  // each toggle brings the stats back
        ASSERT_FALSE(describing());
        send(InventoryCommand::Action{c.action, pistol});
        EXPECT_EQ(describing(), c.describes);
        if (c.describes) {
            EXPECT_EQ(description(), described);
        }
    }
}

// A look sent after Hide in the same frame is dropped silently: the screen stays closed and no
// warning is logged.
TEST_F(InventoryCommandTest, ALookAfterTheScreenClosedInTheSameFrameIsDropped) {
    send(InventoryCommand::Show{});
    test::LogCapture log;
    send(InventoryCommand::Hide{});
    send(InventoryCommand::Action{Action::Look, pistol});
    EXPECT_FALSE(state().inventory.is_open());
    EXPECT_EQ(warnings(log), std::vector<std::string>{});
}

TEST_F(UiCommandTest, TheDemoPlayersGiftsAreShownWornAndDescribed) {
    const auto rows = [&] {
        std::vector<std::pair<util::Handle, std::uint32_t>> out;
        const auto list = state().inventory.widgets().value().main_list;
        for (const auto& row : ui().widget_ref<InventoryList>(list)->items) {
            out.emplace_back(row.object, row.count);
        }
        return out;
    };
    const auto armor_class = [&] {
        auto w = state().world->borrow();
        return state().rpg.stat(asset::Stat::ArmorClass, *w->objects.get(dude()), w->objects);
    };
    std::vector<util::Handle> gifts;
    for (const auto& entry : state().world->borrow()->objects.get(dude())->inventory.items) {
        gifts.push_back(entry.object);
    }
    ASSERT_EQ(gifts.size(), 4u);  // the flask, the jacket, two boxes of rounds, the pistol
    const util::Handle flask = gifts[0];
    const util::Handle jacket = gifts[1];

    click(kInventoryButton);
    ASSERT_TRUE(state().inventory.is_open());
    // The main list shows the four inventory entries with their counts.
    EXPECT_EQ(rows(), (std::vector<std::pair<util::Handle, std::uint32_t>>{
                          {flask, 1}, {jacket, 1}, {gifts[2], 48}, {gifts[3], 1}}));

    // Dragged from the second row onto the armour slot.
    const std::int32_t unclad = armor_class();
    // The press on the second row of the main list; the released drag ends on the armour slot.
    ui().set_mouse_pos({156, 110});
    frame({test::mouse_motion(0, 0), test::mouse_down()});
    frame({test::mouse_motion(123, 103), test::mouse_up()});
    {
        const auto worn = ui().widget_ref<InventoryList>(state().inventory.widgets()->wearing);
        ASSERT_EQ(worn->items.size(), 1u);
        EXPECT_EQ(worn->items[0].object, jacket);
    }
    // Wearing the jacket raises armor class by 15.
    EXPECT_EQ(armor_class(), unclad + 15);

    // In action mode, pointing at the flask names it below the map and a click describes it.
    ui().set_mouse_pos({156, 60});
    // The right click switches the screen to action mode, and the next one-pixel motion makes the
    // hover that names the flask.
    frame({test::mouse_motion(0, 0), test::mouse_down(SDL_BUTTON_RIGHT), test::mouse_up(SDL_BUTTON_RIGHT)});
    frame({test::mouse_motion(1, 0)});
    EXPECT_EQ(messages().back(), "\x95You see: Water flask.");
    // A left click in action mode fills the description panel.
    frame({test::mouse_down(), test::mouse_up()});
    EXPECT_EQ(ui().widget_ref<tessarin::ui::Panel>(state().inventory.widgets()->desc_panel)->text,
              "Water flask\n--------------------\nA dented tin flask, full of well water.\nIt weighs 2 pounds.");

    click(kDoneButton);
    EXPECT_FALSE(state().inventory.is_open());
}

}  // namespace
}  // namespace tessarin::game::state
