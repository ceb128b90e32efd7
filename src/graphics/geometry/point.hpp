#pragma once

// Points and rectangles shared by the hex grid, the square-tile grid and the screen.

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "util/numeric.hpp"

namespace tessarin::graphics::geometry {

// A hex (x = column, y = row) or a screen position in pixels.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr bool operator==(const Point&) const = default;
};

// A hex on one elevation of the map.
struct EPoint {
    std::uint32_t elevation = 0;
    Point point;

    constexpr bool operator==(const EPoint&) const = default;
};

// Right and bottom are exclusive: (x, y) is inside when left <= x < right and top <= y < bottom.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    constexpr std::int32_t width() const { return right - left; }
    constexpr std::int32_t height() const { return bottom - top; }
    constexpr bool is_empty() const { return right <= left || bottom <= top; }
    constexpr bool contains(Point p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
    // The common part; empty (is_empty) when the two do not overlap.
    constexpr Rect intersect(const Rect& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }

    constexpr bool operator==(const Rect&) const = default;
};

// The point moved by (dx, dy); coordinates saturate at the ends of the 32-bit range.
inline Point offset(Point p, std::int64_t dx, std::int64_t dy) {
    return {util::saturate_i32(std::int64_t{p.x} + dx), util::saturate_i32(std::int64_t{p.y} + dy)};
}

}  // namespace tessarin::graphics::geometry

template <>
struct fmt::formatter<tessarin::graphics::geometry::Point> : fmt::formatter<std::string_view> {
    auto format(tessarin::graphics::geometry::Point p, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "Point {{ x: {}, y: {} }}", p.x, p.y);
    }
};

template <>
struct fmt::formatter<tessarin::graphics::geometry::EPoint> : fmt::formatter<std::string_view> {
    auto format(const tessarin::graphics::geometry::EPoint& p, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "EPoint {{ elevation: {}, point: {} }}", p.elevation, p.point);
    }
};
