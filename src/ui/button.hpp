#pragma once

// A push button with a picture (and optionally a text) per state; a click (a left release over
// it) sends its command.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "asset/frame/id.hpp"
#include "graphics/color/rgb.hpp"
#include "graphics/font/font.hpp"
#include "graphics/sprite/sprite.hpp"
#include "ui/widget.hpp"
#include "util/enum_table.hpp"

namespace tessarin::ui {

enum class ButtonState : std::uint8_t {
    // Ignores the mouse.
    Disabled = 0,
    // Held.
    Down = 1,
    Up = 2,
};

}  // namespace tessarin::ui

template <>
struct tessarin::util::EnumTraits<tessarin::ui::ButtonState> {
    using E = tessarin::ui::ButtonState;
    static constexpr std::string_view type_name = "ButtonState";
    static constexpr std::array entries = {EnumEntry{E::Disabled, "Disabled"}, EnumEntry{E::Down, "Down"},
                                           EnumEntry{E::Up, "Up"}};
};

namespace tessarin::ui {

struct ButtonText {
    std::optional<std::string> text;
    graphics::font::DrawOptions options;
    graphics::font::FontKey font;
    // Offset inside the button's rect.
    graphics::geometry::Point pos;
    graphics::color::Rgb15 color;
};

class Button : public Widget {
public:
    // What the button shows in one state. The sprite's position is relative to the rect's
    // top-left corner.
    struct Look {
        std::optional<graphics::sprite::Sprite> sprite;
        std::optional<ButtonText> text;
    };

    // The two frames are the held and the released pictures, drawn at the rect's top-left
    // corner; the disabled state shows nothing. A new button is up.
    Button(asset::frame::FrameId down, asset::frame::FrameId up, std::optional<UiCommandData> command);

    Look& look(ButtonState state) { return looks_[util::enum_index(state)]; }
    const Look& look(ButtonState state) const { return looks_[util::enum_index(state)]; }

    std::optional<UiCommandData> command;

    ButtonState state() const { return state_; }
    // Up when enabled, disabled otherwise.
    void set_enabled(bool enabled) { state_ = enabled ? ButtonState::Up : ButtonState::Disabled; }
    // The held and the released states get the same text; the disabled one keeps its own.
    void set_text(const ButtonText& text);

    void handle_event(HandleEvent& ctx) override;
    void render(RenderContext& ctx) override;

private:
    std::array<Look, util::enum_count<ButtonState>> looks_;
    ButtonState state_ = ButtonState::Up;
};

}  // namespace tessarin::ui
