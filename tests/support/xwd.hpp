#pragma once

// Reads the window dumps that `xwd` writes (X Window Dump, version 7): Z-format pixmaps of 24
// or 32 bits per pixel with true-colour masks, the form of a 24-bit X screen.

#include <cstdint>
#include <span>

#include "io/error.hpp"
#include "support/rgb_image.hpp"

namespace tessarin::test {

// Fails with an invalid-data error for another version, format or pixel layout, and with an
// unexpected end of file when the header, the colour map or the pixels are cut short.
io::Result<RgbImage> read_xwd(std::span<const std::uint8_t> bytes);

}  // namespace tessarin::test
