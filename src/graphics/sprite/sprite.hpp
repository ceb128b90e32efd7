#pragma once

// Everything drawn from art except floor and roof tiles goes through `Sprite`: a frame of a
// frame set, placed by an anchor and drawn with one effect. A sprite is a small value built on
// the fly for each draw; the frame set comes from the frame database's cache.

#include <cstdint>
#include <variant>

#include "asset/frame/db.hpp"
#include "asset/frame/id.hpp"
#include "graphics/color/rgb.hpp"
#include "graphics/geometry/direction.hpp"
#include "graphics/geometry/point.hpp"
#include "graphics/lighting/light_map.hpp"
#include "graphics/render/renderer.hpp"
#include "util/enum_table.hpp"
#include "util/slot_map.hpp"

namespace tessarin::graphics::sprite {

// What a sprite's position names.
enum class SpriteAnchor : std::uint8_t {
    // The frame's top-left pixel.
    TopLeft = 0,
    // The frame's centre.
    Center = 1,
    // An object's anchor point: the frame's bottom centre sits there plus the direction's
    // centre shift.
    BottomCenter = 2,
};

enum class Translucency : std::uint8_t { Energy = 0, Glass = 1, Red = 2, Steam = 3, Wall = 4 };

// The tint a translucent sprite is drawn with.
color::Rgb15 tint(Translucency kind);

// How an object's outline looks.
enum class OutlineStyle : std::uint8_t {
    GlowingRed = 0,
    Red = 1,
    Gray = 2,
    GlowingGreen = 3,
    Yellow = 4,
    Brown = 5,
    Purple = 6,
};

// The outline colour of a style; `translucent` matters only for Red, Gray and Yellow.
render::OutlineColor outline_color(OutlineStyle style, bool translucent);

struct Effect {
    struct Translucent {
        Translucency kind;
    };
    // Faded into the frame by frame 0 of the mask set's first direction, placed bottom-centred
    // at `pos` like an object.
    struct Masked {
        asset::frame::FrameId fid;
        geometry::Point pos;
    };
    struct Colored {
        color::Rgb15 color;
    };
    // Only the outline is drawn.
    struct Outline {
        bool translucent = false;
        OutlineStyle style = OutlineStyle::GlowingRed;
    };
    // Shown inside the box whose top-left corner is the sprite's position, scaled down with its
    // aspect ratio when it does not fit, and centred in it.
    struct Fit {
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    struct None {};

    std::variant<Translucent, Masked, Colored, Outline, Fit, None> kind = None{};
};

struct Sprite {
    asset::frame::FrameId fid;
    Effect effect{};
    geometry::Point pos{};
    // Index of the frame in the direction's list.
    std::uint32_t frame_idx = 0;
    // 0 to 0x10000.
    std::uint32_t light = lighting::kFullLight;
    SpriteAnchor anchor = SpriteAnchor::TopLeft;
    geometry::Direction direction = geometry::Direction::NE;
    // The object the sprite shows, if any: art of it that cannot be loaded is warned about,
    // naming the object, the first time its frame id fails in the run.
    util::Handle object{};

    // Draws the frame and gives the rectangle it occupies (for `Fit`, the one its anchor gives,
    // not the box). Art that cannot be loaded (the frame set or the mask's) or a frame index
    // beyond the list draws nothing and gives an empty rectangle at the position.
    geometry::Rect draw(render::Renderer& renderer, const asset::frame::FrameDb& frames) const;
};

}  // namespace tessarin::graphics::sprite

template <>
struct tessarin::util::EnumTraits<tessarin::graphics::sprite::OutlineStyle> {
    using S = tessarin::graphics::sprite::OutlineStyle;
    static constexpr std::string_view type_name = "OutlineStyle";
    static constexpr std::array entries = {
        EnumEntry{S::GlowingRed, "GlowingRed"}, EnumEntry{S::Red, "Red"},     EnumEntry{S::Gray, "Gray"},
        EnumEntry{S::GlowingGreen, "GlowingGreen"}, EnumEntry{S::Yellow, "Yellow"}, EnumEntry{S::Brown, "Brown"},
        EnumEntry{S::Purple, "Purple"}};
};
