#pragma once

// A decoded FRM file: up to six directions of equally many frames, each frame a texture of
// the registry and a hit mask. Frame sets are shared read-only from the frame database's cache.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "asset/frame/mask.hpp"
#include "graphics/geometry/direction.hpp"
#include "graphics/geometry/point.hpp"
#include "graphics/render/texture.hpp"
#include "util/enum_table.hpp"

namespace tessarin::asset::frame {

struct Frame {
    graphics::render::TextureHandle texture;
    Mask mask;
    // The frame's own shift, applied by the animation code when the frame is shown.
    graphics::geometry::Point shift;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct FrameList {
    std::vector<Frame> frames;
    // Where the frames' bottom centre sits relative to a sprite's anchor point.
    graphics::geometry::Point center;
};

struct FrameSet {
    std::uint16_t fps = 10;
    // The frame at which an animation's action happens, as stored.
    std::uint16_t action_frame = 0;
    // One list per direction, NE to NW; every list holds the same number of frames, at least
    // one. Directions stored once in the file share their frames (textures and masks included).
    std::array<FrameList, 6> frame_lists;

    const FrameList& list(graphics::geometry::Direction d) const { return frame_lists[util::enum_index(d)]; }
};

using SharedFrameSet = std::shared_ptr<const FrameSet>;

}  // namespace tessarin::asset::frame
