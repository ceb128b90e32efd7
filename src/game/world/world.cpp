/*
 * Holds the loaded map and draws, picks and scrolls it on the player's elevation. `render` draws
 * the floor, then the flat objects, the other objects, the roofs, the outlines and the floating
 * texts, in that order, and every step reads the shared `viewport`. `pick_object` and `scroll`
 * read the same viewport. Each of these first finds the player through `dude_pos`, which is fatal
 * without one. Tile art comes from the frame database by tile id, and floor light comes from the
 * object table's light grid.
 */
#include "game/world/world.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "graphics/geometry/hex.hpp"
#include "graphics/geometry/sqr.hpp"
#include "graphics/lighting/light_map.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"
#include "util/numeric.hpp"

namespace tessarin::game::world {
namespace {

using graphics::geometry::Direction;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using graphics::geometry::Rect;
using graphics::lighting::kFullLight;
namespace hex = graphics::geometry::hex;
namespace sqr = graphics::geometry::sqr;

// `tile_art` rejects ids above this before it builds a frame id from them.
constexpr std::uint16_t kMaxTileId = 4095;
// Objects of this prototype id on a hex stop `scroll` from moving the view onto that hex.
constexpr std::uint32_t kScrollBlocker = 0x0500000C;
// How far the view's centre may move from the player, in screen pixels.
constexpr std::int64_t kScrollReachX = 479;
constexpr std::int64_t kScrollReachY = 399;
// Tiles are drawn this far left of and above the hex grid's anchor.
constexpr Point kTileShift{-16, -2};
// A floating text over an object is anchored this far from its hex's anchor.
constexpr Point kTextShift{16, -52};

// Uses integer halves: a view at (0, 0, 640, 380) has its middle at (320, 190).
Point middle(const Rect& r) { return {r.left + r.width() / 2, r.top + r.height() / 2}; }

// The first frame of a tile's art, with the set that holds it; none for an id above 4095 or art
// that cannot be loaded.
struct TileArt {
    asset::frame::SharedFrameSet set;
    const graphics::render::TextureHandle* texture;
};

std::optional<TileArt> tile_art(const asset::frame::FrameDb& frame_db, std::uint16_t id) {
    if (id > kMaxTileId) return std::nullopt;
    auto set = frame_db.get(asset::frame::FrameId::try_from(0x04000000u | id).value());
    if (!set) return std::nullopt;
    // Only the first frame of the first list is used. The set is moved into the result next to the
    // pointer, so the frames that the pointer refers to stay held for as long as the `TileArt`
    // lives.
    const graphics::render::TextureHandle* texture = &(*set)->frame_lists[0].frames.front().texture;
    return TileArt{std::move(*set), texture};
}

// The tiles of the grid under `rect` when tile (0, 0) lies at `origin`, in drawing order: rows
// downward, each from right to left. Tiles off the grid are skipped.
template <typename Visit>
void for_each_tile(const asset::map::TileGrid& grid, const Rect& rect, Point origin, Visit&& visit) {
    // The range is half-open: the loops stop before `bottom` and start at `right - 1`.
    const Rect range = sqr::screen_rect_to_sqr_rect(rect, origin);
    for (std::int64_t y = range.top; y < range.bottom; ++y) {
        // The 64-bit counter keeps `right - 1` and the descending test against `left` free of
        // 32-bit overflow.
        for (std::int64_t x = std::int64_t{range.right} - 1; x >= range.left; --x) {
            const Point t{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
            // `grid.get` gives null off the grid, so the parts of the view beyond the map draw
            // nothing.
            if (const asset::map::TilePair* cell = grid.get(t.x, t.y)) visit(t, *cell);
        }
    }
}

Point tile_position(Point origin, Point tile) {
    const Point s = sqr::to_screen(tile);
    return offset(origin, s.x, s.y);
}

// The see-through hole around the player.
object::Egg egg(EPoint dude) { return {asset::frame::FrameId::interface(2), dude.point}; }

// Only critters can count as down and out; any other object never does.
bool is_down_and_out(const object::Object& obj) {
    const auto* critter = obj.sub_as<object::Critter>();
    if (!critter) return false;
    const object::DamageFlags flags = critter->combat.damage_flags;
    return flags.contains(object::DamageFlag::Dead) || flags.contains(object::DamageFlag::KnockedOut);
}

// The hex a scroll in `direction` heads for from the centre hex `c`; none where the step itself
// is refused.
std::optional<Point> scroll_target(Point c, ScrollDirection direction) {
    // Up and Down use the column's parity to keep to the screen's vertical line: Up from (4, 10)
    // goes to (5, 8), and Up from (5, 10) goes to (6, 9).
    const std::int64_t odd = c.x & 1;
    const auto at = [](std::int64_t x, std::int64_t y) { return Point{util::saturate_i32(x), util::saturate_i32(y)}; };
    Direction d;
    switch (direction) {
        case ScrollDirection::Up: return at(std::int64_t{c.x} + 1, c.y + odd - 2);
        case ScrollDirection::Down:
            // Down steps to column x - 1 (from (4, 10) to (3, 11)), so it is refused at column 0
            // to avoid a negative column.
            if (c.x <= 0) return std::nullopt;
            return at(std::int64_t{c.x} - 1, c.y + odd + 1);
        case ScrollDirection::UpRight: d = Direction::NE; break;
        case ScrollDirection::Right: d = Direction::E; break;
        case ScrollDirection::DownRight: d = Direction::SE; break;
        case ScrollDirection::DownLeft: d = Direction::SW; break;
        case ScrollDirection::Left: d = Direction::W; break;
        case ScrollDirection::UpLeft: d = Direction::NW; break;
        default: util::fatalf("assertion failed: scroll direction {} is 0..7", static_cast<int>(direction));
    }
    const Point n = hex::neighbour(c, d);
    // Only a negative column is refused here; the grid bounds, reach and blocker checks happen in
    // `scroll`.
    if (n.x < 0) return std::nullopt;
    return n;
}

}  // namespace

// The object table is built from the `frame_db` and `proto_db` parameters before they are moved
// into the members. This relies on `objects` being declared before `proto_db` and `frame_db`: if
// those members were reordered, the table would receive moved-from databases.
World::World(asset::proto::SharedProtoDb proto_db, asset::frame::SharedFrameDb frame_db,
             asset::Messages script_names, graphics::font::SharedFonts fonts, Instant time)
    : objects(asset::map::kHexGridSize, asset::map::kHexGridSize, static_cast<std::uint32_t>(asset::map::kElevations),
              frame_db, proto_db),
      time(time),
      proto_db(std::move(proto_db)),
      frame_db(std::move(frame_db)),
      script_names(std::move(script_names)),
      fonts(std::move(fonts)),
      ambient_light_(kFullLight) {}

GridSize World::hex_grid_size() const {
    return {static_cast<std::uint32_t>(objects.width()), static_cast<std::uint32_t>(objects.height())};
}

void World::set_ambient_light(std::int64_t level) {
    // Clamps in 64 bits before narrowing, so a negative level gives 0 and 0x20000 gives 0x10000.
    ambient_light_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(level, 0, kFullLight));
}

// `operation` appears only in the fatal messages, where it names the caller.
EPoint World::dude_pos(std::string_view operation) const {
    const auto dude = objects.dude();
    if (!dude) util::fatalf("World::{} needs the player, and there is none", operation);
    const auto pos = objects.get(*dude)->pos;
    if (!pos) util::fatalf("World::{} needs the player on the map, and {} is not on it", operation, *dude);
    return *pos;
}


std::uint32_t World::dude_elevation() const { return dude_pos("dude_elevation").elevation; }

void World::render(graphics::render::Renderer& renderer, bool roofs) {
    const EPoint dude = dude_pos("render");
    render_floor(renderer, dude.elevation);
    // Flat objects are drawn in a pass of their own before the rest, so every other object draws
    // over them.
    for (const bool flat : {true, false}) {
        objects.render(renderer, dude.elevation, viewport.rect, viewport.origin, egg(dude), ambient_light_, flat);
    }
    if (roofs) render_roof(renderer, dude.elevation);
    // Outlines come after the roofs, so they show over them.
    objects.render_outlines(renderer, dude.elevation, viewport.rect, viewport.origin);
    render_floating_texts(renderer, dude.elevation);
}

void World::render_floor(graphics::render::Renderer& renderer, std::uint32_t elevation) const {
    const auto& grid = sqr_tiles[elevation];
    if (!grid) return;
    const graphics::lighting::LightGrid& light = objects.light_grid();
    // The hexes whose light the ten levels of a tile take, by its tile (x, y): (2x + dx, 2y + dy).
    static constexpr Point kSamples[10] = {{0, -1}, {1, -1}, {-1, -1}, {0, 0}, {1, 0},
                                           {-1, 0}, {0, 1},  {1, 1},   {-1, 1}, {0, 2}};
    // The floor and the roofs share this shifted origin, so their tiles line up.
    const Point origin = offset(viewport.origin, kTileShift.x, kTileShift.y);
    for_each_tile(*grid, viewport.rect, origin, [&](Point t, const asset::map::TilePair& cell) {
        const auto art = tile_art(*frame_db, cell.floor);
        if (!art) return;
        std::array<std::uint32_t, 10> levels;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // The border tiles' samples reach one hex off the grid: those take the ambient light.
            const Point h{2 * t.x + kSamples[i].x, 2 * t.y + kSamples[i].y};
            // A hex is never darker than the ambient level: a grid value of 0x4000 under an
            // ambient of 0x8000 gives 0x8000.
            levels[i] = std::max(light.try_get({elevation, h}).value_or(0), ambient_light_);
        }
        const Point at = tile_position(origin, t);
        renderer.draw_multi_light(*art->texture, at.x, at.y, levels);
    });
}

void World::render_roof(graphics::render::Renderer& renderer, std::uint32_t elevation) const {
    const auto& grid = sqr_tiles[elevation];
    if (!grid) return;
    static constexpr std::array<std::uint32_t, 10> kFull = {kFullLight, kFullLight, kFullLight, kFullLight, kFullLight,
                                                            kFullLight, kFullLight, kFullLight, kFullLight, kFullLight};
    const Point origin = offset(viewport.origin, kTileShift.x, kTileShift.y);
    const Rect& v = viewport.rect;
    // The query rect is lowered by the roof height because each roof tile is drawn 96 pixels above
    // its square; this selects exactly the tiles whose raised art can reach the view.
    const Rect lowered{v.left, util::saturate_i32(std::int64_t{v.top} + kRoofHeight), v.right,
                       util::saturate_i32(std::int64_t{v.bottom} + kRoofHeight)};
    for_each_tile(*grid, lowered, origin, [&](Point t, const asset::map::TilePair& cell) {
        const auto art = tile_art(*frame_db, cell.roof);
        if (!art) return;
        // Roofs ignore the light grid and the ambient level, using the full-light table.
        const Point at = offset(tile_position(origin, t), 0, -kRoofHeight);
        renderer.draw_multi_light(*art->texture, at.x, at.y, kFull);
    });
}

void World::render_floating_texts(graphics::render::Renderer& renderer, std::uint32_t elevation) const {
    for (const FloatingText& text : floating_texts) {
        // A text without an object stays at the middle of the view.
        Point anchor = middle(viewport.rect);
        if (text.obj) {
            // Its object may have gone (a script removed it) before the text expired.
            if (!objects.contains(*text.obj)) continue;
            const auto pos = objects.get(*text.obj)->pos;
            if (!pos) {
                TLOG_DEBUG(kLogTarget, "not showing floating text for {} because it is not on the hex grid", *text.obj);
                continue;
            }
            // Texts on other elevations are skipped here but kept; they still expire by time.
            if (pos->elevation != elevation) continue;
            const Point a = hex::to_screen(pos->point);
            // The sums are taken in 64 bits before `offset` places the anchor relative to the
            // view's origin.
            anchor = offset(viewport.origin, std::int64_t{a.x} + kTextShift.x, std::int64_t{a.y} + kTextShift.y);
        }
        text.render(anchor, viewport.rect, renderer);
    }
}

std::optional<util::Handle> World::pick_object(Point point) const {
    const EPoint dude = dude_pos("pick_object");
    const auto hits = objects.hit_test(point, dude.elevation, viewport.rect, viewport.origin, egg(dude));
    if (hits.empty()) return std::nullopt;
    // The first hit that passes every test wins; if none does, `hits.front()` does, so the order
    // from `hit_test` decides the result.
    const auto solid = std::find_if(hits.begin(), hits.end(), [&](const object::Hit& hit) {
        return !hit.translucent && !hit.see_through && !is_down_and_out(*objects.get(hit.object));
    });
    return solid != hits.end() ? solid->object : hits.front().object;
}

bool World::is_on_screen(util::Handle obj) const {
    const Rect bounds = objects.get(obj)->bounds(*frame_db, viewport.origin, false);
    return !bounds.intersect(viewport.rect).is_empty();
}

bool World::scroll(ScrollDirection direction) {
    const EPoint dude = dude_pos("scroll");
    // The centre hex is recomputed from the view's middle pixel on every call, so each scroll
    // starts from the hex that is shown there now.
    const Point centre = hex::from_screen(viewport.origin, middle(viewport.rect));
    const std::optional<Point> next = scroll_target(centre, direction);
    const auto allowed = [&](Point n) {
        const GridSize size = hex_grid_size();
        // Rejects any hex outside the object table's grid.
        if (n.x < 0 || n.y < 0 || std::uint32_t(n.x) >= size.width || std::uint32_t(n.y) >= size.height) return false;
        const Point a = hex::to_screen(dude.point), b = hex::to_screen(n);
        // The reach is measured between the screen positions of the player's hex and the target
        // hex: a player at screen x 1000 and a target at x 1500 differ by 500, which is more than
        // 479, so the step is refused.
        if (std::llabs(std::int64_t{a.x} - b.x) > kScrollReachX || std::llabs(std::int64_t{a.y} - b.y) > kScrollReachY) {
            return false;
        }
        const auto cell = objects.at({dude.elevation, n});
        return std::none_of(cell.begin(), cell.end(), [&](util::Handle h) {
            const auto id = objects.get(h)->proto_id();
            return id && id->value() == kScrollBlocker;
        });
    };
    const bool moved = next && allowed(*next);
    // A refused step still recentres on the current centre hex, so the view always ends up snapped
    // to a hex.
    viewport.center_on_hex(moved ? *next : centre);
    return moved;
}

bool World::add_floating_text(std::optional<util::Handle> obj, std::string_view text, const FloatingTextStyle& style) {
    // The earlier text is removed before the checks, so an add that is then refused still clears
    // it.
    floating_texts.remove_for_object(obj);
    // The count is taken after the removal, so replacing a text never hits the cap.
    if (floating_texts.size() >= kMaxFloatingTexts) return false;
    auto laid_out = FloatingText::layout(obj, text, style, *fonts, time);
    if (!laid_out) return false;
    floating_texts.push(std::move(*laid_out));
    return true;
}

}  // namespace tessarin::game::world
