// Critter art: a simple person drawn in six directions, standing, walking, running and reaching
// with the hands to the ground and to waist height. The villager and the player differ in their
// clothes. The player also has art with the pistol in hand: standing and walking with it held
// ready, taking it out and putting it away; the other animations the engine plays with a weapon
// in hand (running, the hand animations) are named like the unarmed ones and share their files.

#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "asset/enums.hpp"
#include "asset/frame/db.hpp"
#include "support/demo/art.hpp"
#include "support/demo/canvas.hpp"
#include "support/demo/ids.hpp"
#include "support/demo/palette.hpp"
#include "util/fatal.hpp"

namespace tessarin::test::demo {
namespace {

using asset::CritterAnim;
using asset::EntityKind;
using asset::WeaponKind;
using R = Ramp;

// The figure's frame; armed frames are wider for the weapon held out in front (both centred on
// the same point).
constexpr int kWidth = 28;
constexpr int kArmedWidth = 40;
constexpr int kHeight = 64;
constexpr int kGround = kHeight - 1;
// The held pistol's size, in units of its item picture.
constexpr double kPistolScale = 0.5;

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
    double hold = 0;        // 0 .. 1: the near hand brings the weapon from the hip to held ready
};

struct Figure {
    const Clothes& clothes;
    Facing facing;
    Pose pose;
    bool armed = false;  // the near hand holds the pistol while it is off the hip

    int width() const { return armed ? kArmedWidth : kWidth; }
    double mid() const { return width() / 2.0; }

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
            const double foot_x = mid() + apart + forward;
            const double foot_y = kGround - (pose.stride * side > 0 ? pose.lift : 0);
            const Vec from{mid() + apart * 0.8, hip}, to{foot_x, foot_y - 2};
            limb(c, from, to, 4.2, shade(clothes.trousers, side > 0 ? 7 : 5));
            c.fill_rect(static_cast<int>(foot_x - 2 + (facing.front == 0 ? facing.fx : 0)), static_cast<int>(foot_y - 1),
                        static_cast<int>(foot_x + 2 + (facing.front == 0 ? facing.fx : 0)), static_cast<int>(foot_y + 1),
                        shade(R::Grey, 4));
        }
    }

    Vec shoulder(int side) const {
        const double lean = pose.lean * facing.fx + pose.bend * 4 * facing.fx;
        const double x = facing.front == 0 ? mid() + lean + side * 1.0 : mid() + lean + side * (half_width() - 1);
        return {x, y_of(43 - pose.bend * 12)};
    }

    Vec hand(int side) const {
        const Vec s = shoulder(side);
        if (pose.bend > 0 && side > 0) {
            return {mid() + facing.fx * (3 + pose.bend * 6), y_of(std::max(3.0, 24 - pose.bend * 22))};
        }
        if (pose.reach > 0 && side > 0) {
            return {s.x + facing.fx * (2 + pose.reach * 8), y_of(30 - pose.bend * 12) + facing.front * pose.reach * 2};
        }
        const double swing = pose.swing * side * (facing.front == 0 ? 4 : 1.5) * facing.fx;
        const Vec rest{s.x + swing + (facing.front == 0 ? 0 : side * 0.5), y_of(25 - pose.bend * 10)};
        if (pose.hold > 0 && side > 0) {
            // Held ready: the forearm forward at the waist.
            const Vec ready{s.x + facing.fx * 6, y_of(31) + facing.front * 1.5};
            return {rest.x + (ready.x - rest.x) * pose.hold, rest.y + (ready.y - rest.y) * pose.hold};
        }
        return rest;
    }

    // The pistol's item picture, small, its grip in the hand and its muzzle the way the figure
    // faces.
    void pistol(Canvas& c, Vec h) const {
        const Canvas right = pistol_picture(kPistolScale);
        const bool east = facing.fx > 0;
        const double grip_x = 4 * kPistolScale, grip_y = 6 * kPistolScale;
        const double x = east ? h.x - grip_x : h.x - (right.width() - grip_x);
        c.blit(east ? right : right.mirrored(), static_cast<int>(std::lround(x)),
               static_cast<int>(std::lround(h.y - grip_y)));
    }

    void arm(Canvas& c, int side) const {
        const Vec s = shoulder(side), h = hand(side);
        limb(c, s, h, 3.2, shade(clothes.shirt, side > 0 ? 9 : 6));
        if (armed && side > 0 && pose.hold > 0) pistol(c, h);
        c.fill_ellipse(h.x, h.y, 1.8, 1.8, shade(R::Skin, side > 0 ? 7 : 5));
    }

    void torso(Canvas& c) const {
        const double hip = y_of(25 - pose.bend * 7), top = shoulder(1).y - 1;
        const double lean = shoulder(1).x - (facing.front == 0 ? mid() + 1 : mid() + half_width() - 1);
        const double w = half_width();
        c.fill_polygon({{mid() - w + lean, top}, {mid() + w + lean, top}, {mid() + w - 0.5, hip}, {mid() - w + 0.5, hip}},
                       shade(clothes.shirt, 7));
        // The lit right-hand side and a belt.
        c.fill_polygon({{mid() + lean + 1, top}, {mid() + w + lean, top}, {mid() + w - 0.5, hip}, {mid() + 1, hip}},
                       shade(clothes.shirt, 10));
        c.fill_rect(static_cast<int>(mid() - w + 1), static_cast<int>(hip) - 2, static_cast<int>(mid() + w), static_cast<int>(hip),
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
        Canvas c(width(), kHeight);
        // Far parts first: the far arm behind the body, the near arm in front of it, unless it
        // holds the weapon out ahead of a figure seen from the back.
        const bool held_behind = armed && pose.hold > 0 && facing.front < 0;
        arm(c, -1);
        if (held_behind) arm(c, 1);
        legs(c);
        torso(c);
        head(c);
        if (!held_behind) arm(c, 1);
        // A dark rim keeps the figure readable on grass and stone alike.
        Canvas out = c;
        const std::uint8_t rim = shade(R::Grey, 2);
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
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
    WeaponKind weapon;  // Unarmed: no weapon in hand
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

// With the weapon held ready all along.
template <Pose (*Unarmed)(int, int)>
Pose held(int k, int n) {
    Pose p = Unarmed(k, n);
    p.hold = 1;
    return p;
}
// From the hip to held ready over the frames, and back.
Pose taking_out(int k, int n) { return {.hold = static_cast<double>(k) / (n - 1)}; }
Pose putting_away(int k, int n) { return {.hold = 1 - static_cast<double>(k) / (n - 1)}; }

constexpr Slide kInPlace{0, {0, 0}};
// Two hexes per cycle walking, three running.
constexpr Slide kWalkAcross{8, {0, 0}}, kWalkDiagonal{4, {3, 3}};
constexpr Slide kRunAcross{12, {0, 0}}, kRunDiagonal{6, {4, 5}};

constexpr WeaponKind kNone = WeaponKind::Unarmed;
constexpr WeaponKind kPistol = WeaponKind::Pistol;

// Every critter's animations.
constexpr std::array<Animation, 5> kUnarmed = {{
    {CritterAnim::Stand, kNone, 1, 10, standing, kInPlace, kInPlace},
    {CritterAnim::Walk, kNone, 8, 10, walking, kWalkAcross, kWalkDiagonal},
    {CritterAnim::MagicHandsGround, kNone, 6, 10, hands_ground, kInPlace, kInPlace},
    {CritterAnim::MagicHandsMiddle, kNone, 6, 10, hands_middle, kInPlace, kInPlace},
    {CritterAnim::Running, kNone, 8, 12, running, kRunAcross, kRunDiagonal},
}};

// The player's with the pistol in hand: the animations whose files carry the weapon's letter.
// Taking out and putting away stay in place, so an armed critter stands where it stood.
constexpr std::array<Animation, 4> kWithPistol = {{
    {CritterAnim::Stand, kPistol, 1, 10, held<standing>, kInPlace, kInPlace},
    {CritterAnim::Walk, kPistol, 8, 10, held<walking>, kWalkAcross, kWalkDiagonal},
    {CritterAnim::TakeOut, kPistol, 6, 10, taking_out, kInPlace, kInPlace},
    {CritterAnim::PutAway, kPistol, 6, 10, putting_away, kInPlace, kInPlace},
}};

// The file of an animation, named as the engine names it for the critters line.
std::string file_name(std::uint16_t line, std::string_view base, const Animation& a) {
    const auto id = asset::frame::FrameId::try_from(frame_of(EntityKind::Critter, line) |
                                                    static_cast<std::uint32_t>(a.weapon) << 12);
    const auto name = id ? asset::frame::critter_file_name(base, id->with_anim(a.anim)) : std::nullopt;
    if (!name) util::fatalf("critter animation {} with weapon {} has no file name", a.anim, a.weapon);
    return *name;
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
            const Figure figure{clothes, f, a.pose(k, a.frames), a.weapon != kNone};
            frames.push_back(figure.draw().frame(static_cast<std::int16_t>(sx * slide.x),
                                                 static_cast<std::int16_t>(sy * slide.y[k % 2])));
        }
        blocks[d] = frm.block(std::move(frames));
    }
    frm.directions(blocks);
    return frm.bytes();
}

void add_animations(ArtBook& book, std::uint16_t line, std::string_view base, const Clothes& clothes,
                    std::span<const Animation> animations) {
    for (const Animation& a : animations) {
        book.file(EntityKind::Critter, file_name(line, base, a), animation_frm(clothes, a));
    }
}

}  // namespace

void add_critter_art(ArtBook& book) {
    const Clothes villager{R::Red, R::Wood, R::Wood, 5};
    book.line(EntityKind::Critter, art::kVillager, "villgr");
    add_animations(book, art::kVillager, "villgr", villager, kUnarmed);
    // Lines between name no art yet; later critters take them.
    for (std::uint16_t line = art::kVillager + 1; line < art::kPlayer; ++line) book.line(EntityKind::Critter, line, "unused");
    const Clothes player{R::Blue, R::Grey, R::Grey, 6};
    book.line(EntityKind::Critter, art::kPlayer, "hero");
    add_animations(book, art::kPlayer, "hero", player, kUnarmed);
    add_animations(book, art::kPlayer, "hero", player, kWithPistol);
}

}  // namespace tessarin::test::demo
