/*
 * Tests the world view widget, which turns pointer motion, clicks and clock ticks over the map
 * into hex and object pick commands. The fixture builds a world centred on hex (100, 100) with two
 * objects and the player. It places the view over the top 379 rows of a 640 x 480 UI, with a
 * window beneath, and drives it through handle_input and update, collecting emitted commands in
 * out. The view keeps a pick mode (hex, object or skill, plus a saved mode to return to), an
 * optional action icon, and a marker object in the world's object table that serves as the hex
 * cursor. Tests reach these through v() and the shared world.
 */
#include "game/ui/world/world_view.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "game/world/fixture.hpp"
#include "graphics/geometry/hex.hpp"
#include "support/recording_renderer.hpp"
#include "support/ui_harness.hpp"
#include "ui/ui.hpp"

namespace tessarin::game::ui::world {
namespace {

using action_menu::Action;
using asset::EntityKind;
using asset::Flag;
using asset::frame::FrameId;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using object::Object;
using tessarin::ui::Cursor;
using tessarin::ui::CursorShape;
using tessarin::ui::ObjectPickKind;
using tessarin::ui::UiCommand;
using tessarin::ui::UiCommandData;
using util::Handle;
namespace hex = graphics::geometry::hex;

// The view is centred on kCentre; two objects stand beside it, kEmpty has none.
constexpr Point kCentre{100, 100};
// kA is the centre hex itself, kB lies four columns east of it and kEmpty four columns west.
// kDudeHex is where the player stands.
constexpr Point kA{100, 100};
constexpr Point kB{104, 100};
constexpr Point kEmpty{96, 100};
constexpr Point kDudeHex{110, 110};
// Button numbers passed to mouse_down and mouse_up: 1 is the left button and 3 the right.
constexpr std::uint8_t kLeft = 1, kRight = 3;

// The world view over the map area of a 640 x 480 screen, with a window below it (the interface
// bar's place) for the pointer to leave to.
class WorldViewTest : public testing::Test {
protected:
    test::GameData data;
    FrameId thing_art = data.art(EntityKind::Scenery, game::world::solid(32, 32));
    // The hex cursor object is expected to use exactly this frame.
    FrameId cursor_art = data.art_at(EntityKind::Interface, 0xF9, game::world::solid(32, 16));
    // Registered at the index of the normal Talk icon, so the icon test can pick this texture out
    // of the draw calls.
    FrameId icon_art = data.art_at(EntityKind::Interface, action_menu::normal_icon(Action::Talk).idx(),
                                   game::world::solid(40, 40));
    // Declaration order is initialisation order. data must come before the art, world and ui that
    // read its databases, world before the objects a and b, and ui before the view that is added
    // to it.
    game::world::SharedWorld world = make_world();
    Handle a = put(kA), b = put(kB);
    tessarin::ui::Ui ui{data.frame_db(), 640, 480};
    Handle view = add_view();
    std::vector<UiCommand> out;
    tessarin::ui::Instant now = test::at_ms(1000);

    // Gives mutable access to the view widget, so tests can read and set its mode, saved_mode,
    // action and no_path directly.
    tessarin::ui::WidgetMut<WorldView> v() { return ui.widget_mut<WorldView>(view); }

    // The centre of a hex on the screen.
    Point at(Point h) {
        // The hex centre from center_to_screen is shifted by the viewport origin, so the point
        // follows the view when it is recentred.
        const Point c = hex::center_to_screen(h);
        return offset(world->borrow()->viewport.origin, c.x, c.y);
    }
    void move_to(Point p) {
        // Motion events are relative, so the helper sends the difference from the UI's current
        // pointer position.
        ui.handle_input(test::mouse_motion(p.x - ui.mouse_pos().x, p.y - ui.mouse_pos().y), now, out);
    }
    void click(std::uint8_t button) {
        ui.handle_input(test::mouse_down(button), now, out);
        ui.handle_input(test::mouse_up(button), now, out);
    }
    // The ms value is absolute. The clock is set before update so the view's timers see the new
    // time.
    void tick(int ms) {
        now = test::at_ms(ms);
        ui.update(now, out);
    }
    // What was emitted since the last call.
    std::vector<UiCommand> taken() { return std::exchange(out, {}); }

    template <typename Kind>
    UiCommand pick(Handle obj, Kind kind) {
        // An ObjectPick on obj with the given kind, sent from the view.
        return {UiCommandData{UiCommandData::ObjectPick{obj, {kind}}}, view};
    }
    UiCommand hex_pick(Point h, bool walk) {
        // A HexPick on elevation 0. walk is false for a preview on hover and true for a left
        // click.
        return {UiCommandData{UiCommandData::HexPick{{0, h}, walk}}, view};
    }
    bool cursor_shown() {
        const Handle h = v()->hex_cursor();
        // The cursor object is hidden by its TurnedOff flag rather than removed from the table.
        return !world->borrow()->objects.get(h)->flags.contains(Flag::TurnedOff);
    }
    std::optional<EPoint> cursor_at() {
        const Handle h = v()->hex_cursor();
        return world->borrow()->objects.get(h)->pos;
    }
    // A right click over an empty hex switches from hex mode to object mode. The preview emitted
    // by the move is discarded.
    void enter_object_mode() {
        move_to(at(kEmpty));
        click(kRight);
        taken();
    }

    // Inserts a plain object with the thing art at hex h on elevation 0.
    Handle put(Point h) { return world->borrow_mut()->objects.insert(Object{.pos = EPoint{0, h}, .fid = thing_art}); }

private:
    // The viewport is centred before any object is placed. The player goes on elevation 0, and its
    // elevation later decides whether the no-path marker is drawn.
    game::world::SharedWorld make_world() {
        auto w = util::make_shared_cell<game::world::World>(data.proto_db(), data.frame_db(), asset::Messages{},
                                                            std::make_shared<graphics::font::Fonts>(),
                                                            game::world::kT0);
        auto world = w->borrow_mut();
        world->viewport.center_on_hex(kCentre);
        world->objects.insert(Object{.pos = EPoint{0, kDudeHex},
                                     .fid = object::fid(EntityKind::Critter, 99),
                                     .proto = data.proto_db()->dude()});
        return w;
    }
    Handle add_view() {
        // The view's window ends at row 379. The window below it catches points such as (320,
        // 400), which count as leaving the view.
        const Handle win = ui.new_window({0, 0, 640, 379}, std::nullopt);
        ui.new_window({0, 379, 640, 480}, std::nullopt);
        return ui.new_widget(win, {0, 0, 640, 379}, std::nullopt, std::nullopt, std::make_unique<WorldView>(world));
    }
};

// ensure_hex_cursor keeps the same handle while the marker object exists. Once the table is
// cleared, it makes a new marker with the same art, flags and outline, placed at (0, 0) on
// elevation 0 and listed before an object already standing there.
TEST_F(WorldViewTest, HexCursorIsAFlatMarkerObjectMadeAgainWhenTheTableWasCleared) {
    const auto check_cursor = [&](Handle h) {
        const auto obj = world->borrow()->objects.get(h);
        EXPECT_EQ(obj->fid, cursor_art);
        EXPECT_EQ(obj->proto, nullptr);
        EXPECT_EQ(obj->pos, (EPoint{0, {0, 0}}));
        EXPECT_EQ(obj->flags.bits(), 0xA000041Cu);
        EXPECT_EQ(obj->outline, (object::Outline{graphics::sprite::OutlineStyle::Red, true, false}));
    };
    const Handle first = v()->hex_cursor();
    check_cursor(first);
    // The default PickMode is hex mode. Before any move, hex_cursor_pos reports (0, 0) on
    // elevation 0.
    EXPECT_EQ(v()->mode, PickMode{});
    EXPECT_TRUE(v()->mode.is<PickMode::Hex>());
    EXPECT_EQ(v()->hex_cursor_pos(), (EPoint{0, {0, 0}}));

    v()->ensure_hex_cursor();
    EXPECT_EQ(v()->hex_cursor(), first);

    // Made again on a hex where something stands already, it is still drawn first there.
    world->borrow_mut()->objects.clear();
    put({0, 0});
    v()->ensure_hex_cursor();
    EXPECT_NE(v()->hex_cursor(), first);
    check_cursor(v()->hex_cursor());
    EXPECT_EQ(world->borrow()->objects.at({0, {0, 0}}).front(), v()->hex_cursor());
}

// In hex mode, a move onto a new hex emits one preview and puts the cursor object there, while
// moves within the same hex emit nothing. Every left click emits a walk pick on the current hex,
// even when repeated on the same hex.
TEST_F(WorldViewTest, HexModePreviewsEachNewHexOnceAndWalksOnEveryLeftRelease) {
    move_to(at(kA));
    EXPECT_EQ(taken(), (std::vector{hex_pick(kA, false)}));
    EXPECT_EQ(cursor_at(), (EPoint{0, kA}));
    EXPECT_EQ(v()->hex_cursor_pos(), (EPoint{0, kA}));

    // A few pixels are still the same hex.
    move_to(offset(at(kA), 3, 2));
    move_to(offset(at(kA), -3, -2));
    EXPECT_TRUE(taken().empty());

    move_to(at({101, 100}));
    EXPECT_EQ(taken(), (std::vector{hex_pick({101, 100}, false)}));

    click(kLeft);
    click(kLeft);
    EXPECT_EQ(taken(), (std::vector{hex_pick({101, 100}, true), hex_pick({101, 100}, true)}));

    // Objects play no part in hex mode, neither do ticks.
    tick(5000);
    EXPECT_TRUE(taken().empty());
}

// With the view centred on (0, 0), the points for hexes (-1, 0) and (3, -2) lie off the grid.
// Neither a left click nor the return to hex mode emits anything there, and the cursor stays on
// (1, 0).
TEST_F(WorldViewTest, ThePointerOffTheGridLeavesTheHexCursorWhereItWasAndEmitsNothing) {
    world->borrow_mut()->viewport.center_on_hex({0, 0});
    move_to(at({1, 0}));
    EXPECT_EQ(taken(), (std::vector{hex_pick({1, 0}, false)}));

    for (const Point off : {Point{-1, 0}, Point{3, -2}}) {
        SCOPED_TRACE(fmt::format("{}", off));
        // Confirms the screen point really maps to that off-grid hex, so the check below cannot
        // pass merely because the point missed it.
        ASSERT_EQ(hex::from_screen(world->borrow()->viewport.origin, at(off)), off);
        move_to(at(off));
        click(kLeft);
        // Object mode and back, which previews where it comes back.
        click(kRight);
        click(kRight);
        EXPECT_TRUE(taken().empty());
        EXPECT_EQ(v()->hex_cursor_pos(), (EPoint{0, {1, 0}}));
    }
}

// Each case enters object mode 10 s after the previous one, so no timer carries over. A left press
// released before 500 ms picks the object under the release point with Default: a at 499 ms, b
// when pressed on a but released on b, and a even when pressed over nothing. A release over
// nothing emits no command.
TEST_F(WorldViewTest, ObjectModeShortClickPicksTheObjectUnderTheRelease) {
    struct Case {
        const char* name;
        Point press, release;
        int release_ms;
        std::optional<Handle> picked;
    };
    const Case cases[] = {
        {"released at 499 ms", kA, kA, 499, a},
        {"released over another object", kA, kB, 300, b},
        {"pressed on nothing", kEmpty, kA, 300, a},
        {"released over nothing", kA, kEmpty, 300, std::nullopt},
    };
    int start = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start += 10000;
        enter_object_mode();
        tick(start);
        move_to(at(c.press));
        ui.handle_input(test::mouse_down(kLeft), now, out);
        // Ticks every 50 ms while the button is held; none of these ticks reaches 500 ms, so no
        // menu is asked for.
        for (int ms = 0; ms < c.release_ms; ms += 50) tick(start + ms);
        tick(start + c.release_ms);
        move_to(at(c.release));
        ui.handle_input(test::mouse_up(kLeft), now, out);
        // A tick just after the release must add nothing to the single pick.
        tick(start + c.release_ms + 1);
        std::vector<UiCommand> expected;
        if (c.picked) expected.push_back(pick(*c.picked, ObjectPickKind::Default{}));
        EXPECT_EQ(taken(), expected);
        // Back to hex mode for the next case.
        click(kRight);
        taken();
    }
}

// Holding the left button over an object asks for the action menu on the first tick at or after
// 500 ms from the press. This happens once and clears the action icon. The release afterwards
// still counts as a Default pick.
TEST_F(WorldViewTest, ObjectModeHoldGivesTheActionMenuAtTheFirstTickAfter500Ms) {
    struct Case {
        const char* name;
        std::vector<int> ticks;  // after the press
        std::size_t menu_at;     // the index of the tick that asks for it
    };
    const Case cases[] = {
        {"a tick at 500 ms", {100, 499, 500, 510, 900}, 2},
        {"the first tick after it at 530 ms", {400, 530, 560}, 1},
    };
    int start = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start += 10000;
        enter_object_mode();
        tick(start);
        move_to(at(kA));
        // The rest before the press is reported first and only once.
        tick(start + 600);
        EXPECT_EQ(taken(), (std::vector{pick(a, ObjectPickKind::Hover{})}));
        // The press comes 600 ms after the move, so every tick offset in the case is counted from
        // start + 600.
        ui.handle_input(test::mouse_down(kLeft), now, out);
        // Set here so the test can see the menu request clear it.
        v()->action = Action::Talk;
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            tick(start + 600 + c.ticks[i]);
            const auto got = taken();
            if (i == c.menu_at) {
                EXPECT_EQ(got, (std::vector{pick(a, ObjectPickKind::ActionMenu{})}));
                EXPECT_EQ(v()->action, std::nullopt);
            } else {
                EXPECT_TRUE(got.empty()) << i;
            }
        }
        // A release that still reaches the view is an ordinary click.
        ui.handle_input(test::mouse_up(kLeft), now, out);
        EXPECT_EQ(taken(), (std::vector{pick(a, ObjectPickKind::Default{})}));
        click(kRight);
        taken();
    }
}

// A pointer resting 500 ms over an object emits one Hover pick. The rest begins with the last move
// at 2000, so 2499 gives nothing and 2500 fires. Later ticks repeat nothing until the pointer
// moves, and the move onto b at 9000 hovers at 9500.
TEST_F(WorldViewTest, ObjectModeRestingPointerHoversOnceUntilItMovesAgain) {
    enter_object_mode();
    tick(2000);
    move_to(at(kA));
    v()->action = Action::Talk;
    move_to(offset(at(kA), 1, 0));
    EXPECT_EQ(v()->action, std::nullopt);  // a move takes the icon away
    tick(2499);
    EXPECT_TRUE(taken().empty());
    tick(2500);
    EXPECT_EQ(taken(), (std::vector{pick(a, ObjectPickKind::Hover{})}));
    tick(3000);
    tick(9000);
    EXPECT_TRUE(taken().empty());

    move_to(at(kB));
    tick(9500);
    EXPECT_EQ(taken(), (std::vector{pick(b, ObjectPickKind::Hover{})}));

    // Over nothing the rest ends without a pick.
    move_to(at(kEmpty));
    tick(10000);
    EXPECT_TRUE(taken().empty());

    // A rest cut short by a switch to hex mode reports nothing there.
    move_to(at(kA));
    click(kRight);
    taken();
    tick(11000);
    EXPECT_TRUE(taken().empty());
    EXPECT_EQ(v()->action, std::nullopt);
}

// Leaving the view turns the hex cursor off, and coming back turns it on. In object mode, leaving
// also clears the action icon and the pending press, so neither the hold menu nor a hover follows
// by 4000.
TEST_F(WorldViewTest, LeavingTheViewHidesTheHexCursorAndDropsPressAndHover) {
    move_to(at(kA));
    EXPECT_TRUE(cursor_shown());
    move_to({320, 400});
    EXPECT_FALSE(cursor_shown());
    move_to(at(kA));
    EXPECT_TRUE(cursor_shown());

    enter_object_mode();
    tick(2000);
    move_to(at(kA));
    ui.handle_input(test::mouse_down(kLeft), now, out);
    v()->action = Action::Talk;
    move_to({320, 400});
    EXPECT_EQ(v()->action, std::nullopt);
    tick(4000);
    EXPECT_TRUE(taken().empty());
}

// Right clicks toggle between hex and object mode. Entering object mode hides the hex cursor,
// clears the action, stops previewing and sets the ActionArrow cursor, all without emitting
// anything. Returning to hex mode previews the hex under the pointer. A right click in skill mode
// goes to hex mode and leaves saved_mode untouched.
TEST_F(WorldViewTest, RightClicksToggleHexAndObjectModeAndSkillModeGoesToHexMode) {
    move_to(at(kA));
    taken();
    ui.sync();
    EXPECT_EQ(ui.widget_base_mut(view)->cursor, Cursor(CursorShape::Plain));

    v()->action = Action::Talk;
    click(kRight);
    EXPECT_TRUE(v()->mode.is<PickMode::Object>());
    EXPECT_FALSE(cursor_shown());
    EXPECT_EQ(v()->action, std::nullopt);
    EXPECT_EQ(v()->hex_cursor_pos(), std::nullopt);
    ui.sync();
    EXPECT_EQ(ui.widget_base_mut(view)->cursor, Cursor(CursorShape::ActionArrow));
    EXPECT_TRUE(taken().empty());

    // Back in hex mode where the pointer now is.
    move_to(at(kB));
    click(kRight);
    EXPECT_TRUE(v()->mode.is<PickMode::Hex>());
    EXPECT_TRUE(cursor_shown());
    EXPECT_EQ(taken(), (std::vector{hex_pick(kB, false)}));
    ui.sync();
    EXPECT_EQ(ui.widget_base_mut(view)->cursor, Cursor(CursorShape::Plain));

    v()->mode = {PickMode::Skill{asset::Skill::Lockpick}};
    v()->saved_mode = PickMode{PickMode::Object{}};
    move_to(at(kA));
    // In skill mode, moving over a hex does not show the hex cursor.
    EXPECT_FALSE(cursor_shown());
    click(kRight);
    EXPECT_TRUE(v()->mode.is<PickMode::Hex>());
    EXPECT_EQ(v()->saved_mode, PickMode{PickMode::Object{}});
    EXPECT_TRUE(cursor_shown());
    EXPECT_EQ(taken(), (std::vector{hex_pick(kA, false)}));
}

// In skill mode, a left click over nothing keeps the mode. A click over a emits a Skill pick,
// switches to the saved mode and clears saved_mode. Returning to hex mode also previews the hex
// under the pointer, right after the skill pick.
TEST_F(WorldViewTest, SkillPickHandsTheSkillToTheObjectAndRestoresTheSavedMode) {
    struct Case {
        const char* name;
        PickMode saved;
        std::vector<UiCommand> after_skill;  // what follows the skill pick
    };
    const Case cases[] = {
        {"to object mode", {PickMode::Object{}}, {}},
        {"to hex mode, which previews the hex", {PickMode::Hex{}}, {hex_pick(kA, false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v()->mode = {PickMode::Skill{asset::Skill::Lockpick}};
        v()->saved_mode = c.saved;
        // A click on nothing keeps waiting for an object.
        move_to(at(kEmpty));
        click(kLeft);
        EXPECT_TRUE(taken().empty());
        EXPECT_TRUE(v()->mode.is<PickMode::Skill>());

        move_to(at(kA));
        click(kLeft);
        std::vector expected{pick(a, ObjectPickKind::Skill{asset::Skill::Lockpick})};
        expected.insert(expected.end(), c.after_skill.begin(), c.after_skill.end());
        EXPECT_EQ(taken(), expected);
        EXPECT_EQ(v()->mode, c.saved);
        EXPECT_EQ(v()->saved_mode, std::nullopt);
        EXPECT_EQ(cursor_shown(), c.saved.is<PickMode::Hex>());
        // Start the next case with the cursor elsewhere.
        world->borrow_mut()->objects.move_to(v()->hex_cursor(), EPoint{0, {0, 0}});
    }
}

// A skill pick with saved_mode empty fails an assertion. The block runs in a child process, which
// must exit with the fatal status.
TEST_F(WorldViewTest, SkillPickWithoutASavedModeIsFatal) {
    EXPECT_EXIT(
        {
            v()->mode = {PickMode::Skill{asset::Skill::Lockpick}};
            move_to(at(kA));
            click(kLeft);
        },
        testing::ExitedWithCode(util::kFatalExitStatus), "assertion failed: saved_mode.has_value\\(\\)");
}

// Without an action, hex mode shows Plain, object mode ActionArrow and skill mode Pick. With an
// action set, the arrow flips from x 572 on, while at 571 it stays unflipped. An action set in hex
// mode also gives the flipped arrow at x 600.
TEST_F(WorldViewTest, BaseCursorFollowsTheModeAndFlipsTheArrowNearTheRightEdge) {
    struct Case {
        PickMode mode;
        std::optional<Action> action;
        std::int32_t x;
        CursorShape shape;
    };
    const Case cases[] = {
        {{PickMode::Hex{}}, std::nullopt, 600, CursorShape::Plain},
        {{PickMode::Object{}}, std::nullopt, 600, CursorShape::ActionArrow},
        {{PickMode::Skill{asset::Skill::Doctor}}, std::nullopt, 600, CursorShape::Pick},
        {{PickMode::Object{}}, Action::Talk, 571, CursorShape::ActionArrow},
        {{PickMode::Object{}}, Action::Talk, 572, CursorShape::ActionArrowFlipped},
        {{PickMode::Hex{}}, Action::Cancel, 600, CursorShape::ActionArrowFlipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        v()->mode = c.mode;
        v()->action = c.action;
        ui.set_mouse_pos({c.x, 200});
        ui.sync();
        EXPECT_EQ(ui.widget_base_mut(view)->cursor, Cursor(c.shape));
    }
}

// The 40 x 40 icon is drawn 29 pixels right of the pointer, at the pointer's height. At x 571 it
// ends exactly at 640 (571 + 29 + 40), while at 572 it would pass the edge, so it moves to 572 -
// 68 = 504. Its top is held at 339, 40 pixels above the view's bottom at 379, so a pointer at y
// 340 still draws it at 339. Each draw uses light 0x10000, the fixture's kFull value.
TEST_F(WorldViewTest, ActionIconStandsBesideThePointerInsideTheView) {
    // The texture key of the icon art's first frame, used to pick out the icon's draw calls.
    const util::Handle icon = (*data.frame_db()->get(icon_art))->frame_lists[0].frames[0].texture.key();
    struct Case {
        Point pointer, icon;
    };
    const Case cases[] = {
        {{100, 100}, {129, 100}},
        {{571, 200}, {600, 200}},  // 69 pixels from the right edge
        {{572, 200}, {504, 200}},  // 68
        {{100, 339}, {129, 339}},  // 40 pixels above the bottom edge
        {{100, 340}, {129, 339}},  // 39
    };
    v()->mode = {PickMode::Object{}};
    v()->action = Action::Talk;
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}", c.pointer));
        ui.set_mouse_pos(c.pointer);
        test::RecordingRenderer r;
        ui.render(r);
        std::vector<Point> drawn;
        for (const auto& call : r.textures()) {
            if (call.texture == icon) {
                drawn.push_back(call.pos);
                EXPECT_EQ(call.light, 0x10000u);
            }
        }
        EXPECT_EQ(drawn, std::vector{c.icon});
    }
    // Only object mode shows it.
    v()->mode = {PickMode::Hex{}};
    test::RecordingRenderer r;
    ui.render(r);
    for (const auto& call : r.textures()) EXPECT_NE(call.texture, icon);
}

// With no_path set, the view draws one red "X" centred on the hex cursor, in the given font and
// outline. It is drawn only while the cursor is visible, on the player's elevation, and in hex
// mode.
TEST_F(WorldViewTest, NoPathMarkerIsARedXOnTheVisibleHexCursorOnThePlayersElevation) {
    move_to(at(kA));
    const auto xs = [&] {
        test::RecordingRenderer r;
        ui.render(r);
        std::vector<test::TextCall> out;
        for (const auto& t : r.texts()) {
            if (t.text == "X") out.push_back(t);
        }
        return out;
    };
    EXPECT_TRUE(xs().empty());

    v()->no_path = true;
    const auto drawn = xs();
    ASSERT_EQ(drawn.size(), 1u);
    const test::TextCall& x = drawn[0];
    EXPECT_EQ(x.pos, at(kA));
    EXPECT_EQ(x.font, (graphics::font::FontKey{1, graphics::font::FontKind::Aaf}));
    EXPECT_EQ(x.color, graphics::color::Rgb15(31, 0, 0));
    EXPECT_EQ(x.options.horz_align, graphics::font::HorzAlign::Center);
    EXPECT_EQ(x.options.vert_align, graphics::font::VertAlign::Middle);
    EXPECT_EQ(x.options.bg_color, graphics::color::Rgb15(0, 0, 0));
    ASSERT_TRUE(x.options.outline.has_value());
    const auto* solid = std::get_if<graphics::render::OutlineColor::Solid>(&x.options.outline->kind);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->color, graphics::color::Rgb15(0, 0, 0));

    // Hidden: the pointer left the view.
    move_to({320, 400});
    EXPECT_TRUE(xs().empty());
    move_to(at(kA));
    ASSERT_EQ(xs().size(), 1u);

    // The player went up a floor; the cursor stays below until the pointer moves.
    {
        auto w = world->borrow_mut();
        w->objects.move_to(*w->objects.dude(), EPoint{1, kDudeHex});
    }
    EXPECT_TRUE(xs().empty());

    // The move puts the cursor on kB at the player's new elevation, so the marker returns.
    move_to(at(kB));
    EXPECT_EQ(xs().size(), 1u);

    // Only hex mode shows it, whatever the game state left in no_path.
    v()->mode = {PickMode::Object{}};
    EXPECT_TRUE(xs().empty());
}

}  // namespace
}  // namespace tessarin::game::ui::world
