/*
 * Tests the edge scroller widget on a 5-pixel strip along the top of the screen, with a second
 * window below for the pointer to leave to. Scroll timing is driven by setting the harness clock
 * and then calling update. After each step, the emitted EdgeScroll commands are compared and
 * cleared. The cursor test flips the widget's scrolled flag directly and reads the cursor after
 * sync, which chooses between the two cursors given to the constructor.
 */
#include "game/ui/world/edge_scroller.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "support/ui_harness.hpp"

namespace tessarin::game::ui::world {
namespace {

using graphics::geometry::Point;
using tessarin::ui::Cursor;
using tessarin::ui::CursorShape;
using tessarin::ui::UiCommand;
using tessarin::ui::UiCommandData;
using util::Handle;

// A strip along the top edge, and the rest of the screen below it.
struct StripHarness : tessarin::test::UiHarness {
    // Initialised by calling add_strip. This works because the base harness, and with it ui, is
    // built before any member of this struct.
    Handle strip = add_strip();

    Handle add_strip() {
        const Handle win = ui.new_window({0, 0, 640, 5}, std::nullopt);
        ui.new_window({0, 5, 640, 480}, std::nullopt);
        // The first cursor is shown while scrolling is refused, the second while it succeeds, as
        // the cursor test below confirms.
        return ui.new_widget(win, {0, 0, 640, 5}, std::nullopt, std::nullopt,
                             std::make_unique<EdgeScroller>(Cursor(CursorShape::ScrollBlockedN),
                                                            Cursor(CursorShape::ScrollN)));
    }
    // Calls sync first, so the value read reflects the scroller's current scrolled flag.
    Cursor cursor() {
        ui.sync();
        return *ui.widget_base_mut(strip)->cursor;
    }
};

TEST(EdgeScroller, ScrollsAtTheFirstTickOnTheStripThenEvery30MsAtMostOncePerTick) {
    enum class Step { Arrive, MoveAlong, Leave, Tick };
    struct Case {
        Step step;
        int ms;
        std::size_t scrolls;
    };
    // Nothing scrolls before the pointer arrives, and the first tick on the strip scrolls at once.
    // Each scroll then schedules the next one 30 ms after the previous due time: 1029 does not
    // scroll, 1030 does. After the gap to 1100, the missed slots at 1060 and 1090 are caught up
    // one per tick, so the third tick at 1100 gives nothing. Moving along the strip lets the next
    // tick at 1105 scroll at once, and 1134 is still too early. Leaving stops scrolling, and
    // arriving again scrolls on the next tick.
    const Case steps[] = {
        {Step::Tick, 1000, 0},      {Step::Arrive, 1000, 0}, {Step::Tick, 1000, 1}, {Step::Tick, 1000, 0},
        {Step::Tick, 1029, 0},      {Step::Tick, 1030, 1},   {Step::Tick, 1100, 1}, {Step::Tick, 1100, 1},
        {Step::Tick, 1100, 0},      {Step::MoveAlong, 1105, 0}, {Step::Tick, 1105, 1}, {Step::Tick, 1134, 0},
        {Step::Leave, 1140, 0},     {Step::Tick, 2000, 0},   {Step::Arrive, 3000, 0}, {Step::Tick, 3001, 1},
    };
    StripHarness h;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Case& c = steps[i];
        SCOPED_TRACE(i);
        h.now = tessarin::test::at_ms(c.ms);
        switch (c.step) {
            case Step::Arrive: h.move_to({320, 2}); break;
            case Step::MoveAlong: h.move_to({h.ui.mouse_pos().x + 1, 2}); break;
            case Step::Leave: h.move_to({320, 100}); break;
            case Step::Tick: h.ui.update(h.now, h.out); break;
        }
        EXPECT_EQ(h.out, std::vector<UiCommand>(c.scrolls, {UiCommandData{UiCommandData::EdgeScroll{}}, h.strip}));
        h.out.clear();
    }
}

// The scroller starts with scrolled set and shows the normal cursor. Clearing the flag switches it
// to the refused cursor, which the UI also shows once the pointer is over the strip. Setting the
// flag again restores the normal cursor.
TEST(EdgeScroller, ShowsTheRefusedCursorUntilAScrollSucceeds) {
    StripHarness h;
    EXPECT_EQ(h.cursor(), Cursor(CursorShape::ScrollN));
    h.ui.widget_mut<EdgeScroller>(h.strip)->scrolled = false;
    EXPECT_EQ(h.cursor(), Cursor(CursorShape::ScrollBlockedN));
    h.move_to({320, 2});
    EXPECT_EQ(h.cursor(), Cursor(CursorShape::ScrollBlockedN));
    EXPECT_EQ(h.ui.effective_cursor(), Cursor(CursorShape::ScrollBlockedN));
    h.ui.widget_mut<EdgeScroller>(h.strip)->scrolled = true;
    EXPECT_EQ(h.cursor(), Cursor(CursorShape::ScrollN));
}

}  // namespace
}  // namespace tessarin::game::ui::world
