#pragma once

// The program's own start-up inside the test process: the demo world written once per test
// program, SDL's dummy video driver, a fake clock, and frames read back from the window.

#include <stdlib.h>

#include <filesystem>

#include <SDL.h>

#include "app/system.hpp"
#include "fs/discovery.hpp"
#include "support/demo_world.hpp"
#include "support/fake_clock.hpp"
#include "support/rgb_image.hpp"
#include "support/temp_dir.hpp"
#include "util/fatal.hpp"

namespace tessarin::test {

inline const std::filesystem::path& demo_dir() {
    static const TempDir dir;
    static const bool written = (write_demo_world(dir.path()), true);
    (void)written;
    return dir.path();
}

inline fs::SharedFileSystem demo_files() {
    auto files = fs::build_file_system(demo_dir());
    if (!files) util::fatal(files.error().message);
    return *files;
}

// Start-up on the demo world without a real window; the game is the one `make_game` gives.
inline app::System start_demo(FakeClock& clock, const app::GameFactory& make_game,
                              fs::SharedFileSystem files = demo_files()) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return app::start_up(std::move(files), "demo1", clock, make_game);
}

// The last frame shown in the window.
inline RgbImage read_frame(SDL_Renderer* canvas) {
    RgbImage image{app::kScreenWidth, app::kScreenHeight, {}};
    image.bytes.resize(std::size_t{3} * app::kScreenWidth * app::kScreenHeight);
    if (SDL_RenderReadPixels(canvas, nullptr, SDL_PIXELFORMAT_RGB24, image.bytes.data(), 3 * app::kScreenWidth) != 0)
        util::fatal(SDL_GetError());
    return image;
}

// Whether the debug overlay's corner of a frame shows any of the overlay's green.
inline bool overlay_green(const RgbImage& frame) {
    for (std::int32_t y = 0; y < 60; ++y)
        for (std::int32_t x = 0; x < 200; ++x)
            if (const Rgb8 c = frame.at(x, y); c.g > 100 && c.g > 2 * c.r && c.g > 2 * c.b) return true;
    return false;
}

}  // namespace tessarin::test
