#pragma once

// Colour cycling: ranges of palette indices whose colours rotate by wall-clock time (water,
// fire, blinking lights). Presenting a frame asks the overlay before the palette.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "graphics/color/rgb.hpp"

namespace tessarin::graphics::color::palette {

using Clock = std::chrono::steady_clock;

// Indices start to start + len - 1 cycle through `colors` (which may hold more than len).
struct ColorRange {
    std::uint8_t start = 0;
    std::uint8_t len = 0;
    std::vector<Rgb18> colors;
    Clock::duration period{};
    std::optional<Clock::time_point> last_time;
    std::size_t position = 0;
};

class PaletteOverlay {
public:
    // Sorts the ranges by start; a range without colours is a broken invariant.
    explicit PaletteOverlay(std::vector<ColorRange> ranges);

    // The built-in six ranges at 229, 233, 238, 243, 248 and 254.
    static PaletteOverlay standard();

    // One step backwards for every range that is due at `now`; the next step is due a period
    // after `now`, so late frames delay the following steps. Time running backwards is fatal.
    void rotate(Clock::time_point now);

    // The cycled colour of `index`, or none when no range covers it.
    std::optional<Rgb18> color(std::uint8_t index) const;

    std::span<const ColorRange> ranges() const { return ranges_; }

private:
    std::vector<ColorRange> ranges_;
};

}  // namespace tessarin::graphics::color::palette
