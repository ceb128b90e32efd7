#pragma once

// The number of a script program: its 1-based position among the lines of
// "scripts/scripts.lst" that name a ".int" file.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

#include <fmt/format.h>

namespace tessarin::asset::script {

struct ProgramId {
    std::uint32_t value = 0;

    constexpr auto operator<=>(const ProgramId&) const = default;
};

}  // namespace tessarin::asset::script

template <>
struct std::hash<tessarin::asset::script::ProgramId> {
    std::size_t operator()(tessarin::asset::script::ProgramId id) const noexcept {
        return std::hash<std::uint32_t>{}(id.value);
    }
};

// "ProgramId(12)".
template <>
struct fmt::formatter<tessarin::asset::script::ProgramId> : fmt::formatter<std::string_view> {
    auto format(tessarin::asset::script::ProgramId id, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "ProgramId({})", id.value);
    }
};
