/*
 * Canvas keeps one palette index per pixel in a row-major vector of width × height entries, all
 * starting at 0, which is transparent. Every drawing call writes through set, which drops pixels
 * outside the surface, so shapes may hang over the edges. The free helpers decide which pixels
 * belong to a hex or a floor tile, hash a pixel to a repeatable fraction, and wrap a canvas as a
 * single-frame FRM.
 */
#include "support/demo/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/geometry/hex.hpp"

namespace tessarin::test::demo {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), 0) {}

std::uint8_t Canvas::at(int x, int y) const {
    // Reads outside the surface return 0, so paint and blit treat anything beyond the edge as
    // transparent.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void Canvas::set(int x, int y, std::uint8_t c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
}

void Canvas::fill_rect(int x0, int y0, int x1, int y1, std::uint8_t c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) set(x, y, c);
}

void Canvas::frame_rect(int x0, int y0, int x1, int y1, std::uint8_t c) { bevel(x0, y0, x1, y1, c, c); }

// The column loop runs after the row loop, so the bottom-left corner ends up `light` and the
// top-right corner ends up `dark`.
void Canvas::bevel(int x0, int y0, int x1, int y1, std::uint8_t light, std::uint8_t dark) {
    for (int x = x0; x < x1; ++x) {
        set(x, y0, light);
        set(x, y1 - 1, dark);
    }
    for (int y = y0; y < y1; ++y) {
        set(x0, y, light);
        set(x1 - 1, y, dark);
    }
}

// This is a scanline fill: each row is tested at its pixel centre, every edge that crosses that
// height adds one crossing, and the sorted crossings are filled in pairs.
void Canvas::fill_polygon(const std::vector<Vec>& points, std::uint8_t c) {
    for (int y = 0; y < height_; ++y) {
        const double py = y + 0.5;
        std::vector<double> xs;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec& a = points[i];
            const Vec& b = points[(i + 1) % points.size()];
            // An edge counts only when its ends lie on different sides of py. Horizontal edges add
            // nothing, and a vertex lying on the scanline is counted once.
            if ((a.y <= py) == (b.y <= py)) continue;
            xs.push_back(a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Pixel x is filled when its centre x + 0.5 lies in [xs[i], xs[i+1]). For crossings
            // 2.3 and 5.0 the loop starts at ceil(1.8) = 2 and fills x = 2, 3 and 4.
            for (int x = std::max(0, static_cast<int>(std::ceil(xs[i] - 0.5)));
                 x < width_ && x + 0.5 < xs[i + 1]; ++x) {
                set(x, y, c);
            }
        }
    }
}

void Canvas::fill_ellipse(double cx, double cy, double rx, double ry, std::uint8_t c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) set(x, y, c);
        }
}

void Canvas::line(int x0, int y0, int x1, int y1, std::uint8_t c) {
    // This is the integer error form of Bresenham's line with dy kept negative, so one error term
    // decides steps on both axes.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::paint(const std::function<std::uint8_t(int, int, std::uint8_t)>& f) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) set(x, y, f(x, y, at(x, y)));
}

void Canvas::blit(const Canvas& other, int x, int y) {
    for (int j = 0; j < other.height(); ++j)
        for (int i = 0; i < other.width(); ++i)
            if (const std::uint8_t c = other.at(i, j)) set(x + i, y + j, c);
}

Canvas Canvas::mirrored() const {
    Canvas out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.set(width_ - 1 - x, y, at(x, y));
    return out;
}

FrmFrame Canvas::frame(std::int16_t shift_x, std::int16_t shift_y) const {
    FrmFrame f = frm_frame(static_cast<std::int16_t>(width_), static_cast<std::int16_t>(height_), pixels_);
    f.shift_x = shift_x;
    f.shift_y = shift_y;
    return f;
}

bool hex_pixel(int x, int y) {
    using graphics::geometry::Point;
    return graphics::geometry::hex::from_screen({0, 0}, {x, y}) == Point{0, 0};
}

bool tile_pixel(int x, int y, double* a, double* b) {
    // The image of square tile (0, 0) is the parallelogram from (0, 12) spanned by one step
    // along the tile x axis (48, -12) and one along its y axis (32, 24); judged at pixel
    // centres, neighbouring tiles share no pixel and leave none out.
    const double px = x + 0.5, py = y + 0.5 - 12;
    // These are the inverse of the basis (48, -12), (32, 24), whose determinant is 48·24 + 32·12 =
    // 1536.
    const double u = (px * 24 - py * 32) / 1536, v = (py * 48 + px * 12) / 1536;
    if (a) *a = u;
    if (b) *b = v;
    return u >= 0 && u < 1 && v >= 0 && v < 1;
}

double hash01(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
                      static_cast<std::uint32_t>(seed) * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    // The low 24 bits divided by 2^24 give a value in [0, 1).
    return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

std::vector<std::uint8_t> still_frm(const Canvas& picture, Offset center) {
    FrmWriter frm;
    frm.block({picture.frame()});
    // Every one of the six directions gets the same centre.
    for (std::size_t d = 0; d < 6; ++d) {
        frm.center(d, static_cast<std::int16_t>(center.x), static_cast<std::int16_t>(center.y));
    }
    return frm.bytes();
}

Offset hotspot_center(int width, int height, int hot_x, int hot_y, Offset offset) {
    // left = anchor + offset.x + cx - width / 2 must be anchor - hot_x, and
    // top = anchor + offset.y + cy + 1 - height must be anchor - hot_y.
    return {width / 2 - hot_x - offset.x, height - 1 - hot_y - offset.y};
}

}  // namespace tessarin::test::demo
