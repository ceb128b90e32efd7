/*
 * Implements the hex conversions on two helpers: anchor maps a hex to its screen anchor, and
 * from_offset maps a screen offset back to a hex, both in 64-bit arithmetic. Screen conversion,
 * direction, the line walk and the rectangle cover are built from these two. neighbour and go use
 * the per-parity step table, and distance uses a skewed-axis formula.
 */
#include "graphics/geometry/hex.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "graphics/geometry/grid_math.hpp"
#include "util/fatal.hpp"
#include "util/numeric.hpp"

namespace tessarin::graphics::geometry::hex {

namespace {

// (dx, dy) of a step in each direction, for an even and an odd column.
constexpr std::int32_t kOffsets[2][6][2] = {
    {{1, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}},
    {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}},
};

struct Anchor {
    std::int64_t x;
    std::int64_t y;
};

// Worked: (1, 0) gives (32, 0), (2, 0) gives (48, -12) and (0, 1) gives (16, 12).
Anchor anchor(Point h) {
    const std::int64_t half = floor_div(h.x, 2);
    return {32 * std::int64_t{h.x} - 16 * half + 16 * std::int64_t{h.y}, 12 * std::int64_t{h.y} - 12 * half};
}

// The hex under the screen offset (rx, ry) from the origin. Results fit 32 bits for any offset
// that is the difference of two 32-bit numbers.
Point from_offset(std::int64_t rx, std::int64_t ry) {
    // The offset is cut into 12 px rows, sheared back by 16 px per row, then cut into 64 px blocks
    // of two columns; the final tests pick the hex holding the point. Worked: the centre (16, 8)
    // of hex (0, 0) gives row 0, xin 16, u 64, v 128, fails the first two tests and lands on (0,
    // 0).
    const std::int64_t row = floor_div(ry, 12);
    const std::int64_t yr = ry - 12 * row;
    const std::int64_t rx2 = rx - 16 * row;
    const std::int64_t block = floor_div(rx2, 64);
    const std::int64_t within = rx2 - 64 * block;
    const std::int64_t half = within >= 32 ? 1 : 0;
    const std::int64_t xin = within - 32 * half;
    const std::int64_t hx = 2 * block + half;
    const std::int64_t hy = row + block;
    const std::int64_t u = 4 * xin;
    const std::int64_t v = 16 * yr;
    auto point = [](std::int64_t x, std::int64_t y) {
        return Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    };
    if (u + v < 64) return point(hx, hy - 1);
    if (u - v > 64) return is_odd(hx + 1) ? point(hx + 1, hy - 1) : point(hx + 1, hy);
    if (u - v + 192 > 0) return u + v >= 320 ? point(hx, hy + 1) : point(hx, hy);
    return point(hx - 1, hy + half);
}

}  // namespace

Point to_screen(Point h) {
    const Anchor a = anchor(h);
    return {static_cast<std::int32_t>(a.x), static_cast<std::int32_t>(a.y)};
}

Point center_to_screen(Point h) {
    const Anchor a = anchor(h);
    return {static_cast<std::int32_t>(a.x + 16), static_cast<std::int32_t>(a.y + 8)};
}

Point from_screen(Point origin, Point screen) {
    return from_offset(std::int64_t{screen.x} - origin.x, std::int64_t{screen.y} - origin.y);
}

Point from_linear(std::int32_t width, std::int32_t n) {
    TASSERT(width > 0);
    TASSERT(n >= 0);
    return {width - 1 - n % width, n / width};
}

std::int32_t to_linear(std::int32_t width, Point h) {
    return static_cast<std::int32_t>(std::int64_t{h.y} * width + (std::int64_t{width} - 1 - h.x));
}

Point neighbour(Point h, Direction d) {
    const auto& o = kOffsets[is_odd(h.x) ? 1 : 0][static_cast<int>(d)];
    // Wraps instead of overflowing at the ends of the 32-bit range, far off any grid.
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(h.x) + static_cast<std::uint32_t>(o[0])),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(h.y) + static_cast<std::uint32_t>(o[1]))};
}

std::optional<Point> go(std::int32_t width, std::int32_t height, Point h, Direction d, std::uint32_t n) {
    const auto& even = kOffsets[0][static_cast<int>(d)];
    const auto& odd = kOffsets[1][static_cast<int>(d)];
    const std::int64_t steps = n;
    // Steps that change the column alternate between even and odd columns; the others all leave
    // from the start column.
    std::int64_t from_even;
    // Worked: E from (2, 5) with n = 3 starts on an even column, so two steps leave even columns
    // and one leaves an odd one: x = 2 + 2 + 1 = 5, y = 5 + 0 + 1 = 6, the same result as stepping
    // through (3, 5), (4, 6), (5, 6).
    if (even[0] != 0) {
        from_even = is_odd(h.x) ? steps / 2 : (steps + 1) / 2;
    } else {
        from_even = is_odd(h.x) ? 0 : steps;
    }
    const std::int64_t from_odd = steps - from_even;
    const std::int64_t x = h.x + from_even * even[0] + from_odd * odd[0];
    const std::int64_t y = h.y + from_even * even[1] + from_odd * odd[1];
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    return Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

Direction direction(Point from, Point to) {
    TASSERT(from != to);
    const Anchor a = anchor(from);
    const Anchor b = anchor(to);
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dy = b.y - a.y;
    // atan2 alone would give straight down a bearing of 180, which falls into SW; this branch
    // makes straight down SE and straight up NE.
    if (dx == 0) return dy < 0 ? Direction::NE : Direction::SE;
    const double degrees =
        std::atan2(-static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / std::numbers::pi;
    const std::int32_t angle = util::saturating_trunc_i32(degrees);
    // Turns the counter-clockwise angle from the x axis (dy negated, since screen y grows
    // downward) into a clockwise bearing from straight up in 0..359, one Direction per 60 degrees:
    // right, angle 0, is bearing 90, which gives E.
    const std::int32_t bearing = ((450 - angle) % 360 + 360) % 360;
    return static_cast<Direction>(bearing / 60);
}

std::uint32_t distance(Point from, Point to) {
    // On the screen every hex is i * (32, 0) + j * (16, 12) with i = x and j = y - floor(x / 2);
    // in those axes the six neighbours are (1, 0), (0, 1), (1, -1) and their opposites, and the
    // direction walk steps along an edge of the 60-degree wedge holding the target each time.
    const std::int64_t i = std::int64_t{to.x} - from.x;
    const std::int64_t j = (std::int64_t{to.y} - floor_div(to.x, 2)) - (std::int64_t{from.y} - floor_div(from.x, 2));
    // Worked: (0, 0) to (2, 0) gives i = 2, j = -1, and (2 + 1 + 1) / 2 = 2.
    const std::int64_t d = (std::llabs(i) + std::llabs(j) + std::llabs(i + j)) / 2;
    return d > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                         : static_cast<std::uint32_t>(d);
}

LineIter::LineIter(Point from, Point to) : hex_(from) {
    TASSERT(from != to);
    const Anchor a = anchor(from);
    const Anchor b = anchor(to);
    // The walk starts at the centre pixel of from; the anchor difference equals the centre
    // difference, so it aims at the centre of to.
    px_ = a.x + 16;
    py_ = a.y + 8;
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dy = b.y - a.y;
    adx_ = std::llabs(dx);
    ady_ = std::llabs(dy);
    sx_ = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    sy_ = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    error_ = 2 * std::min(adx_, ady_) - std::max(adx_, ady_);
}

Point LineIter::next() {
    if (first_) {
        first_ = false;
        return hex_;
    }
    const bool x_major = adx_ > ady_;
    while (true) {
        // Each pass moves the pixel one step along the major axis, and sometimes along the minor
        // one, until the pixel lies in a hex other than the last one returned.
        const Point h = from_offset(px_, py_);
        if (h != hex_) {
            hex_ = h;
            return h;
        }
        if (x_major) {
            if (error_ >= 0) {
                py_ += sy_;
                error_ -= 2 * adx_;
            }
            error_ += 2 * ady_;
            px_ += sx_;
        } else {
            if (error_ >= 0) {
                px_ += sx_;
                error_ -= 2 * ady_;
            }
            error_ += 2 * adx_;
            py_ += sy_;
        }
    }
}

Rect screen_rect_to_hex_rect(const Rect& screen, Point origin) {
    const std::int64_t l = std::int64_t{screen.left} - origin.x;
    const std::int64_t t = std::int64_t{screen.top} - origin.y;
    const std::int64_t r = std::int64_t{screen.right} - 1 - origin.x;
    const std::int64_t b = std::int64_t{screen.bottom} - 1 - origin.y;
    // Hex x grows rightward and shrinks downward, while hex y grows rightward and downward. So the
    // extremes lie at the bottom-left (least x), top-left (least y), top-right (greatest x) and
    // bottom-right (greatest y) corners. The -1 turns the exclusive edges into last pixels.
    return {from_offset(l, b).x, from_offset(l, t).y, from_offset(r, t).x + 1, from_offset(r, b).y + 1};
}

}  // namespace tessarin::graphics::geometry::hex
