// The debug overlay's text: the indexes of hexes and squares, the values off the grids and
// outside hex mode, and how the numbers and flags are written.

#include "app/debug_overlay.hpp"

#include <gtest/gtest.h>

namespace tessarin::app {
namespace {

using graphics::geometry::Direction;
using graphics::geometry::Point;

// Every test starts from the same info: a 200 by 200 grid, the mouse at 320, 240, the player on
// hex 100, 106 facing NW, ambient light 0x10000 and no pause, so that only the mouse hex changes
// between cases.
DebugInfo info_with(std::optional<Point> mouse_hex) {
    return DebugInfo{.mouse = {320, 240},
                     .mouse_hex = mouse_hex,
                     .dude_hex = {100, 106},
                     .dude_direction = Direction::NW,
                     .grid_width = 200,
                     .grid_height = 200,
                     .ambient_light = 0x10000,
                     .frozen = false};
}

// Line `n` (0-based) of the text.
std::string line(const std::string& text, int n) {
    std::size_t start = 0;
    // Each pass moves `start` just past the next newline, so after `n` passes it points at the
    // first character of line `n`.
    for (int i = 0; i < n; ++i) start = text.find('\n', start) + 1;
    // The last line has no newline after it, so `find` gives npos and `substr` takes the rest of
    // the text.
    return text.substr(start, text.find('\n', start) - start);
}

// The expected indexes count hexes from the right of each 200-wide row: 106 * 200 + (199 - 100) =
// 21299. Squares count the same way in rows of 100: square 50, 53 gives 53 * 100 + (99 - 50) =
// 5349.
TEST(DebugText, WholeTextForAHexInTheMiddle) {
    EXPECT_EQ(debug_text(info_with(Point{100, 106})),
              "mouse: 320, 240\n"
              "mouse hex: 100, 106 (21299)\n"
              "mouse sqr: 50, 53 (5349)\n"
              "dude pos: 100, 106 (21299) NW\n"
              "ambient: 0x10000\n"
              "paused: false");
}

// In the expected lines, hex 199 maps to square column 100 while hex 0, 1 stays in square row 0. A
// column past the grid, like 100, or a negative column prints N/A in place of an index, but the
// coordinates are still shown.
TEST(DebugText, IndexesCountFromTheRightOfEachRow) {
    const struct {
        Point hex;
        const char* hex_line;
        const char* sqr_line;
    } cases[] = {
        {{0, 0}, "mouse hex: 0, 0 (199)", "mouse sqr: 0, 0 (99)"},
        {{198, 0}, "mouse hex: 198, 0 (1)", "mouse sqr: 99, 0 (0)"},
        // The last hex of a row lies in a square past the grid's last.
        {{199, 0}, "mouse hex: 199, 0 (0)", "mouse sqr: 100, 0 (N/A)"},
        {{0, 1}, "mouse hex: 0, 1 (399)", "mouse sqr: 0, 0 (99)"},
        {{200, 0}, "mouse hex: 200, 0 (N/A)", "mouse sqr: 100, 0 (N/A)"},
        {{-3, 0}, "mouse hex: -3, 0 (N/A)", "mouse sqr: -1, 0 (N/A)"},
    };
    for (const auto& c : cases) {
        const std::string text = debug_text(info_with(c.hex));
        EXPECT_EQ(line(text, 1), c.hex_line);
        EXPECT_EQ(line(text, 2), c.sqr_line);
    }
}

// Without a mouse hex, both lines print -1, -1 and N/A.
TEST(DebugText, NoMouseHexOutsideHexMode) {
    const std::string text = debug_text(info_with(std::nullopt));
    EXPECT_EQ(line(text, 1), "mouse hex: -1, -1 (N/A)");
    EXPECT_EQ(line(text, 2), "mouse sqr: -1, -1 (N/A)");
}

// A negative hex column gets N/A like the mouse's, the ambient light is written in hex without
// padding, and the frozen flag shows as "paused".
TEST(DebugText, PlayerOffTheGridAmbientZeroAndFrozen) {
    DebugInfo info = info_with(Point{0, 0});
    info.dude_hex = {-1, 5};
    info.dude_direction = Direction::SE;
    info.ambient_light = 0;
    info.frozen = true;
    const std::string text = debug_text(info);
    EXPECT_EQ(line(text, 3), "dude pos: -1, 5 (N/A) SE");
    EXPECT_EQ(line(text, 4), "ambient: 0x0");
    EXPECT_EQ(line(text, 5), "paused: true");
}

}  // namespace
}  // namespace tessarin::app
