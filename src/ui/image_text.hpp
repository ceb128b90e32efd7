#pragma once

// A text drawn with glyphs cut out of one picture strip (the large digits of the skill-use
// screen and the quantity window).

#include <array>
#include <optional>
#include <string>

#include "asset/frame/id.hpp"
#include "graphics/geometry/point.hpp"
#include "ui/widget.hpp"

namespace tessarin::ui {

class ImageText : public Widget {
public:
    // Glyph rects inside the strip, by byte; bytes without one are skipped and take no room.
    using Glyphs = std::array<std::optional<graphics::geometry::Rect>, 256>;

    ImageText(asset::frame::FrameId fid, Glyphs glyphs) : fid_(fid), glyphs_(glyphs) {}

    // The big digit strip: '0' to '9', 14 pixels wide each, side by side; no text yet.
    static ImageText big_numbers();

    std::string text;

    // A strip that cannot be loaded draws nothing.
    void render(RenderContext& ctx) override;

private:
    asset::frame::FrameId fid_;
    Glyphs glyphs_;
};

}  // namespace tessarin::ui
