#pragma once

// One light level per hex of every elevation, kept up to date incrementally: adding or removing a
// light emitter adds or subtracts its contribution on its own hex and on every hex within its
// radius (at most 8) that the light reaches, with shadows cast by blocking objects. The grid does
// not know the object table; each update is handed a view of the objects standing on a hex.
//
// An update touches at most 217 hexes; everything geometric (ray offsets for both column
// parities, distances, shadow rules) is fixed, and the shadow state of each point follows from
// the already known states of closer points in one pass.

#include <cstdint>
#include <optional>
#include <vector>

#include "asset/entity_kind.hpp"
#include "asset/flags.hpp"
#include "graphics/geometry/point.hpp"
#include "util/array2d.hpp"

namespace tessarin::graphics::lighting {

// What the light needs to know of one object standing on a hex.
struct LightObject {
    asset::Flags flags;          // TurnedOff, Flat and LightThru are read
    asset::EntityKind fid_kind;  // kind of its frame id
    asset::FlagExts flags_ext;   // its prototype's wall bits
};

class LightGrid {
public:
    static constexpr std::int32_t kBaseLevel = 655;  // every hex before any emitter
    static constexpr std::uint32_t kMaxRadius = 8;

    // An elevation count of 0 is fatal.
    LightGrid(std::int32_t width, std::int32_t height, std::uint32_t elevation_count);

    // Adds (sign +1) or removes (sign -1) one emitter's light. Removing cancels an earlier add
    // exactly when the objects around it are the same. Intensities above full light count as full
    // light. A radius above 8 or a position off the grid is fatal.
    //
    // view(EPoint hex, visit) calls visit(const LightObject&) for each object standing on `hex`
    // (always on the emitter's elevation) in position-grid order, and stops when visit returns
    // false.
    template <typename View>
    void update(const View& view, geometry::EPoint pos, std::uint32_t intensity, std::uint32_t radius, int sign);

    // Every level back to the base level.
    void reset();

    // The level of a hex, clamped to 0..full light (the stored sums may lie outside). Fatal off
    // the grid.
    std::uint32_t get(geometry::EPoint pos) const;
    // As get, but none for a position off the grid.
    std::optional<std::uint32_t> try_get(geometry::EPoint pos) const;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::uint32_t elevation_count() const { return static_cast<std::uint32_t>(levels_.size()); }

private:
    // How the objects of the hex of ray point `point` of sector `sector` treat the light.
    struct Examination {
        int sector;
        int point;
        bool lit = true;
        bool blocked = false;

        // False when the object blocks, which ends the examination.
        bool examine(const LightObject& object);
    };
    using VisitHex = void (*)(const void* view, geometry::EPoint hex, Examination& examination);

    void apply(const void* view, VisitHex visit, geometry::EPoint pos, std::uint32_t intensity, std::uint32_t radius,
               int sign);
    static void add_saturating(std::int32_t& level, std::int64_t amount);
    static std::uint32_t clamp_level(std::int32_t level);

    std::int32_t width_;
    std::int32_t height_;
    std::vector<util::Array2d<std::int32_t>> levels_;
};

template <typename View>
void LightGrid::update(const View& view, geometry::EPoint pos, std::uint32_t intensity, std::uint32_t radius,
                       int sign) {
    apply(&view, [](const void* v, geometry::EPoint hex, Examination& examination) {
        (*static_cast<const View*>(v))(hex, [&examination](const LightObject& o) { return examination.examine(o); });
    }, pos, intensity, radius, sign);
}

}  // namespace tessarin::graphics::lighting
