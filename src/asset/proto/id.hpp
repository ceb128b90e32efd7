#pragma once

// The 32-bit prototype id of the data files: EntityKind in bits 24-27, the 1-based line of the
// kind's prototype list in bits 0-23. Values above 0x0AFFFFFF are malformed. Also the optional
// script id of a prototype and the refined kind of a prototype's sub-record.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <fmt/format.h>

#include "asset/entity_kind.hpp"
#include "asset/enums.hpp"
#include "asset/script/id.hpp"
#include "io/byte_reader.hpp"
#include "io/error.hpp"

namespace tessarin::asset::proto {

class ProtoId {
public:
    static constexpr std::uint32_t kMax = 0x0AFFFFFF;

    // None above kMax (so also for every value with bit 31 set).
    static constexpr std::optional<ProtoId> try_from(std::uint32_t raw) {
        if (raw > kMax) return std::nullopt;
        return ProtoId(raw);
    }
    // The built-in prototype of the player, 0x01000000.
    static constexpr ProtoId player() { return ProtoId(0x01000000); }

    // Reads a big-endian value; a malformed one fails with "malformed PID: " and the value in hex.
    static io::Result<ProtoId> read(io::ByteReader& r);
    // As read, but a negative value (bit 31 set) is none.
    static io::Result<std::optional<ProtoId>> read_opt(io::ByteReader& r);

    constexpr std::uint32_t value() const { return value_; }
    constexpr EntityKind kind() const { return static_cast<EntityKind>(value_ >> 24); }
    constexpr std::uint32_t idx() const { return value_ & 0xFFFFFF; }

    constexpr bool operator==(const ProtoId&) const = default;

private:
    constexpr explicit ProtoId(std::uint32_t value) : value_(value) {}

    std::uint32_t value_;
};

// Reads a prototype's big-endian script id: negative is none, anything from 0x05000000 up fails
// with "malformed SID: " and the value in hex.
io::Result<std::optional<script::ScriptPId>> read_script_pid(io::ByteReader& r);

// An EntityKind refined by the item or scenery kind of a prototype's sub-record. Prints as its
// kind, with the sub-kind in parentheses for items and scenery: "Item(Weapon)", "Critter".
class ExactEntityKind {
public:
    constexpr ExactEntityKind(ItemKind item) : kind_(EntityKind::Item), sub_(static_cast<std::uint8_t>(item)) {}
    constexpr ExactEntityKind(SceneryKind scenery)
        : kind_(EntityKind::Scenery), sub_(static_cast<std::uint8_t>(scenery)) {}
    // Any kind but Item and Scenery, which need their sub-kind (fatal otherwise).
    explicit ExactEntityKind(EntityKind kind);

    constexpr EntityKind kind() const { return kind_; }
    constexpr std::optional<ItemKind> item_kind() const {
        if (kind_ != EntityKind::Item) return std::nullopt;
        return static_cast<ItemKind>(sub_);
    }
    constexpr std::optional<SceneryKind> scenery_kind() const {
        if (kind_ != EntityKind::Scenery) return std::nullopt;
        return static_cast<SceneryKind>(sub_);
    }

    constexpr bool operator==(const ExactEntityKind&) const = default;

private:
    EntityKind kind_;
    std::uint8_t sub_ = 0;
};

}  // namespace tessarin::asset::proto

template <>
struct std::hash<tessarin::asset::proto::ProtoId> {
    std::size_t operator()(tessarin::asset::proto::ProtoId id) const noexcept {
        return std::hash<std::uint32_t>{}(id.value());
    }
};

// "ProtoId(0x01000000)".
template <>
struct fmt::formatter<tessarin::asset::proto::ProtoId> : fmt::formatter<std::string_view> {
    auto format(tessarin::asset::proto::ProtoId id, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "ProtoId(0x{:08x})", id.value());
    }
};

template <>
struct fmt::formatter<tessarin::asset::proto::ExactEntityKind> : fmt::formatter<std::string_view> {
    auto format(tessarin::asset::proto::ExactEntityKind k, fmt::format_context& ctx) const {
        if (auto item = k.item_kind()) return fmt::format_to(ctx.out(), "Item({})", *item);
        if (auto scenery = k.scenery_kind()) return fmt::format_to(ctx.out(), "Scenery({})", *scenery);
        return fmt::format_to(ctx.out(), "{}", k.kind());
    }
};
