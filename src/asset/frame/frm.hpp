#pragma once

// The FRM reader: one sprite file decoded into a `FrameSet`, its frames registered as textures.

#include <cstdint>
#include <span>

#include "asset/frame/frame_set.hpp"
#include "graphics/render/texture.hpp"
#include "io/error.hpp"
#include "util/ref_cell.hpp"

namespace tessarin::asset::frame {

// Decodes the whole contents of an FRM file. Each direction's frames are read at its data
// offset; a direction whose offset repeats an earlier one shares that direction's list. Fails
// with an unexpected-end-of-file error when the data ends early and with an invalid-data error
// for no frames per direction or a negative frame size; textures made before a failure are
// released again.
io::Result<FrameSet> read_frm(std::span<const std::uint8_t> bytes,
                              const util::Shared<graphics::render::TextureRegistry>& textures);

}  // namespace tessarin::asset::frame
