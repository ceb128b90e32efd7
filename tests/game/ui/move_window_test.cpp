/*
 * Checks the move-quantity window. show builds a modal window with a title panel, a picture, the
 * value text and five command buttons, starting at 1 with the given maximum. apply takes one
 * command at a time, returns whether the value changed, and redraws the five-character,
 * space-padded number. The value stays between 1 and the maximum, and the maximum itself is capped
 * at 99999. Missing message texts become empty strings with a warning, while a zero maximum ends
 * the process.
 */
#include "game/ui/move_window/move_window.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"
#include "support/memory_reader.hpp"
#include "support/text_formats.hpp"
#include "support/ui_harness.hpp"
#include "ui/button.hpp"
#include "ui/image_text.hpp"
#include "ui/panel.hpp"

namespace tessarin::game::ui::move_window {
namespace {

using asset::frame::FrameId;
using graphics::geometry::Rect;
using tessarin::ui::UiCommandData;
using util::Handle;

// Builds a message table in memory. With with_texts it holds entries 21 and 22, which the window
// shows as its title and as the label of its last button. Otherwise the table is empty, so both
// lookups fail.
asset::Messages messages(bool with_texts) {
    tessarin::test::MsgWriter msg;
    if (with_texts) msg.add(21, "Move").add(22, "All");
    auto reader = tessarin::test::memory_reader(msg.build());
    return asset::Messages::read(reader).value();
}

// Reads back parts of a shown window: the text of its value widget, and the window's child handles
// in the order the window lists them.
struct WindowHarness : tessarin::test::UiHarness {
    std::string number(const MoveWindow& w) { return ui.widget_ref<tessarin::ui::ImageText>(w.value_text)->text; }
    std::vector<Handle> children(const MoveWindow& w) {
        return ui.widget_ref<tessarin::ui::Window>(w.window)->children();
    }
};

TEST(MoveWindow, OpensModalAtOneWithItsButtonsInOrder) {
    WindowHarness h;
    const MoveWindow w = MoveWindow::show(FrameId::interface(7), 20, messages(true), h.ui);
    EXPECT_EQ(h.ui.widget_base_mut(w.window)->rect, (Rect{140, 80, 399, 242}));
    EXPECT_TRUE(h.ui.widget_base_mut(w.window)->modal());
    EXPECT_EQ(w.value, 1u);
    EXPECT_EQ(w.max, 20u);
    EXPECT_EQ(h.number(w), "    1");

    const auto kids = h.children(w);
    ASSERT_EQ(kids.size(), 8u);
    EXPECT_EQ(h.ui.widget_ref<tessarin::ui::Panel>(kids[0])->text, "Move");
    const auto picture = h.ui.widget_base_mut(kids[1])->background;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->fid, FrameId::interface(7));
    EXPECT_EQ(h.ui.widget_base_mut(kids[1])->rect, (Rect{156, 126, 157, 127}));
    // Children 3 to 7 are the buttons, and each carries one command. They are matched here by
    // position, so reordering the buttons in show breaks this check.
    const MoveWindowCommand order[] = {MoveWindowCommand::Inc, MoveWindowCommand::Dec, MoveWindowCommand::Done,
                                       MoveWindowCommand::Cancel, MoveWindowCommand::Max};
    for (std::size_t i = 0; i < std::size(order); ++i) {
        EXPECT_EQ(h.ui.widget_ref<tessarin::ui::Button>(kids[3 + i])->command, UiCommandData{order[i]});
    }
    EXPECT_EQ(h.ui.widget_ref<tessarin::ui::Button>(kids[7])->look(tessarin::ui::ButtonState::Up).text->text, "All");

    // Modal and on top: a point outside it reaches nothing.
    EXPECT_EQ(h.ui.widget_at({10, 10}), std::nullopt);
}

// Each case starts a fresh window at 1 and records apply's result for each command. With max 1,
// Inc, Dec and Max all leave 1 unchanged. With 150000, Max jumps to 99999, because the maximum is
// held to five digits. With 5, Dec at 1 does nothing, two Incs give 3, Dec gives 2, and Done and
// Cancel report no change. Max followed by Inc stops at 5.
TEST(MoveWindow, TheValueStaysBetweenOneAndTheLimitedMaximum) {
    struct Case {
        std::uint32_t max;
        std::vector<MoveWindowCommand> commands;
        std::vector<bool> changed;
        std::string shown;
    };
    using C = MoveWindowCommand;
    const Case cases[] = {
        {1, {C::Inc, C::Dec, C::Max}, {false, false, false}, "    1"},
        {150000, {C::Max}, {true}, "99999"},
        {5, {C::Dec, C::Inc, C::Inc, C::Dec, C::Done, C::Cancel}, {false, true, true, true, false, false}, "    2"},
        {5, {C::Max, C::Inc}, {true, false}, "    5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        WindowHarness h;
        // No picture frame is passed, so only the value logic is exercised here.
        MoveWindow w = MoveWindow::show(std::nullopt, c.max, messages(true), h.ui);
        std::vector<bool> changed;
        for (C command : c.commands) changed.push_back(w.apply(command, h.ui));
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(h.number(w), c.shown);
    }
}

TEST(MoveWindow, MissingTextsAreEmptyAndAZeroMaximumIsFatal) {
    tessarin::test::LogCapture log("warn");
    WindowHarness h;
    // Passing no frame leaves the picture child without a background. The empty title comes from
    // the message table lacking entry 21.
    const MoveWindow w = MoveWindow::show(std::nullopt, 3, messages(false), h.ui);
    const auto kids = h.children(w);
    EXPECT_EQ(h.ui.widget_ref<tessarin::ui::Panel>(kids[0])->text, "");
    EXPECT_FALSE(h.ui.widget_base_mut(kids[1])->background);  // a blank picture
    EXPECT_TRUE(log.contains("has no message 21"));
    EXPECT_TRUE(log.contains("has no message 22"));
    // EXPECT_EXIT runs the block in a child process. Showing a window with maximum 0 must end that
    // process with status 101 and the failed assertion text.
    EXPECT_EXIT(
        {
            WindowHarness other;
            MoveWindow::show(std::nullopt, 0, messages(true), other.ui);
        },
        testing::ExitedWithCode(101), "assertion failed: max > 0");
}

}  // namespace
}  // namespace tessarin::game::ui::move_window
