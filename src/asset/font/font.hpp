#pragma once

// The game's two bitmap font formats and the loading of every font at start-up. FON files
// (little-endian) hold one bit per pixel; AAF files (big-endian, "AAFF") one coverage level per
// pixel. Each glyph becomes a texture of the given registry.

#include <cstdint>
#include <span>

#include "fs/file_system.hpp"
#include "graphics/font/font.hpp"
#include "graphics/render/texture.hpp"
#include "io/error.hpp"

namespace tessarin::asset::font {

// A whole FON file. Sizes from the file are checked against its length before anything is
// allocated; on an error no texture is left behind.
io::Result<graphics::font::Font> read_fon(std::span<const std::uint8_t> data,
                                          const util::Shared<graphics::render::TextureRegistry>& registry);

// A whole AAF file, checked the same way.
io::Result<graphics::font::Font> read_aaf(std::span<const std::uint8_t> data,
                                          const util::Shared<graphics::render::TextureRegistry>& registry);

// Every font the file system holds: "font0.fon" to "font9.fon" and "font0.aaf" to "font15.aaf".
// A font that is missing or broken is logged and left out; loading as a whole never fails.
graphics::font::Fonts load_fonts(const fs::FileSystem& files,
                                 const util::Shared<graphics::render::TextureRegistry>& registry);

}  // namespace tessarin::asset::font
