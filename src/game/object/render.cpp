// Drawing the objects of an elevation, their outlines, and finding the objects under a point.

#include <algorithm>
#include <cstdint>

#include "game/object/objects.hpp"
#include "graphics/geometry/hex.hpp"
#include "graphics/lighting/light_map.hpp"
#include "util/fatal.hpp"
#include "util/numeric.hpp"

namespace tessarin::game::object {
namespace {

using asset::EntityKind;
using asset::Flag;
using asset::FlagExt;
using asset::Flags;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using graphics::geometry::Rect;
using graphics::lighting::kFullLight;
using graphics::sprite::Effect;
using graphics::sprite::Sprite;
using graphics::sprite::SpriteAnchor;
using graphics::sprite::Translucency;
namespace hex = graphics::geometry::hex;

// In the order in which they decide an object's tint.
constexpr std::pair<Flag, Translucency> kTints[] = {
    {Flag::TransEnergy, Translucency::Energy}, {Flag::TransGlass, Translucency::Glass},
    {Flag::TransRed, Translucency::Red},       {Flag::TransSteam, Translucency::Steam},
    {Flag::TransWall, Translucency::Wall},
};
// `kTinted` excludes TransNone, while `kTranslucencies` includes it, so an object marked TransNone
// still never has the egg cut into it.
constexpr Flags kTinted{Flag::TransRed, Flag::TransWall, Flag::TransGlass, Flag::TransSteam, Flag::TransEnergy};
constexpr Flags kTranslucencies = kTinted | Flag::TransNone;

// The hexes the scans visit: the view enlarged by 320 pixels left and right and 190 up and
// down, so that tall or wide art standing outside the view is still drawn.
struct ScanRegion {
    // The bounds are 64-bit, so the loops' `++y` and `--x` cannot overflow at the int32 limits.
    std::int64_t left, right, top, bottom;  // inclusive
};

ScanRegion scan_region(const Rect& view, Point origin) {
    const std::int64_t w = view.width(), h = view.height();
    const auto at = [origin](std::int64_t x, std::int64_t y) {
        return hex::from_screen(origin, {util::saturate_i32(x), util::saturate_i32(y)});
    };
    // The enlarged view spans pixels -320 to w+319 and -190 to h+189. Each bound comes from its
    // own corner: left from the lower left, right from the upper right, top from the upper left
    // and bottom from the lower right.
    return {at(-320, h + 189).x, at(w + 319, -190).x, at(-320, -190).y, at(w + 319, h + 189).y};
}

// Drawing order: rows downward, each row from right to left.
template <typename Visit>
void scan_forward(const ScanRegion& r, Visit&& visit) {
    // Together with each hex list's own order, this visiting order is the order in which objects
    // are drawn.
    for (std::int64_t y = r.top; y <= r.bottom; ++y) {
        for (std::int64_t x = r.right; x >= r.left; --x) {
            visit(Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
        }
    }
}

// The exact reverse of the drawing order.
template <typename Visit>
void scan_backward(const ScanRegion& r, Visit&& visit) {
    // `hit_test` walks hexes this way, so the object drawn last is met first.
    for (std::int64_t y = r.bottom; y >= r.top; --y) {
        for (std::int64_t x = r.left; x <= r.right; ++x) {
            visit(Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
        }
    }
}

bool is_wall_or_scenery(EntityKind kind) { return kind == EntityKind::Scenery || kind == EntityKind::Wall; }

// Whether the egg at screen offset (dx, dy) from a wall or scenery object's anchor lies behind
// it, by the wall's orientation. Drawing also minds the object's WallTransEnd.
bool egg_behind(asset::FlagExts ext, std::int64_t dx, std::int64_t dy, bool drawing, bool trans_end) {
    // The integer division truncates toward zero, so dy -6 gives q -8. With dx 10 and dy -6,
    // `front` holds (10-24 ≤ 0) and `side` holds (10 ≥ -8).
    const std::int64_t q = 32 * dy / 24;
    const bool front = dx + 4 * dy <= 0;
    const bool side = dx >= q;
    // West and east walls hide the egg when it is in front. While drawing a WallTransEnd wall, the
    // egg must also lie strictly on the side.
    if (ext.contains(FlagExt::WallWestCorner) || ext.contains(FlagExt::WallEastOrWest)) {
        return front && (!drawing || !trans_end || dx > q);
    }
    if (ext.contains(FlagExt::WallNorthCorner)) return front || side;
    if (ext.contains(FlagExt::WallSouthCorner)) return front && side;
    // A plain wall needs only `side` for hit testing. Drawing additionally needs strictly in front
    // and no WallTransEnd.
    if (!drawing) return side;
    return side && dx + 4 * dy < 0 && !trans_end;
}

// (egg - object) in screen pixels, of their hexes' anchors.
std::pair<std::int64_t, std::int64_t> egg_offset(Point object_hex, Point egg_hex) {
    const Point o = hex::to_screen(object_hex), e = hex::to_screen(egg_hex);
    return {std::int64_t{e.x} - o.x, std::int64_t{e.y} - o.y};
}

// A positioned object's current frame, its bottom centre on its hex's centre plus its shift.
Sprite sprite_of(const Object& obj, Point origin, Effect effect, std::uint32_t light) {
    // The bottom centre sits at origin + hex anchor + (16, 8) + shift. The frame index is clamped
    // to 32 bits, and an object without a handle gets the default handle.
    const Point a = hex::to_screen(obj.pos->point);
    return Sprite{.fid = obj.fid,
                  .effect = effect,
                  .pos = {util::saturate_i32(std::int64_t{origin.x} + a.x + 16 + obj.screen_shift.x),
                          util::saturate_i32(std::int64_t{origin.y} + a.y + 8 + obj.screen_shift.y)},
                  .frame_idx = static_cast<std::uint32_t>(std::min<std::size_t>(obj.frame_idx, UINT32_MAX)),
                  .light = light,
                  .anchor = SpriteAnchor::BottomCenter,
                  .direction = obj.direction,
                  .object = obj.handle.value_or(Handle{})};
}

// The egg when its art can be loaded.
std::optional<Egg> loadable(const asset::frame::FrameDb& frame_db, const std::optional<Egg>& egg) {
    // Resolved once per `render` call, so `effect_of` can trust the egg's art.
    if (!egg || !frame_db.get(egg->fid)) return std::nullopt;
    return egg;
}

Effect effect_of(const Object& obj, const std::optional<Egg>& egg, Point origin) {
    const EntityKind kind = obj.fid.kind();
    // Interface art never gets a mask or a tint.
    if (kind == EntityKind::Interface) return {};
    // The egg is cut only into walls and scenery that have a prototype and no translucency flag at
    // all. When the egg is not behind such an object, it is drawn with no effect.
    if (egg && is_wall_or_scenery(kind) && obj.proto && (obj.flags & kTranslucencies).empty()) {
        const auto [dx, dy] = egg_offset(obj.pos->point, egg->pos);
        const asset::FlagExts ext = obj.proto->borrow()->flags_ext;
        if (!egg_behind(ext, dx, dy, true, obj.flags.contains(Flag::WallTransEnd))) return {};
        const Point e = hex::to_screen(egg->pos);
        // The mask is anchored at the egg hex's centre, like `sprite_of` but with no shift.
        return {Effect::Masked{egg->fid, {util::saturate_i32(std::int64_t{origin.x} + e.x + 16),
                                          util::saturate_i32(std::int64_t{origin.y} + e.y + 8)}}};
    }
    // The first flag in `kTints` order wins, so Energy beats Glass and the rest.
    for (const auto& [flag, tint] : kTints) {
        if (obj.flags.contains(flag)) return {Effect::Translucent{tint}};
    }
    return {};
}

// The first frame of the egg and the rectangle it covers on the screen.
struct EggShape {
    asset::frame::SharedFrameSet set;
    // `set` is kept alive in the shape so that this pointer stays valid.
    const asset::frame::Mask* mask;  // of `set`
    Rect rect;
};

std::optional<EggShape> egg_shape(const asset::frame::FrameDb& frame_db, const Egg& egg, Point origin) {
    auto set = frame_db.get(egg.fid);
    if (!set) return std::nullopt;
    // The shape always comes from the NE list's first frame.
    const asset::frame::FrameList& list = (*set)->list(graphics::geometry::Direction::NE);
    const asset::frame::Frame& frame = list.frames.front();  // every list holds a frame
    const Point a = hex::to_screen(egg.pos);
    // The bottom centre is offset by the list's centre. For a 40×30 frame with ex 100 and ey 200,
    // the rectangle is (80, 171, 120, 201).
    const std::int64_t ex = std::int64_t{origin.x} + a.x + 16 + list.center.x;
    const std::int64_t ey = std::int64_t{origin.y} + a.y + 8 + list.center.y;
    const std::int64_t half = frame.width / 2;
    return EggShape{*set, &frame.mask,
                    {util::saturate_i32(ex - half), util::saturate_i32(ey + 1 - frame.height),
                     util::saturate_i32(ex + half), util::saturate_i32(ey + 1)}};
}

bool mask_covers(const asset::frame::Mask& mask, const Rect& r, Point p) {
    // `contains` is tested first, so the offsets into the mask are never negative.
    return r.contains(p) && mask.test(static_cast<std::uint32_t>(std::int64_t{p.x} - r.left),
                                      static_cast<std::uint32_t>(std::int64_t{p.y} - r.top));
}

}  // namespace

void Objects::render(graphics::render::Renderer& renderer, std::uint32_t elevation, const Rect& view, Point origin,
                     const std::optional<Egg>& egg, std::uint32_t ambient_light, bool flat) {
    if (ambient_light > kFullLight) util::fatal("assertion failed: light <= 0x10000");
    const std::optional<Egg> usable = loadable(*frame_db_, egg);
    // This is fatal while a light update holds the grid.
    const graphics::lighting::LightGrid& lights = light_grid();
    scan_forward(scan_region(view, origin), [&](Point at) {
        const EPoint pos{elevation, at};
        for (const Handle h : objects_at(pos)) {
            // A mutable borrow is needed because `screen_pos` is written below.
            auto obj = get_mut(h);
            const bool is_flat = obj->flags.contains(Flag::Flat);
            // In the flat pass, draw order puts Flat objects at the head of each list, so the
            // first non-flat entry ends this hex. `return` leaves only the current hex.
            if (flat && !is_flat) return;
            if (is_flat != flat || obj->flags.contains(Flag::TurnedOff)) continue;
            const bool interface = obj->fid.kind() == EntityKind::Interface;
            // Interface art is always fully lit. Other objects take the hex's grid light, raised
            // to at least `ambient_light`.
            const std::uint32_t light = interface ? kFullLight : std::max(lights.get(pos), ambient_light);
            const Rect drawn = sprite_of(*obj, origin, effect_of(*obj, usable, origin), light).draw(renderer, *frame_db_);
            // The top-left corner of the drawn rectangle is kept for later use.
            obj->screen_pos = {drawn.left, drawn.top};
        }
    });
}

void Objects::render_outlines(graphics::render::Renderer& renderer, std::uint32_t elevation, const Rect& view,
                              Point origin) const {
    scan_forward(scan_region(view, origin), [&](Point at) {
        for (const Handle h : objects_at({elevation, at})) {
            const auto obj = get(h);
            // Objects that are TurnedOff, or whose outline is absent or disabled, are skipped.
            // Outlines are always drawn at full light, in the same hex order as `render`.
            if (obj->flags.contains(Flag::TurnedOff) || !obj->outline || obj->outline->disabled) continue;
            const Effect outline{Effect::Outline{obj->outline->translucent, obj->outline->style}};
            sprite_of(*obj, origin, outline, kFullLight).draw(renderer, *frame_db_);
        }
    });
}

std::vector<Hit> Objects::hit_test(Point point, std::uint32_t elevation, const Rect& view, Point origin,
                                   const std::optional<Egg>& egg) const {
    // Computed once for the whole scan; egg art that cannot be loaded leaves no hole.
    const std::optional<EggShape> hole = egg ? egg_shape(*frame_db_, *egg, origin) : std::nullopt;
    std::vector<Hit> hits;
    scan_backward(scan_region(view, origin), [&](Point at) {
        const auto list = objects_at({elevation, at});
        // Each list is walked backwards so that hits come out in reverse draw order.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            const auto obj = get(*it);
            if (obj->flags.contains(Flag::TurnedOff)) continue;
            // A cheap bounds test comes first, then the current frame's pixel mask decides.
            const Rect r = obj->bounds(*frame_db_, origin, false);
            if (!r.contains(point)) continue;
            const auto current = current_frame(*frame_db_, *obj);
            if (!current || !mask_covers(current->frame->mask, r, point)) continue;
            bool see_through = false;
            // A hit is marked see-through only when the point lies on the egg's opaque pixels, the
            // prototype is a wall or scenery, and the egg is behind it by the hit-test rule. The
            // hit is kept either way.
            if (hole && mask_covers(*hole->mask, hole->rect, point)) {
                const auto id = obj->proto_id();
                if (id && is_wall_or_scenery(id->kind())) {
                    const auto [dx, dy] = egg_offset(at, egg->pos);
                    see_through = egg_behind(obj->proto->borrow()->flags_ext, dx, dy, false, false);
                }
            }
            // Translucent means some tint flag is set and TransNone is not.
            const bool translucent = !(obj->flags & kTinted).empty() && !obj->flags.contains(Flag::TransNone);
            hits.push_back(Hit{*it, translucent, see_through});
        }
    });
    return hits;
}

}  // namespace tessarin::game::object
