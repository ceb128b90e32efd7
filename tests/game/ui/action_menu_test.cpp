/*
 * Tests of the action menu opened by show and closed by hide. MenuHarness builds a UiHarness with
 * menu_art, adds a 400 x 350 window, opens the menu at a chosen mouse position and records the
 * textures of each render. The tests cover where the menu is placed beside the pointer and how it
 * moves, captures and confines the mouse. They also check how the pointer's y picks the selected
 * row, that a release emits the selected entry's command once, and that hide gives back the
 * pointer, capture and window children. Failures are expected as exit code 101 with a message.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/ui/action_menu/menu.hpp"
#include "support/recording_renderer.hpp"
#include "support/ui_harness.hpp"
#include "ui/button.hpp"

namespace tessarin::game::ui::action_menu {
namespace {

using graphics::geometry::Point;
using graphics::geometry::Rect;
using tessarin::test::RecordingRenderer;
using tessarin::ui::CursorShape;
using tessarin::ui::UiCommand;
using tessarin::ui::UiCommandData;
using tessarin::ui::UiEvent;
using util::Handle;

// 400 x 350 pixels.
constexpr Rect kWindow{100, 50, 500, 400};

// The entry's command carries the same action back, as menus opened on world objects do.
Entry world_entry(Action action) { return {action, UiCommandData{UiCommandData::ActionMenu{action}}}; }

// Takes the first count - 1 actions of kOrder and always ends with Cancel. A count of 0 or 1
// yields Cancel alone, and count may be at most 6.
std::vector<Entry> world_entries(std::size_t count) {
    constexpr Action kOrder[] = {Action::Look, Action::Talk, Action::Use, Action::UseSkill, Action::Push};
    std::vector<Entry> out;
    for (std::size_t i = 0; i + 1 < count; ++i) out.push_back(world_entry(kOrder[i]));
    out.push_back(world_entry(Action::Cancel));
    return out;
}

// Every icon a 40 x 40 frame; the arrow cursors and the menu's own 9 x 12.
void menu_art(tessarin::test::InterfaceArt& art) {
    // Registers both icons of every Action value at 40 x 40, so each row is 40 pixels tall.
    for (std::size_t i = 0; i < util::enum_count<Action>; ++i) {
        const Action action = util::enum_at<Action>(i);
        art.frame(normal_icon(action).idx(), 40, 40).frame(selected_icon(action).idx(), 40, 40);
    }
    art.frame(0, 9, 12).frame(250, 9, 12).frame(285, 9, 12);
}

struct MenuHarness : tessarin::test::UiHarness {
    MenuHarness() : UiHarness(menu_art) {}

    // This default member initializer runs after the UiHarness base is built, so `ui` exists when
    // the window is made.
    Handle win = ui.new_window(kWindow, std::nullopt);
    RecordingRenderer renderer;

    // The mouse is set first because show places the menu relative to the current pointer.
    Handle open(Point mouse, std::vector<Entry> entries) {
        ui.set_mouse_pos(mouse);
        return show(std::move(entries), win, ui);
    }
    Rect rect(Handle widget) { return ui.widget_base_mut(widget)->rect; }
    std::uint32_t selected(Handle menu) { return ui.widget_ref<ActionMenu>(menu)->selected(); }
    // Earlier calls are cleared, so the result holds only this render's textures.
    std::vector<tessarin::test::TextureCall> render() {
        renderer.clear_calls();
        ui.render(renderer);
        return renderer.textures();
    }
};

TEST(ActionMenuShow, OpensBesideThePointerOnTheSideWithRoomAndConfinesTheMouse) {
    struct Case {
        const char* name;
        Point mouse;
        std::size_t entries;
        Rect menu;
        CursorShape window_cursor;
        Point pointer;
    };
    // A 40-wide menu opens 29 pixels right of the pointer when it fits. From x 431 it spans 460 to
    // 500, flush with the window's right edge. From x 432 it would end at 501, so it opens on the
    // left at 364 to 404 and the pointer moves to 403, its last column. Five 40-pixel rows from y
    // 390 would pass the bottom at 400, so the menu is lifted to 200..400 while the pointer keeps
    // y 390.
    const Case cases[] = {
        {"69 pixels from the right edge", {431, 100}, 1, {460, 100, 500, 140}, CursorShape::ActionArrow, {460, 100}},
        {"68 pixels from the right edge",
         {432, 100},
         1,
         {364, 100, 404, 140},
         CursorShape::ActionArrowFlipped,
         {403, 100}},
        {"five entries near the bottom", {200, 390}, 5, {229, 200, 269, 400}, CursorShape::ActionArrow, {229, 390}},
        {"on the window's top-left pixel", {100, 50}, 2, {129, 50, 169, 130}, CursorShape::ActionArrow, {129, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuHarness h;
        // How the cursor of the side looks where the menu was opened.
        RecordingRenderer reference;
        // Records the window cursor of the chosen side at the opening point, for comparison with
        // what the menu draws.
        h.ui.draw_cursor(c.window_cursor, c.mouse, reference);

        const Handle menu = h.open(c.mouse, world_entries(c.entries));
        EXPECT_EQ(h.rect(menu), c.menu);
        EXPECT_EQ(h.ui.widget_base_mut(h.win)->cursor, tessarin::ui::Cursor(c.window_cursor));
        EXPECT_EQ(h.ui.widget_base_mut(menu)->cursor, tessarin::ui::Cursor(CursorShape::Plain));
        EXPECT_EQ(h.ui.mouse_pos(), c.pointer);
        // The menu takes the mouse capture and starts on row 0.
        EXPECT_EQ(h.ui.capture(), menu);
        EXPECT_EQ(h.selected(menu), 0u);

        // The icons, then the saved cursor where the menu was opened, then the menu's own.
        const auto drawn = h.render();
        ASSERT_EQ(drawn.size(), c.entries + 2);
        ASSERT_EQ(reference.textures().size(), 1u);
        // The entry after the icons is the saved window cursor, drawn where the menu was opened.
        EXPECT_EQ(drawn[c.entries].texture, reference.textures()[0].texture);
        EXPECT_EQ(drawn[c.entries].pos, reference.textures()[0].pos);
        EXPECT_EQ(drawn[c.entries + 1].texture, h.art.texture(0));

        // The confinement clamps to the menu's top-left and to one pixel inside its right and
        // bottom edges, so those edges are excluded.
        h.move_to({0, 0});
        EXPECT_EQ(h.ui.mouse_pos(), (Point{c.menu.left, c.menu.top}));
        h.input(tessarin::test::mouse_motion(2000, 2000));
        EXPECT_EQ(h.ui.mouse_pos(), (Point{c.menu.right - 1, c.menu.bottom - 1}));
    }
}

TEST(ActionMenuShow, AnEmptyListOrAStaleWindowIsFatal) {
    // Show asserts a non-empty entry list.
    EXPECT_EXIT(
        {
            MenuHarness h;
            h.open({200, 100}, {});
        },
        testing::ExitedWithCode(101), "assertion failed: !actions.is_empty\\(\\)");
    // The window is removed before show, so its handle is stale when show uses it.
    EXPECT_EXIT(
        {
            MenuHarness h;
            h.ui.remove(h.win);
            h.open({200, 100}, world_entries(2));
        },
        testing::ExitedWithCode(101), "stale handle");
}

// The menu opens at 229,100 with five 40-pixel rows spanning y 100 to 300.
TEST(ActionMenuRows, TheSelectionMovesOneRowPerTwoThirdsOfAnIcon) {
    MenuHarness h;
    const Handle menu = h.open({200, 100}, world_entries(5));
    // Through the mouse: the pointer starts on the top row.
    h.move_to({229, 126});
    EXPECT_EQ(h.selected(menu), 0u);
    // One pixel lower than 126 moves the selection to row 1.
    h.move_to({229, 127});
    EXPECT_EQ(h.selected(menu), 1u);

    // Positions the confinement would not let the mouse reach, too.
    struct Case {
        std::int32_t y;
        std::uint32_t row;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // The boundaries at 127, 154, 180 and 207 match row = (y - 100) * 3 / 80, kept within 0..4.
    // For example, y 154 gives 54 * 3 / 80 = 2 and y 153 gives 159 / 80 = 1. Values far out, up to
    // the int32 limits, clamp to the end rows.
    const Case cases[] = {
        {100, 0}, {153, 1},  {154, 2},  {179, 2}, {180, 3}, {206, 3}, {207, 4},
        {299, 4}, {5000, 4}, {kMax, 4}, {74, 0},  {73, 0},  {99, 0},  {kMin, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        h.ui.send_event(h.now, menu, {UiEvent::MouseMove{{229, c.y}}}, h.out);
        EXPECT_EQ(h.selected(menu), c.row);
    }
    // Moving the pointer only changes the selection and emits no command.
    EXPECT_TRUE(h.out.empty());
}

TEST(ActionMenuRows, ASingleEntryIsSelectedWhereverThePointerIs) {
    for (std::int32_t y : {-500, 99, 100, 139, 900}) {
        SCOPED_TRACE(y);
        MenuHarness h;
        const Handle menu = h.open({200, 100}, world_entries(1));
        EXPECT_EQ(h.rect(menu), (Rect{229, 100, 269, 140}));
        // With one entry, a release at any y, even far outside the menu, selects it and emits
        // Cancel.
        h.ui.send_event(h.now, menu, {UiEvent::MouseUp{{229, y}, 1}}, h.out);
        EXPECT_EQ(h.out, (std::vector<UiCommand>{{UiCommandData{UiCommandData::ActionMenu{Action::Cancel}}, menu}}));
    }
}

TEST(ActionMenuRender, EachRowShowsItsIconAndTheSelectedRowItsSelectedIcon) {
    MenuHarness h;
    const Handle menu = h.open({200, 100}, world_entries(3));
    // y 127 is the first pixel of row 1, so Talk is the selected row.
    h.move_to({229, 127});
    const auto drawn = h.render();
    ASSERT_EQ(drawn.size(), 5u);
    const std::pair<std::uint32_t, Point> expected[] = {
        {0x103, {229, 100}},  // Look
        {0x106, {229, 140}},  // Talk, selected
        {0x0FD, {229, 180}},  // Cancel
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].texture, h.art.texture(expected[i].first));
        EXPECT_EQ(drawn[i].pos, expected[i].second);
        EXPECT_EQ(drawn[i].light, 0x10000u);
    }
    EXPECT_EQ(h.rect(menu), (Rect{229, 100, 269, 220}));
}

TEST(ActionMenuRelease, AnyButtonEmitsTheSelectedRowsCommandOncePerOpening) {
    const Handle item{7, 1};
    // Its command differs from its action, which shows that a release emits the entry's own
    // command data.
    const UiCommandData unload{inventory::InventoryCommand{inventory::InventoryCommand::Action{Action::Unload, item}}};
    for (std::uint8_t button : {std::uint8_t{1}, std::uint8_t{3}}) {
        SCOPED_TRACE(button);
        MenuHarness h;
        const Handle menu =
            h.open({200, 100}, {world_entry(Action::Look), {Action::Unload, unload}, world_entry(Action::Cancel)});
        // y 130 lies in row 1 of three: (130 - 100) * 3 / 80 = 1.
        h.move_to({229, 130});
        h.release(button);
        const std::vector<UiCommand> once{{unload, menu}};
        EXPECT_EQ(h.out, once);
        // The menu stays open for whoever takes the command to close it.
        EXPECT_EQ(h.ui.capture(), menu);

        // The other button let go in the same frame, or a later release before the menu closes.
        h.release(button == 1 ? 3 : 1);
        // Row 2 is Cancel. A release there must add nothing, because the menu has already emitted
        // its command.
        h.move_to({229, 180});
        h.release(button);
        EXPECT_EQ(h.out, once);
    }
}

TEST(ActionMenuHide, GivesBackThePointerTheScreenAndTheMouse) {
    MenuHarness h;
    const UiCommandData clicked{UiCommandData::DialogOption{4}};
    // Under the point where the menu opens.
    const Handle button =
        h.ui.new_widget(h.win, {320, 40, 340, 60}, std::nullopt, std::nullopt,
                        std::make_unique<tessarin::ui::Button>(tessarin::test::interface_art(1),
                                                               tessarin::test::interface_art(2), clicked));
    // Opening at x 432 leaves no room on the right of the 500-wide window, so the menu opens on
    // the left with the flipped cursor.
    const Handle menu = h.open({432, 100}, world_entries(4));
    h.move_to({380, 160});
    // Hide puts the pointer back where the menu opened, even though it was moved inside the menu.
    hide(menu, h.ui);

    EXPECT_EQ(h.ui.mouse_pos(), (Point{432, 100}));
    EXPECT_FALSE(h.ui.capture());
    // Only the menu widget is removed from the window's children; the button stays.
    EXPECT_EQ(h.ui.widget_ref<tessarin::ui::Window>(h.win)->children(), std::vector<Handle>{button});
    // The window keeps the cursor of the side the menu opened on.
    EXPECT_EQ(h.ui.widget_base_mut(h.win)->cursor, tessarin::ui::Cursor(CursorShape::ActionArrowFlipped));
    // Only the mouse's own cursor is drawn now.
    EXPECT_EQ(h.render().size(), 1u);

    // The button under the pointer gets the next click.
    h.press();
    h.release();
    EXPECT_EQ(h.out, (std::vector<UiCommand>{{clicked, button}}));
    h.input(tessarin::test::mouse_motion(1000, 1000));
    // Without the menu's confinement, the pointer is clamped only by the 640 x 480 screen.
    EXPECT_EQ(h.ui.mouse_pos(), (Point{639, 479}));
}

TEST(ActionMenuHide, AStaleMenuIsFatal) {
    // The second hide gets a handle the first hide already removed.
    EXPECT_EXIT(
        {
            MenuHarness h;
            const Handle menu = h.open({200, 100}, world_entries(2));
            hide(menu, h.ui);
            hide(menu, h.ui);
        },
        testing::ExitedWithCode(101), "stale handle");
}

}  // namespace
}  // namespace tessarin::game::ui::action_menu
