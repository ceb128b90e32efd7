/*
 * Builds the modal quantity window and keeps its value. show creates the window and its widgets.
 * apply changes the value for a command that a button emitted. update_value writes the value into
 * the big-number widget whose handle the struct keeps. The buttons only emit commands; the value
 * changes only through apply.
 */
#include "game/ui/move_window/move_window.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "ui/button.hpp"
#include "ui/image_text.hpp"
#include "ui/panel.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::ui::move_window {

using asset::frame::FrameId;
using graphics::font::HorzAlign;
using graphics::font::VertAlign;
using graphics::geometry::Rect;
using graphics::sprite::Sprite;
using tessarin::ui::Button;
using tessarin::ui::ButtonText;
using tessarin::ui::UiCommandData;

namespace {

constexpr const char* kLogTarget = "tessarin::game::ui::move_window";
constexpr const char* kMessageFile = "game/inventry.msg";

constexpr graphics::font::FontKey kFont{3, graphics::font::FontKind::Aaf};
constexpr graphics::color::Rgb15 kTextColor{20, 19, 3};

constexpr Rect kWindow{140, 80, 399, 242};
constexpr std::int32_t kTitleMessage = 21;
constexpr std::int32_t kAllMessage = 22;

// Button takes the pressed art first, so `down` is passed before `up`. `label` draws text over the
// button.
void add_button(tessarin::ui::Ui& ui, util::Handle win, const Rect& rect, std::uint16_t up, std::uint16_t down,
                MoveWindowCommand command, std::optional<ButtonText> label = std::nullopt) {
    auto button = std::make_unique<Button>(FrameId::interface(down), FrameId::interface(up), UiCommandData{command});
    if (label) button->set_text(*label);
    ui.new_widget(win, rect, std::nullopt, std::nullopt, std::move(button));
}

}  // namespace

MoveWindow MoveWindow::show(std::optional<FrameId> fid, std::uint32_t max, const asset::Messages& msgs,
                            tessarin::ui::Ui& ui) {
    // With max 0, the range 1..max would be empty.
    if (max == 0) util::fatal("assertion failed: max > 0");
    const util::Handle win = ui.new_window(kWindow, Sprite{.fid = FrameId::interface(0x131)});
    // Modal, so that other windows do not take the input while it is open.
    ui.widget_base_mut(win)->set_modal(true);

    auto title = std::make_unique<tessarin::ui::Panel>(kFont, kTextColor);
    title->text = asset::text_or_empty(msgs, kTitleMessage, kMessageFile, kLogTarget);
    title->options.horz_align = HorzAlign::Center;
    // The title spans the window's full width, so centring places it in the middle.
    ui.new_widget(win, {0, 9, 259, 171}, std::nullopt, std::nullopt, std::move(title));

    std::optional<Sprite> picture;
    // Without a picture the widget still exists, with no sprite. A picture is scaled to fit 90 by
    // 61 pixels.
    if (fid) picture = Sprite{.fid = *fid, .effect = {graphics::sprite::Effect::Fit{90, 61}}};
    ui.new_widget(win, {16, 46, 17, 47}, std::nullopt, picture,
                  std::make_unique<tessarin::ui::Panel>(kFont, kTextColor));

    const util::Handle number =
        ui.new_widget(win, {125, 45, 126, 46}, std::nullopt, std::nullopt,
                      std::make_unique<tessarin::ui::ImageText>(tessarin::ui::ImageText::big_numbers()));

    // Inc and Dec have their own art, while Done and Cancel share one pair.
    add_button(ui, win, {200, 46, 216, 58}, 0x0C1, 0x0C2, MoveWindowCommand::Inc);
    add_button(ui, win, {200, 58, 216, 70}, 0x0BF, 0x0C0, MoveWindowCommand::Dec);
    add_button(ui, win, {98, 128, 113, 144}, 0x008, 0x009, MoveWindowCommand::Done);
    add_button(ui, win, {148, 128, 163, 144}, 0x008, 0x009, MoveWindowCommand::Cancel);
    ButtonText all;
    all.text = asset::text_or_empty(msgs, kAllMessage, kMessageFile, kLogTarget);
    all.options.horz_align = HorzAlign::Center;
    all.options.vert_align = VertAlign::Middle;
    all.font = kFont;
    all.color = kTextColor;
    // The Max button is the only labelled one; its label is message 22.
    add_button(ui, win, {121, 80, 215, 113}, 0x133, 0x134, MoveWindowCommand::Max, all);

    // The max is clamped; for example, 150000 becomes 99999. The value starts at 1.
    MoveWindow out{win, number, std::min(max, kMaxValue), 1};
    // Writes the initial 1, since the number widget is created empty.
    out.update_value(ui);
    return out;
}

void MoveWindow::update_value(tessarin::ui::Ui& ui) const {
    // Padded to five characters; for example, 42 becomes "   42".
    ui.widget_mut<tessarin::ui::ImageText>(value_text)->text = fmt::format("{:>5}", value);
}

bool MoveWindow::apply(MoveWindowCommand command, tessarin::ui::Ui& ui) {
    const std::uint32_t before = value;
    switch (command) {
        // At max, value + 1 is clamped back to max, so nothing changes.
        case MoveWindowCommand::Inc: value = std::min(max, value + 1); break;
        // At 1, value - 1 is 0 and is raised back to 1.
        case MoveWindowCommand::Dec: value = std::max(1u, value - 1); break;
        case MoveWindowCommand::Max: value = max; break;
        case MoveWindowCommand::Cancel:
        case MoveWindowCommand::Done: break;
    }
    // An unchanged value skips the widget rewrite.
    if (value == before) return false;
    update_value(ui);
    return true;
}

}  // namespace tessarin::game::ui::move_window
