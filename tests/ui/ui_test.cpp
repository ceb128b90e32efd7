/*
 * Tests the UI store and its routing through a harness of Probe widgets that log every event they
 * receive. The groups cover storage (relative child rects, removal, handles that are never
 * reissued, and aborts with exit code 101 on stale handles and double borrows). They cover the
 * mouse position and its bounds on the 640 x 480 screen, and how hover, capture, listeners and
 * modal windows choose event targets. They also cover update's hover pass and ticks, cursor choice
 * and sync, and the order in which render draws backgrounds, children and cursors.
 */
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "probe.hpp"
#include "support/recording_renderer.hpp"
#include "support/sdl_events.hpp"

namespace tessarin::ui {
namespace {

using graphics::geometry::Point;
using graphics::geometry::Rect;
using test::down;
using test::Harness;
using test::leave;
using test::move;
using test::Probe;
using test::Received;
using test::tick;
using test::up;
using util::Handle;

TEST(UiStore, ChildRectsAreRelativeToTheirWindowAndInitSeesThem) {
    Harness h;
    Handle win = h.window({100, 50, 300, 200});
    Handle child = h.probe(win, {10, 10, 20, 20});
    // Child rects are given relative to the window's top-left corner and stored absolute:
    // {10,10,20,20} in a window at (100,50) becomes {110,60,120,70}, already when init() runs.
    EXPECT_EQ(h.ui.widget_base_mut(child)->rect, (Rect{110, 60, 120, 70}));
    EXPECT_EQ(h.ui.widget_ref<Probe>(child)->init_rect, (Rect{110, 60, 120, 70}));
    EXPECT_EQ(h.ui.window_of(child), win);
    EXPECT_EQ(h.ui.widget_ref<Window>(win)->children(), std::vector<Handle>{child});
    auto base = h.ui.widget_base_mut(child);
    // A new widget is visible and is neither a window nor a listener.
    EXPECT_TRUE(base->visible);
    EXPECT_FALSE(base->window());
    EXPECT_FALSE(base->listener());
}

TEST(UiStore, RemovingAWindowRemovesItsChildren) {
    Harness h;
    Handle below = h.window({0, 0, 640, 480});
    Handle win = h.window({0, 0, 100, 100});
    Handle a = h.probe(win, {0, 0, 10, 10});
    Handle b = h.probe(win, {0, 0, 10, 10});
    EXPECT_TRUE(h.ui.remove(win));
    // Only the other window remains in the window list.
    EXPECT_EQ(h.ui.windows(), std::vector<Handle>{below});
    // The children went with their window, so their handles no longer remove anything.
    EXPECT_FALSE(h.ui.remove(a));
    EXPECT_FALSE(h.ui.remove(b));
    EXPECT_FALSE(h.ui.remove(win));
}

TEST(UiStore, RemovingAChildTakesItOutOfItsWindow) {
    Harness h;
    Handle win = h.window({0, 0, 100, 100});
    Handle a = h.probe(win, {0, 0, 10, 10});
    Handle b = h.probe(win, {0, 0, 10, 10});
    EXPECT_TRUE(h.ui.remove(a));
    EXPECT_EQ(h.ui.widget_ref<Window>(win)->children(), std::vector<Handle>{b});
    // A removed widget has no window.
    EXPECT_EQ(h.ui.window_of(a), std::nullopt);
    // A widget stored without a window is simply dropped.
    Handle loose = h.ui.insert_widget(std::nullopt, Base{}, std::make_unique<Probe>(h.log, Probe::Options{}));
    EXPECT_TRUE(h.ui.remove(loose));
    EXPECT_FALSE(h.ui.remove(loose));
}

TEST(UiStore, HandlesAreNeverIssuedTwice) {
    Harness h;
    Handle win = h.window({0, 0, 100, 100});
    std::vector<Handle> seen{win};
    for (int i = 0; i < 20; ++i) {
        Handle w = h.probe(win, {0, 0, 10, 10});
        // Each new probe is checked against every handle issued before, including those already
        // removed.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), w), seen.end()) << fmt::format("{}", w);
        seen.push_back(w);
        ASSERT_TRUE(h.ui.remove(w));
    }
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_FALSE(h.ui.remove(seen[i]));
}

TEST(UiStore, RemovalClearsCaptureAndHover) {
    Harness h;
    Handle win = h.window({0, 0, 640, 480});
    Handle a = h.probe(win, {300, 200, 400, 300}, Probe::capturing());
    h.move_to({320, 240});
    h.press();
    ASSERT_EQ(h.ui.capture(), a);
    ASSERT_EQ(h.ui.hover(), a);
    // Removing the widget that holds capture and hover clears both without choosing a new hover.
    h.ui.remove(a);
    EXPECT_EQ(h.ui.capture(), std::nullopt);
    EXPECT_EQ(h.ui.hover(), std::nullopt);
    // With the capture gone the release reaches the window under the mouse.
    EXPECT_TRUE(h.release());
    EXPECT_EQ(h.ui.hover(), win);
}

TEST(UiStoreDeathTest, BrokenInvariantsAreFatal) {
    struct Case {
        const char* name;
        std::function<void(Harness&, Handle win, Handle child)> run;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"base of a removed widget",
         [](Harness& h, Handle, Handle child) {
             h.ui.remove(child);
             // Using a removed widget's handle aborts with the handle in the message.
             h.ui.widget_base_mut(child);
         },
         "stale handle: Handle\\(1:1\\)"},
        {"widget of a removed window's child",
         [](Harness& h, Handle win, Handle child) {
             h.ui.remove(win);
             // Widgets created after the removal do not make the old child handle usable again.
             h.probe(h.window({0, 0, 1, 1}), {0, 0, 1, 1});
             h.ui.widget_mut<Probe>(child);
         },
         "stale handle: Handle\\(1:1\\)"},
        {"new widget in a removed window",
         [](Harness& h, Handle win, Handle) {
             h.ui.remove(win);
             // Adding a widget to a removed window aborts with the window's handle.
             h.probe(win, {0, 0, 1, 1});
         },
         "stale handle: Handle\\(0:1\\)"},
        {"capture set to a removed widget",
         [](Harness& h, Handle, Handle child) {
             h.ui.remove(child);
             h.ui.set_capture(child);
         },
         "stale handle"},
        {"widget of another type", [](Harness& h, Handle, Handle child) { h.ui.widget_mut<Window>(child); },
         "widget Handle\\(1:1\\) is not of the requested type"},
        {"child of a widget that is not a window",
         [](Harness& h, Handle, Handle child) {
             // Only a window can be a parent; any other handle fails the type check.
             h.ui.insert_widget(child, Base{}, std::make_unique<Probe>(h.log, Probe::Options{}));
         },
         "is not of the requested type"},
        {"widget borrowed twice",
         [](Harness& h, Handle, Handle child) {
             auto first = h.ui.widget_mut<Probe>(child);
             // A second mutable borrow while `first` is alive aborts.
             h.ui.widget_mut<Probe>(child);
         },
         "already borrowed"},
        {"routing while a base is held",
         [](Harness& h, Handle, Handle child) {
             auto held = h.ui.widget_base_mut(child);
             // Routing borrows widgets itself, so it aborts while a base is held.
             h.move_to({5, 5});
         },
         "already mutably borrowed"},
        {"removing a widget in use",
         [](Harness& h, Handle, Handle child) {
             auto held = h.ui.widget_mut<Probe>(child);
             // Removal aborts while the widget is borrowed.
             h.ui.remove(child);
         },
         "already borrowed"},
        {"modal widget", [](Harness& h, Handle, Handle child) { h.ui.widget_base_mut(child)->set_modal(true); },
         "assertion failed: self.window"},
        {"listener window", [](Harness& h, Handle win, Handle) { h.ui.widget_base_mut(win)->set_listener(true); },
         "assertion failed: !self.window"},
    };
    // Each case runs in its own death-test child with a fresh window and child; set_modal is
    // allowed only on windows and set_listener only on other widgets.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                Harness h;
                Handle win = h.window({0, 0, 100, 100});
                Handle child = h.probe(win, {0, 0, 10, 10});
                c.run(h, win, child);
            },
            testing::ExitedWithCode(101), c.message);
    }
}

TEST(UiMouse, PositionIsClampedIntoTheLastBound) {
    struct Case {
        Point set;
        Point expected;
    };
    const Case cases[] = {
        {{320, 240}, {320, 240}}, {{700, -5}, {639, 0}}, {{-1, 480}, {0, 479}},
        {{INT_MIN, INT_MAX}, {0, 479}}, {{639, 479}, {639, 479}},
    };
    Harness h;
    for (const Case& c : cases) {
        // Positions are clamped to 0..639 and 0..479, the right and bottom edges excluded, even at
        // the int limits.
        h.ui.set_mouse_pos(c.set);
        EXPECT_EQ(h.ui.mouse_pos(), c.expected) << fmt::format("{}", c.set);
    }
}

TEST(UiMouse, BoundsConfineUntilCleared) {
    Harness h;
    // Setting bounds moves the mouse into them at once, here to their last pixel (139,179), since
    // right and bottom are excluded.
    h.ui.set_mouse_bounds({100, 100, 140, 180});
    EXPECT_EQ(h.ui.mouse_pos(), (Point{139, 179}));
    h.move_to({0, 0});
    EXPECT_EQ(h.ui.mouse_pos(), (Point{100, 100}));
    // A second confinement replaces the first instead of stacking on it.
    h.ui.set_mouse_bounds({0, 0, 50, 50});
    EXPECT_EQ(h.ui.mouse_pos(), (Point{49, 49}));
    h.move_to({600, 400});
    EXPECT_EQ(h.ui.mouse_pos(), (Point{49, 49}));
    // Clearing returns to the screen bounds.
    h.ui.clear_mouse_bounds();
    h.move_to({600, 400});
    EXPECT_EQ(h.ui.mouse_pos(), (Point{600, 400}));
}

TEST(UiMouse, EmptyBoundsPinTheMouseToTheirCorner) {
    Harness h;
    // right equals left and bottom lies above top, so the only place left is (left, top).
    h.ui.set_mouse_bounds({200, 100, 200, 90});
    EXPECT_EQ(h.ui.mouse_pos(), (Point{200, 100}));
    // Relative motion cannot move it out either.
    h.input(tessarin::test::mouse_motion(-50, 70));
    EXPECT_EQ(h.ui.mouse_pos(), (Point{200, 100}));
}

TEST(UiMouse, RelativeMotionIsClampedToTheScreen) {
    Harness h;
    h.input(tessarin::test::mouse_motion(1000, 1000));
    EXPECT_EQ(h.ui.mouse_pos(), (Point{639, 479}));
    // Adding INT_MAX or INT_MIN does not overflow; each axis saturates at the screen edge, so from
    // (639,479) this gives (639,0).
    h.input(tessarin::test::mouse_motion(INT_MAX, INT_MIN));
    EXPECT_EQ(h.ui.mouse_pos(), (Point{639, 0}));
    h.input(tessarin::test::mouse_motion(INT_MIN, INT_MAX));
    EXPECT_EQ(h.ui.mouse_pos(), (Point{0, 479}));
}

TEST(UiRouting, HoverGetsLeaveBeforeTheNewTargetGetsMove) {
    Harness h;
    Handle win = h.window({0, 0, 640, 480});
    Handle a = h.probe(win, {0, 0, 100, 100});
    Handle b = h.probe(win, {100, 0, 200, 100});
    // Each motion over a window is taken.
    EXPECT_TRUE(h.move_to({50, 50}));
    EXPECT_TRUE(h.move_to({150, 50}));
    EXPECT_TRUE(h.move_to({160, 60}));
    // (300,300) is in the window but over no probe, so b gets a leave and the window, which logs
    // nothing, becomes the hover.
    EXPECT_TRUE(h.move_to({300, 300}));
    EXPECT_EQ(h.take(), (std::vector<Received>{
                            {a, move({50, 50})},
                            {a, leave()},
                            {b, move({150, 50})},
                            {b, move({160, 60})},
                            {b, leave()},
                        }));
    EXPECT_EQ(h.ui.hover(), win);
}

TEST(UiRouting, CaptureGetsEveryMouseEventWhereverTheMouseIs) {
    Harness h;
    Handle win = h.window({0, 0, 640, 480});
    Handle a = h.probe(win, {0, 0, 100, 100}, Probe::capturing());
    Handle b = h.probe(win, {100, 0, 200, 100});
    h.move_to({50, 50});
    h.press();
    ASSERT_EQ(h.ui.capture(), a);
    h.take();
    // a holds the capture, so the motion over b reaches a.
    h.move_to({150, 50});
    EXPECT_TRUE(h.release());
    EXPECT_EQ(h.take(), (std::vector<Received>{{a, move({150, 50})}, {a, up({150, 50})}}));
    EXPECT_EQ(h.ui.capture(), std::nullopt);
    // Hover stayed on a after the release; the next motion moves it to b, leave first.
    h.move_to({151, 50});
    EXPECT_EQ(h.take(), (std::vector<Received>{{a, leave()}, {b, move({151, 50})}}));
}

TEST(UiRouting, TheTopWindowsListenerGetsEveryPressFirst) {
    Harness h;
    Handle lower = h.window({0, 0, 640, 480});
    Handle lower_listener = h.probe(lower, {0, 0, 640, 480});
    // The lower window's listener never hears the presses: only the top window's listener is
    // called.
    h.ui.widget_base_mut(lower_listener)->set_listener(true);
    Handle win = h.window({0, 0, 300, 300});
    Handle target = h.probe(win, {0, 0, 100, 100});
    Handle hidden = h.probe(win, {0, 0, 1, 1});
    {
        auto base = h.ui.widget_base_mut(hidden);
        base->visible = false;
        base->set_listener(true);
    }
    h.move_to({50, 50});
    h.take();
    // The invisible listener still gets the press, before the widget under the mouse; the release
    // goes to the target alone.
    EXPECT_TRUE(h.press(3));
    EXPECT_TRUE(h.release(3));
    EXPECT_EQ(h.take(), (std::vector<Received>{
                            {hidden, down({50, 50}, 3)},
                            {target, down({50, 50}, 3)},
                            {target, up({50, 50}, 3)},
                        }));

    // A visible listener that is also under the mouse gets the press twice; of two listeners
    // the last child wins.
    Handle visible = h.probe(win, {40, 40, 60, 60});
    // The new listener is the last child and under the mouse, so it replaces the hidden one and
    // receives the press once as listener and once as target.
    h.ui.widget_base_mut(visible)->set_listener(true);
    h.move_to({50, 51});
    h.take();
    h.press();
    EXPECT_EQ(h.take(), (std::vector<Received>{{visible, down({50, 51})}, {visible, down({50, 51})}}));
}

TEST(UiRouting, OnlyAVisibleModalWindowBlocksWhatLiesBelow) {
    Harness h;
    Handle lower = h.window({0, 0, 640, 480});
    Handle modal = h.window({200, 200, 300, 300});
    h.ui.widget_base_mut(modal)->set_modal(true);
    Handle inside = h.probe(modal, {0, 0, 50, 50});
    Handle listener = h.probe(modal, {0, 0, 1, 1});
    h.ui.widget_base_mut(listener)->set_listener(true);

    h.move_to({210, 210});
    h.take();
    EXPECT_TRUE(h.press());
    // Inside the modal window the listener hears first, then the widget under the mouse.
    EXPECT_EQ(h.take(), (std::vector<Received>{{listener, down({210, 210})}, {inside, down({210, 210})}}));
    h.release();

    // Outside the modal window nothing below it is reached: only the listener hears the press,
    // and the game gets the event.
    EXPECT_FALSE(h.move_to({10, 10}));
    h.take();
    EXPECT_FALSE(h.press());
    EXPECT_EQ(h.take(), (std::vector<Received>{{listener, down({10, 10})}}));
    EXPECT_EQ(h.ui.widget_at({10, 10}), std::nullopt);

    // Once hidden, the modal window neither blocks nor is hit, so lower is found even inside its
    // rect.
    h.ui.widget_base_mut(modal)->visible = false;
    EXPECT_EQ(h.ui.widget_at({10, 10}), (WidgetAt{lower, lower}));
    EXPECT_EQ(h.ui.widget_at({210, 210}), (WidgetAt{lower, lower}));
}

TEST(UiRouting, HiddenWidgetsAndWindowsAreNotHit) {
    Harness h;
    Handle lower = h.window({0, 0, 640, 480});
    Handle below = h.probe(lower, {0, 0, 100, 100});
    Handle win = h.window({0, 0, 200, 200});
    Handle visible = h.probe(win, {0, 0, 100, 100});
    Handle hidden = h.probe(win, {0, 0, 100, 100});
    h.ui.widget_base_mut(hidden)->visible = false;
    // hidden is the later child but is skipped, so visible is hit.
    EXPECT_EQ(h.ui.widget_at({50, 50}), (WidgetAt{visible, win}));
    // Inside a window but over no child, the window itself is the hit.
    EXPECT_EQ(h.ui.widget_at({150, 150}), (WidgetAt{win, win}));
    EXPECT_EQ(h.ui.widget_at({300, 300}), (WidgetAt{lower, lower}));
    h.ui.widget_base_mut(win)->visible = false;
    // A hidden window is skipped whole, so the widget in the window below is hit.
    EXPECT_EQ(h.ui.widget_at({50, 50}), (WidgetAt{below, lower}));
}

TEST(UiRouting, KeysReachOnlyTheCapture) {
    Harness h;
    Handle win = h.window({0, 0, 640, 480});
    Handle a = h.probe(win, {0, 0, 640, 480}, Probe::capturing());
    // Without a capture a key reaches no one and is not taken.
    EXPECT_FALSE(h.input(tessarin::test::key_down(SDLK_a)));
    h.press();
    h.take();
    EXPECT_TRUE(h.input(tessarin::test::key_down(SDLK_a)));
    // A key with no code still reaches the capture, as a default KeyDown.
    EXPECT_TRUE(h.input(tessarin::test::key_down(SDLK_UNKNOWN)));
    EXPECT_EQ(h.take(), (std::vector<Received>{{a, {UiEvent::KeyDown{SDLK_a}}}, {a, {UiEvent::KeyDown{}}}}));
}

TEST(UiRouting, EventsWithoutATargetAreNotTaken) {
    Harness h;
    EXPECT_FALSE(h.move_to({10, 10}));
    EXPECT_FALSE(h.press());
    EXPECT_FALSE(h.release());
    Handle win = h.window({0, 0, 640, 480});
    h.probe(win, {0, 0, 640, 480}, Probe::capturing());
    h.press();
    SDL_Event other{};
    // These event types are not taken even while a probe holds the capture.
    for (auto type : {SDL_KEYUP, SDL_MOUSEWHEEL, SDL_TEXTINPUT, SDL_WINDOWEVENT, SDL_QUIT}) {
        other.type = type;
        EXPECT_FALSE(h.input(other)) << type;
    }
}

TEST(UiRouting, AMouseOverNothingKeepsTheOldHover) {
    Harness h;
    Handle win = h.window({0, 0, 100, 100});
    h.move_to({10, 10});
    h.take();
    // Over no window the motion is not taken and hover keeps its old value.
    EXPECT_FALSE(h.move_to({300, 300}));
    EXPECT_EQ(h.ui.hover(), win);
    EXPECT_TRUE(h.take().empty());
}

TEST(UiUpdate, ALayoutChangeUnderAStillMouseIsNoticedThenEveryWidgetTicks) {
    Harness h;
    Handle win = h.window({0, 0, 640, 480});
    h.move_to({10, 10});
    Handle late = h.probe(win, {0, 0, 20, 20});
    Handle other = h.probe(win, {100, 100, 120, 120});
    h.take();
    // The probe added under the still mouse gets its move in the hover pass, which runs before the
    // widgets tick, late before other.
    h.ui.update(h.now, h.out);
    EXPECT_EQ(h.take(), (std::vector<Received>{
                            {late, move({10, 10})},
                            {late, tick()},
                            {other, tick()},
                        }));
    // Nothing changed: no hover pass.
    h.ui.update(h.now, h.out);
    EXPECT_EQ(h.take(), (std::vector<Received>{{late, tick()}, {other, tick()}}));
    // A mouse motion does the hover pass itself.
    h.ui.remove(late);
    // The motion runs the hover pass itself, so the next update only ticks; the mouse is now over
    // the window alone.
    h.move_to({11, 10});
    h.take();
    h.ui.update(h.now, h.out);
    EXPECT_EQ(h.take(), (std::vector<Received>{{other, tick()}}));
}

TEST(UiUpdate, CommandsCarryTheWidgetThatSentThem) {
    Harness h;
    Handle win = h.window({0, 0, 640, 480});
    UiCommandData option{UiCommandData::DialogOption{4}};
    Handle a = h.probe(win, {0, 0, 100, 100}, Probe::releasing(option));
    h.move_to({10, 10});
    h.press();
    h.release();
    // The command carries the handle of the widget that queued it.
    EXPECT_EQ(h.out, (std::vector<UiCommand>{{option, a}}));
}

TEST(UiCursor, TheFirstCursorThatAppliesWins) {
    const Cursor window_cursor = CursorShape::InventoryPointer;
    const Cursor widget_cursor = CursorShape::Pick;
    Harness h;
    // With no window the cursor is the arrow.
    EXPECT_EQ(h.ui.effective_cursor(), Cursor(CursorShape::Arrow));

    Handle win = h.window({0, 0, 300, 300});
    h.probe(win, {0, 0, 100, 100});
    h.probe(win, {100, 0, 200, 100}, Probe::capturing(), widget_cursor);
    h.move_to({50, 50});
    // Neither the first probe nor the window has a cursor, so the arrow still applies.
    EXPECT_EQ(h.ui.effective_cursor(), Cursor(CursorShape::Arrow));
    h.ui.widget_base_mut(win)->cursor = window_cursor;
    EXPECT_EQ(h.ui.effective_cursor(), window_cursor);
    h.move_to({150, 50});
    // Over the second probe its own cursor beats the window's.
    EXPECT_EQ(h.ui.effective_cursor(), widget_cursor);

    // The capture's cursor goes with it.
    h.press();
    h.move_to({50, 50});
    // The capturing probe's cursor applies even over the other probe.
    EXPECT_EQ(h.ui.effective_cursor(), widget_cursor);
    h.release();
    EXPECT_EQ(h.ui.effective_cursor(), window_cursor);

    // Outside every window, a modal top window's cursor; only the topmost visible window counts.
    h.ui.widget_base_mut(win)->set_modal(true);
    h.move_to({400, 400});
    // Outside every window the topmost visible window's cursor applies when that window is modal;
    // a new non-modal window on top brings back the arrow until it is hidden.
    EXPECT_EQ(h.ui.effective_cursor(), window_cursor);
    Handle top = h.window({500, 0, 600, 100});
    EXPECT_EQ(h.ui.effective_cursor(), Cursor(CursorShape::Arrow));
    h.ui.widget_base_mut(top)->visible = false;
    EXPECT_EQ(h.ui.effective_cursor(), window_cursor);
}

TEST(UiCursor, ShapesAreDrawnFromTheirInterfaceFrames) {
    struct Case {
        CursorShape shape;
        std::uint32_t frame;
        Point offset;
    };
    const Case cases[] = {
        {CursorShape::ActionArrow, 0x060000FA, {0, 0}},
        {CursorShape::ActionArrowFlipped, 0x0600011D, {-14, 22}},
        {CursorShape::InventoryPointer, 0x0600011E, {0, 0}},
        {CursorShape::ScrollNW, 0x0600010E, {0, 0}},
        {CursorShape::ScrollBlockedNW, 0x0600014A, {0, 0}},
        {CursorShape::Plain, 0x06000000, {0, 0}},
    };
    for (const Case& c : cases) {
        // Of these shapes only ActionArrowFlipped has an offset; the render test below checks it
        // against the arrow.
        EXPECT_EQ(shape_frame(c.shape).value(), c.frame) << static_cast<int>(c.shape);
        EXPECT_EQ(shape_offset(c.shape), c.offset) << static_cast<int>(c.shape);
    }
}

TEST(UiCursor, RestoringASavedCursorReturnsTheMouseAndRecomputesTheHover) {
    Harness h;
    Handle win = h.window({0, 0, 640, 480});
    Handle a = h.probe(win, {0, 0, 100, 100});
    h.move_to({50, 50});
    h.ui.save_cursor(CursorShape::ActionArrow);
    h.ui.set_mouse_bounds({300, 300, 340, 340});
    h.move_to({320, 320});
    h.ui.clear_mouse_bounds();
    h.take();
    h.ui.restore_cursor();
    // Restoring puts the mouse back where it was saved, but hover is recomputed only at the next
    // update, which sends a its move before the tick.
    EXPECT_EQ(h.ui.mouse_pos(), (Point{50, 50}));
    h.ui.update(h.now, h.out);
    EXPECT_EQ(h.take(), (std::vector<Received>{{a, move({50, 50})}, {a, tick()}}));
    // Nothing saved: nothing moves.
    h.move_to({60, 60});
    // The first restore used up the saved cursor, so this one leaves the mouse where it is.
    h.ui.restore_cursor();
    EXPECT_EQ(h.ui.mouse_pos(), (Point{60, 60}));
}

TEST(UiSync, WidgetsMayChangeTheirOwnBase) {
    Harness h;
    Handle win = h.window({0, 0, 640, 480});
    Handle a = h.probe(win, {0, 0, 100, 100}, Probe::syncing(CursorShape::ArrowUp));
    h.move_to({50, 50});
    EXPECT_EQ(h.ui.effective_cursor(), Cursor(CursorShape::Arrow));
    // The probe sets its own base cursor only in sync; before sync the arrow still applies.
    h.ui.sync();
    EXPECT_EQ(h.ui.widget_base_mut(a)->cursor, Cursor(CursorShape::ArrowUp));
    EXPECT_EQ(h.ui.effective_cursor(), Cursor(CursorShape::ArrowUp));
}

// Two solid 1 x 1 frames for backgrounds (they sit exactly at their position whatever their
// anchor), two cursors of equal size, and a 30 x 21 frame.
void render_art(test::InterfaceArt& art) {
    // Arguments are frame index, width and height; frames 267 and 285 back the arrow and the
    // flipped arrow used below.
    art.frame(1, 1, 1).frame(2, 1, 1).frame(267, 9, 12).frame(285, 9, 12).frame(400, 30, 21);
}

TEST(UiRender, WindowsBottomUpEachWithBackgroundsThenChildrenThenTheCursor) {
    Harness h(render_art);
    tessarin::test::RecordingRenderer renderer;
    auto sprite = [](std::uint32_t idx, Point pos, graphics::sprite::SpriteAnchor anchor) {
        return graphics::sprite::Sprite{.fid = test::interface_art(idx), .pos = pos, .anchor = anchor};
    };
    using graphics::sprite::SpriteAnchor;
    // The window's background sits at its origin plus the sprite position: (10,10) + (3,4) =
    // (13,14).
    Handle lower = h.ui.new_window({10, 10, 200, 200}, sprite(1, {3, 4}, SpriteAnchor::TopLeft));
    // The child's absolute rect is {10,10,51,30}; its centre (30,20) plus (1,1) places the centred
    // 1 x 1 frame at (31,21).
    Handle centred = h.ui.new_widget(lower, {0, 0, 41, 20}, std::nullopt, sprite(2, {1, 1}, SpriteAnchor::Center),
                                     std::make_unique<Probe>(h.log, Probe::Options{}));
    Handle hovered = h.probe(lower, {50, 50, 60, 60});
    Handle hidden_child = h.ui.new_widget(lower, {0, 0, 5, 5}, std::nullopt, sprite(2, {0, 0}, SpriteAnchor::TopLeft),
                                          std::make_unique<Probe>(h.log, Probe::Options{}));
    h.ui.widget_base_mut(hidden_child)->visible = false;
    Handle hidden = h.ui.new_window({0, 0, 640, 480}, sprite(1, {0, 0}, SpriteAnchor::TopLeft));
    Handle under_hidden = h.probe(hidden, {0, 0, 10, 10});
    h.ui.widget_base_mut(hidden)->visible = false;
    // (65,65) lies inside hovered's absolute rect {60,60,70,70}.
    h.move_to({65, 65});

    h.ui.render(renderer);
    const util::Handle bg1 = h.art.texture(1), bg2 = h.art.texture(2), arrow = h.art.texture(267);
    auto textures = renderer.textures();
    // Three textures: the two backgrounds, then the cursor last; neither the hidden child's nor
    // the hidden window's background is drawn.
    ASSERT_EQ(textures.size(), 3u);
    EXPECT_EQ(textures[0].texture, bg1);
    EXPECT_EQ(textures[0].pos, (Point{13, 14}));
    // A centred background is placed from the rect's centre, (30, 20).
    EXPECT_EQ(textures[1].texture, bg2);
    EXPECT_EQ(textures[1].pos, (Point{31, 21}));
    EXPECT_EQ(textures[2].texture, arrow);
    // Visible children render once each, with is_hovered true only for the one under the mouse;
    // hidden children and children of hidden windows do not render.
    EXPECT_EQ(h.ui.widget_ref<Probe>(centred)->renders, std::vector<bool>{false});
    EXPECT_EQ(h.ui.widget_ref<Probe>(hovered)->renders, std::vector<bool>{true});
    EXPECT_TRUE(h.ui.widget_ref<Probe>(hidden_child)->renders.empty());
    EXPECT_TRUE(h.ui.widget_ref<Probe>(under_hidden)->renders.empty());
}

TEST(UiRender, CursorsStandOnTheMouseAndASavedOneOnItsPlace) {
    Harness h(render_art);
    tessarin::test::RecordingRenderer renderer;
    const util::Handle arrow = h.art.texture(267), flipped = h.art.texture(285), frame = h.art.texture(400);
    h.ui.set_mouse_pos({100, 100});
    h.ui.draw_cursor(CursorShape::Arrow, {100, 100}, renderer);
    h.ui.draw_cursor(CursorShape::ActionArrowFlipped, {100, 100}, renderer);
    h.ui.draw_cursor(test::interface_art(400), {100, 100}, renderer);
    // A shape whose art is missing draws nothing.
    h.ui.draw_cursor(CursorShape::Pick, {100, 100}, renderer);
    auto textures = renderer.textures();
    ASSERT_EQ(textures.size(), 3u);
    EXPECT_EQ(textures[0].texture, arrow);
    EXPECT_EQ(textures[1].texture, flipped);
    // Both cursor frames are 9 x 12, so only the flipped arrow's (-14,22) offset separates their
    // positions.
    EXPECT_EQ(textures[1].pos, (Point{textures[0].pos.x - 14, textures[0].pos.y + 22}));
    EXPECT_EQ(textures[2].texture, frame);
    // A frame cursor is centred on the point: 100 - 30/2 = 85 and 100 - 21/2 = 90 in integer
    // division.
    EXPECT_EQ(textures[2].pos, (Point{85, 90}));
    EXPECT_EQ(textures[2].light, 0x10000u);

    renderer.clear_calls();
    // The saved cursor stays at the mouse position of the save, (100,100), while the current
    // cursor follows the mouse to (300,200).
    h.ui.save_cursor(test::interface_art(400));
    h.ui.set_mouse_pos({300, 200});
    h.ui.render(renderer);
    textures = renderer.textures();
    // The saved frame is drawn first, then the current arrow.
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].texture, frame);
    EXPECT_EQ(textures[0].pos, (Point{85, 90}));
    EXPECT_EQ(textures[1].texture, arrow);
}

}  // namespace
}  // namespace tessarin::ui
