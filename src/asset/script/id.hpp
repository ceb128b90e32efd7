#pragma once

// Script ids: a 32-bit value with the script kind in the top byte and a 24-bit number below it.
// ScriptIId names a script instance, ScriptPId the program a prototype names. The readers of
// outside data produce them, so they live here rather than with the script manager.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <fmt/format.h>

#include "asset/enum_list.hpp"
#include "asset/script/program_id.hpp"

// Map files list their scripts grouped in this order.
#define TESSARIN_SCRIPT_KINDS(X) X(System) X(Spatial) X(Time) X(Item) X(Critter)
TESSARIN_ENUM(ScriptKind, std::uint8_t, TESSARIN_SCRIPT_KINDS)

namespace tessarin::asset::script {

inline constexpr std::uint32_t kMaxScriptNumber = 0xFFFFFF;

// The id of a script instance. Every value is below 0x05000000, so its top byte is a kind.
class ScriptIId {
public:
    // Number at most kMaxScriptNumber (fatal otherwise).
    ScriptIId(ScriptKind kind, std::uint32_t number);
    // None for a value of 0x05000000 or more.
    static constexpr std::optional<ScriptIId> try_from(std::uint32_t raw) {
        if (raw >= 0x05000000) return std::nullopt;
        return ScriptIId(raw);
    }

    constexpr std::uint32_t value() const { return value_; }
    constexpr ScriptKind kind() const { return static_cast<ScriptKind>(value_ >> 24); }
    constexpr std::uint32_t id() const { return value_ & kMaxScriptNumber; }

    constexpr auto operator<=>(const ScriptIId&) const = default;

private:
    constexpr explicit ScriptIId(std::uint32_t value) : value_(value) {}

    std::uint32_t value_;
};

// The script a prototype names: kind and the ProgramId of its program.
class ScriptPId {
public:
    // None for a value of 0x05000000 or more.
    static constexpr std::optional<ScriptPId> try_from(std::uint32_t raw) {
        if (raw >= 0x05000000) return std::nullopt;
        return ScriptPId(raw);
    }

    constexpr std::uint32_t value() const { return value_; }
    constexpr ScriptKind kind() const { return static_cast<ScriptKind>(value_ >> 24); }
    // None when the 24-bit part is 0: such an id names no program.
    constexpr std::optional<ProgramId> program_id() const {
        const std::uint32_t n = value_ & kMaxScriptNumber;
        if (n == 0) return std::nullopt;
        return ProgramId{n};
    }

    constexpr bool operator==(const ScriptPId&) const = default;

private:
    constexpr explicit ScriptPId(std::uint32_t value) : value_(value) {}

    std::uint32_t value_;
};

}  // namespace tessarin::asset::script

template <>
struct std::hash<tessarin::asset::script::ScriptIId> {
    std::size_t operator()(tessarin::asset::script::ScriptIId id) const noexcept {
        return std::hash<std::uint32_t>{}(id.value());
    }
};

// "ScriptIId(Critter, 12)", for logs and for messages alike.
template <>
struct fmt::formatter<tessarin::asset::script::ScriptIId> : fmt::formatter<std::string_view> {
    auto format(tessarin::asset::script::ScriptIId id, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "ScriptIId({}, {})", id.kind(), id.id());
    }
};

// "ScriptPId(Item, 7)".
template <>
struct fmt::formatter<tessarin::asset::script::ScriptPId> : fmt::formatter<std::string_view> {
    auto format(tessarin::asset::script::ScriptPId id, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "ScriptPId({}, {})", id.kind(), id.value() & 0xFFFFFF);
    }
};
