/*
 * Lists what SDL reports about itself: its version, then one log line per video driver and per
 * render driver. renderer_flag_names and render_driver_line build text from the data they are
 * given alone, while log_sdl_info queries SDL and logs the results.
 */
#include "app/sdl_info.hpp"

#include <array>
#include <utility>

#include <SDL.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "log/log.hpp"

namespace tessarin::app {

std::vector<std::string_view> renderer_flag_names(std::uint32_t flags) {
    // Only these four bits get names; any other set bit shows up only in the hexadecimal flag
    // word.
    static constexpr std::array<std::pair<std::uint32_t, std::string_view>, 4> kNames{{
        {SDL_RENDERER_SOFTWARE, "software"},
        {SDL_RENDERER_ACCELERATED, "accelerated"},
        {SDL_RENDERER_PRESENTVSYNC, "presentvsync"},
        {SDL_RENDERER_TARGETTEXTURE, "targettexture"},
    }};
    std::vector<std::string_view> names;
    for (const auto& [bit, name] : kNames)
        if (flags & bit) names.push_back(name);
    return names;
}

std::string render_driver_line(const SDL_RendererInfo& info) {
    std::vector<std::string_view> formats;
    // The loop is bounded by both the reported count and the fixed array's size, so a count larger
    // than the array never reads past its end.
    for (Uint32 i = 0; i < info.num_texture_formats && i < std::size(info.texture_formats); ++i)
        formats.push_back(SDL_GetPixelFormatName(info.texture_formats[i]));
    // A driver with no flags gets an empty name list, so its line reads "  name:  (0x0), [...]".
    // The texture formats are joined with ", " in the same way.
    return fmt::format("  {}: {} (0x{:x}), [{}], {} x {}", info.name, fmt::join(renderer_flag_names(info.flags), ", "),
                       info.flags, fmt::join(formats, ", "), info.max_texture_width, info.max_texture_height);
}

void log_sdl_info() {
    SDL_version version;
    SDL_GetVersion(&version);
    TLOG_INFO("tessarin", "SDL version: {}.{}.{}", version.major, version.minor, version.patch);

    TLOG_INFO("tessarin", "Video drivers:");
    const int video_drivers = SDL_GetNumVideoDrivers();
    for (int i = 0; i < video_drivers; ++i) {
        const char* name = SDL_GetVideoDriver(i);
        // A null name ends the listing early; the remaining indexes are not tried.
        if (!name) break;
        TLOG_INFO("tessarin", "  {}", name);
    }

    TLOG_INFO("tessarin", "Render drivers (name: flags, texture formats, max texture width x height:");
    const int render_drivers = SDL_GetNumRenderDrivers();
    for (int i = 0; i < render_drivers; ++i) {
        SDL_RendererInfo info;
        // A driver whose info can't be read ends the listing, and the drivers after it are not
        // logged.
        if (SDL_GetRenderDriverInfo(i, &info) != 0) break;
        TLOG_INFO("tessarin", "{}", render_driver_line(info));
    }
}

}  // namespace tessarin::app
