/*
 * Maps each cursor shape to its interface frame through a table indexed by the shape's enum value,
 * and gives each shape's anchor offset.
 */
#include "ui/cursor.hpp"

#include <array>

namespace tessarin::ui {
namespace {

// Interface art list indexes, in shape order.
constexpr std::array<std::uint16_t, 24> kShapeIndex = {
    250, 285, 267, 269, 268, 293, 286,                // ActionArrow .. InventoryPointer
    271, 272, 273, 274, 275, 276, 277, 270,           // ScrollN .. ScrollNW
    331, 329, 328, 332, 334, 333, 335, 330,           // ScrollBlockedN .. ScrollBlockedNW
    0,                                                // Plain
};
// Keeps one table entry per shape, so a new shape without its index fails to compile.
static_assert(kShapeIndex.size() == static_cast<std::size_t>(CursorShape::Plain) + 1);

}  // namespace

asset::frame::FrameId shape_frame(CursorShape shape) {
    return asset::frame::FrameId::interface(kShapeIndex[static_cast<std::size_t>(shape)]);
}

graphics::geometry::Point shape_offset(CursorShape shape) {
    // Only the flipped action arrow is shifted; every other shape anchors on the pointer.
    return shape == CursorShape::ActionArrowFlipped ? graphics::geometry::Point{-14, 22}
                                                    : graphics::geometry::Point{0, 0};
}

}  // namespace tessarin::ui
