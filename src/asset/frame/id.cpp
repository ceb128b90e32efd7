/*
 * Validates and edits packed sprite ids. try_from checks the fields each kind may carry and is the
 * validator that read and read_opt pass to read_id. The with_ methods rewrite one bit field and
 * keep all the others.
 */
#include "asset/frame/id.hpp"

#include "asset/id_reader.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"

namespace tessarin::asset::frame {

namespace {

constexpr const char* kLogTarget = "tessarin::asset::frame::id";
constexpr std::uint32_t kDirectionMask = 0x70000000;

std::uint32_t direction_bits(std::uint32_t raw) { return (raw >> 28) & 0x7; }

}  // namespace

std::optional<FrameId> FrameId::try_from(std::uint32_t raw) {
    const std::uint32_t kind_code = (raw >> 24) & 0xF;
    const std::uint32_t dir = direction_bits(raw);
    // Kind codes above 10 have no EntityKind; direction bits of 7 have no Direction, because 1 to
    // 6 map to its six values.
    if (kind_code > 10 || dir == 7) return std::nullopt;
    const auto kind = static_cast<EntityKind>(kind_code);
    const std::uint32_t anim = (raw >> 16) & 0xFF;
    const std::uint32_t sub_id = (raw >> 12) & 0xF;
    // Critter and head ids keep the raw value as it is, bit 31 and direction included.
    switch (kind) {
        case EntityKind::Critter:
            if (sub_id > 10 || anim >= util::enum_count<CritterAnim>) return std::nullopt;
            return FrameId(raw);
        case EntityKind::Head:
            if (sub_id >= 10 || anim >= 13) return std::nullopt;
            return FrameId(raw);
        default:
            break;
    }
    if (dir != 0) {
        TLOG_WARN(kLogTarget, "ignoring direction component ({}) of a {} FID 0x{:08x}",
                  static_cast<graphics::geometry::Direction>(dir - 1), kind, raw);
    }
    if (anim != 0) TLOG_WARN(kLogTarget, "ignoring animation ID 0x{:x} of a {} FID 0x{:08x}", anim, kind, raw);
    if (sub_id != 0) TLOG_WARN(kLogTarget, "ignoring sub-animation ID 0x{:x} of a {} FID 0x{:08x}", sub_id, kind, raw);
    // Only the kind and idx survive, for example a generic id with direction bits 2 and idx 0x3E
    // logs one direction warning and keeps kind << 24 | 0x3E.
    return FrameId(kind_code << 24 | (raw & 0xFFF));
}

// read_id turns a rejected value into an error when the id is not optional, so a successful result
// here always holds an id.
io::Result<FrameId> FrameId::read(io::ByteReader& r) { return *TRY(read_id(r, false, "FID", try_from)); }

io::Result<std::optional<FrameId>> FrameId::read_opt(io::ByteReader& r) { return read_id(r, true, "FID", try_from); }

FrameId FrameId::interface(std::uint16_t idx) {
    TASSERT(idx <= 0xFFF);
    return FrameId(static_cast<std::uint32_t>(EntityKind::Interface) << 24 | idx);
}

std::optional<graphics::geometry::Direction> FrameId::direction() const {
    const std::uint32_t dir = direction_bits(value_);
    if (dir == 0) return std::nullopt;
    return static_cast<graphics::geometry::Direction>(dir - 1);
}

FrameId FrameId::with_direction(std::optional<graphics::geometry::Direction> d) const {
    // Direction index 0 to 5 is stored as 1 to 6 so that 0 can mean none, for example index 2 sets
    // bits 28 to 30 to 3.
    const std::uint32_t dir = d ? static_cast<std::uint32_t>(*d) + 1 : 0;
    return FrameId((value_ & ~kDirectionMask) | dir << 28);
}

std::optional<FrameId> FrameId::with_idx(std::uint16_t idx) const {
    if (idx > 0xFFF) return std::nullopt;
    return FrameId((value_ & ~0xFFFu) | idx);
}

// The kind is not checked; the code fills bits 16 to 23 with the code as given.
FrameId FrameId::with_anim(CritterAnim anim) const {
    return FrameId((value_ & ~0xFF0000u) | static_cast<std::uint32_t>(anim) << 16);
}

}  // namespace tessarin::asset::frame
