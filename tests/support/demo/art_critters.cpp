// Critter art: a simple person drawn in six directions, standing, walking, running and reaching
// with the hands to the ground and to waist height. The villager and the player differ in their
// clothes.

#include <array>
#include <cmath>
#include <fmt/format.h>
#include <numbers>

#include "asset/enums.hpp"
#include "support/demo/art.hpp"
#include "support/demo/canvas.hpp"
#include "support/demo/ids.hpp"
#include "support/demo/palette.hpp"

namespace tessarin::test::demo {
namespace {

using asset::CritterAnim;
using asset::EntityKind;
using R = Ramp;

constexpr int kWidth = 28;
constexpr int kHeight = 64;
constexpr double kMid = kWidth / 2.0;
constexpr int kGround = kHeight - 1;

struct Clothes {
    Ramp shirt;
    Ramp trousers;
    Ramp hair;
    int hair_level;
};

// How a direction shows the figure: which way it faces across the screen (fx) and whether the
// viewer sees its front (1), its back (-1) or its side (0).
struct Facing {
    double fx;
    int front;
};
constexpr std::array<Facing, 6> kFacings = {{{1, -1}, {1, 0}, {1, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};

struct Pose {
    double stride = 0;      // -1 .. 1: how far the legs are apart, front leg forward
    double lift = 0;        // pixels the stepping foot is off the ground
    double swing = 0;       // -1 .. 1: arms swinging against the legs
    double bend = 0;        // 0 .. 1: bending down
    double reach = 0;       // 0 .. 1: reaching forward at waist height
    double lean = 0;        // pixels the shoulders lean forward
    int bob = 0;            // pixels the body rises
};

struct Figure {
    const Clothes& clothes;
    Facing facing;
    Pose pose;

    double y_of(double height) const { return kGround - height - pose.bob; }
    double half_width() const { return facing.front == 0 ? 4 : 6; }
    // A limb as a quadrilateral of the given width between two points.
    static void limb(Canvas& c, Vec a, Vec b, double width, std::uint8_t color) {
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::max(1e-6, std::hypot(dx, dy));
        const double nx = -dy / len * width / 2, ny = dx / len * width / 2;
        c.fill_polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, color);
        c.fill_ellipse(b.x, b.y, width / 2, width / 2, color);
    }

    void legs(Canvas& c) const {
        const double hip = y_of(26 - pose.bend * 7);
        const double spread = facing.front == 0 ? 5 : 2.5;
        for (int side : {-1, 1}) {
            // side 1 is the leg nearer the viewer (drawn last).
            const double forward = pose.stride * side * facing.fx * spread;
            const double apart = facing.front == 0 ? 0.5 * side : 2.5 * side;
            const double foot_x = kMid + apart + forward;
            const double foot_y = kGround - (pose.stride * side > 0 ? pose.lift : 0);
            const Vec from{kMid + apart * 0.8, hip}, to{foot_x, foot_y - 2};
            limb(c, from, to, 4.2, shade(clothes.trousers, side > 0 ? 7 : 5));
            c.fill_rect(static_cast<int>(foot_x - 2 + (facing.front == 0 ? facing.fx : 0)), static_cast<int>(foot_y - 1),
                        static_cast<int>(foot_x + 2 + (facing.front == 0 ? facing.fx : 0)), static_cast<int>(foot_y + 1),
                        shade(R::Grey, 4));
        }
    }

    Vec shoulder(int side) const {
        const double lean = pose.lean * facing.fx + pose.bend * 4 * facing.fx;
        const double x = facing.front == 0 ? kMid + lean + side * 1.0 : kMid + lean + side * (half_width() - 1);
        return {x, y_of(43 - pose.bend * 12)};
    }

    Vec hand(int side) const {
        const Vec s = shoulder(side);
        if (pose.bend > 0 && side > 0) {
            return {kMid + facing.fx * (3 + pose.bend * 6), y_of(std::max(3.0, 24 - pose.bend * 22))};
        }
        if (pose.reach > 0 && side > 0) {
            return {s.x + facing.fx * (2 + pose.reach * 8), y_of(30 - pose.bend * 12) + facing.front * pose.reach * 2};
        }
        const double swing = pose.swing * side * (facing.front == 0 ? 4 : 1.5) * facing.fx;
        return {s.x + swing + (facing.front == 0 ? 0 : side * 0.5), y_of(25 - pose.bend * 10)};
    }

    void arm(Canvas& c, int side) const {
        const Vec s = shoulder(side), h = hand(side);
        limb(c, s, h, 3.2, shade(clothes.shirt, side > 0 ? 9 : 6));
        c.fill_ellipse(h.x, h.y, 1.8, 1.8, shade(R::Skin, side > 0 ? 7 : 5));
    }

    void torso(Canvas& c) const {
        const double hip = y_of(25 - pose.bend * 7), top = shoulder(1).y - 1;
        const double lean = shoulder(1).x - (facing.front == 0 ? kMid + 1 : kMid + half_width() - 1);
        const double w = half_width();
        c.fill_polygon({{kMid - w + lean, top}, {kMid + w + lean, top}, {kMid + w - 0.5, hip}, {kMid - w + 0.5, hip}},
                       shade(clothes.shirt, 7));
        // The lit right-hand side and a belt.
        c.fill_polygon({{kMid + lean + 1, top}, {kMid + w + lean, top}, {kMid + w - 0.5, hip}, {kMid + 1, hip}},
                       shade(clothes.shirt, 10));
        c.fill_rect(static_cast<int>(kMid - w + 1), static_cast<int>(hip) - 2, static_cast<int>(kMid + w), static_cast<int>(hip),
                    shade(R::Wood, 4));
    }

    void head(Canvas& c) const {
        const Vec s = shoulder(1);
        const double cx = (facing.front == 0 ? s.x - 1 : s.x - half_width() + 1) + facing.fx * (facing.front == 0 ? 1 : 0);
        const double cy = s.y - 7;
        const std::uint8_t skin = shade(R::Skin, 8), hair = shade(clothes.hair, clothes.hair_level);
        c.fill_ellipse(cx, cy, 4.6, 5.2, skin);
        c.fill_ellipse(cx + 1.2, cy - 1, 3, 3.6, shade(R::Skin, 10));  // lit cheek
        // Hair: a cap on top; all over the back of the head; toward the back in profile.
        for (int y = static_cast<int>(cy - 6); y <= static_cast<int>(cy + 6); ++y)
            for (int x = static_cast<int>(cx - 5); x <= static_cast<int>(cx + 5); ++x) {
                const double dx = (x + 0.5 - cx) / 4.6, dy = (y + 0.5 - cy) / 5.2;
                if (dx * dx + dy * dy > 1.0) continue;
                const bool cap = dy < -0.35;
                const bool back = facing.front < 0 || (facing.front == 0 && dx * facing.fx < -0.2 && dy < 0.4);
                if (cap || back) c.set(x, y, hair);
            }
        const std::uint8_t eye = shade(R::Grey, 3);
        if (facing.front > 0) {
            c.set(static_cast<int>(cx - 2 + facing.fx * 0.5), static_cast<int>(cy), eye);
            c.set(static_cast<int>(cx + 1 + facing.fx * 0.5), static_cast<int>(cy), eye);
            c.set(static_cast<int>(cx), static_cast<int>(cy + 3), shade(R::Skin, 4));  // mouth
        } else if (facing.front == 0) {
            c.set(static_cast<int>(cx + facing.fx * 2), static_cast<int>(cy), eye);
            c.set(static_cast<int>(cx + facing.fx * 4.6), static_cast<int>(cy + 1), shade(R::Skin, 6));  // nose
        }
    }

    Canvas draw() const {
        Canvas c(kWidth, kHeight);
        // Far parts first: the far arm behind the body, the near arm in front of it.
        arm(c, -1);
        legs(c);
        torso(c);
        head(c);
        arm(c, 1);
        // A dark rim keeps the figure readable on grass and stone alike.
        Canvas out = c;
        const std::uint8_t rim = shade(R::Grey, 2);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!c.at(x, y) && (c.at(x - 1, y) || c.at(x + 1, y) || c.at(x, y - 1) || c.at(x, y + 1))) out.set(x, y, rim);
        return out;
    }
};

// The per-frame slide of a walk: `step` pixels per frame across (diagonals half of it) and the
// matching rise, so that every direction covers whole hexes per cycle.
struct Slide {
    int x;
    std::array<int, 2> y;  // alternating on even and odd frames
};

struct Animation {
    CritterAnim anim;
    int frames;
    std::uint16_t fps;
    // The pose of frame k of `frames`.
    Pose (*pose)(int k, int frames);
    // Slides on E/W and on the diagonals, none for animations in place.
    Slide across;
    Slide diagonal;
};

Pose standing(int, int) { return {}; }

Pose walking(int k, int n) {
    const double phase = 2 * std::numbers::pi * k / n;
    return {.stride = std::sin(phase), .lift = 2 * std::max(0.0, std::cos(phase)), .swing = std::sin(phase),
            .bob = k % 2};
}

Pose running(int k, int n) {
    const double phase = 2 * std::numbers::pi * k / n;
    return {.stride = 1.5 * std::sin(phase), .lift = 4 * std::max(0.0, std::cos(phase)), .swing = 1.6 * std::sin(phase),
            .lean = 2, .bob = 1 - k % 2};
}

// Down and back up over the frames.
double arc(int k, int n) { return std::sin(std::numbers::pi * k / (n - 1)); }

Pose hands_ground(int k, int n) { return {.bend = arc(k, n)}; }
Pose hands_middle(int k, int n) { return {.reach = arc(k, n)}; }

constexpr std::array<Animation, 5> kAnimations = {{
    {CritterAnim::Stand, 1, 10, standing, {0, {0, 0}}, {0, {0, 0}}},
    {CritterAnim::Walk, 8, 10, walking, {8, {0, 0}}, {4, {3, 3}}},
    {CritterAnim::MagicHandsGround, 6, 10, hands_ground, {0, {0, 0}}, {0, {0, 0}}},
    {CritterAnim::MagicHandsMiddle, 6, 10, hands_middle, {0, {0, 0}}, {0, {0, 0}}},
    {CritterAnim::Running, 8, 12, running, {12, {0, 0}}, {6, {4, 5}}},
}};

// The file of an unarmed critter animation: the list line's base name, "a" and the animation's
// letter ("a" + its code, for the codes up to Running).
std::string file_name(std::string_view base, CritterAnim anim) {
    return fmt::format("{}a{}.frm", base, static_cast<char>('a' + static_cast<int>(anim)));
}

std::vector<std::uint8_t> animation_frm(const Clothes& clothes, const Animation& a) {
    FrmWriter frm;
    frm.fps(a.fps);
    std::array<std::size_t, 6> blocks{};
    for (std::size_t d = 0; d < 6; ++d) {
        const Facing f = kFacings[d];
        // NE, E, SE move right; SW, W, NW left; NE and NW up, SE and SW down.
        const int sx = f.fx > 0 ? 1 : -1;
        const int sy = d == 0 || d == 5 ? -1 : (d == 1 || d == 4 ? 0 : 1);
        const Slide& slide = sy == 0 ? a.across : a.diagonal;
        std::vector<FrmFrame> frames;
        for (int k = 0; k < a.frames; ++k) {
            const Figure figure{clothes, f, a.pose(k, a.frames)};
            frames.push_back(figure.draw().frame(static_cast<std::int16_t>(sx * slide.x),
                                                 static_cast<std::int16_t>(sy * slide.y[k % 2])));
        }
        blocks[d] = frm.block(std::move(frames));
    }
    frm.directions(blocks);
    return frm.bytes();
}

void add_critter(ArtBook& book, std::uint16_t line, std::string_view base, const Clothes& clothes) {
    book.line(EntityKind::Critter, line, base);
    for (const Animation& a : kAnimations) book.file(EntityKind::Critter, file_name(base, a.anim), animation_frm(clothes, a));
}

}  // namespace

void add_critter_art(ArtBook& book) {
    add_critter(book, art::kVillager, "villgr", {R::Red, R::Wood, R::Wood, 5});
    // Lines between name no art yet; later critters take them.
    for (std::uint16_t line = art::kVillager + 1; line < art::kPlayer; ++line) book.line(EntityKind::Critter, line, "unused");
    add_critter(book, art::kPlayer, "hero", {R::Blue, R::Grey, R::Grey, 6});
}

}  // namespace tessarin::test::demo
