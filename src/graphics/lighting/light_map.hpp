#pragma once

// Per-pixel light of one floor or roof tile: 80 x 41 light levels interpolated over ten
// triangles from the ten levels at the tile's corners and edges, so that a tile lit unevenly
// can be drawn pixel by pixel.

#include <array>
#include <cstdint>
#include <span>

namespace tessarin::graphics::lighting {

// Light levels run from 0 (dark) to full light; drawing scales lightable colours by the
// level's amount, level >> 9 (128 at full light).
inline constexpr std::uint32_t kFullLight = 0x10000;
constexpr std::uint32_t light_amount(std::uint32_t level) { return level >> 9; }

class LightMap {
public:
    static constexpr std::int32_t kWidth = 80;
    static constexpr std::int32_t kHeight = 41;
    // Rows 37 to 40 are never written by `build`.
    static constexpr std::int32_t kLastWrittenRow = 36;
    // Fills the triangles from exactly ten levels (fatal otherwise), then the entries of each row
    // left and right of its triangles with the row's nearest covered value, so that no entry of
    // rows 0 to 36 keeps a level of an earlier build. Every written entry lies in 0 to 0x10000.
    void build(std::span<const std::uint32_t> levels);
    // The check `build` makes on its input, for callers that look at the levels first.
    static void check_level_count(std::span<const std::uint32_t> levels);

    std::uint32_t at(std::int32_t column, std::int32_t row) const { return levels_[row * kWidth + column]; }
    const std::uint32_t* row(std::int32_t row) const { return levels_.data() + row * kWidth; }

private:
    std::array<std::uint32_t, kWidth * kHeight> levels_{};
};

}  // namespace tessarin::graphics::lighting
