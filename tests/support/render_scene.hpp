#pragma once

// A software renderer over a small in-memory frame, for exact-pixel drawing tests, and a
// palette made for them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/color/palette.hpp"
#include "graphics/render/software.hpp"

namespace tessarin::test {

// Indices of `scene_palette()`.
namespace scene {
// Lightable greys of 5-bit level 0..31 at indices 0..31 (index 0 is black), and the same greys,
// unlit, at 32..63 (the table maps grey colours to the lightable ones).
constexpr std::uint8_t lit_grey(std::uint32_t g) { return static_cast<std::uint8_t>(g); }
constexpr std::uint8_t unlit_grey(std::uint32_t g) { return static_cast<std::uint8_t>(32 + g); }
constexpr std::uint8_t kRed = 70;        // (31, 0, 0), lightable
constexpr std::uint8_t kUnlitOrange = 71;  // (31, 10, 0), unlit
constexpr std::uint8_t kPink = 72;       // (31, 3, 3), lightable
constexpr std::uint8_t kGreen = 73;      // (0, 31, 0), lightable
constexpr std::uint8_t kDarkRed = 74;    // (15, 0, 0), lightable
}  // namespace scene

// The palette above; built once and kept.
const graphics::color::Palette& scene_palette();

class RenderScene {
public:
    // A width x height frame whose sink rows carry `padding` extra bytes, without fonts.
    RenderScene(std::int32_t width, std::int32_t height, const graphics::color::Palette& palette = scene_palette(),
                std::int32_t padding = 5);
    // The same over the scene palette with fonts whose glyphs are textures of `registry`.
    RenderScene(std::int32_t width, std::int32_t height, util::Shared<graphics::render::TextureRegistry> registry,
                graphics::font::SharedFonts fonts);

    graphics::render::SoftwareRenderer& renderer() { return *renderer_; }
    graphics::render::MemorySink& sink() { return *sink_; }
    const util::Shared<graphics::render::TextureRegistry>& registry() const { return registry_; }

    graphics::render::TextureHandle texture(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> pixels);
    // A texture drawn from rows of text: '.' is 0, any other character the index `ink`.
    graphics::render::TextureHandle shape(const std::vector<std::string>& rows, std::uint8_t ink);

    void fill(std::uint8_t index);
    std::uint8_t at(std::int32_t x, std::int32_t y) const;
    // The frame as rows of text: `background` shows as '.', index `ink` as '#', others as '?'.
    std::vector<std::string> picture(std::uint8_t background, std::uint8_t ink) const;

private:
    RenderScene(std::int32_t width, std::int32_t height, const graphics::color::Palette& palette,
                std::int32_t padding, util::Shared<graphics::render::TextureRegistry> registry,
                graphics::font::SharedFonts fonts);

    util::Shared<graphics::render::TextureRegistry> registry_;
    graphics::render::MemorySink* sink_;
    std::unique_ptr<graphics::render::SoftwareRenderer> renderer_;
};

}  // namespace tessarin::test
