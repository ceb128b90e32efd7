/*
 * Builds the bottom bar: a window with the bar's art, a message panel set up for the game log, and
 * one Button per entry of a static table, each with its pressed and released art and an optional
 * command. The panel is created first and the buttons after it, in table order. The panel's handle
 * is returned so that messages can be sent to it.
 */
#include "game/ui/interface_bar.hpp"

#include <array>
#include <optional>

#include "ui/button.hpp"
#include "ui/message_panel.hpp"

namespace tessarin::game::ui {

using asset::frame::FrameId;
using graphics::geometry::Rect;
using tessarin::ui::UiCommandData;

namespace {

// One bar button. `rect` is handed unchanged to new_widget under the bar window.
struct BarButton {
    Rect rect;
    // Interface art list indexes.
    std::uint16_t up;
    std::uint16_t down;
    // Empty for the six entries that emit no command when pressed.
    std::optional<UiCommandData> command;
};

UiCommandData show_inventory() { return {inventory::InventoryCommand{inventory::InventoryCommand::Show{}}}; }
UiCommandData show_knackbook() { return {knackbook::KnackbookCommand{knackbook::KnackbookCommand::Show{}}}; }

// Six of the eight only look and feel like buttons.
const std::array<BarButton, 8>& buttons() {
    // Built on the first call and kept for the program's life; widgets are created in this order.
    static const std::array<BarButton, 8> kButtons = {{
        {{211, 40, 243, 61}, 0x02F, 0x02E, show_inventory()},
        {{210, 62, 244, 96}, 0x012, 0x011, std::nullopt},
        {{218, 6, 240, 27}, 0x006, 0x007, std::nullopt},
        {{523, 6, 545, 27}, 0x006, 0x007, show_knackbook()},
        {{526, 40, 567, 59}, 0x00D, 0x00A, std::nullopt},
        {{526, 59, 567, 78}, 0x039, 0x038, std::nullopt},
        {{526, 78, 567, 97}, 0x03B, 0x03A, std::nullopt},
        {{267, 26, 455, 93}, 0x020, 0x01F, std::nullopt},
    }};
    return kButtons;
}

}  // namespace

util::Handle create_interface_bar(tessarin::ui::Ui& ui, graphics::font::SharedFonts fonts) {
    // The bar spans the full 640-pixel width from y 379 down to 479.
    const util::Handle window =
        ui.new_window({0, 379, 640, 479}, graphics::sprite::Sprite{.fid = FrameId::interface(0x010)});

    auto panel = std::make_unique<tessarin::ui::MessagePanel>(
        std::move(fonts), graphics::font::FontKey{1, graphics::font::FontKind::Aaf}, tessarin::ui::Anchor::Bottom);
    panel->color = {0, 31, 0};
    panel->highlight_color = {31, 31, 31};
    panel->message_spacing = 0;
    panel->line_indent = 1;
    panel->selectable = false;
    panel->capacity = 100;
    panel->repeat_interval = std::chrono::milliseconds(300);
    // The panel takes 1 to 100 messages, drawn anchored to the bottom and not selectable.
    const util::Handle log = ui.new_widget(window, {23, 26, 189, 91}, std::nullopt, std::nullopt, std::move(panel));

    // Button takes the pressed art first and the released art second, so `down` is passed before
    // `up`.
    for (const BarButton& b : buttons()) {
        ui.new_widget(
            window, b.rect, std::nullopt, std::nullopt,
            std::make_unique<tessarin::ui::Button>(FrameId::interface(b.down), FrameId::interface(b.up), b.command));
    }
    return log;
}

}  // namespace tessarin::game::ui
