/*
 * Runs SdlSink against SDL's dummy video driver. A SoftwareRenderer on a 640 x 480 window draws
 * one texture and presents it, and the window renderer's pixels are read back as RGB24 to check
 * two corners. The inner block destroys the renderer, and the sink it owns, before SDL_Quit is
 * called.
 */
#include "graphics/render/sdl_sink.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/render/software.hpp"
#include "support/palette_builder.hpp"

namespace tessarin::graphics::render {
namespace {

// The real window path under SDL's dummy video driver: the frame goes through the streaming
// texture to the window's renderer, and reading the renderer back shows it.
TEST(SdlSink, PresentsAFrameThroughTheStreamingTexture) {
    // The last argument 0 keeps any driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Tessarin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                          SDL_WINDOW_ALLOW_HIGHDPI);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* canvas = SDL_CreateRenderer(window, -1, 0);
    ASSERT_NE(canvas, nullptr) << SDL_GetError();
    {
        const color::Palette palette = test::PaletteBuilder()
                                           .color(0, color::Rgb18(0, 0, 0))
                                           .color(1, color::Rgb18(63, 32, 1))
                                           .build();
        auto registry = util::make_shared_cell<TextureRegistry>();
        SoftwareRenderer renderer(std::make_unique<SdlSink>(window, canvas), palette,
                                  color::palette::PaletteOverlay::standard(), registry, std::make_shared<font::Fonts>());
        EXPECT_EQ(renderer.width(), 640);
        EXPECT_EQ(renderer.height(), 480);
        renderer.clear(color::Rgb15(0, 0, 0));
        // The 2 x 1 texture at (638, 479) covers the bottom-right pair of pixels. Index 1 is
        // Rgb18(63, 32, 1), which reads back as each channel times 4: 252, 128, 4.
        renderer.draw_light(new_texture(registry, 2, 1, {1, 1}), 638, 479, 0x10000);
        renderer.present();
        // The texture's handle was a temporary dropped after the draw, so cleanup frees it and the
        // registry is empty below.
        renderer.cleanup();

        std::vector<std::uint8_t> rgb(640 * 480 * 3);
        // A pitch of 640 * 3 packs the RGB24 rows with no padding, so the last three bytes are
        // pixel (639, 479).
        ASSERT_EQ(SDL_RenderReadPixels(canvas, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), 640 * 3), 0)
            << SDL_GetError();
        const std::size_t last = rgb.size() - 3;
        EXPECT_EQ(std::vector<std::uint8_t>(rgb.begin() + last, rgb.end()), (std::vector<std::uint8_t>{252, 128, 4}));
        EXPECT_EQ(std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 3), (std::vector<std::uint8_t>{0, 0, 0}));
        EXPECT_EQ(registry->borrow()->size(), 0u);
    }
    SDL_Quit();
}

}  // namespace
}  // namespace tessarin::graphics::render
