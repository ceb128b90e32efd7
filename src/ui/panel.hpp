#pragma once

// A text aligned in its rect; without a text it draws nothing (but the background the `Ui` draws
// under every widget).

#include <optional>
#include <string>

#include "graphics/color/rgb.hpp"
#include "graphics/font/font.hpp"
#include "ui/widget.hpp"

namespace tessarin::ui {

class Panel : public Widget {
public:
    Panel(graphics::font::FontKey font, graphics::color::Rgb15 color) : font(font), color(color) {}

    std::optional<std::string> text;
    // An overflow of size 0 means the panel's own width.
    graphics::font::DrawOptions options;
    graphics::font::FontKey font;
    graphics::color::Rgb15 color;

    void render(RenderContext& ctx) override;
};

}  // namespace tessarin::ui
