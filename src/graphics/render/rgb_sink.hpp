#pragma once

// Where a finished frame goes: a 24-bit RGB surface (red, green, blue bytes per pixel, rows
// `pitch` bytes apart) that the renderer locks, fills and shows once per frame. The program
// uses SDL's streaming texture (`SdlSink`); tests and benchmarks use `MemorySink`.

#include <cstdint>
#include <vector>

namespace tessarin::graphics::render {

struct WindowSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The locked surface, valid until `RgbSink::unlock_and_show`.
struct RgbFrame {
    std::uint8_t* pixels = nullptr;
    std::int32_t pitch = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class RgbSink {
public:
    virtual ~RgbSink() = default;
    // The window's current size in window coordinates.
    virtual WindowSize window_size() const = 0;
    // Locks the whole surface for writing; a failure is fatal.
    virtual RgbFrame lock() = 0;
    // Unlocks the surface, copies it over the whole window and shows it; a failure is fatal.
    virtual void unlock_and_show() = 0;
};

// A surface in memory, with rows padded to `pitch` bytes to catch writers that assume 3 x width.
class MemorySink final : public RgbSink {
public:
    MemorySink(std::int32_t width, std::int32_t height, std::int32_t pitch);

    WindowSize window_size() const override { return window_; }
    RgbFrame lock() override;
    void unlock_and_show() override;

    // The window may change size while the surface keeps its own.
    void set_window_size(WindowSize size) { window_ = size; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::int32_t pitch() const { return pitch_; }
    // How many frames were shown.
    int shown() const { return shown_; }

private:
    std::int32_t width_, height_, pitch_;
    WindowSize window_;
    std::vector<std::uint8_t> bytes_;
    bool locked_ = false;
    int shown_ = 0;
};

}  // namespace tessarin::graphics::render
