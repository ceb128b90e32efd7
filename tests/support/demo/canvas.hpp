#pragma once

// A small 8-bit drawing surface for the demo world's art: rectangles, polygons, ellipses and
// lines in palette indices, pixel by pixel, turned into FRM frames. Index 0 is transparent.
// Drawing outside the surface is clipped.

#include <cstdint>
#include <functional>
#include <vector>

#include "support/frm_writer.hpp"

namespace tessarin::test::demo {

struct Vec {
    double x, y;
};

// A pixel offset, such as a frame set's per-direction centre.
struct Offset {
    int x = 0;
    int y = 0;
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t at(int x, int y) const;
    void set(int x, int y, std::uint8_t c);

    // Half-open rectangles: x0 <= x < x1, y0 <= y < y1.
    void fill_rect(int x0, int y0, int x1, int y1, std::uint8_t c);
    void frame_rect(int x0, int y0, int x1, int y1, std::uint8_t c);
    // A raised (or, swapped, sunken) edge: `light` on the top and left, `dark` on the bottom
    // and right.
    void bevel(int x0, int y0, int x1, int y1, std::uint8_t light, std::uint8_t dark);
    // Every pixel whose centre lies inside the polygon (even-odd rule).
    void fill_polygon(const std::vector<Vec>& points, std::uint8_t c);
    // Every pixel whose centre lies inside the ellipse.
    void fill_ellipse(double cx, double cy, double rx, double ry, std::uint8_t c);
    // A line one pixel wide from (x0, y0) to (x1, y1), both ends included.
    void line(int x0, int y0, int x1, int y1, std::uint8_t c);
    // Repaints every pixel: f(x, y, current index) gives the new index.
    void paint(const std::function<std::uint8_t(int, int, std::uint8_t)>& f);
    // Copies the non-transparent pixels of `other` with its top-left at (x, y).
    void blit(const Canvas& other, int x, int y);
    Canvas mirrored() const;

    // The pixels as a frame with the given per-frame shift.
    FrmFrame frame(std::int16_t shift_x = 0, std::int16_t shift_y = 0) const;

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

// Whether pixel (x, y), relative to a hex's anchor, belongs to that hex (the 32 x 16 box from the
// anchor holds it).
bool hex_pixel(int x, int y);
// Whether pixel (x, y) of an 80 x 36 floor or roof image belongs to its tile, and where it lies
// along the tile's two axes (0 <= a, b < 1 inside).
bool tile_pixel(int x, int y, double* a = nullptr, double* b = nullptr);

// A repeatable pseudo-random number in 0 .. 1 for a pixel and a seed (texture, not noise: the
// callers use it for sparse details).
double hash01(int x, int y, int seed);

// An FRM of one frame, shown in every direction, whose bottom centre sits `center` away from
// the sprite's anchor.
std::vector<std::uint8_t> still_frm(const Canvas& picture, Offset center = {});

// The header shift that puts pixel (hot_x, hot_y) of a width x height frame on the anchor
// point, when the frame is drawn bottom-centred at the anchor plus `offset`.
Offset hotspot_center(int width, int height, int hot_x, int hot_y, Offset offset = {});

}  // namespace tessarin::test::demo
