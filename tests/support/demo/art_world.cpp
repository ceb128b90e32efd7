// The art of the places: floor and roof tiles, walls, the door, the lamp, the tree, the map
// markers and the items.

#include <algorithm>
#include <cmath>
#include <functional>

#include "support/demo/art.hpp"
#include "support/demo/canvas.hpp"
#include "support/demo/ids.hpp"
#include "support/demo/palette.hpp"

namespace tessarin::test::demo {
namespace {

using asset::EntityKind;
using R = Ramp;

constexpr int kTileWidth = 80;
constexpr int kTileHeight = 36;

// A tile image; `texel` picks each pixel's colour from its place along the tile's axes.
std::vector<std::uint8_t> tile(const std::function<std::uint8_t(int x, int y, double a, double b)>& texel) {
    Canvas c(kTileWidth, kTileHeight);
    for (int y = 0; y < kTileHeight; ++y)
        for (int x = 0; x < kTileWidth; ++x) {
            double a, b;
            if (tile_pixel(x, y, &a, &b)) c.set(x, y, texel(x, y, a, b));
        }
    return still_frm(c);
}

std::uint8_t grass_texel(int x, int y, double a, double b) {
    // Gentle waves along both axes, speckles and a few blades.
    const double wave = 0.5 + 0.25 * std::sin(a * 6.283 * 2) * std::sin(b * 6.283);
    int level = 9 + static_cast<int>(wave * 4);
    const double h = hash01(x, y, 1);
    if (h < 0.12) level -= 3;
    else if (h > 0.9) level += 3;
    if (hash01(x, y / 3, 2) > 0.96) level += 5;  // a blade, three pixels tall
    return shade(R::Grass, level);
}

std::uint8_t stone_texel(int x, int y, double a, double b) {
    // Four flagstones with mortar between them.
    const double fa = std::fmod(a * 2, 1.0), fb = std::fmod(b * 2, 1.0);
    if (fa < 0.05 || fb < 0.07) return shade(R::Grey, 9);
    const int slab = static_cast<int>(a * 2) + 2 * static_cast<int>(b * 2);
    int level = 17 + slab % 3;
    if (fa > 0.93 || fb > 0.9) level -= 2;  // the slab's lower edges lie in shadow
    if (hash01(x, y, 3) < 0.1) level -= 2;
    return shade(R::Grey, level);
}

std::uint8_t roof_texel(int x, int y, double a, double b) {
    // Six courses of clay shingles along the tile's x axis, each shaded from ridge to eave.
    const double course = b * 6;
    const int row = static_cast<int>(course);
    const double within = course - row;
    const double along = a * 8 + (row % 2) * 0.5;
    if (along - std::floor(along) < 0.06) return shade(R::Roof, 3);
    int level = 12 - static_cast<int>(within * 7);
    if (hash01(x, y, 4) < 0.08) --level;
    return shade(R::Roof, level);
}

std::uint8_t dirt_texel(int x, int y, double, double) {
    int level = 8 + static_cast<int>(hash01(x / 2, y, 5) * 2);
    const double h = hash01(x, y, 6);
    if (h < 0.06) level = 4;
    else if (h > 0.95) level = 13;
    return shade(R::Dirt, level);
}

// Walls, doors: stone pillars standing on a hex, the hex's outline as their top face, `height`
// pixels tall; the image's bottom is the hex's bottom edge.
constexpr int kWallHeight = 88;
constexpr int kHexWidth = 32;
constexpr int kHexHeight = 16;

struct PillarPixel {
    bool top;    // on the top face
    bool right;  // on the lit right-hand face, else the left one
    int s;       // columns from the face's outer edge (0) toward the pillar's middle (15)
    int height;  // pixels above the ground
};

// Paints every pixel of a pillar with `texel`.
Canvas pillar(const std::function<std::uint8_t(const PillarPixel&, int x, int y)>& texel) {
    Canvas c(kHexWidth, kHexHeight + kWallHeight);
    for (int x = 0; x < kHexWidth; ++x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < kHexHeight; ++y) {
            if (!hex_pixel(x, y)) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        if (top < 0) continue;
        const bool right = x >= kHexWidth / 2;
        const int s = right ? kHexWidth - 1 - x : x;
        for (int y = top; y <= bottom + kWallHeight; ++y) {
            const bool on_top = y <= bottom;
            c.set(x, y, texel({on_top, right, s, bottom + kWallHeight - y}, x, y));
        }
    }
    return c;
}

std::uint8_t stone_face(const PillarPixel& p, int x, int y) {
    if (p.top) return shade(R::Grey, hex_pixel(x, y - 1) && hex_pixel(x, y + 1) ? 23 : 16);
    // Courses of 8 pixels, joints every 8 pixels, shifted by half a block on every other course.
    const int course = p.height / 8;
    const int base = p.right ? 19 : 13;
    if (p.height % 8 == 7) return shade(R::Grey, base - 6);
    if ((p.s + (course % 2) * 4) % 8 == 0) return shade(R::Grey, base - 5);
    const int block = (p.s + (course % 2) * 4) / 8 + 3 * course + (p.right ? 17 : 0);
    int level = base + static_cast<int>(hash01(block, course, 7) * 3) - 1;
    if (hash01(x, y, 8) < 0.08) level -= 2;
    return shade(R::Grey, level);
}

std::uint8_t window_face(const PillarPixel& p, int x, int y) {
    if (p.top || p.height < 34 || p.height > 64 || p.s < 3 || p.s > 12) return stone_face(p, x, y);
    if (p.height == 34 || p.height == 64 || p.s == 3 || p.s == 12 || p.height == 49) {
        return shade(R::Wood, p.right ? 12 : 8);  // frame, sill and mullion
    }
    return shade(R::Blue, p.height > 55 ? 3 : 1);  // dark glass, a glint near the top
}

// Door frame `frame` of 4: 0 closed, 3 open. The opening grows from the hinge (the face's
// outer edge) toward the middle.
std::uint8_t door_face(const PillarPixel& p, int x, int y, int frame) {
    constexpr int kTop = 62, kFirst = 2, kLast = 14;
    if (p.top || p.height > kTop || p.s < kFirst || p.s > kLast) return stone_face(p, x, y);
    if (p.height == kTop || p.s == kFirst || p.s == kLast) return shade(R::Wood, 4);  // door frame
    const int open_to = kFirst + (kLast - kFirst) * frame / 3;
    if (p.s < open_to) return shade(R::Grey, 2 + p.height % 3 / 2);  // the dark room beyond
    // The leaf: planks, foreshortened as it swings, with a handle.
    const int planks = p.s - open_to;
    int level = (p.right ? 12 : 8) - frame * 2;
    if (planks % 4 == 0) level -= 3;
    if (frame == 0 && p.s == kLast - 2 && p.height >= 28 && p.height <= 30) return shade(R::Gold, 11);
    return shade(R::Wood, level);
}

// Centre offset that stands a 32-wide pillar or hex image on its hex.
constexpr Offset kOnHex{0, 7};

std::vector<std::uint8_t> door_frm() {
    FrmWriter frm;
    std::vector<FrmFrame> frames;
    for (int f = 0; f < 4; ++f) {
        frames.push_back(pillar([f](const PillarPixel& p, int x, int y) { return door_face(p, x, y, f); }).frame());
    }
    frm.block(std::move(frames));
    frm.fps(8);
    for (std::size_t d = 0; d < 6; ++d) frm.center(d, kOnHex.x, kOnHex.y);
    return frm.bytes();
}

// A lamp post with a lantern; its foot stands on the hex centre.
Canvas lamp() {
    Canvas c(16, 70);
    c.fill_rect(4, 64, 12, 70, shade(R::Grey, 6));   // foot
    c.fill_rect(7, 20, 10, 66, shade(R::Grey, 9));   // post
    c.fill_rect(9, 20, 10, 66, shade(R::Grey, 14));  // lit edge
    c.fill_rect(3, 6, 13, 20, shade(R::Grey, 5));    // lantern cage
    c.fill_rect(4, 7, 12, 19, shade(R::Gold, 14));   // glass
    c.fill_rect(5, 8, 8, 17, shade(R::Gold, 15));
    c.fill_rect(7, 7, 9, 19, shade(R::Grey, 5));     // middle bar
    c.fill_polygon({{2, 6}, {8, 0}, {14, 6}}, shade(R::Grey, 8));  // cap
    return c;
}

// A broad tree: a trunk and a crown of overlapping leaf clusters, lit from the upper right.
Canvas tree() {
    Canvas c(76, 124);
    c.fill_polygon({{32, 124}, {35, 78}, {41, 78}, {45, 124}}, shade(R::Wood, 6));
    c.fill_polygon({{38, 124}, {38, 78}, {41, 78}, {45, 124}}, shade(R::Wood, 9));
    c.line(37, 88, 24, 66, shade(R::Wood, 6));
    c.line(40, 86, 54, 64, shade(R::Wood, 8));
    struct Cluster {
        double x, y, r;
    };
    const Cluster clusters[] = {{38, 34, 26}, {20, 52, 18}, {56, 52, 18}, {26, 28, 16}, {50, 24, 17},
                                {38, 60, 18}, {14, 40, 12}, {62, 38, 12}, {38, 14, 14}};
    for (const Cluster& k : clusters) c.fill_ellipse(k.x, k.y, k.r, k.r * 0.85, shade(R::Leaf, 2));
    for (const Cluster& k : clusters) {
        // Each cluster lighter toward its upper right, dappled.
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                const double dx = (x + 0.5 - k.x) / k.r, dy = (y + 0.5 - k.y) / (k.r * 0.85);
                if (dx * dx + dy * dy > 0.8) continue;
                const double light = 0.55 + 0.35 * (dx - dy) / 2 + 0.2 * (hash01(x, y, 9) - 0.5);
                c.set(x, y, tone(R::Leaf, std::clamp(light, 0.15, 1.0)));
            }
    }
    return c;
}

// A flat hex of sparse glowing dots inside a dashed rim: where an exit grid lies.
Canvas exit_marker() {
    Canvas c(kHexWidth, kHexHeight);
    for (int y = 0; y < kHexHeight; ++y)
        for (int x = 0; x < kHexWidth; ++x) {
            if (!hex_pixel(x, y)) continue;
            const bool rim = !hex_pixel(x - 1, y) || !hex_pixel(x + 1, y) || !hex_pixel(x, y - 1) || !hex_pixel(x, y + 1);
            if (rim ? (x / 2) % 2 == 0 : (x + 2 * y) % 6 == 0) c.set(x, y, shade(R::Gold, rim ? 14 : 10));
        }
    return c;
}

// Picture helpers for items.
Canvas ammo_box(int scale) {
    Canvas c(10 * scale, 8 * scale);
    c.fill_rect(0, scale * 2, 10 * scale, 8 * scale, shade(R::Gold, 6));
    c.fill_rect(0, 0, 10 * scale, scale * 2, shade(R::Gold, 9));
    c.fill_rect(scale * 2, scale * 4, scale * 8, scale * 6, shade(R::Gold, 12));  // label
    c.bevel(0, 0, 10 * scale, 8 * scale, shade(R::Gold, 11), shade(R::Gold, 3));
    return c;
}

Canvas armor(int scale) {
    Canvas c(22 * scale, 16 * scale);
    const auto px = [scale](double v) { return v * scale; };
    // A leather jacket laid flat: body, sleeves, collar.
    c.fill_polygon({{px(6), px(1)}, {px(16), px(1)}, {px(17), px(16)}, {px(5), px(16)}}, shade(R::Wood, 7));
    c.fill_polygon({{px(6), px(1)}, {px(1), px(9)}, {px(3), px(11)}, {px(7), px(5)}}, shade(R::Wood, 6));
    c.fill_polygon({{px(16), px(1)}, {px(21), px(9)}, {px(19), px(11)}, {px(15), px(5)}}, shade(R::Wood, 9));
    c.fill_polygon({{px(9), px(1)}, {px(13), px(1)}, {px(11), px(5)}}, shade(R::Grey, 4));
    c.line(static_cast<int>(px(11)), static_cast<int>(px(5)), static_cast<int>(px(11)), static_cast<int>(px(15)),
           shade(R::Wood, 3));
    return c;
}

Canvas flask(int scale) {
    Canvas c(10 * scale, 14 * scale);
    const auto px = [scale](double v) { return v * scale; };
    // A round tin body with a short neck and a cork.
    c.fill_ellipse(px(5), px(9), px(4.5), px(4.5), shade(R::Grey, 11));
    c.fill_ellipse(px(4), px(8), px(2), px(2), shade(R::Grey, 17));  // shine
    c.fill_rect(scale * 4, scale * 2, scale * 6, scale * 5, shade(R::Grey, 9));
    c.fill_rect(scale * 4, 0, scale * 6, scale * 2, shade(R::Wood, 8));
    return c;
}

}  // namespace

Canvas pistol_picture(double scale) {
    Canvas c(static_cast<int>(std::ceil(18 * scale)), static_cast<int>(std::ceil(9 * scale)));
    const auto px = [scale](double v) { return v * scale; };
    c.fill_polygon({{px(1), px(1)}, {px(17), px(1)}, {px(17), px(4)}, {px(1), px(4)}}, shade(R::Grey, 12));  // slide
    c.fill_polygon({{px(1), px(1)}, {px(17), px(1)}, {px(17), px(2)}, {px(1), px(2)}}, shade(R::Grey, 18));
    c.fill_polygon({{px(2), px(4)}, {px(7), px(4)}, {px(6), px(9)}, {px(1), px(9)}}, shade(R::Wood, 7));  // grip
    c.fill_polygon({{px(7), px(4)}, {px(10), px(4)}, {px(9), px(6)}, {px(7), px(6)}}, shade(R::Grey, 6));  // trigger guard
    return c;
}

void add_tile_art(ArtBook& book) {
    const auto clear = [](int, int, double, double) { return kClear; };
    book.add(EntityKind::SqrTile, art::kTileClear, "clear.frm", tile(clear));
    book.add(EntityKind::SqrTile, art::kTileGrass, "grass.frm", tile(grass_texel));
    book.add(EntityKind::SqrTile, art::kTileStone, "stone.frm", tile(stone_texel));
    book.add(EntityKind::SqrTile, art::kTileRoof, "roof.frm", tile(roof_texel));
    book.add(EntityKind::SqrTile, art::kTileDirt, "dirt.frm", tile(dirt_texel));
}

void add_structure_art(ArtBook& book) {
    book.add(EntityKind::Wall, art::kWallStone, "stonwall.frm", still_frm(pillar(stone_face), kOnHex));
    book.add(EntityKind::Wall, art::kWallWindow, "stonwind.frm", still_frm(pillar(window_face), kOnHex));
    book.add(EntityKind::Scenery, art::kDoor, "wooddoor.frm", door_frm());
    book.add(EntityKind::Scenery, art::kLamp, "lamppost.frm", still_frm(lamp()));
    book.add(EntityKind::Scenery, art::kTree, "oaktree.frm", still_frm(tree()));
}

void add_misc_art(ArtBook& book) {
    book.add(EntityKind::Misc, art::kExitMarker, "exitgrid.frm", still_frm(exit_marker(), kOnHex));
    book.add(EntityKind::Misc, art::kScrollBlocker, "scrblk.frm", still_frm(Canvas(1, 1)));
}

void add_item_art(ArtBook& book) {
    book.add(EntityKind::Item, art::kPistol, "pistol.frm", still_frm(pistol_picture(1)));
    book.add(EntityKind::Item, art::kAmmo, "ammo.frm", still_frm(ammo_box(1)));
    book.add(EntityKind::Item, art::kArmor, "jacket.frm", still_frm(armor(1)));
    book.add(EntityKind::Item, art::kFlask, "flask.frm", still_frm(flask(1)));
    book.add(EntityKind::Inventory, art::kPistol, "ipistol.frm", still_frm(pistol_picture(3)));
    book.add(EntityKind::Inventory, art::kAmmo, "iammo.frm", still_frm(ammo_box(3)));
    book.add(EntityKind::Inventory, art::kArmor, "ijacket.frm", still_frm(armor(3)));
    book.add(EntityKind::Inventory, art::kFlask, "iflask.frm", still_frm(flask(3)));
}

}  // namespace tessarin::test::demo
