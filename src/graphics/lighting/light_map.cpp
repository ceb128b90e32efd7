#include "graphics/lighting/light_map.hpp"

#include <algorithm>
#include <array>

#include "util/fatal.hpp"

namespace tessarin::graphics::lighting {

namespace {

constexpr std::int32_t kRows = 13;
constexpr std::int32_t kWidening[kRows] = {2, 2, 6, 8, 10, 14, 16, 18, 20, 24, 26, 28, 32};
constexpr std::int32_t kNarrowing[kRows] = {32, 32, 30, 26, 24, 22, 18, 16, 14, 12, 8, 6, 4};

// Vertex indices: (apex, bottom right, bottom left) for widening triangles, (top left, top
// right, bottom) for narrowing ones; widening triangles are filled first.
struct Triangle {
    int v[3];
    std::int32_t box_left;
    std::int32_t first_row;
    bool widening;
};
constexpr Triangle kTriangles[] = {
    {{0, 3, 2}, 0, 0, true},    {{1, 4, 3}, 32, 0, true},   {{3, 6, 5}, 16, 12, true},
    {{4, 7, 6}, 48, 12, true},  {{6, 9, 8}, 32, 24, true},  {{0, 1, 3}, 16, 0, false},
    {{2, 3, 5}, 0, 12, false},  {{3, 4, 6}, 32, 12, false}, {{5, 6, 8}, 16, 24, false},
    {{6, 7, 9}, 48, 24, false},
};

// The columns the triangles cover in one row, first to last. They cover each row in one
// unbroken run, from the leftmost entry any of them covers there to the rightmost.
struct Run {
    std::int32_t first, last;
};

constexpr std::array<Run, LightMap::kLastWrittenRow + 1> covered_runs() {
    std::array<Run, LightMap::kLastWrittenRow + 1> runs{};
    runs.fill({LightMap::kWidth, -1});
    for (const Triangle& t : kTriangles) {
        const std::int32_t* widths = t.widening ? kWidening : kNarrowing;
        for (std::int32_t i = 0; i < kRows; ++i) {
            const std::int32_t left = t.box_left + 16 - widths[i] / 2;
            Run& r = runs[t.first_row + i];
            r.first = std::min(r.first, left);
            r.last = std::max(r.last, left + widths[i] - 1);
        }
    }
    return runs;
}
constexpr std::array<Run, LightMap::kLastWrittenRow + 1> kCovered = covered_runs();

}  // namespace

void LightMap::check_level_count(std::span<const std::uint32_t> levels) {
    if (levels.size() != 10) util::fatalf("assertion failed: light level count is {}, expected 10", levels.size());
}

void LightMap::build(std::span<const std::uint32_t> levels) {
    check_level_count(levels);
    // Callers pass levels of 0 to full light; anything above counts as full light, which keeps
    // the signed 32-bit interpolation below from overflowing.
    std::int32_t v[10];
    for (int i = 0; i < 10; ++i) v[i] = static_cast<std::int32_t>(std::min(levels[i], kFullLight));

    for (const Triangle& t : kTriangles) {
        const std::int32_t a = v[t.v[0]], p = v[t.v[1]], q = v[t.v[2]];
        // Widening: rows run from the apex toward the bottom left, columns from bottom left to
        // bottom right. Narrowing: rows from top left toward the bottom, columns from top left
        // to top right.
        const std::int32_t row_step = (q - a) / kRows;
        const std::int32_t column_step = t.widening ? (p - q) / 32 : (p - a) / 32;
        const std::int32_t* widths = t.widening ? kWidening : kNarrowing;
        for (std::int32_t i = 0; i < kRows; ++i) {
            const std::int32_t w = widths[i];
            std::uint32_t* out = levels_.data() + (t.first_row + i) * kWidth + t.box_left + 16 - w / 2;
            const std::int32_t start = a + i * row_step;
            // The row is linear, so it needs clamping only when one of its ends does.
            const std::int32_t end = start + (w - 1) * column_step;
            if (std::min(start, end) >= 0 && std::max(start, end) <= std::int32_t{kFullLight}) {
                for (std::int32_t k = 0; k < w; ++k) out[k] = static_cast<std::uint32_t>(start + k * column_step);
                continue;
            }
            for (std::int32_t k = 0; k < w; ++k) {
                const std::int32_t value = start + k * column_step;
                out[k] = static_cast<std::uint32_t>(value < 0 ? 0 : value > std::int32_t{kFullLight} ? kFullLight : value);
            }
        }
    }
    // Drawing reads two rows below the texel, so even a tile's own outline reaches entries beside
    // the triangles; they take the row's nearest level rather than one an earlier tile left.
    for (std::int32_t row = 0; row <= kLastWrittenRow; ++row) {
        std::uint32_t* out = levels_.data() + row * kWidth;
        const Run r = kCovered[row];
        std::fill(out, out + r.first, out[r.first]);
        std::fill(out + r.last + 1, out + kWidth, out[r.last]);
    }
}

}  // namespace tessarin::graphics::lighting
