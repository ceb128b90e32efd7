#pragma once

// The six hex directions, clockwise from up-right on the screen. Walks over all directions
// always go in this order. Numbers outside 0..5 convert to none (util::enum_from_u32).

#include <array>
#include <cstdint>
#include <string_view>

#include "util/enum_table.hpp"

namespace tessarin::graphics::geometry {

enum class Direction : std::uint8_t { NE = 0, E = 1, SE = 2, SW = 3, W = 4, NW = 5 };

}  // namespace tessarin::graphics::geometry

template <>
struct tessarin::util::EnumTraits<tessarin::graphics::geometry::Direction> {
    using D = tessarin::graphics::geometry::Direction;
    static constexpr std::string_view type_name = "Direction";
    static constexpr std::array entries = {EnumEntry{D::NE, "NE"}, EnumEntry{D::E, "E"},   EnumEntry{D::SE, "SE"},
                                           EnumEntry{D::SW, "SW"}, EnumEntry{D::W, "W"}, EnumEntry{D::NW, "NW"}};
};
