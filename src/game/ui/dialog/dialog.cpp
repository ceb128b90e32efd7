/*
 * Builds and tears down the dialogue screen. `show` stacks a full-screen window with a background,
 * a picture, a reply panel, an options panel and two tinted pictures. It then moves the camera so
 * the speaker sits at a fixed screen point, keeping the old origin for `close`. The reply and
 * option setters write through the panel handles that Dialog stores. The options list changes only
 * together with the options panel's lines, and `close` removes the whole window and restores the
 * camera.
 */
#include "game/ui/dialog/dialog.hpp"

#include <memory>
#include <string>

#include "graphics/geometry/hex.hpp"
#include "ui/message_panel.hpp"
#include "ui/panel.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::ui::dialog {

using asset::frame::FrameId;
using graphics::color::Rgb15;
using graphics::geometry::Point;
using graphics::geometry::Rect;
using graphics::sprite::Effect;
using graphics::sprite::Sprite;
using tessarin::ui::MessagePanel;

namespace {

constexpr graphics::font::FontKey kFont{1, graphics::font::FontKind::Aaf};
// The text colour shared by the message panels and the picture panels.
constexpr Rgb15 kTextColor{0, 31, 0};
// Where the speaker's hex is drawn: its centre then lies at (320, 117).
constexpr Point kSpeakerAnchor{304, 109};

// Both helpers make a sprite from an interface art index. `colored` also tints it with `color`.
Sprite plain(std::uint16_t idx) { return Sprite{.fid = FrameId::interface(idx)}; }
Sprite colored(std::uint16_t idx, Rgb15 color) {
    return Sprite{.fid = FrameId::interface(idx), .effect = {Effect::Colored{color}}};
}

// The reply and options panels differ only in highlight colour, message spacing and whether their
// lines are selectable. Both repeat every 300 ms.
util::Handle new_message_panel(tessarin::ui::Ui& ui, util::Handle window, const Rect& rect,
                               graphics::font::SharedFonts fonts, Rgb15 highlight, std::int32_t spacing,
                               bool selectable) {
    auto panel = std::make_unique<MessagePanel>(std::move(fonts), kFont, tessarin::ui::Anchor::Top);
    panel->color = kTextColor;
    panel->highlight_color = highlight;
    panel->message_spacing = spacing;
    panel->selectable = selectable;
    panel->repeat_interval = std::chrono::milliseconds(300);
    return ui.new_widget(window, rect, std::nullopt, std::nullopt, std::move(panel));
}

// A plain panel with `background` as its sprite, used for art that has no text.
util::Handle new_picture(tessarin::ui::Ui& ui, util::Handle window, const Rect& rect, Sprite background) {
    return ui.new_widget(window, rect, std::nullopt, background, std::make_unique<tessarin::ui::Panel>(kFont, kTextColor));
}

// The buffer is reserved first, so the prefix and the text are copied with a single allocation.
std::string prefixed(std::string_view prefix, std::string_view text) {
    std::string message;
    message.reserve(prefix.size() + text.size());
    message.append(prefix).append(text);
    return message;
}

}  // namespace

Dialog Dialog::show(tessarin::ui::Ui& ui, game::world::World& world, util::Handle speaker) {
    const util::Handle window = ui.new_window({0, 0, 640, 480}, plain(0x067));
    new_picture(ui, window, {0, 290, 640, 770}, plain(0x063));
    const util::Handle reply =
        new_message_panel(ui, window, {135, 235, 517, 282}, world.fonts, Rgb15{31, 31, 31}, 0, false);
    const util::Handle options =
        new_message_panel(ui, window, {127, 340, 524, 440}, world.fonts, Rgb15{31, 31, 15}, 2, true);
    new_picture(ui, window, {426, 15, 427, 16}, colored(0x073, Rgb15{17, 17, 17}));
    new_picture(ui, window, {129, 81, 130, 82}, colored(0x074, Rgb15{21, 21, 11}));

    Point hex;
    std::optional<asset::script::ScriptIId> sid;
    {
        auto obj = world.objects.get(speaker);
        // The asserts guard the dereferences of pos and script below, and of sid at the return.
        TASSERT(obj->pos.has_value() && obj->script.has_value());
        hex = obj->pos->point;
        sid = obj->script->sid;
    }
    // Example: if the speaker's hex maps to screen offset (1000, 500), the origin becomes (304 -
    // 1000, 109 - 500) = (-696, -391), which puts that hex at the anchor.
    const Point saved = world.viewport.origin;
    const Point offset = graphics::geometry::hex::to_screen(hex);
    world.viewport.origin = {kSpeakerAnchor.x - offset.x, kSpeakerAnchor.y - offset.y};
    return Dialog(window, reply, options, speaker, saved, *sid);
}

void Dialog::set_reply(tessarin::ui::Ui& ui, std::string_view text) const {
    auto panel = ui.widget_mut<MessagePanel>(reply_panel_);
    // The panel is cleared before the push, so it holds only the new reply.
    panel->clear();
    panel->push(prefixed("\x20\x20", text));
}

void Dialog::add_option(tessarin::ui::Ui& ui, std::string_view text, std::optional<std::uint32_t> procedure) {
    ui.widget_mut<MessagePanel>(options_panel_)->push(prefixed("\x20\x20\x95\x20", text));
    // The procedure is pushed right after its line, keeping options_ index-aligned with the
    // panel's messages.
    options_.push_back(procedure);
}

void Dialog::clear_options(tessarin::ui::Ui& ui) {
    ui.widget_mut<MessagePanel>(options_panel_)->clear();
    options_.clear();
}

void close(std::optional<Dialog>& slot, tessarin::ui::Ui& ui, game::world::World& world) {
    TASSERT(slot.has_value());
    // The dialogue is moved out and the slot is emptied before the window goes. The window's
    // removal is asserted, and the camera is restored from the moved-out copy.
    const Dialog dialog = std::move(*slot);
    slot.reset();
    const bool removed = ui.remove(dialog.window());
    TASSERT(removed);
    world.viewport.origin = dialog.saved_origin();
}

}  // namespace tessarin::game::ui::dialog
