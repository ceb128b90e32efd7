/*
 * Implements the in-memory sink: lock hands out its zeroed pitch × height bytes, unlock_and_show
 * counts shown frames, and TASSERT enforces strict lock and unlock alternation.
 */
#include "graphics/render/rgb_sink.hpp"

#include "util/fatal.hpp"

namespace tessarin::graphics::render {

MemorySink::MemorySink(std::int32_t width, std::int32_t height, std::int32_t pitch)
    : width_(width), height_(height), pitch_(pitch), window_{width, height} {
    // The pitch check runs in 64 bits, so 3 × a large width cannot overflow.
    TASSERT(width >= 0 && height >= 0 && pitch >= 3 * std::int64_t{width});
    bytes_.assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 0);
}

RgbFrame MemorySink::lock() {
    TASSERT(!locked_);
    locked_ = true;
    return {bytes_.data(), pitch_, width_, height_};
}

void MemorySink::unlock_and_show() {
    TASSERT(locked_);
    locked_ = false;
    ++shown_;
}

}  // namespace tessarin::graphics::render
