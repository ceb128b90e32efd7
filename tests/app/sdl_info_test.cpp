// The SDL diagnostics of start-up: flag names, one render driver's line, and the listing as a
// whole with info logging on and off.

#include "app/sdl_info.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include "support/log_capture.hpp"

namespace tessarin::app {
namespace {

// The cases follow SDL's flag bits: 10 is 0x2|0x8, named accelerated then targettexture, and 15
// sets all four low bits, named in bit order. 0x14 is 0x4 plus 0x10, and only 0x4 gets a name.
TEST(RendererFlagNames, NamesTheSetFlagsInFixedOrder) {
    using Names = std::vector<std::string_view>;
    const std::pair<std::uint32_t, Names> cases[] = {
        {0, {}},
        {1, {"software"}},
        {10, {"accelerated", "targettexture"}},
        {15, {"software", "accelerated", "presentvsync", "targettexture"}},
        {0x14, {"presentvsync"}},  // an unknown bit is not named
    };
    // Streaming the flag word after the check names the failing case in the message.
    for (const auto& [flags, names] : cases) EXPECT_EQ(renderer_flag_names(flags), names) << flags;
}

TEST(RenderDriverLine, ListsFlagsWordFormatsAndLargestTexture) {
    SDL_RendererInfo info{};
    info.name = "fancy";
    info.flags = 10;
    info.num_texture_formats = 2;
    info.texture_formats[0] = SDL_PIXELFORMAT_ARGB8888;
    info.texture_formats[1] = SDL_PIXELFORMAT_RGB24;
    info.max_texture_width = 4096;
    info.max_texture_height = 2048;
    // The line is two spaces, the name and a colon, the flag names joined by commas, the word in
    // hex in brackets, the formats in square brackets, then width x height.
    EXPECT_EQ(render_driver_line(info),
              "  fancy: accelerated, targettexture (0xa), [SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB24], 4096 x 2048");

    info.flags = 0;
    info.num_texture_formats = 0;
    // With no flags the name list is empty, which leaves two spaces after the colon. With no
    // formats the brackets are empty, and the largest texture is still printed.
    EXPECT_EQ(render_driver_line(info), "  fancy:  (0x0), [], 4096 x 2048");
}

TEST(LogSdlInfo, VersionThenEveryVideoAndRenderDriver) {
    test::LogCapture log("tessarin=info");
    log_sdl_info();

    SDL_version v;
    SDL_GetVersion(&v);
    // The expected listing comes from the same SDL queries, so the test holds for whichever
    // drivers this SDL build has. The headings must match character for character.
    std::vector<std::string> want{fmt::format("SDL version: {}.{}.{}", v.major, v.minor, v.patch), "Video drivers:"};
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) want.push_back(std::string("  ") + SDL_GetVideoDriver(i));
    want.push_back("Render drivers (name: flags, texture formats, max texture width x height:");
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        ASSERT_EQ(SDL_GetRenderDriverInfo(i, &info), 0);
        want.push_back(render_driver_line(info));
    }
    EXPECT_EQ(log.messages(), want);
    // A build with no video drivers would let the listing pass with only its headings, so at least
    // one is required.
    EXPECT_GT(SDL_GetNumVideoDrivers(), 0);
}

TEST(LogSdlInfo, WritesNothingWithInfoOff) {
    test::LogCapture log("tessarin=warn");
    log_sdl_info();
    // Under a warn filter every line of the listing is below the threshold, so nothing at all is
    // captured.
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace tessarin::app
