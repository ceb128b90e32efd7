/*
 * Tests of InventoryList, the scrolled column of item rows in the inventory screen, and of
 * MouseModeToggle. ListHarness makes a window at x 80 and an InventoryList built with 40 and 10,
 * added so that it lands on kList on screen, then resets it into the chosen mouse mode. In Drag
 * mode a press picks an item up and a release anywhere emits Drop. In Action mode hovering reports
 * each newly hovered item, and a press becomes an Action command on an early release or an
 * ActionMenu command once held; the held case is driven through tick_at.
 */
#include "game/ui/inventory_list/inventory_list.hpp"

#include <gtest/gtest.h>

#include "game/inventory/command.hpp"
#include "support/recording_renderer.hpp"
#include "support/ui_harness.hpp"

namespace tessarin::game::ui::inventory_list {
namespace {

using asset::frame::FrameId;
using graphics::geometry::Point;
using graphics::geometry::Rect;
using inventory::InventoryCommand;
using tessarin::ui::UiCommand;
using tessarin::ui::UiCommandData;
using util::Handle;

// The inventory's main list: 300 pixels high, rows of 40 with gaps of 10 (6 rows).
constexpr Rect kList{128, 40, 184, 340};
constexpr std::uint32_t kPicture = 0x20;  // 56 x 40, fits its box as it is

// Taken from action_menu, so the list's hover icon is the menu's Look icon.
const std::uint32_t kLookIcon = action_menu::normal_icon(action_menu::Action::Look).idx();

// A distinct item handle for each row index.
Handle item(std::uint32_t n) { return {100 + n, 1}; }

template <typename T>
UiCommand command(T c, Handle list) {
    return {UiCommandData{InventoryCommand{std::move(c)}}, list};
}

struct ListHarness : tessarin::test::UiHarness {
    explicit ListHarness(std::size_t rows, MouseMode mode = MouseMode::Drag)
        : UiHarness([](tessarin::test::InterfaceArt& art) { art.frame(kPicture, 56, 40).frame(kLookIcon, 20, 20); }) {
        auto widget = std::make_unique<InventoryList>(40, 10);
        // Each row's count starts as its own index, so item 4 shows a count of 4.
        for (std::uint32_t i = 0; i < rows; ++i) widget->items.push_back({FrameId::interface(kPicture), item(i), i});
        // The rect is relative to the window, which starts at x 80, so shifting left by 80 puts
        // the list at kList on screen.
        list = ui.new_widget(win, {kList.left - 80, kList.top, kList.right - 80, kList.bottom}, std::nullopt,
                             std::nullopt, std::move(widget));
        // Reset after insertion puts the list into the requested mouse mode.
        this->list_mut()->reset(mode);
    }

    // Members are initialized before the constructor body runs, so the window exists when the list
    // is added to it.
    Handle win = ui.new_window({80, 0, 579, 377}, std::nullopt);
    Handle list;
    tessarin::test::RecordingRenderer renderer;

    tessarin::ui::WidgetMut<InventoryList> list_mut() { return ui.widget_mut<InventoryList>(list); }
    void tick_at(int ms) {
        // Update runs at the new time, which lets a held press fire its timed command.
        now = tessarin::test::at_ms(ms);
        ui.update(now, out);
    }
    std::vector<tessarin::test::RecordedCall> render() {
        renderer.clear_calls();
        ui.render(renderer);
        return renderer.calls;
    }
};

TEST(InventoryList, ShowsTheRowsThatFitFromTheScrolledOneWithTheirCounts) {
    ListHarness h(8);
    // 300 pixels over a pitch of 40 + 10 gives 6 visible rows of the 8 items.
    EXPECT_EQ(h.list_mut()->visible(), 6u);
    h.list_mut()->scroll = 2;
    h.list_mut()->items[2].count = 12;  // 1 shows no count
    h.list_mut()->items[3].count = 1;
    h.move_to({0, 479});  // no hover icon, and the default cursor out of the way

    std::vector<std::int32_t> rows;
    std::vector<tessarin::test::TextCall> counts;
    for (const auto& call : h.render()) {
        // Each picture is fitted into its row's box.
        if (const auto* t = std::get_if<tessarin::test::OtherCall>(&call); t && t->texture == h.art.texture(kPicture)) {
            EXPECT_EQ(t->op, "draw_scaled");
            EXPECT_EQ(t->rect->left, kList.left);
            EXPECT_EQ(t->rect->width(), 56);
            rows.push_back(t->rect->top);
        }
        if (const auto* t = std::get_if<tessarin::test::TextCall>(&call)) counts.push_back(*t);
    }
    // Row tops step by 50 from kList's top of 40.
    EXPECT_EQ(rows, (std::vector<std::int32_t>{40, 90, 140, 190, 240, 290}));  // items 2 to 7
    // Item 3's count of 1 draws no text, so six rows give five counts.
    ASSERT_EQ(counts.size(), 5u);  // items 2, 4, 5, 6, 7
    EXPECT_EQ(counts[0].text, "x12");
    EXPECT_EQ(counts[0].pos, (Point{kList.left, 40}));
    EXPECT_EQ(counts[0].color, (graphics::color::Rgb15{31, 31, 31}));
    EXPECT_EQ(counts[1].text, "x4");
}

TEST(InventoryList, ZeroRowPitchIsFatal) {
    EXPECT_EXIT(
        {
            tessarin::test::UiHarness h;
            const Handle win = h.ui.new_window({0, 0, 100, 100}, std::nullopt);
            h.ui.new_widget(win, {0, 0, 10, 10}, std::nullopt, std::nullopt, std::make_unique<InventoryList>(0, 0));
        },
        testing::ExitedWithCode(101), "divide by zero");
}

TEST(InventoryListDrag, APressPicksTheItemUpAndTheReleaseAnywhereDropsIt) {
    ListHarness h(3);
    // y 85 gives (85 - 40) / 50 = 0, so the gap under a row still belongs to that row.
    h.move_to({130, 85});  // in the gap under row 0
    h.press(3);            // other buttons do nothing
    EXPECT_EQ(h.ui.capture(), std::nullopt);
    h.press();
    EXPECT_EQ(h.ui.capture(), h.list);
    EXPECT_EQ(h.list_mut()->dragging(), 0u);
    // While dragging, the cursor becomes the item's picture.
    EXPECT_EQ(h.ui.effective_cursor(), tessarin::ui::Cursor(FrameId::interface(kPicture)));

    h.move_to({130, 100});  // over row 1: no hover report in drag mode
    h.move_to({600, 470});  // outside every list
    EXPECT_TRUE(h.out.empty());
    EXPECT_FALSE(h.list_mut()->hover_action());
    h.release();
    // Drop carries the release's screen point, even outside every list, and the dragged item; the
    // drag then ends and the capture is released.
    EXPECT_EQ(h.out, (std::vector{command(InventoryCommand::Drop{{600, 470}, item(0)}, h.list)}));
    EXPECT_EQ(h.ui.capture(), std::nullopt);
    EXPECT_EQ(h.ui.widget_base_mut(h.list)->cursor, std::nullopt);

    // A release without a drag, and a press below the last row, do nothing.
    h.out.clear();
    // y 250 gives (250 - 40) / 50 = 4, past the three rows, so the press below picks nothing up.
    h.move_to({130, 250});
    h.release();
    h.press();
    EXPECT_EQ(h.ui.capture(), std::nullopt);
    h.release();
    EXPECT_TRUE(h.out.empty());
}

TEST(InventoryListDrag, ResetAbandonsTheDragAndSaysSo) {
    ListHarness h(2);
    h.move_to({130, 50});
    h.press();
    // Reset returns true only when it abandoned a drag; the second call finds none.
    EXPECT_TRUE(h.list_mut()->reset(MouseMode::Action));
    EXPECT_FALSE(h.list_mut()->dragging());
    EXPECT_FALSE(h.list_mut()->reset(MouseMode::Action));
}

TEST(InventoryListAction, HoverReportsEachNewItemOnceAndDrawsTheLookIcon) {
    ListHarness h(3, MouseMode::Action);
    h.move_to({130, 50});
    // y 60 is still row 0, so no second Hover is emitted.
    h.move_to({131, 60});  // the same item again
    EXPECT_EQ(h.out, (std::vector{command(InventoryCommand::Hover{item(0)}, h.list)}));
    EXPECT_EQ(h.list_mut()->hover_action(), action_menu::Action::Look);

    bool icon = false;
    for (const auto& call : h.render()) {
        if (const auto* t = std::get_if<tessarin::test::TextureCall>(&call); t && t->texture == h.art.texture(kLookIcon)) {
            // The Look icon is drawn 29 pixels right of the pointer, at the pointer's y.
            EXPECT_EQ(t->pos, (Point{131 + 29, 60}));
            icon = true;
        }
    }
    EXPECT_TRUE(icon);

    h.move_to({131, 250});  // below the rows: no icon, nothing reported
    EXPECT_FALSE(h.list_mut()->hover_action());
    // Moving below the rows did not forget the last reported item, so returning to it reports
    // nothing.
    h.move_to({131, 55});  // back to the item reported last
    EXPECT_EQ(h.out.size(), 1u);
    h.move_to({131, 100});
    h.move_to({300, 300});  // leaving the list for the window
    EXPECT_FALSE(h.list_mut()->hover_action());
    // Row 1 at y 100 was reported. Leaving the list clears the hover action without emitting
    // another command.
    EXPECT_EQ(h.out.back(), command(InventoryCommand::Hover{item(1)}, h.list));
}

TEST(InventoryListAction, AClickAsksForTheDescriptionAndAHeldPressForTheMenu) {
    {
        ListHarness h(3, MouseMode::Action);
        h.move_to({130, 100});
        h.out.clear();
        h.now = tessarin::test::at_ms(1000);
        h.press();
        // A release 499ms after the press is a click and emits Action with no chosen action.
        h.tick_at(1499);
        h.release();
        EXPECT_EQ(h.out, (std::vector{command(InventoryCommand::Action{std::nullopt, item(1)}, h.list)}));
        h.tick_at(2000);  // the release ended the press
        EXPECT_EQ(h.out.size(), 1u);
    }
    {
        ListHarness h(3, MouseMode::Action);
        h.move_to({130, 100});
        h.out.clear();
        h.now = tessarin::test::at_ms(1000);
        h.press();
        h.move_to({600, 300});  // leaving does not cancel the press
        h.out.clear();
        // At 500ms after the press, the held press emits ActionMenu even though the pointer has
        // left the list.
        h.tick_at(1500);
        EXPECT_EQ(h.out, (std::vector{command(InventoryCommand::ActionMenu{item(1)}, h.list)}));
        // The menu request fires once per press.
        h.tick_at(3000);
        EXPECT_EQ(h.out.size(), 1u);
    }
}

TEST(MouseModeToggle, ARightPressAsksToSwitchTheMode) {
    tessarin::test::UiHarness h;
    const Handle win = h.ui.new_window({0, 0, 640, 480}, std::nullopt);
    tessarin::ui::Base base;
    base.rect = {0, 0, 1, 1};
    base.visible = false;
    base.set_listener(true);
    const Handle toggle = h.ui.insert_widget(win, base, std::make_unique<MouseModeToggle>());
    h.press();
    h.release();
    EXPECT_TRUE(h.out.empty());
    // The right press alone emits the toggle request, with no release needed; the left press
    // emitted nothing.
    h.press(3);
    EXPECT_EQ(h.out, (std::vector{command(InventoryCommand::ToggleMouseMode{}, toggle)}));
}

}  // namespace
}  // namespace tessarin::game::ui::inventory_list
