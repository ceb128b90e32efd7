/*
 * Packs a frame's pixels into one bit each, least significant bit first, for Mask::test; a zero
 * pixel byte leaves its bit clear and any other value sets it.
 */
#include "asset/frame/mask.hpp"

#include "util/fatal.hpp"

namespace tessarin::asset::frame {

Mask::Mask(std::int32_t width, std::span<const std::uint8_t> pixels) : width_(width) {
    TASSERT(width >= 0);
    if (width == 0) {
        TASSERT(pixels.empty());
        return;
    }
    TASSERT(pixels.size() % static_cast<std::size_t>(width) == 0);
    // Rounded up: a 10 x 3 frame has 30 pixels, 3 whole bytes and one byte of 6 bits, so size_ is
    // 4.
    size_ = (pixels.size() + 7) / 8;
    // A frame of zero height keeps no buffer, and test then answers false for every pixel.
    if (size_ == 0) return;
    // The buffer is left uninitialised because the two loops below write every byte of it.
    auto bits = std::make_shared_for_overwrite<std::uint8_t[]>(size_);
    const std::uint8_t* p = pixels.data();
    const std::size_t whole = pixels.size() / 8;
    for (std::size_t j = 0; j < whole; ++j, p += 8) {
        unsigned byte = 0;
        for (unsigned k = 0; k < 8; ++k) byte |= unsigned{p[k] != 0} << k;
        bits[j] = static_cast<std::uint8_t>(byte);
    }
    if (whole < size_) {
        unsigned byte = 0;
        for (unsigned k = 0; k < pixels.size() % 8; ++k) byte |= unsigned{p[k] != 0} << k;
        bits[whole] = static_cast<std::uint8_t>(byte);
    }
    bits_ = std::move(bits);
}

}  // namespace tessarin::asset::frame
