#pragma once

// What start-up logs about SDL: its version and the video and render drivers on offer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_RendererInfo;

namespace tessarin::app {

// The names of the renderer flags set in `flags`, in the order software, accelerated,
// presentvsync, targettexture; other bits are not named.
std::vector<std::string_view> renderer_flag_names(std::uint32_t flags);

// One render driver's line of the listing: two blanks, the name, the flag names, the flag word
// in hexadecimal, the texture formats and the largest texture size.
std::string render_driver_line(const SDL_RendererInfo& info);

// Logs SDL's version, the video drivers and the render drivers (info level, target
// "tessarin"). Needs no initialised SDL and changes nothing.
void log_sdl_info();

}  // namespace tessarin::app
