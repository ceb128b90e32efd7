#pragma once

// Window dumps in the form `xwd` writes, for the tests of the dump reader. Header-only.

#include <cstdint>
#include <string>
#include <vector>

#include "support/byte_writer.hpp"
#include "support/rgb_image.hpp"

namespace tessarin::test {

struct XwdWriter {
    RgbImage image;
    std::uint32_t version = 7;
    std::uint32_t format = 2;  // Z pixmap
    std::uint32_t visual_class = 4;  // true colour
    std::uint32_t bits_per_pixel = 32;
    bool lsb_first = true;
    // 0: just wide enough for the pixels.
    std::uint32_t row_padding = 0;
    std::uint32_t red_mask = 0xFF0000, green_mask = 0x00FF00, blue_mask = 0x0000FF;
    std::string window_name = "xwdump";
    std::uint32_t colors = 2;  // colour map entries, written but not used for true colour

    std::uint32_t bytes_per_line() const {
        return static_cast<std::uint32_t>(image.width) * (bits_per_pixel / 8) + row_padding;
    }

    std::vector<std::uint8_t> bytes() const {
        ByteWriter w;
        const std::uint32_t header_size = 100 + static_cast<std::uint32_t>(window_name.size()) + 1;
        const std::uint32_t width = static_cast<std::uint32_t>(image.width), height = static_cast<std::uint32_t>(image.height);
        for (std::uint32_t v : {header_size, version, format, 24u, width, height, 0u, lsb_first ? 0u : 1u, 32u,
                                lsb_first ? 0u : 1u, 32u, bits_per_pixel, bytes_per_line(), visual_class, red_mask,
                                green_mask, blue_mask, 8u, 256u, colors, width, height, 0u, 0u, 0u})
            w.u32_be(v);
        w.str(window_name).u8(0);
        for (std::uint32_t i = 0; i < colors; ++i) w.u32_be(i).u16_be(0).u16_be(0).u16_be(0).u8(7).u8(0);
        const std::uint32_t pixel_bytes = bits_per_pixel / 8;
        for (std::int32_t y = 0; y < image.height; ++y) {
            for (std::int32_t x = 0; x < image.width; ++x) {
                const Rgb8 c = image.at(x, y);
                const std::uint32_t pixel = place(c.r, red_mask) | place(c.g, green_mask) | place(c.b, blue_mask);
                for (std::uint32_t i = 0; i < pixel_bytes; ++i) {
                    const std::uint32_t shift = 8 * (lsb_first ? i : pixel_bytes - 1 - i);
                    w.u8(static_cast<std::uint8_t>(pixel >> shift));
                }
            }
            w.fill(row_padding, 0xEE);
        }
        return w.take();
    }

private:
    // An 8-bit value in the bits of a mask of 8 bits.
    static std::uint32_t place(std::uint8_t v, std::uint32_t mask) {
        std::uint32_t shift = 0;
        while (mask && !((mask >> shift) & 1)) ++shift;
        return (std::uint32_t{v} << shift) & mask;
    }
};

}  // namespace tessarin::test
