#pragma once

// The shape of one frame for hit tests: one bit per pixel, set where the pixel is not
// transparent. Copies share the immutable bits.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace tessarin::asset::frame {

class Mask {
public:
    // Bit k of byte j stands for pixel 8j + k of `pixels` (row-major, `width` pixels a row).
    // The pixel count must be a multiple of the width (fatal otherwise); a width of 0 gives an
    // empty mask, which holds no pixel. The width must not be negative.
    Mask(std::int32_t width, std::span<const std::uint8_t> pixels);

    // Whether pixel (x, y) is opaque; false when x is not below the width or the pixel lies
    // beyond the bits.
    bool test(std::uint32_t x, std::uint32_t y) const {
        if (x >= static_cast<std::uint32_t>(width_)) return false;
        const std::uint64_t i = std::uint64_t{y} * static_cast<std::uint64_t>(width_) + x;
        if (i / 8 >= size_) return false;
        return (bits_[static_cast<std::size_t>(i / 8)] >> (i % 8)) & 1;
    }

    std::int32_t width() const { return width_; }
    std::span<const std::uint8_t> bits() const { return {bits_.get(), size_}; }

private:
    std::shared_ptr<const std::uint8_t[]> bits_;
    std::size_t size_ = 0;
    std::int32_t width_ = 0;
};

}  // namespace tessarin::asset::frame
