/*
 * Tests of create_interface_bar, which adds a 640 x 100 window along the screen bottom holding a
 * message panel and eight buttons. BarHarness registers bar_art, so every button's up and down
 * pictures have the button's size. It builds the bar with a 6-pixel-wide font and finds drawn
 * textures by their top-left corner. The tests check the bar's layout, the colour and stepping of
 * messages, the log cap, and that each button swaps pictures while held. Only the inventory and
 * knackbook buttons emit a command.
 */
#include "game/ui/interface_bar.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "support/font_builder.hpp"
#include "support/recording_renderer.hpp"
#include "support/ui_harness.hpp"
#include "ui/message_panel.hpp"

namespace tessarin::game::ui {
namespace {

using graphics::font::FontKey;
using graphics::font::FontKind;
using graphics::geometry::Point;
using graphics::geometry::Rect;
using tessarin::test::RecordingRenderer;
using tessarin::ui::MessagePanel;
using tessarin::ui::UiCommand;
using tessarin::ui::UiCommandData;
using util::Handle;

constexpr FontKey kFont{1, FontKind::Aaf};

// One expected button: its rect relative to the bar, its up and down picture indices, and the
// command it emits, if any.
struct BarButton {
    Rect rect;  // relative to the bar
    std::uint32_t up;
    std::uint32_t down;
    std::optional<UiCommandData> command;
};

const BarButton kButtons[] = {
    {{211, 40, 243, 61}, 0x2F, 0x2E, UiCommandData{inventory::InventoryCommand{inventory::InventoryCommand::Show{}}}},
    {{210, 62, 244, 96}, 0x12, 0x11, std::nullopt},
    {{218, 6, 240, 27}, 0x06, 0x07, std::nullopt},
    {{523, 6, 545, 27}, 0x06, 0x07, UiCommandData{knackbook::KnackbookCommand{knackbook::KnackbookCommand::Show{}}}},
    {{526, 40, 567, 59}, 0x0D, 0x0A, std::nullopt},
    {{526, 59, 567, 78}, 0x39, 0x38, std::nullopt},
    {{526, 78, 567, 97}, 0x3B, 0x3A, std::nullopt},
    {{267, 26, 455, 93}, 0x20, 0x1F, std::nullopt},
};

// The bar's picture and each button's pictures in the button's size.
void bar_art(tessarin::test::InterfaceArt& art) {
    // The bar's own 640 x 100 picture, which is drawn at the bar's top-left.
    art.frame(0x10, 640, 100);
    for (const BarButton& b : kButtons) {
        // Width and height are narrowed to int16 for the art frame call.
        const auto w = static_cast<std::int16_t>(b.rect.width()), h = static_cast<std::int16_t>(b.rect.height());
        art.frame(b.up, w, h).frame(b.down, w, h);
    }
}

// Printable bytes are 6 pixels wide; a line advances by 10 + 2 pixels.
graphics::font::SharedFonts bar_fonts() {
    auto registry = util::make_shared_cell<graphics::render::TextureRegistry>();
    auto fonts = std::make_shared<graphics::font::Fonts>();
    fonts->insert(kFont, tessarin::test::FontBuilder(registry, 10, 0, 2).blocks(32, 126, 6, 1).build());
    return fonts;
}

struct BarHarness : tessarin::test::UiHarness {
    BarHarness() : UiHarness(bar_art) {}

    // Create_interface_bar returns the message panel's handle; the bar window is found through
    // ui.windows().
    Handle panel = create_interface_bar(ui, bar_fonts());
    RecordingRenderer renderer;

    void render() {
        renderer.clear_calls();
        ui.render(renderer);
    }
    // The texture drawn with its top-left corner at `pos`.
    std::optional<Handle> texture_at(Point pos) const {
        for (const auto& call : renderer.textures()) {
            if (call.pos == pos) return call.texture;
        }
        return std::nullopt;
    }
};

TEST(InterfaceBar, IsAWindowAlongTheBottomWithTheMessagePanelUnderTheButtons) {
    BarHarness h;
    ASSERT_EQ(h.ui.windows().size(), 1u);
    const Handle bar = h.ui.windows()[0];
    // The bar is 100 pixels high and ends at y 479, one row above the screen's bottom.
    EXPECT_EQ(h.ui.widget_base_mut(bar)->rect, (Rect{0, 379, 640, 479}));
    EXPECT_FALSE(h.ui.widget_base_mut(bar)->modal());
    const auto children = h.ui.widget_ref<tessarin::ui::Window>(bar)->children();
    ASSERT_EQ(children.size(), 9u);
    EXPECT_EQ(children[0], h.panel);
    // The panel is 166 x 65 pixels and is the bar's first child.
    EXPECT_EQ(h.ui.widget_base_mut(h.panel)->rect, (Rect{23, 405, 189, 470}));
    EXPECT_FALSE(h.ui.widget_base_mut(h.panel)->cursor);

    h.render();
    EXPECT_EQ(h.texture_at({0, 379}), h.art.texture(0x10));
}

TEST(InterfaceBar, MessagesAreGreenSteppedRightAndEndOnTheBottomLine) {
    BarHarness h;
    h.ui.widget_mut<MessagePanel>(h.panel)->push("first");
    h.ui.widget_mut<MessagePanel>(h.panel)->push("second");
    h.render();
    const auto texts = h.renderer.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "first");
    EXPECT_EQ(texts[1].text, "second");
    for (const auto& t : texts) {
        EXPECT_EQ(t.font, kFont);
        EXPECT_EQ(t.color, (graphics::color::Rgb15{0, 31, 0}));
    }
    // No extra gap between two messages; each line one pixel right of the one above it.
    EXPECT_EQ(texts[1].pos.x, texts[0].pos.x + 1);
    // 12 is the font's 10-pixel line plus its 2-pixel gap.
    EXPECT_EQ(texts[1].pos.y, texts[0].pos.y + 12);
    // Five lines fit the 65 pixels; the newest is on the last of them.
    EXPECT_EQ(texts[1].pos.y, 405 + 4 * 12);
}

TEST(InterfaceBar, TheLogKeepsTheNewestNinetyNineMessages) {
    // A capacity of 100 makes room before each push, so the 100th message drops the oldest.
    BarHarness h;
    auto push = [&](int i) { h.ui.widget_mut<MessagePanel>(h.panel)->push(fmt::format("m{}", i)); };
    for (int i = 0; i < 99; ++i) push(i);
    EXPECT_EQ(h.ui.widget_ref<MessagePanel>(h.panel)->message_count(), 99u);
    // The panel already holds 99 messages, so this push and the next each drop the oldest one.
    push(99);
    push(100);
    EXPECT_EQ(h.ui.widget_ref<MessagePanel>(h.panel)->message_count(), 99u);
    h.render();
    ASSERT_FALSE(h.renderer.texts().empty());
    // The newest message is drawn last.
    EXPECT_EQ(h.renderer.texts().back().text, "m100");
}

TEST(InterfaceBar, EveryButtonShowsItsPressedPictureWhileHeldAndOnlyTwoEmit) {
    BarHarness h;
    for (const BarButton& b : kButtons) {
        // Button rects are relative to the bar, so the bar's top of 379 is added for screen
        // positions.
        const Point top_left{b.rect.left, b.rect.top + 379};
        SCOPED_TRACE(fmt::format("button at {}", top_left));
        // Presses at the button's centre, so the pointer is clearly inside it.
        h.move_to({top_left.x + b.rect.width() / 2, top_left.y + b.rect.height() / 2});
        h.render();
        EXPECT_EQ(h.texture_at(top_left), h.art.texture(b.up));
        h.press();
        h.render();
        EXPECT_EQ(h.texture_at(top_left), h.art.texture(b.down));
        h.release();
        h.render();
        EXPECT_EQ(h.texture_at(top_left), h.art.texture(b.up));
        std::vector<UiCommand> expected;
        // The command's source is the widget under the pointer, the button itself.
        if (b.command) expected.push_back({*b.command, h.ui.widget_at(h.ui.mouse_pos())->widget});
        // Clears the commands, so each button is checked on its own.
        EXPECT_EQ(std::exchange(h.out, {}), expected);
    }
}

}  // namespace
}  // namespace tessarin::game::ui
