#pragma once

// Hand-built SDL input events, so code that reads events runs without SDL being started.

#include <cstdint>

#include <SDL.h>

namespace tessarin::test {

// A relative mouse motion (the program runs SDL in relative mouse mode).
inline SDL_Event mouse_motion(std::int32_t dx, std::int32_t dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

inline SDL_Event mouse_button(bool down, std::uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}
inline SDL_Event mouse_down(std::uint8_t button = SDL_BUTTON_LEFT) { return mouse_button(true, button); }
inline SDL_Event mouse_up(std::uint8_t button = SDL_BUTTON_LEFT) { return mouse_button(false, button); }

inline SDL_Event key_down(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    return e;
}

inline SDL_Event key_up(SDL_Keycode key) {
    SDL_Event e = key_down(key);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return e;
}

}  // namespace tessarin::test
