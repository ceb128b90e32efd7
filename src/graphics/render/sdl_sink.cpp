/*
 * Backs the sink with SDL: the constructor sizes one streaming RGB24 texture to the window, lock
 * maps it for writing, and unlock_and_show unlocks it, copies it over the whole render target and
 * presents. The texture keeps its construction size. Any SDL failure ends the program through
 * util::fatal with SDL's error text.
 */
#include "graphics/render/sdl_sink.hpp"

#include <SDL.h>

#include "util/fatal.hpp"

namespace tessarin::graphics::render {

SdlSink::SdlSink(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {
    size_ = window_size();
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, size_.width,
                                 size_.height);
    if (!texture_) util::fatal(SDL_GetError());
}

SdlSink::~SdlSink() {
    // Torn down in dependency order: the texture before the renderer that made it, the renderer
    // before its window.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

WindowSize SdlSink::window_size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

RgbFrame SdlSink::lock() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) util::fatal(SDL_GetError());
    // The pitch comes from SDL and may exceed 3 × width, so writers must step rows by it.
    return {static_cast<std::uint8_t*>(pixels), pitch, size_.width, size_.height};
}

void SdlSink::unlock_and_show() {
    SDL_UnlockTexture(texture_);
    if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) util::fatal(SDL_GetError());
    SDL_RenderPresent(renderer_);
}

}  // namespace tessarin::graphics::render
