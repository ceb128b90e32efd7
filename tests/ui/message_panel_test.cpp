/*
 * Tests MessagePanel through a UI harness. Each case builds a panel in a full-screen window with a
 * synthetic font whose printable glyphs are 6 pixels wide and whose lines advance 12 pixels. It
 * then drives the panel with pushes, mouse presses and ticks, and checks the text a recording
 * renderer receives. Sizes follow from that font: a 60-pixel width holds 10 bytes and a 96-pixel
 * height 8 lines. Death tests check the exit code 101 and the message of each misuse.
 */
#include "ui/message_panel.hpp"

#include <gtest/gtest.h>

#include <string>

#include "probe.hpp"
#include "support/font_builder.hpp"
#include "support/recording_renderer.hpp"

namespace tessarin::ui {
namespace {

using graphics::color::Rgb15;
using graphics::font::FontKey;
using graphics::font::FontKind;
using graphics::geometry::Point;
using graphics::geometry::Rect;
using test::at_ms;
using test::Harness;
using util::Handle;

constexpr FontKey kPanelFont{1, FontKind::Aaf};
constexpr Rgb15 kGreen{0, 31, 0};
constexpr Rgb15 kWhite{31, 31, 31};

// Every printable byte is 6 pixels wide; a line advances by 10 + 2 pixels.
graphics::font::SharedFonts fonts_with(std::int32_t height = 10, std::int32_t vert_spacing = 2) {
    auto registry = util::make_shared_cell<graphics::render::TextureRegistry>();
    auto fonts = std::make_shared<graphics::font::Fonts>();
    fonts->insert(kPanelFont, tessarin::test::FontBuilder(registry, height, 0, vert_spacing).blocks(32, 126, 6, 1).build());
    return fonts;
}

// A panel in a full-screen window, driven through the UI.
struct PanelHarness : Harness {
    Handle win = window({0, 0, 640, 480});
    Handle panel;
    tessarin::test::RecordingRenderer renderer;

    // The widget is configured before new_widget stores it; after that it is reached only through
    // get().
    PanelHarness(Rect rect, Anchor anchor, const std::function<void(MessagePanel&)>& configure = {},
                 graphics::font::SharedFonts fonts = fonts_with()) {
        auto widget = std::make_unique<MessagePanel>(fonts, kPanelFont, anchor);
        widget->color = kGreen;
        widget->highlight_color = kWhite;
        if (configure) configure(*widget);
        panel = ui.new_widget(win, rect, std::nullopt, std::nullopt, std::move(widget));
    }

    WidgetMut<MessagePanel> get() { return ui.widget_mut<MessagePanel>(panel); }
    void push_lines(int count, const char* prefix = "line") {
        for (int i = 0; i < count; ++i) get()->push(fmt::format("{} {}", prefix, i));
    }
    // What the panel draws now, as (text, position) pairs.
    std::vector<std::pair<std::string, Point>> drawn() {
        // Calls are cleared first so only this render's text is returned.
        renderer.clear_calls();
        ui.render(renderer);
        std::vector<std::pair<std::string, Point>> out;
        for (const auto& t : renderer.texts()) out.emplace_back(t.text, t.pos);
        return out;
    }
    void tick_at(int ms) {
        now = at_ms(ms);
        ui.update(now, out);
    }
};

TEST(MessagePanel, VisibleLinesAreTheLinesThatFitAtLeastOne) {
    struct Case {
        std::int32_t rect_height, font_height, vert_spacing;
        std::int32_t expected;
    };
    // 100 / 12 gives 8 whole lines; a height that fits none, and a line height of zero or less,
    // still give one.
    const Case cases[] = {
        {100, 10, 2, 8}, {5, 10, 2, 1}, {0, 10, 2, 1},
        // Line heights of zero or less come only from odd font data.
        {100, 0, 0, 1}, {100, 3, -5, 1},
    };
    for (const Case& c : cases) {
        PanelHarness h({0, 0, 100, c.rect_height}, Anchor::Top, {}, fonts_with(c.font_height, c.vert_spacing));
        EXPECT_EQ(h.get()->visible_lines(), c.expected) << c.rect_height << " " << c.font_height;
    }
}

TEST(MessagePanel, BottomPanelShowsTheNewestLinesInTheLastSlots) {
    // The panel spans y 20..116, so its 8 slots start at 20 + 12 * slot; line_indent moves each
    // slot right by its index, so slots 5, 6 and 7 sit at x 15, 16 and 17.
    PanelHarness h({10, 20, 200, 116}, Anchor::Bottom, [](MessagePanel& p) { p.line_indent = 1; });
    h.push_lines(3);
    EXPECT_EQ(h.drawn(), (std::vector<std::pair<std::string, Point>>{
                             {"line 0", {15, 80}}, {"line 1", {16, 92}}, {"line 2", {17, 104}}}));
    // Scrolled back one line, a new message leaves the view where it was.
    h.push_lines(8, "more");
    // y 21 is in the upper half of the panel, where a press scrolls back.
    h.move_to({50, 21});
    h.press();
    h.release();
    EXPECT_EQ(h.get()->scroll(), -1);
    h.get()->push("newest");
    auto drawn = h.drawn();
    ASSERT_EQ(drawn.size(), 8u);
    EXPECT_EQ(drawn.back().first, "more 7");
}

TEST(MessagePanel, CapacityDropsTheOldestAndLinesKeepTheirMessages) {
    PanelHarness h({0, 0, 60, 24}, Anchor::Bottom, [](MessagePanel& p) { p.capacity = 100; });
    for (int i = 0; i < 100; ++i) h.get()->push(i % 2 ? fmt::format("odd {}", i) : fmt::format("an even one {}", i));
    // With capacity 100 the panel keeps 99 messages, just as it keeps 2 with capacity 3 below.
    EXPECT_EQ(h.get()->message_count(), 99u);
    // "an even one 98" wraps onto two lines: "an even" and "one 98".
    EXPECT_EQ(h.drawn(), (std::vector<std::pair<std::string, Point>>{{"one 98", {0, 0}}, {"odd 99", {0, 12}}}));
    // Checked after the next push: only 2 messages remain, and the lines the dropped ones wrapped
    // onto go with them.
    h.get()->capacity = 3;
    h.get()->push("x");
    EXPECT_EQ(h.get()->message_count(), 2u);
    EXPECT_EQ(h.get()->line_count(), 2u);
    EXPECT_EQ(h.drawn(), (std::vector<std::pair<std::string, Point>>{{"odd 99", {0, 0}}, {"x", {0, 12}}}));
}

TEST(MessagePanel, LongMessagesWrapAtWordsAndLoseLeadingSpaces) {
    // Ten bytes fit the 60-pixel width.
    PanelHarness h({0, 0, 60, 100}, Anchor::Top, [](MessagePanel& p) { p.message_spacing = 2; });
    // "hello world" is 11 bytes, so it breaks after "hello"; the spaces before "again" are dropped
    // at the break, and the spacing of 2 puts "next" at 36 + 2 = 38.
    h.get()->push("hello world   again");
    h.get()->push("next");
    EXPECT_EQ(h.get()->line_count(), 4u);
    EXPECT_EQ(h.drawn(), (std::vector<std::pair<std::string, Point>>{
                             {"hello", {0, 0}}, {"world", {0, 12}}, {"again", {0, 24}}, {"next", {0, 38}}}));
}

TEST(MessagePanel, HoldingThePressScrollsOnceEveryInterval) {
    PanelHarness h({0, 0, 100, 96}, Anchor::Top);
    h.push_lines(20);
    ASSERT_EQ(h.get()->visible_lines(), 8);
    // In a 96-pixel panel y 48 is the first row of the lower half, which scrolls forward; y 47
    // scrolls back.
    h.move_to({50, 48});
    h.now = at_ms(1000);
    h.press();
    EXPECT_EQ(h.get()->scroll(), 1);
    EXPECT_EQ(h.ui.capture(), h.panel);
    EXPECT_EQ(h.ui.effective_cursor(), Cursor(CursorShape::ArrowDown));
    // 299 ms is less than one interval, so the press's own step is still the only one.
    h.tick_at(1299);
    EXPECT_EQ(h.get()->scroll(), 1);
    // The repeat goes on with the mouse outside the panel, which holds the capture.
    h.move_to({300, 300});
    // Ticks at 1300..5200 ms would add 14 steps to 1, but scrolling stops at 12, the 20 lines less
    // the 8 that fit.
    for (int step = 1; step <= 14; ++step) h.tick_at(1000 + 300 * step);
    EXPECT_EQ(h.get()->scroll(), 12);
    // With the mouse outside, the panel's own cursor is cleared while it keeps the capture.
    EXPECT_EQ(h.ui.widget_base_mut(h.panel)->cursor, std::nullopt);
    h.release();
    EXPECT_EQ(h.ui.capture(), std::nullopt);

    // The upper half scrolls back; a release stops the repeat.
    h.move_to({50, 47});
    EXPECT_EQ(h.ui.effective_cursor(), Cursor(CursorShape::ArrowUp));
    h.now = at_ms(10000);
    h.press();
    h.release();
    h.tick_at(20000);
    EXPECT_EQ(h.get()->scroll(), 11);
    auto drawn = h.drawn();
    ASSERT_EQ(drawn.size(), 8u);
    EXPECT_EQ(drawn.front(), (std::pair<std::string, Point>{"line 11", {0, 0}}));
}

TEST(MessagePanel, ClearEmptiesThePanelAndStopsTheRepeat) {
    PanelHarness h({0, 0, 100, 96}, Anchor::Top);
    h.push_lines(20);
    // A press in the lower half takes one step and starts a repeat, which clear() must stop.
    h.move_to({50, 90});
    h.press();
    h.get()->clear();
    EXPECT_EQ(h.get()->message_count(), 0u);
    EXPECT_EQ(h.get()->line_count(), 0u);
    EXPECT_EQ(h.get()->scroll(), 0);
    h.push_lines(20);
    // A tick a minute later leaves the scroll at 0, so no repeat survived the clear.
    h.tick_at(60000);
    EXPECT_EQ(h.get()->scroll(), 0);
    EXPECT_EQ(h.drawn().front().first, "line 0");
}

TEST(MessagePanel, SelectablePanelHighlightsAndSendsTheOptionUnderTheMouse) {
    PanelHarness h({100, 100, 300, 200}, Anchor::Top, [](MessagePanel& p) {
        p.selectable = true;
        p.message_spacing = 2;
    });
    h.push_lines(3, "option");
    // Option 0 covers 12 pixels of line and the 2 pixels of spacing below it.
    h.move_to({150, 113});
    EXPECT_EQ(h.get()->highlighted(), 0u);
    h.move_to({150, 114});
    EXPECT_EQ(h.get()->highlighted(), 1u);
    h.move_to({150, 139});
    EXPECT_EQ(h.get()->highlighted(), 2u);
    h.move_to({150, 140});
    EXPECT_EQ(h.get()->highlighted(), std::nullopt);

    h.move_to({150, 113});
    h.press();
    // In a selectable panel a press does not scroll.
    EXPECT_EQ(h.get()->scroll(), 0);
    h.release();
    EXPECT_EQ(h.out, (std::vector<UiCommand>{{{UiCommandData::DialogOption{0}}, h.panel}}));
    h.renderer.clear_calls();
    h.drawn();
    auto texts = h.renderer.texts();
    // The highlighted option is drawn in the highlight colour, the others in the panel colour.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].color, kWhite);
    EXPECT_EQ(texts[1].color, kGreen);

    // Leaving clears the highlight, and a release then sends nothing.
    h.move_to({50, 50});
    EXPECT_EQ(h.get()->highlighted(), std::nullopt);
    h.out.clear();
    h.move_to({150, 120});
    h.press();
    // Released away from the options, the press sends no command.
    h.move_to({150, 300});
    h.release();
    EXPECT_TRUE(h.out.empty());
}

TEST(MessagePanel, NewOptionsUnderAStillMouseAreHighlightedAtSync) {
    PanelHarness h({0, 0, 200, 100}, Anchor::Top, [](MessagePanel& p) { p.selectable = true; });
    h.move_to({10, 15});
    h.push_lines(2, "option");
    // Pushing does not recompute the highlight; sync() does, and y 15 lies past the first option's
    // 12-pixel line.
    EXPECT_EQ(h.get()->highlighted(), std::nullopt);
    h.ui.sync();
    EXPECT_EQ(h.get()->highlighted(), 1u);
}

TEST(MessagePanel, AMissingFontDrawsNothing) {
    PanelHarness h({0, 0, 200, 100}, Anchor::Bottom, {}, std::make_shared<graphics::font::Fonts>());
    // Without the font the panel still counts one visible line and stores messages, but draws no
    // text.
    EXPECT_EQ(h.get()->visible_lines(), 1);
    h.push_lines(2);
    EXPECT_EQ(h.get()->message_count(), 2u);
    EXPECT_TRUE(h.drawn().empty());
}

TEST(MessagePanelDeathTest, MisuseIsFatal) {
    auto uninitialized = [] { return MessagePanel(fonts_with(), kPanelFont, Anchor::Top); };
    // A panel never added to a UI has not been initialised, so push aborts.
    EXPECT_EXIT(uninitialized().push("x"), testing::ExitedWithCode(101), "Widget::init\\(\\) wasn't called");
    // A capacity of 1 aborts on the first push.
    EXPECT_EXIT(
        {
            PanelHarness h({0, 0, 100, 100}, Anchor::Top, [](MessagePanel& p) { p.capacity = 1; });
            h.get()->push("x");
        },
        testing::ExitedWithCode(101), "assertion failed: capacity > extra");
    // Highlight updates are allowed only on a top-anchored panel.
    EXPECT_EXIT(
        {
            PanelHarness h({0, 0, 100, 100}, Anchor::Bottom);
            h.get()->update_highlight({1, 1}, *h.ui.widget_base_mut(h.panel));
        },
        testing::ExitedWithCode(101), "assertion failed: anchor_ == Anchor::Top");
}

}  // namespace
}  // namespace tessarin::ui
