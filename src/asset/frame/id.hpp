#pragma once

// The 32-bit sprite id of the data files:
//   bits 0-11  idx: line of the kind's art list (0-based)
//   bits 12-15 sub-id: critters the weapon code 0-10, heads 0-9
//   bits 16-23 animation code: critters a CritterAnim code 0-64, heads 0-12
//   bits 24-27 EntityKind
//   bits 28-30 direction: 0 none, 1-6 NE..NW; 7 is never valid
// Critter and head ids keep the whole packed value (bit 31 included); an id of any other kind
// (the generic layout) keeps only its kind and idx. Only validated ids exist.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <fmt/format.h>

#include "asset/entity_kind.hpp"
#include "asset/enums.hpp"
#include "graphics/geometry/direction.hpp"
#include "io/byte_reader.hpp"
#include "io/error.hpp"

namespace tessarin::asset::frame {

class FrameId {
public:
    // Validates a raw value: none for kind 11-15, direction bits 7, a critter sub-id above 10 or
    // animation code above 64, a head sub-id above 9 or animation code above 12. Other kinds
    // always pass; the direction, animation and sub-id they cannot carry are dropped, each with a
    // warning ("tessarin::asset::frame::id").
    static std::optional<FrameId> try_from(std::uint32_t raw);

    // Reads a big-endian value; an invalid one fails with "malformed FID: " and the value in hex.
    static io::Result<FrameId> read(io::ByteReader& r);
    // As read, but a value with bit 31 set (such as FF FF FF FF) is none.
    static io::Result<std::optional<FrameId>> read_opt(io::ByteReader& r);
    // Line `idx` of the interface art list, as the screens name their pictures; an idx that does
    // not fit 12 bits is fatal.
    static FrameId interface(std::uint16_t idx);

    std::uint32_t value() const { return value_; }
    EntityKind kind() const { return static_cast<EntityKind>((value_ >> 24) & 0xF); }
    std::uint16_t idx() const { return static_cast<std::uint16_t>(value_ & 0xFFF); }
    std::optional<graphics::geometry::Direction> direction() const;
    std::uint8_t anim() const { return static_cast<std::uint8_t>(value_ >> 16); }
    std::uint8_t sub_id() const { return static_cast<std::uint8_t>((value_ >> 12) & 0xF); }

    // The same id with another direction (none clears it).
    FrameId with_direction(std::optional<graphics::geometry::Direction> d) const;
    // The same id with another idx; none when idx does not fit 12 bits.
    std::optional<FrameId> with_idx(std::uint16_t idx) const;
    // The same id with another animation code (for critter ids).
    FrameId with_anim(CritterAnim anim) const;

    bool operator==(const FrameId&) const = default;

private:
    explicit FrameId(std::uint32_t value) : value_(value) {}

    std::uint32_t value_;
};

}  // namespace tessarin::asset::frame

template <>
struct std::hash<tessarin::asset::frame::FrameId> {
    std::size_t operator()(tessarin::asset::frame::FrameId id) const noexcept {
        return std::hash<std::uint32_t>{}(id.value());
    }
};

// "FrameId(0x0100003e)".
template <>
struct fmt::formatter<tessarin::asset::frame::FrameId> : fmt::formatter<std::string_view> {
    auto format(tessarin::asset::frame::FrameId id, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "FrameId(0x{:08x})", id.value());
    }
};
