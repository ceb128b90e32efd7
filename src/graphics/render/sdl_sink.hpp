#pragma once

// The program's frame surface: one streaming SDL texture in 24-bit RGB of the window's size,
// locked, filled, unlocked, copied to the whole window and presented every frame.

#include "graphics/render/rgb_sink.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace tessarin::graphics::render {

class SdlSink final : public RgbSink {
public:
    // Takes ownership of the window and its renderer (destroyed with the sink, after the
    // texture) and creates the streaming texture of the window's size; a failure is fatal with
    // SDL's error text.
    SdlSink(SDL_Window* window, SDL_Renderer* renderer);
    ~SdlSink() override;
    SdlSink(const SdlSink&) = delete;
    SdlSink& operator=(const SdlSink&) = delete;

    WindowSize window_size() const override;
    RgbFrame lock() override;
    void unlock_and_show() override;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    WindowSize size_;
};

}  // namespace tessarin::graphics::render
