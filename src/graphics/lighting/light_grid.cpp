/*
 * Keeps a signed sum of light for each hex of each elevation and adds or subtracts one emitter's
 * contribution at a time. apply walks the 36 ray points of each of six sectors in index order,
 * using offsets from ray_table for the emitter's column parity. Each point's shadow flag comes
 * either from kShadowRules over flags of closer points or from the caller's visitor, whose
 * Examination decides whether the hex is lit and whether it blocks. Light falls off linearly with
 * distance, sums saturate at 32 bits, and reads clamp them to 0 through full light.
 */
#include "graphics/lighting/light_grid.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "graphics/geometry/direction.hpp"
#include "graphics/geometry/grid_math.hpp"
#include "graphics/geometry/hex.hpp"
#include "graphics/lighting/light_map.hpp"
#include "util/fatal.hpp"
#include "util/numeric.hpp"

namespace tessarin::graphics::lighting {

namespace {

using geometry::Direction;
using geometry::Point;

constexpr int kSectors = 6;
// 8 + 7 + … + 1 points per sector; with six sectors and the emitter's own hex that gives 217
// hexes.
constexpr int kPoints = 36;

// Ray point m of a sector is l steps in the next direction, then o steps in the sector's own
// direction, for l = 0..7 and o = 1..8-l; its distance from the emitter is l + o.
struct RayPoint {
    int l, o;
};
// Index order is not distance order: m = 7 is (l 0, o 8) at distance 8, while m = 8 is (l 1, o 1)
// at distance 2.
constexpr std::array<RayPoint, kPoints> kRayPoints = [] {
    std::array<RayPoint, kPoints> out{};
    int m = 0;
    for (int l = 0; l < 8; ++l) {
        for (int o = 1; o <= 8 - l; ++o) out[static_cast<std::size_t>(m++)] = {l, o};
    }
    return out;
}();

// Offsets of every ray point from an emitter in an even (0) and an odd (1) column.
struct RayTable {
    Point offset[2][kSectors][kPoints];
};

const RayTable& ray_table() {
    // Built once, on the first call; offsets are taken from a start in column 0 or 1 because a
    // hex's neighbours depend on its column parity.
    static const RayTable table = [] {
        RayTable t{};
        for (int parity = 0; parity < 2; ++parity) {
            const Point start{parity, 0};
            for (int s = 0; s < kSectors; ++s) {
                const auto dir = static_cast<Direction>(s);
                const auto side = static_cast<Direction>((s + 1) % kSectors);
                for (int m = 0; m < kPoints; ++m) {
                    Point p = start;
                    // Walks l steps toward the next sector's direction, then o steps in this
                    // sector's direction; m = 8 is one step of each.
                    for (int i = 0; i < kRayPoints[static_cast<std::size_t>(m)].l; ++i) p = geometry::hex::neighbour(p, side);
                    for (int i = 0; i < kRayPoints[static_cast<std::size_t>(m)].o; ++i) p = geometry::hex::neighbour(p, dir);
                    t.offset[parity][s][m] = {p.x - start.x, p.y - start.y};
                }
            }
        }
        return t;
    }();
    return table;
}

// A conjunction of shadow flags of closer points: `own` of the same sector, `next` of the next
// sector, one bit per point index.
struct Term {
    std::uint64_t own = 0;
    // Shadow flags of the next sector, (s + 1) % 6, so sector 5 reads sector 0.
    std::uint64_t next = 0;
};
constexpr Term B(int k) { return {std::uint64_t{1} << k, 0}; }
constexpr Term N(int k) { return {0, std::uint64_t{1} << k}; }
constexpr Term operator+(Term a, Term b) { return {a.own | b.own, a.next | b.next}; }

// A point is in shadow when any of its terms holds.
struct ShadowRule {
    // The longest rules, for points 25 and 32, use all 16 slots.
    std::array<Term, 16> terms{};
    std::size_t count = 0;

    constexpr ShadowRule(std::initializer_list<Term> ts) {
        for (Term t : ts) terms[count++] = t;
    }
    // A term holds when every bit it names is set in both masks; a rule with no terms, like point
    // 0's, never holds.
    constexpr bool holds(std::uint64_t own, std::uint64_t next) const {
        for (std::size_t i = 0; i < count; ++i) {
            if ((own & terms[i].own) == terms[i].own && (next & terms[i].next) == terms[i].next) return true;
        }
        return false;
    }
};

// Entry m lists the terms for point m; for example, point 8 is shadowed when point 0 of this
// sector and point 0 of the next sector are both shadowed.
constexpr std::array<ShadowRule, kPoints> kShadowRules = {{
    {},  // 0: never
    {B(0)},
    {B(1)},
    {B(2)},
    {B(3)},
    {B(4)},
    {B(5)},
    {B(6)},
    {B(0) + N(0)},  // 8
    {B(1) + B(8)},
    {B(2) + B(9)},
    {B(3) + B(10)},
    {B(4) + B(11)},
    {B(5) + B(12)},
    {B(6) + B(13)},
    {B(8) + N(1)},  // 15
    {B(8), B(9) + B(15)},
    {B(8) + B(9), B(8) + B(10), B(9) + B(10), B(9) + B(15), B(9) + B(16), B(10) + B(16)},
    {B(9), B(0) + B(17), B(10) + B(16), B(10) + B(17), B(11) + B(17)},
    {B(9), B(10), B(11) + B(17), B(11) + B(18), B(12) + B(18)},
    {B(10), B(2) + B(8), B(2) + B(9), B(8) + B(11), B(8) + B(12), B(9) + B(11), B(9) + B(12), B(11) + B(16),
     B(11) + B(17), B(11) + B(18), B(11) + B(19)},
    {B(8) + N(1), B(15) + N(2)},  // 21
    {B(8) + B(15), B(8) + B(21), B(8) + N(1), B(9) + B(15), B(15) + B(16), B(15) + B(21), B(16) + B(21)},
    {B(3), B(16), B(9) + B(15), B(17) + B(22)},
    {B(8), B(0) + B(16), B(9) + B(15), B(9) + B(16), B(9) + B(23), B(10) + B(16), B(15) + B(17), B(16) + B(17),
     B(16) + B(18), B(17) + B(22), B(17) + B(23), B(18) + B(23)},
    {B(17), B(0) + B(24), B(1) + B(8), B(8) + B(9), B(8) + B(10), B(8) + B(18), B(9) + B(15), B(9) + B(16),
     B(9) + B(23), B(9) + B(24), B(10) + B(16), B(10) + B(24), B(16) + B(18), B(18) + B(23), B(18) + B(24),
     B(19) + B(24)},
    {B(8) + N(1), B(15) + N(2), B(21) + N(3)},  // 26
    {B(15), B(8) + B(21), B(8) + N(1), B(16) + B(21), B(21) + B(22), B(22) + B(26), B(22) + N(0)},
    {B(8), B(9) + B(15), B(9) + B(22), B(15) + B(16), B(15) + B(23), B(16) + B(21), B(16) + B(22), B(16) + B(27),
     B(16) + N(0), B(17) + B(22), B(22) + B(23), B(23) + B(27)},
    {B(8), B(16), B(23), B(9) + B(15), B(17) + B(22), B(24) + B(28)},
    {B(8) + N(1), B(15) + N(2), B(21) + N(3), B(26) + N(4)},  // 30
    {B(15), B(21), B(8) + B(26), B(8) + N(1), B(22) + B(26), B(26) + B(27), B(27) + B(30)},
    {B(22), B(0) + B(28), B(8) + B(15), B(8) + B(21), B(8) + B(27), B(8) + N(1), B(9) + B(15), B(15) + B(16),
     B(15) + B(23), B(15) + B(28), B(16) + B(21), B(16) + B(27), B(21) + B(28), B(23) + B(27), B(27) + B(28),
     B(28) + B(31)},
    {B(8) + N(1), B(15) + N(2), B(21) + N(3), B(26) + N(4), B(30) + N(5)},  // 33
    {B(21), B(8) + B(26), B(8) + B(30), B(8) + N(2), B(15) + B(26), B(15) + B(30), B(15) + N(2), B(16) + B(26),
     B(22) + B(26), B(26) + B(27), B(26) + B(31)},
    {B(8) + N(1), B(15) + N(2), B(21) + N(3), B(26) + N(4), B(30) + N(5), B(33) + N(6)},
}};

// One pass in index order computes every flag a rule reads: each rule reads closer points only.
constexpr bool rules_read_closer_points() {
    // Requires every bit a rule reads to have both a lower index and a smaller distance, so the
    // flag was final at an earlier m in every sector, including the next sector when it is visited
    // later.
    for (int m = 0; m < kPoints; ++m) {
        const auto& rule = kShadowRules[static_cast<std::size_t>(m)];
        const int d = kRayPoints[static_cast<std::size_t>(m)].l + kRayPoints[static_cast<std::size_t>(m)].o;
        for (std::size_t i = 0; i < rule.count; ++i) {
            for (int k = 0; k < kPoints; ++k) {
                const bool read = ((rule.terms[i].own | rule.terms[i].next) >> k & 1) != 0;
                const int dk = kRayPoints[static_cast<std::size_t>(k)].l + kRayPoints[static_cast<std::size_t>(k)].o;
                if (read && (k >= m || dk >= d)) return false;
            }
        }
    }
    return true;
}
static_assert(rules_read_closer_points());

// Whether a wall that is not Flat leaves the lit flag as it is, by its wall bits and the sector.
// (A north-corner wall in sectors 1-4 never lights its hex, whether it blocks or lets light
// through.)
bool wall_keeps_light(asset::FlagExts ext, int s, int m) {
    using asset::FlagExt;
    if (ext.contains(FlagExt::WallEastOrWest) || ext.contains(FlagExt::WallEastCorner)) {
        switch (s) {
            // m < 8 are exactly the points with l = 0, straight out along the sector's direction.
            case 0: return m < 8;
            case 1:
            case 2: return false;
            case 3: return m >= 16;
            default: return true;
        }
    }
    if (ext.contains(FlagExt::WallNorthCorner)) return s == 0 || s == 5;
    if (ext.contains(FlagExt::WallSouthCorner)) {
        switch (s) {
            case 2: return false;
            case 3: return m >= 16;
            default: return true;
        }
    }
    switch (s) {
        case 0:
        case 1: return true;
        case 5: return m >= 8;
        default: return false;
    }
}

}  // namespace

bool LightGrid::Examination::examine(const LightObject& object) {
    using asset::Flag;
    // A turned-off object changes nothing, and the examination goes on to the next object.
    if (object.flags.contains(Flag::TurnedOff)) return true;
    const bool light_thru = object.flags.contains(Flag::LightThru);
    // lit only ever goes from true to false, so one object that darkens the hex darkens it for
    // every object after it.
    if (object.fid_kind == asset::EntityKind::Wall) {
        // A Flat wall leaves lit alone, but it still blocks unless it is LightThru.
        if (!object.flags.contains(Flag::Flat) && !wall_keeps_light(object.flags_ext, sector, point)) lit = false;
    } else if (!light_thru && sector != 0 && sector != 4 && sector != 5) {
        lit = false;
    }
    // Blocking is decided apart from lit, so a blocker's own hex can still be lit, such as a wall
    // whose bits keep the light.
    if (light_thru) return true;
    blocked = true;
    return false;
}

LightGrid::LightGrid(std::int32_t width, std::int32_t height, std::uint32_t elevation_count)
    : width_(width), height_(height) {
    TASSERT(elevation_count > 0);
    TASSERT(width > 0 && height >= 0);
    // Every elevation starts at kBaseLevel, and height 0 gives empty grids.
    levels_.reserve(elevation_count);
    for (std::uint32_t e = 0; e < elevation_count; ++e) {
        levels_.emplace_back(static_cast<std::size_t>(width), static_cast<std::size_t>(height), kBaseLevel);
    }
    // Builds the ray table now rather than during the first update.
    ray_table();
}

void LightGrid::reset() {
    for (auto& grid : levels_) std::fill(grid.cells().begin(), grid.cells().end(), kBaseLevel);
}

void LightGrid::apply(const void* view, VisitHex visit, geometry::EPoint pos, std::uint32_t intensity,
                      std::uint32_t radius, int sign) {
    if (radius > kMaxRadius) util::fatal(fmt::format("{}", radius));
    TASSERT(pos.elevation < levels_.size());
    TASSERT(pos.point.x >= 0 && pos.point.x < width_);
    TASSERT(pos.point.y >= 0 && pos.point.y < height_);
    TASSERT(sign == 1 || sign == -1);

    // Clamped so that no intensity from data can push a sum past 32 bits.
    const std::int64_t amount = std::int64_t{std::min(intensity, kFullLight)} * sign;
    if (amount == 0) return;
    auto& grid = levels_[pos.elevation];
    // The emitter's own hex always takes the full amount; its objects are never examined.
    add_saturating(grid.at(pos.point.x, pos.point.y), amount);

    const std::int64_t mag = amount < 0 ? -amount : amount;
    // Intensity 0x10000 with radius 8 gives step (65536 - 655) / 9 = 7209, so a hex at distance 1
    // gets 58327 and one at distance 8 gets 7864.
    const std::int64_t step = (mag - kBaseLevel) / (std::int64_t{radius} + 1);
    const auto& offsets = ray_table().offset[geometry::is_odd(pos.point.x) ? 1 : 0];
    // One bit per point index for each sector; points that are skipped keep bit 0.
    std::array<std::uint64_t, kSectors> shadow{};
    for (int m = 0; m < kPoints; ++m) {
        const auto& ray = kRayPoints[static_cast<std::size_t>(m)];
        const int d = ray.l + ray.o;
        // Points past the radius are never read by rules of points within it, since rules read
        // only closer points.
        if (static_cast<std::uint32_t>(d) > radius) continue;
        const std::int64_t value = (mag - d * step) * sign;
        const std::uint64_t bit = std::uint64_t{1} << m;
        for (int s = 0; s < kSectors; ++s) {
            if (kShadowRules[static_cast<std::size_t>(m)].holds(shadow[static_cast<std::size_t>(s)],
                                                                shadow[static_cast<std::size_t>((s + 1) % kSectors)])) {
                shadow[static_cast<std::size_t>(s)] |= bit;
                continue;
            }
            const Point h{pos.point.x + offsets[s][m].x, pos.point.y + offsets[s][m].y};
            std::int32_t* level = grid.get(h.x, h.y);
            if (level == nullptr) {
                // A point off the grid casts no shadow on points farther out.
                shadow[static_cast<std::size_t>(s)] &= ~bit;
                continue;
            }
            Examination examination{s, m};
            visit(view, {pos.elevation, h}, examination);
            if (examination.blocked) {
                shadow[static_cast<std::size_t>(s)] |= bit;
            } else {
                shadow[static_cast<std::size_t>(s)] &= ~bit;
            }
            // The same value is used in every sector, so subtracting with sign -1 retraces the
            // same hexes only if the visitor reports the same objects.
            if (examination.lit) add_saturating(*level, value);
        }
    }
}

void LightGrid::add_saturating(std::int32_t& level, std::int64_t amount) {
    // The sum is taken in 64 bits and then saturated, so repeated adds stop at the 32-bit ends
    // instead of wrapping.
    level = util::saturate_i32(std::int64_t{level} + amount);
}

std::uint32_t LightGrid::clamp_level(std::int32_t level) {
    // Stored sums may be negative or above full light; -300 reads as 0, and 70000 reads as
    // 0x10000.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(level, 0, kFullLight));
}

std::uint32_t LightGrid::get(geometry::EPoint pos) const {
    TASSERT(pos.elevation < levels_.size());
    return clamp_level(levels_[pos.elevation].at(pos.point.x, pos.point.y));
}

std::optional<std::uint32_t> LightGrid::try_get(geometry::EPoint pos) const {
    if (pos.elevation >= levels_.size()) return std::nullopt;
    // get returns null off the grid, which becomes none here instead of a fatal error.
    const std::int32_t* level = levels_[pos.elevation].get(pos.point.x, pos.point.y);
    if (level == nullptr) return std::nullopt;
    return clamp_level(*level);
}

}  // namespace tessarin::graphics::lighting
