/*
 * Builds the skill-use window in one call: picture sizes read from the frame database place the
 * background, one button and value per entry of kSkills, and the cancel button, and the window
 * handle is recorded last. The buttons only carry KnackbookCommand data; show never closes
 * anything, and it is fatal while `window` is set, so `window` must be cleared when the window
 * goes away.
 */
#include "game/knackbook/knackbook.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "ui/button.hpp"
#include "ui/image_text.hpp"
#include "ui/panel.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::knackbook {

using asset::frame::FrameId;
using graphics::color::Rgb15;
using graphics::font::FontKey;
using graphics::font::FontKind;
using graphics::font::HorzAlign;
using graphics::font::VertAlign;
using graphics::geometry::Rect;
using tessarin::ui::Button;
using tessarin::ui::ButtonState;
using tessarin::ui::ButtonText;

namespace {

constexpr const char* kLogTarget = "tessarin::game::knackbook";
constexpr const char* kMessageFile = "game/knackbook.msg";

constexpr FontKey kFont{3, FontKind::Aaf};
constexpr Rgb15 kTextColor{18, 17, 3};
constexpr Rgb15 kPressedTextColor{14, 12, 3};

// Interface art list indexes.
constexpr std::uint16_t kBackground = 0x079;
constexpr std::uint16_t kSkillUp = 0x078;
constexpr std::uint16_t kSkillDown = 0x077;
constexpr std::uint16_t kCancelUp = 0x008;
constexpr std::uint16_t kCancelDown = 0x009;

constexpr std::int32_t kTitleMessage = 100;
constexpr std::int32_t kCancelMessage = 101;
constexpr std::int32_t kFirstSkillMessage = 102;

// The window sits with its lower right corner here, whatever its picture's size.
constexpr std::int32_t kRight = 636;
constexpr std::int32_t kBottom = 373;

struct Size {
    std::int32_t width;
    std::int32_t height;
};

// Reads the first frame of the first frame list of an interface picture; a picture that cannot be
// loaded is fatal, since the layout needs its size.
Size picture_size(const tessarin::ui::Ui& ui, std::uint16_t idx) {
    const FrameId fid = FrameId::interface(idx);
    auto set = ui.frame_db()->get(fid);
    if (!set) util::fatalf("can't load knackbook picture {}: {}", fid, set.error().message);
    const auto& frame = (*set)->frame_lists[0].frames[0];
    return {frame.width, frame.height};
}

// A missing message id comes back as empty text instead of failing.
std::string text_of(const asset::Messages& msgs, std::int32_t id) {
    return asset::text_or_empty(msgs, id, kMessageFile, kLogTarget);
}

// Shared setup for button labels: vertically centred, in the screen's font and normal colour, at
// `pos` relative to the button.
ButtonText label(std::string text, HorzAlign horz, graphics::geometry::Point pos) {
    ButtonText t;
    t.text = std::move(text);
    t.options.horz_align = horz;
    t.options.vert_align = VertAlign::Middle;
    t.font = kFont;
    t.pos = pos;
    t.color = kTextColor;
    return t;
}

}  // namespace

void Knackbook::show(tessarin::ui::Ui& ui, const std::array<std::int32_t, kSkills.size()>& values,
                     std::optional<util::Handle> target) {
    if (window) util::fatal("assertion failed: self.window.is_none()");

    const Size background = picture_size(ui, kBackground);
    // The rectangle comes from the background's size, so a 200x300 picture gives (436, 73, 636,
    // 373).
    const util::Handle win = ui.new_window({kRight - background.width, kBottom - background.height, kRight, kBottom},
                                           graphics::sprite::Sprite{.fid = FrameId::interface(kBackground)});
    ui.widget_base_mut(win)->set_modal(true);

    auto title = std::make_unique<tessarin::ui::Panel>(kFont, kTextColor);
    title->text = text_of(msgs, kTitleMessage);
    ui.new_widget(win, {55, 14, 56, 15}, std::nullopt, std::nullopt, std::move(title));

    const Size skill = picture_size(ui, kSkillUp);
    for (std::size_t i = 0; i < kSkills.size(); ++i) {
        // Rows are stacked by the skill button's height plus a 3 pixel gap: with a 20 pixel tall
        // button, rows start at y 45, 68, 91 and so on.
        const std::int32_t y = 45 + static_cast<std::int32_t>(i) * (skill.height + 3);
        auto button = std::make_unique<Button>(
            FrameId::interface(kSkillDown), FrameId::interface(kSkillUp),
            tessarin::ui::UiCommandData{KnackbookCommand{KnackbookCommand::UseSkill{kSkills[i], target}}});
        // Label ids follow kSkills order from kFirstSkillMessage: the first row reads message 102,
        // the eighth message 109.
        button->set_text(
            label(text_of(msgs, kFirstSkillMessage + static_cast<std::int32_t>(i)), HorzAlign::Center, {1, 1}));
        // Only the pressed look gets the darker colour; the up look keeps kTextColor from label.
        button->look(ButtonState::Down).text->color = kPressedTextColor;
        ui.new_widget(win, {15, y, 15 + skill.width, y + skill.height}, std::nullopt, std::nullopt, std::move(button));

        auto value = std::make_unique<tessarin::ui::ImageText>(tessarin::ui::ImageText::big_numbers());
        // Negative values show as 000, others are zero-padded to at least three digits, so 7
        // becomes 007 while 1234 stays four digits.
        value->text = fmt::format("{:03}", std::max(values[i], 0));
        ui.new_widget(win, {111, y + 3, 112, y + 4}, std::nullopt, std::nullopt, std::move(value));
    }

    const Size cancel = picture_size(ui, kCancelUp);
    // The cancel button only emits Hide; closing the window is left to whoever handles that
    // command.
    auto button = std::make_unique<Button>(FrameId::interface(kCancelDown), FrameId::interface(kCancelUp),
                                           tessarin::ui::UiCommandData{KnackbookCommand{KnackbookCommand::Hide{}}});
    // The label stands right of the picture.
    button->set_text(label(text_of(msgs, kCancelMessage), HorzAlign::Left, {cancel.width + 9, 1}));
    ui.new_widget(win, {48, 338, 138, 338 + cancel.height}, std::nullopt, std::nullopt, std::move(button));

    // This handle is what the open check at the top of show tests.
    window = win;
}

}  // namespace tessarin::game::knackbook
