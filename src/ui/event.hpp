#pragma once

// What a widget receives: one event at a time, through `Widget::handle_event`.

#include <cstdint>
#include <optional>
#include <variant>

#include "graphics/geometry/point.hpp"

namespace tessarin::ui {

// SDL's numbers of the mouse buttons that widgets tell apart.
inline constexpr std::uint8_t kLeftButton = 1;
inline constexpr std::uint8_t kRightButton = 3;

struct UiEvent {
    // The key code is SDL's; none for a key SDL does not know.
    struct KeyDown {
        std::optional<std::int32_t> key;
        bool operator==(const KeyDown&) const = default;
    };
    // pos is the UI's mouse position in screen pixels; button is SDL's (1 left, 2 middle, 3 right).
    struct MouseDown {
        graphics::geometry::Point pos;
        std::uint8_t button = 0;
        bool operator==(const MouseDown&) const = default;
    };
    struct MouseLeave {
        bool operator==(const MouseLeave&) const = default;
    };
    struct MouseMove {
        graphics::geometry::Point pos;
        bool operator==(const MouseMove&) const = default;
    };
    struct MouseUp {
        graphics::geometry::Point pos;
        std::uint8_t button = 0;
        bool operator==(const MouseUp&) const = default;
    };
    // Once per frame, to every widget.
    struct Tick {
        bool operator==(const Tick&) const = default;
    };

    std::variant<KeyDown, MouseDown, MouseLeave, MouseMove, MouseUp, Tick> kind;

    bool operator==(const UiEvent&) const = default;
};

}  // namespace tessarin::ui
