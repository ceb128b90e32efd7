// Interface art: the interface bar with its buttons, the action-menu icons, the cursors, the
// hex cursor and see-through egg, and the windows of the knackbook, the inventory, the quantity
// window and the dialogue. Sizes follow the rectangles the screens place these pictures in.

#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <map>
#include <numbers>

#include "game/ui/action_menu/action.hpp"
#include "support/demo/art.hpp"
#include "support/demo/canvas.hpp"
#include "support/demo/ids.hpp"
#include "support/demo/palette.hpp"
#include "ui/cursor.hpp"
#include "util/enum_table.hpp"

namespace tessarin::test::demo {
namespace {

using asset::EntityKind;
using game::ui::action_menu::Action;
using tessarin::ui::CursorShape;
using R = Ramp;

// Pairs the file name an interface list line names with the FRM bytes that file holds.
struct Picture {
    std::string name;
    std::vector<std::uint8_t> frm;
};
using Pictures = std::map<std::uint16_t, Picture>;

// Appends ".frm" to the name and builds a single still frame. Assigning through the map means a
// second put at the same index replaces the first.
void put(Pictures& out, std::uint16_t idx, std::string name, const Canvas& c, Offset center = {}) {
    out[idx] = {std::move(name) + ".frm", still_frm(c, center)};
}

// Brushed interface metal with a raised rim.
void panel(Canvas& c, int x0, int y0, int x1, int y1) {
    // Columns are grouped by x / 3, so each row gets runs of three pixels sharing one hash value.
    // Where hash01 falls below 0.3, the run is one shade lighter, which gives short horizontal
    // streaks.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) c.set(x, y, shade(R::Panel, 9 + (hash01(x / 3, y, 10) < 0.3 ? 1 : 0)));
    // Two nested bevels one pixel apart make a rim two pixels deep. The outer pair (16 against 3)
    // contrasts more strongly than the inner pair (13 against 6).
    c.bevel(x0, y0, x1, y1, shade(R::Panel, 16), shade(R::Panel, 3));
    c.bevel(x0 + 1, y0 + 1, x1 - 1, y1 - 1, shade(R::Panel, 13), shade(R::Panel, 6));
}

// A dark recess (screens, slots, sockets).
void inset(Canvas& c, int x0, int y0, int x1, int y1, std::uint8_t fill = shade(R::Grey, 2)) {
    c.fill_rect(x0, y0, x1, y1, fill);
    // The dark and light colours are swapped relative to panel's rim, so the area reads as sunk
    // into the metal rather than raised.
    c.bevel(x0, y0, x1, y1, shade(R::Panel, 3), shade(R::Panel, 14));
}

void rivet(Canvas& c, int x, int y) {
    // Centring the disc at x + 0.5, y + 0.5 puts it on pixel (x, y), and that same pixel gets the
    // bright highlight.
    c.fill_ellipse(x + 0.5, y + 0.5, 2, 2, shade(R::Panel, 5));
    c.set(x, y, shade(R::Panel, 18));
}

// A rectangular push button, raised when up, sunken when pressed, with a face colour.
Canvas button(int w, int h, bool pressed, std::uint8_t face) {
    Canvas c(w, h);
    c.fill_rect(0, 0, w, h, face);
    // A pressed button has a single flat bevel, dark first, so it looks recessed. An unpressed one
    // gets panel's double bevel, light first.
    if (pressed) {
        c.bevel(0, 0, w, h, shade(R::Panel, 2), shade(R::Panel, 12));
    } else {
        c.bevel(0, 0, w, h, shade(R::Panel, 18), shade(R::Panel, 2));
        c.bevel(1, 1, w - 1, h - 1, shade(R::Panel, 14), shade(R::Panel, 5));
    }
    return c;
}

// A round knob in a ramp, lit from the upper left; pressed knobs are darker and sit lower.
Canvas knob(int w, int h, bool pressed, Ramp ramp) {
    Canvas c(w, h);
    // For the 22 x 21 bar knob, cx = 11, r = 10, and cy = 10.5, or 11 when pressed. That
    // half-pixel drop is the only shift, so the knob sits lower without changing size.
    const double cx = w / 2.0, cy = h / 2.0 + (pressed ? 0.5 : 0), r = std::min(w, h) / 2.0 - 0.5;
    c.fill_ellipse(cx, cy, r, r, shade(R::Panel, 2));
    const int size = ramp_size(ramp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Dividing by r - 1 instead of r keeps the shaded face one pixel inside the dark disc
            // drawn above, which leaves a dark rim around it.
            const double dx = (x + 0.5 - cx) / (r - 1), dy = (y + 0.5 - cy) / (r - 1);
            if (dx * dx + dy * dy > 1) continue;
            // dx + dy is negative toward the upper left, so light rises there and falls toward the
            // lower right. At the centre an unpressed knob takes level 0.75 × (size − 1); a
            // pressed one takes 0.25 less of the ramp.
            const double light = 0.75 - 0.3 * (dx + dy) - (pressed ? 0.25 : 0);
            c.set(x, y, shade(ramp, static_cast<int>(light * (size - 1))));
        }
    return c;
}

// Digits drawn from seven segments in a display cell 14 x 20.
constexpr std::array<std::uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

Canvas big_digits() {
    // Ten 14 x 20 cells sit side by side, with digit d starting at x = 14 × d, so the strip is 140
    // pixels wide.
    Canvas c(140, 20);
    for (int d = 0; d < 10; ++d) {
        const int x0 = 14 * d;
        c.fill_rect(x0, 0, x0 + 14, 20, shade(R::Grey, 2));
        for (int s = 0; s < 7; ++s) {
            // Bit s of the digit's entry in kSegments decides whether segment s is lit. The switch
            // below gives each s its bar. Unlit segments still show in a very dark gold.
            const std::uint8_t color = kSegments[d] >> s & 1 ? shade(R::Gold, 14) : shade(R::Gold, 1);
            switch (s) {
                case 0: c.fill_rect(x0 + 3, 2, x0 + 11, 4, color); break;     // top
                case 1: c.fill_rect(x0 + 10, 3, x0 + 12, 10, color); break;   // upper right
                case 2: c.fill_rect(x0 + 10, 10, x0 + 12, 17, color); break;  // lower right
                case 3: c.fill_rect(x0 + 3, 16, x0 + 11, 18, color); break;   // bottom
                case 4: c.fill_rect(x0 + 2, 10, x0 + 4, 17, color); break;    // lower left
                case 5: c.fill_rect(x0 + 2, 3, x0 + 4, 10, color); break;     // upper left
                default: c.fill_rect(x0 + 3, 9, x0 + 11, 11, color); break;   // middle
            }
        }
    }
    return c;
}

// The bottom bar: a panel with the message screen and a socket under each button.
Canvas bar_background() {
    Canvas c(640, 100);
    panel(c, 0, 0, 640, 100);
    // A thin gold strip runs along the top, inside the panel's rim.
    c.fill_rect(2, 2, 638, 4, shade(R::Gold, 8));
    inset(c, 19, 22, 193, 95, shade(R::Grey, 1));
    // Each entry is x0, y0, x1, y1 of a button's area. The loop below grows every one by 2 pixels
    // on each side, so the socket frames the button with a margin.
    const int sockets[][4] = {{211, 40, 243, 61}, {210, 62, 244, 96}, {218, 6, 240, 27}, {523, 6, 545, 27},
                              {526, 40, 567, 97}, {267, 26, 455, 93}};
    for (const auto& s : sockets) inset(c, s[0] - 2, s[1] - 2, s[2] + 2, s[3] + 2, shade(R::Panel, 3));
    // Rivets sit in six columns, one near the top edge and one near the bottom of each.
    for (int x : {8, 200, 258, 462, 512, 630}) {
        rivet(c, x, 12);
        rivet(c, x, 88);
    }
    return c;
}

// Window backgrounds.
Canvas inventory_background() {
    Canvas c(499, 377);
    // The panel covers the whole window; each inset below marks an area the inventory screen draws
    // into.
    panel(c, 0, 0, 499, 377);
    inset(c, 44, 36, 108, 344);    // carried items
    inset(c, 171, 31, 239, 139);   // the player's picture
    inset(c, 150, 179, 248, 248);  // armour
    inset(c, 150, 285, 248, 354);  // left hand
    inset(c, 241, 285, 339, 354);  // right hand
    inset(c, 292, 38, 460, 252, shade(R::Grey, 1));  // the info screen
    inset(c, 126, 37, 152, 87, shade(R::Panel, 3));  // scroll buttons
    inset(c, 434, 326, 455, 348, shade(R::Panel, 3));  // done
    return c;
}

Canvas quantity_background() {
    Canvas c(259, 162);
    panel(c, 0, 0, 259, 162);
    inset(c, 13, 43, 109, 110);   // the picture
    inset(c, 121, 41, 198, 69);   // the number
    inset(c, 198, 44, 218, 72, shade(R::Panel, 3));
    inset(c, 95, 125, 116, 147, shade(R::Panel, 3));
    inset(c, 145, 125, 166, 147, shade(R::Panel, 3));
    return c;
}

Canvas knackbook_background() {
    Canvas c(172, 366);
    panel(c, 0, 0, 172, 366);
    inset(c, 8, 8, 164, 32, shade(R::Grey, 1));  // title
    for (int i = 0; i < 8; ++i) {
        const int y = 45 + i * 27;
        inset(c, 108, y, 158, y + 26);  // digits beside each skill button
    }
    inset(c, 45, 335, 66, 357, shade(R::Panel, 3));
    return c;
}

// The dialogue window: a frame around the view of the speaker, the reply screen below it.
Canvas dialog_background() {
    Canvas c(640, 290);
    // Only the lower 64 rows (226 to 290) are solid panel. Above them, just an 8-pixel border on
    // the left, right and top is painted, so the middle stays transparent.
    panel(c, 0, 226, 640, 290);
    for (int y = 0; y < 226; ++y)
        for (int x = 0; x < 640; ++x)
            if (x < 8 || x >= 632 || y < 8) c.set(x, y, shade(R::Panel, 9));
    // The bevel wraps the open area, with dark first as in inset, so the opening looks recessed.
    c.bevel(7, 7, 633, 227, shade(R::Panel, 3), shade(R::Panel, 14));
    inset(c, 130, 231, 522, 286, shade(R::Grey, 1));
    return c;
}

Canvas dialog_options_background() {
    Canvas c(640, 190);
    panel(c, 0, 0, 640, 190);
    inset(c, 122, 45, 529, 155, shade(R::Grey, 1));
    return c;
}

// Outlines the dialogue window tints with its own colours.
Canvas ring(int w, int h) {
    Canvas c(w, h);
    // Only a two-pixel white outline is drawn; everything inside stays transparent.
    c.frame_rect(0, 0, w, h, kWhite);
    c.frame_rect(1, 1, w - 1, h - 1, kWhite);
    return c;
}

// The hex under the pointer: the hex's rim.
Canvas hex_cursor() {
    Canvas c(32, 16);
    // A pixel is kept when it lies inside the hex and at least one of its four neighbours lies
    // outside. That leaves an outline one pixel wide.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            if (hex_pixel(x, y) && (!hex_pixel(x - 1, y) || !hex_pixel(x + 1, y) || !hex_pixel(x, y - 1) || !hex_pixel(x, y + 1)))
                c.set(x, y, shade(R::Gold, 15));
    return c;
}

// The see-through egg around the player: weights close to 0 (the wall nearly gone) inside,
// rising to full strength at the rim, none outside.
constexpr int kEggWidth = 112;
constexpr int kEggHeight = 144;
Canvas egg() {
    Canvas c(kEggWidth, kEggHeight);
    for (int y = 0; y < kEggHeight; ++y)
        for (int x = 0; x < kEggWidth; ++x) {
            // dx and dy are scaled by the half-width and half-height, so d = 1 traces the ellipse
            // filling the 112 x 144 box.
            const double dx = (x + 0.5 - kEggWidth / 2.0) / (kEggWidth / 2.0), dy = (y + 0.5 - kEggHeight / 2.0) / (kEggHeight / 2.0);
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > 1) continue;
            // The byte is a weight, not a palette colour. It stays 4 out to d = 0.6 and then rises
            // linearly to 128 at d = 1; for example, d = 0.8 gives 4 + 0.5 × 124 = 66.
            c.set(x, y, static_cast<std::uint8_t>(d < 0.6 ? 4 : 4 + (d - 0.6) / 0.4 * 124));
        }
    return c;
}

// Action-menu icons: a 40 x 40 tile with a symbol, gold on metal, or white on gold when selected.
Canvas action_icon(Action action, bool selected) {
    Canvas c(40, 40);
    // The face is inset by one pixel, and the bevel over the full 40 x 40 draws the frame around
    // it.
    c.fill_rect(1, 1, 39, 39, selected ? shade(R::Gold, 8) : shade(R::Panel, 7));
    c.bevel(0, 0, 40, 40, shade(R::Panel, 16), shade(R::Panel, 2));
    const std::uint8_t ink = selected ? kWhite : shade(R::Gold, 13);
    const std::uint8_t dark = shade(R::Panel, 2);
    switch (action) {
        case Action::Cancel:
            for (int t = -1; t <= 1; ++t) {
                c.line(10 + t, 10, 29 + t, 29, ink);
                c.line(29 + t, 10, 10 + t, 29, ink);
            }
            break;
        case Action::Extra1:
            c.fill_ellipse(20, 20, 10, 10, ink);
            // The inner disc is repainted in the tile's own background, turning the filled circle
            // into a ring.
            c.fill_ellipse(20, 20, 6, 6, selected ? shade(R::Gold, 8) : shade(R::Panel, 7));
            break;
        case Action::Extra2: c.fill_polygon({{20, 8}, {32, 20}, {20, 32}, {8, 20}}, ink); break;
        case Action::Look:
            c.fill_ellipse(20, 20, 14, 8, ink);
            c.fill_ellipse(20, 20, 5, 5, dark);
            c.fill_ellipse(18.5, 18.5, 1.5, 1.5, kWhite);
            break;
        case Action::Push:
            c.fill_rect(8, 10, 12, 30, ink);
            c.fill_polygon({{14, 17}, {24, 17}, {24, 11}, {33, 20}, {24, 29}, {24, 23}, {14, 23}}, ink);
            break;
        case Action::Rotate:
            c.fill_ellipse(20, 21, 11, 11, ink);
            c.fill_ellipse(20, 21, 7, 7, selected ? shade(R::Gold, 8) : shade(R::Panel, 7));
            // This rectangle cuts the upper-right quarter out of the ring, making a gap where the
            // arrowhead below sits.
            c.fill_rect(20, 8, 33, 21, selected ? shade(R::Gold, 8) : shade(R::Panel, 7));
            c.fill_polygon({{24, 5}, {34, 13}, {24, 19}}, ink);
            break;
        case Action::Talk:
            c.fill_ellipse(20, 17, 14, 9, ink);
            c.fill_polygon({{12, 22}, {18, 24}, {10, 33}}, ink);
            for (int x : {14, 20, 26}) c.fill_ellipse(x, 17, 1.6, 1.6, dark);
            break;
        case Action::Unload:
            for (int x : {11, 18, 25}) {
                c.fill_rect(x, 12, x + 5, 24, ink);
                c.fill_ellipse(x + 2.5, 12, 2.5, 3, ink);
            }
            c.fill_polygon({{14, 27}, {26, 27}, {20, 34}}, ink);
            break;
        case Action::Use:
            // A hand reaching: palm and fingers.
            c.fill_rect(12, 18, 28, 32, ink);
            // The outer two fingers, at x 12 and 24, start 3 pixels lower than the middle two.
            for (int x : {12, 16, 20, 24}) c.fill_rect(x, 8 + (x == 12 || x == 24 ? 3 : 0), x + 3, 19, ink);
            c.fill_polygon({{28, 22}, {33, 15}, {35, 17}, {29, 28}}, ink);
            break;
        case Action::UseSkill:
            c.fill_rect(9, 10, 20, 31, ink);
            c.fill_rect(21, 10, 32, 31, ink);
            // A one-pixel dark line between the two blocks splits them into facing pages. The
            // short dark bars below are lines of text.
            c.fill_rect(20, 10, 21, 31, dark);
            for (int y : {15, 19, 23}) {
                c.fill_rect(11, y, 18, y + 1, dark);
                c.fill_rect(23, y, 30, y + 1, dark);
            }
            break;
    }
    return c;
}

// Cursors. An arrow pointing up in a 24 x 24 box, turned by `quarter_turns` eighths of a turn
// clockwise; `color` fills it, a dark rim follows its edge. Returns the tip (the hotspot).
Offset arrow(Canvas& c, int eighths, std::uint8_t color) {
    // The tip must stay the first vertex, because the hotspot is read from turned[0]. The shape is
    // rotated about the box centre (12, 12).
    const std::vector<Vec> up = {{12, 1}, {21, 10}, {15, 10}, {15, 21}, {9, 21}, {9, 10}, {3, 10}};
    const double angle = eighths * std::numbers::pi / 4;
    std::vector<Vec> turned;
    for (const Vec& p : up) {
        const double dx = p.x - 12, dy = p.y - 12;
        turned.push_back({12 + dx * std::cos(angle) - dy * std::sin(angle), 12 + dx * std::sin(angle) + dy * std::cos(angle)});
    }
    c.fill_polygon(turned, color);
    // Subtracting 0.5 turns the vertex coordinate into a pixel index. With eighths 0 the tip (12,
    // 1) gives the hotspot (12, 1).
    return {static_cast<int>(std::lround(turned[0].x - 0.5)), static_cast<int>(std::lround(turned[0].y - 0.5))};
}

// A dark rim around every drawn pixel.
Canvas rimmed(const Canvas& c) {
    // The test reads from the unchanged input and writes to the copy, so new rim pixels never
    // count as drawn for their neighbours. The rim therefore stays one pixel thick.
    Canvas out = c;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (!c.at(x, y) && (c.at(x - 1, y) || c.at(x + 1, y) || c.at(x, y - 1) || c.at(x, y + 1))) out.set(x, y, shade(R::Grey, 1));
    return out;
}

// The classic pointer with its tip at the top left.
Canvas pointer(std::uint8_t color) {
    Canvas c(14, 20);
    // The tip is at vertex (1, 1), which is the hotspot the pointer cursors return.
    c.fill_polygon({{1, 1}, {1, 16}, {5, 12.5}, {8, 19}, {10.5, 18}, {7.5, 11.5}, {12.5, 11.5}}, color);
    return rimmed(c);
}

struct Cursor {
    Canvas picture;
    Offset hotspot;
};

Cursor cursor_picture(CursorShape shape) {
    // Scroll cursors are a rotated arrow: gold when scrolling is possible, or scarlet crossed with
    // a light X when blocked. Each comes with its own tip as the hotspot.
    const auto scroll = [](int eighths, bool blocked) {
        Canvas c(24, 24);
        const Offset tip = arrow(c, eighths, blocked ? shade(R::Scarlet, 6) : shade(R::Gold, 13));
        if (blocked) {
            for (int t = 0; t < 2; ++t) {
                c.line(5 + t, 5, 18 + t, 18, shade(R::Grey, 30));
                c.line(18 + t, 5, 5 + t, 18, shade(R::Grey, 30));
            }
        }
        return Cursor{rimmed(c), tip};
    };
    switch (shape) {
        case CursorShape::ActionArrow: {
            // The pointer gets a small raised square at its lower right, standing for the menu it
            // opens. The hotspot stays at the pointer's tip.
            Canvas c(22, 24);
            c.blit(pointer(shade(R::Gold, 14)), 0, 0);
            c.fill_rect(13, 15, 21, 23, shade(R::Panel, 10));  // the menu it opens
            c.bevel(13, 15, 21, 23, shade(R::Panel, 16), shade(R::Grey, 1));
            return {c, {1, 1}};
        }
        case CursorShape::ActionArrowFlipped: {
            // The mirrored pointer is placed 8 pixels in, which moves its tip near the right edge,
            // so the hotspot is (20, 1). The menu square moves to the lower left.
            Canvas c(22, 24);
            c.blit(pointer(shade(R::Gold, 14)).mirrored(), 8, 0);
            c.fill_rect(1, 15, 9, 23, shade(R::Panel, 10));
            c.bevel(1, 15, 9, 23, shade(R::Panel, 16), shade(R::Grey, 1));
            return {c, {20, 1}};
        }
        case CursorShape::Arrow: return {pointer(shade(R::Grey, 29)), {1, 1}};
        case CursorShape::InventoryPointer: return {pointer(shade(R::Green, 6)), {1, 1}};
        case CursorShape::ArrowUp:
        case CursorShape::ArrowDown: {
            Canvas c(15, 10);
            const bool up = shape == CursorShape::ArrowUp;
            c.fill_polygon(up ? std::vector<Vec>{{7.5, 1}, {14, 9}, {1, 9}} : std::vector<Vec>{{1, 1}, {14, 1}, {7.5, 9}},
                           shade(R::Gold, 13));
            // The hotspot (7, 5) is the middle of the 15 x 10 triangle, not its point.
            return {rimmed(c), {7, 5}};
        }
        case CursorShape::Pick: {
            Canvas c(19, 19);
            // Four bars stop short of the centre, leaving a gap from 8 to 11 both ways. The
            // hotspot (9, 9) lies in that gap.
            c.fill_rect(8, 0, 11, 7, shade(R::Gold, 14));
            c.fill_rect(8, 12, 11, 19, shade(R::Gold, 14));
            c.fill_rect(0, 8, 7, 11, shade(R::Gold, 14));
            c.fill_rect(12, 8, 19, 11, shade(R::Gold, 14));
            return {rimmed(c), {9, 9}};
        }
        case CursorShape::ScrollN: return scroll(0, false);
        case CursorShape::ScrollNE: return scroll(1, false);
        case CursorShape::ScrollE: return scroll(2, false);
        case CursorShape::ScrollSE: return scroll(3, false);
        case CursorShape::ScrollS: return scroll(4, false);
        case CursorShape::ScrollSW: return scroll(5, false);
        case CursorShape::ScrollW: return scroll(6, false);
        case CursorShape::ScrollNW: return scroll(7, false);
        case CursorShape::ScrollBlockedN: return scroll(0, true);
        case CursorShape::ScrollBlockedNE: return scroll(1, true);
        case CursorShape::ScrollBlockedE: return scroll(2, true);
        case CursorShape::ScrollBlockedSE: return scroll(3, true);
        case CursorShape::ScrollBlockedS: return scroll(4, true);
        case CursorShape::ScrollBlockedSW: return scroll(5, true);
        case CursorShape::ScrollBlockedW: return scroll(6, true);
        case CursorShape::ScrollBlockedNW: return scroll(7, true);
        case CursorShape::Plain:
            // Shows nothing. An open action menu picks its row by 1.5 times the pointer's travel,
            // so a mark at the pointer would sit on another row than the highlighted one; in hex
            // mode the hex cursor marks the pointer.
            return {Canvas(1, 1), {0, 0}};
    }
    // Reached only by a value outside the shapes listed in the switch; it returns an empty 1 x 1
    // picture.
    return {Canvas(1, 1), {0, 0}};
}

void add_cursors(Pictures& out) {
    // Covers the shapes whose values run from 0 through Plain. The file name is the number padded
    // to two digits, so shape 5 becomes "cursor05".
    for (int s = 0; s <= static_cast<int>(CursorShape::Plain); ++s) {
        const auto shape = static_cast<CursorShape>(s);
        const Cursor c = cursor_picture(shape);
        const auto offset = tessarin::ui::shape_offset(shape);
        // The picture's size, its hotspot and the shape's offset go to hotspot_center, which gives
        // the frame's centre. The list index comes from the shape's own frame.
        put(out, tessarin::ui::shape_frame(shape).idx(), fmt::format("cursor{:02}", s), c.picture,
            hotspot_center(c.picture.width(), c.picture.height(), c.hotspot.x, c.hotspot.y, {offset.x, offset.y}));
    }
}

void add_action_icons(Pictures& out) {
    // Each Action is handled in enum order and gets two files: a = 3, for example, is written as
    // "act3" and, when selected, "acth3".
    for (std::size_t a = 0; a < util::enum_count<Action>; ++a) {
        const auto action = util::enum_at<Action>(a);
        put(out, game::ui::action_menu::normal_icon(action).idx(), fmt::format("act{}", a), action_icon(action, false));
        put(out, game::ui::action_menu::selected_icon(action).idx(), fmt::format("acth{}", a), action_icon(action, true));
    }
}

void add_buttons(Pictures& out) {
    // The up index comes first and the pressed index second. The names get "up" or "dn" appended,
    // so "knob" yields "knobup" and "knobdn".
    const auto pair = [&out](std::uint16_t up, std::uint16_t down, std::string_view name,
                             const std::function<Canvas(bool pressed)>& draw) {
        put(out, up, fmt::format("{}up", name), draw(false));
        put(out, down, fmt::format("{}dn", name), draw(true));
    };
    // Returns a drawing closure that captures the size and face by value, so it stays valid after
    // plain returns.
    const auto plain = [](int w, int h, std::uint8_t face) {
        return [=](bool pressed) { return button(w, h, pressed, face); };
    };
    // The interface bar's eight buttons.
    pair(0x006, 0x007, "knob", [](bool p) { return knob(22, 21, p, R::Gold); });
    pair(0x008, 0x009, "small", [](bool p) { return knob(15, 16, p, R::Scarlet); });
    pair(0x00D, 0x00A, "bar1", plain(41, 19, shade(R::Panel, 11)));
    pair(0x039, 0x038, "bar2", plain(41, 19, shade(R::Panel, 11)));
    pair(0x03B, 0x03A, "bar3", plain(41, 19, shade(R::Panel, 11)));
    pair(0x012, 0x011, "square", [](bool p) {
        Canvas c = button(34, 34, p, shade(R::Panel, 10));
        c.fill_polygon({{17, 7}, {27, 17}, {17, 27}, {7, 17}}, shade(R::Gold, p ? 9 : 12));
        return c;
    });
    pair(0x020, 0x01F, "big", [](bool p) {
        Canvas c = button(188, 67, p, shade(R::Panel, 10));
        inset(c, 10, 9, 178, 58, shade(R::Grey, p ? 2 : 3));
        return c;
    });
    pair(0x02F, 0x02E, "inven", [](bool p) {
        Canvas c = button(32, 21, p, shade(R::Panel, 11));
        c.fill_rect(10, 7, 22, 16, shade(R::Wood, p ? 7 : 10));  // a satchel
        c.frame_rect(13, 4, 19, 8, shade(R::Wood, 5));
        return c;
    });
    // Inventory scroll buttons: normal, pressed, disabled.
    for (const bool up : {true, false}) {
        const auto draw = [up](int state) {
            Canvas c = button(22, 23, state == 1, shade(R::Panel, 10));
            const std::uint8_t ink = state == 2 ? shade(R::Panel, 6) : shade(R::Gold, 13);
            c.fill_polygon(up ? std::vector<Vec>{{11, 6}, {17, 15}, {5, 15}} : std::vector<Vec>{{5, 8}, {17, 8}, {11, 17}}, ink);
            return c;
        };
        const std::uint16_t first = up ? 0x031 : 0x033;
        put(out, first, up ? "scrlupn" : "scrldnn", draw(0));
        put(out, first + 1, up ? "scrlupp" : "scrldnp", draw(1));
        put(out, up ? 0x035 : 0x036, up ? "scrlupd" : "scrldnd", draw(2));
    }
    // Knackbook skill buttons.
    pair(0x078, 0x077, "skill", plain(90, 24, shade(R::Panel, 12)));
    // Quantity window: up, down, all.
    pair(0x0C1, 0x0C2, "qup", [](bool p) {
        Canvas c = button(16, 12, p, shade(R::Panel, 10));
        c.fill_polygon({{8, 3}, {12, 9}, {4, 9}}, shade(R::Gold, 13));
        return c;
    });
    pair(0x0BF, 0x0C0, "qdown", [](bool p) {
        Canvas c = button(16, 12, p, shade(R::Panel, 10));
        c.fill_polygon({{4, 3}, {12, 3}, {8, 9}}, shade(R::Gold, 13));
        return c;
    });
    pair(0x133, 0x134, "qall", plain(94, 33, shade(R::Panel, 11)));
}

Pictures interface_pictures() {
    Pictures out;
    add_cursors(out);
    add_action_icons(out);
    add_buttons(out);
    // The centre offset's y is 143 − (72 + 28) = 43, measured from the egg's bottom row.
    put(out, 0x002, "egg", egg(), {0, kEggHeight - 1 - (kEggHeight / 2 + 28)});
    put(out, 0x010, "bar", bar_background());
    put(out, 0x030, "invbox", inventory_background());
    put(out, 0x063, "dlgopts", dialog_options_background());
    put(out, 0x067, "dlgback", dialog_background());
    put(out, 0x073, "dlgring", ring(180, 44));
    put(out, 0x074, "dlgframe", ring(382, 140));
    put(out, 0x079, "knackbk", knackbook_background());
    put(out, 0x0AA, "numbers", big_digits());
    // The hex cursor's centre is moved 7 pixels down.
    put(out, 0x0F9, "hexcur", hex_cursor(), {0, 7});
    put(out, 0x131, "quantity", quantity_background());
    return out;
}

}  // namespace

void add_interface_art(ArtBook& book) {
    const Pictures pictures = interface_pictures();
    // One 1 x 1 transparent frame serves every line without a picture of its own.
    book.file(EntityKind::Interface, "blank.frm", still_frm(Canvas(1, 1)));
    // Indices ascend from 0, which meets ArtBook::line's rule that each line is the next of its
    // list. Any picture indexed above kLastInterface is never written.
    for (std::uint16_t idx = 0; idx <= art::kLastInterface; ++idx) {
        const auto it = pictures.find(idx);
        if (it == pictures.end()) {
            book.line(EntityKind::Interface, idx, "blank.frm");
        } else {
            // add both stores the picture's file and appends the line naming it.
            book.add(EntityKind::Interface, idx, it->second.name, it->second.frm);
        }
    }
}

}  // namespace tessarin::test::demo
