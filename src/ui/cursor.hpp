#pragma once

// Mouse cursors: a built-in shape drawn from the interface art, or any frame centred on the
// pointer.

#include <cstdint>
#include <variant>

#include "asset/frame/id.hpp"
#include "graphics/geometry/point.hpp"

namespace tessarin::ui {

enum class CursorShape : std::uint8_t {
    ActionArrow,
    // The action arrow for a pointer close to the window's right edge.
    ActionArrowFlipped,
    Arrow,
    ArrowDown,
    ArrowUp,
    Pick,
    InventoryPointer,
    ScrollN,
    ScrollNE,
    ScrollE,
    ScrollSE,
    ScrollS,
    ScrollSW,
    ScrollW,
    ScrollNW,
    ScrollBlockedN,
    ScrollBlockedNE,
    ScrollBlockedE,
    ScrollBlockedSE,
    ScrollBlockedS,
    ScrollBlockedSW,
    ScrollBlockedW,
    ScrollBlockedNW,
    Plain,
};

// The interface frame that draws a shape.
asset::frame::FrameId shape_frame(CursorShape shape);
// Where a shape's bottom-centre anchor sits relative to the pointer.
graphics::geometry::Point shape_offset(CursorShape shape);

struct Cursor {
    // A frame drawn centred on the pointer.
    std::variant<CursorShape, asset::frame::FrameId> kind;

    Cursor(CursorShape shape) : kind(shape) {}
    Cursor(asset::frame::FrameId frame) : kind(frame) {}

    bool operator==(const Cursor&) const = default;
};

}  // namespace tessarin::ui
