/*
 * Animates palette ranges. Each range cycles its own colour list: `rotate` shifts the range's
 * `position` once per period, and `color` maps a palette index inside a range to its current
 * colour. Ranges are kept sorted by start so that `color` can binary-search them.
 */
#include "graphics/color/palette/overlay.hpp"

#include <algorithm>

#include "util/fatal.hpp"

namespace tessarin::graphics::color::palette {

using namespace std::chrono_literals;

PaletteOverlay::PaletteOverlay(std::vector<ColorRange> ranges) : ranges_(std::move(ranges)) {
    // An empty colour list would make the modulo in `color` divide by zero.
    for (const ColorRange& r : ranges_) TASSERT(!r.colors.empty());
    // The stable sort keeps ranges with equal starts in the order given.
    std::stable_sort(ranges_.begin(), ranges_.end(),
                     [](const ColorRange& a, const ColorRange& b) { return a.start < b.start; });
}

PaletteOverlay PaletteOverlay::standard() {
    std::vector<Rgb18> pulse;
    // Builds a 30-entry red pulse: 4 up to 60, then 56 down to 0.
    for (std::uint32_t k = 1; k <= 15; ++k) pulse.emplace_back(4 * k, 0, 0);
    for (std::uint32_t k = 15; k-- > 0;) pulse.emplace_back(4 * k, 0, 0);

    std::vector<ColorRange> ranges;
    ranges.push_back({229, 4, {{0, 27, 0}, {2, 28, 1}, {6, 30, 3}, {10, 32, 6}}, 200ms, {}, 0});
    ranges.push_back({233, 5, {{26, 26, 27}, {24, 25, 31}, {21, 26, 35}, {0, 36, 40}, {26, 46, 63}}, 100ms, {}, 0});
    ranges.push_back({238, 5, {{63, 0, 0}, {53, 0, 0}, {36, 10, 2}, {63, 29, 0}, {63, 14, 0}}, 200ms, {}, 0});
    ranges.push_back({243, 5, {{17, 0, 0}, {30, 0, 0}, {44, 0, 0}, {30, 0, 0}, {17, 0, 0}}, 142ms, {}, 0});
    ranges.push_back({248, 6, {{20, 15, 10}, {18, 14, 10}, {16, 13, 9}, {15, 12, 9}, {13, 11, 8}, {12, 10, 8}},
                      200ms, {}, 0});
    ranges.push_back({254, 1, std::move(pulse), 33ms, {}, 0});
    return PaletteOverlay(std::move(ranges));
}

void PaletteOverlay::rotate(Clock::time_point now) {
    for (ColorRange& r : ranges_) {
        // A range that has never rotated has no `last_time`, so the first call rotates every
        // range.
        if (r.last_time) {
            if (now < *r.last_time) util::fatal("assertion failed: now >= last_time");
            if (now - *r.last_time < r.period) continue;
        }
        // `position` steps backward and wraps from 0 to size - 1 (a size of 4 goes 0, 3, 2, 1, 0),
        // so each colour moves up one index.
        r.position = (r.position != 0 ? r.position : r.colors.size()) - 1;
        // This stores `now`, not the last time plus the period, so a late call never rotates twice
        // to catch up.
        r.last_time = now;
    }
}

std::optional<Rgb18> PaletteOverlay::color(std::uint8_t index) const {
    if (ranges_.empty()) return std::nullopt;
    auto after = std::upper_bound(ranges_.begin(), ranges_.end(), index,
                                  [](std::uint8_t t, const ColorRange& r) { return t < r.start; });
    // The range before the first one that starts after `index` is the candidate. When `index` lies
    // below every start, the first range is taken and the bounds check then rejects it.
    const ColorRange& r = after == ranges_.begin() ? *after : *(after - 1);
    const auto end = static_cast<std::uint8_t>(r.start + r.len);
    if (index < r.start || index >= end) return std::nullopt;
    // For the range at 229 with position 3, index 230 gives (1 + 3) % 4 = 0, which is the first
    // colour.
    return r.colors[(index - r.start + r.position) % r.colors.size()];
}

}  // namespace tessarin::graphics::color::palette
