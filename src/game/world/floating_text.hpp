#pragma once

// Floating texts: short word-wrapped texts shown over an object (or in the middle of the view)
// for a few seconds of game time.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "graphics/color/rgb.hpp"
#include "graphics/font/font.hpp"
#include "graphics/geometry/point.hpp"
#include "graphics/render/renderer.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::world {

// A reading of the game clock.
using Instant = std::chrono::steady_clock::time_point;

struct FloatingTextStyle {
    std::optional<graphics::color::Rgb15> outline;
    graphics::font::FontKey font;
    graphics::color::Rgb15 color;
};

struct FloatingText {
    static constexpr std::int32_t kWrapWidth = 200;
    static constexpr std::chrono::milliseconds kShownFor{3500};
    static constexpr std::chrono::milliseconds kShownPerLine{400};

    std::optional<util::Handle> obj;  // none: shown in the middle of the view
    std::vector<graphics::font::TextLine> lines;
    Instant start;
    FloatingTextStyle style;
    std::int32_t width = 0;   // of the widest line, 2 more with an outline
    std::int32_t height = 0;  // of all lines, 2 more with an outline
    std::int32_t line_height = 0;

    // Wraps the text at 200 pixels in the style's font; none when that font is not loaded. A
    // text without lines is kept, 0 wide, and draws nothing.
    static std::optional<FloatingText> layout(std::optional<util::Handle> obj, std::string_view text,
                                              const FloatingTextStyle& style, const graphics::font::Fonts& fonts,
                                              Instant time);

    // The first instant at which it is no longer shown: 3.5 s and 0.4 s per line after `start`.
    Instant end() const;

    // Draws the lines centred above the anchor, moved inward by at most half the width where they
    // would leave the clip rect on the left or right, and down by at most the height where they
    // would leave it at the top.
    void render(graphics::geometry::Point anchor, const graphics::geometry::Rect& clip,
                graphics::render::Renderer& renderer) const;
};

// The shown texts, in the order they were added.
class FloatingTexts {
public:
    using const_iterator = std::vector<FloatingText>::const_iterator;

    void push(FloatingText text) { texts_.push_back(std::move(text)); }
    // Removes every text whose time is over at `time`; the rest keep their order.
    void expire(Instant time);
    // Removes the texts of the object; with none, the texts without an object.
    void remove_for_object(std::optional<util::Handle> obj);

    std::size_t size() const { return texts_.size(); }
    const_iterator begin() const { return texts_.begin(); }
    const_iterator end() const { return texts_.end(); }

private:
    std::vector<FloatingText> texts_;
};

}  // namespace tessarin::game::world
