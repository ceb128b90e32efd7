/*
 * Keeps every call in one vector of a four-way variant, so a test can check the full order of
 * calls across kinds or pick out one kind with `texts()` and `textures()`. Entries hold copies of
 * the arguments and texture keys rather than handles. Entries stay until `clear_calls`. The fonts
 * are only handed back by `fonts()`.
 */
#pragma once

// A renderer that draws nothing and writes down every call, for tests of what widgets and the
// UI draw and where.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "graphics/font/font.hpp"
#include "graphics/render/renderer.hpp"

namespace tessarin::test {

// `text` is copied into a std::string because the string_view argument need not outlive the call.
struct TextCall {
    std::string text;
    graphics::geometry::Point pos;
    graphics::font::FontKey font;
    graphics::color::Rgb15 color;
    graphics::font::DrawOptions options;
};

// draw_light and every other call that draws a texture at a position.
struct TextureCall {
    std::string op;
    // The key of the texture handle, not the handle.
    util::Handle texture;
    graphics::geometry::Point pos;
    // Stays 0 for calls without a light argument: draw_alpha, draw_colored, draw_outline and
    // draw_multi_light.
    std::uint32_t light = 0;
    // The colour of draw_translucent, draw_translucent_luma, draw_alpha and draw_colored.
    std::optional<graphics::color::Rgb15> color{};
    // The mask and its position of draw_masked.
    std::optional<util::Handle> mask{};
    std::optional<graphics::geometry::Point> mask_pos{};
    // The levels of draw_multi_light.
    std::vector<std::uint32_t> lights{};
};

// set_clip_rect (with the rect) and reset_clip_rect (without).
struct ClipCall {
    std::optional<graphics::geometry::Rect> rect;
    // Lets a test compare directly with ClipCall{} for a reset or with a given rect for a set.
    bool operator==(const ClipCall&) const = default;
};

// Calls that place nothing at a point: draw_scaled (with its destination), clear, present and
// the others.
struct OtherCall {
    std::string op;
    // Both `texture` and `rect` are set only by draw_scaled; the other calls leave them empty.
    std::optional<util::Handle> texture;
    std::optional<graphics::geometry::Rect> rect;
};

using RecordedCall = std::variant<TextCall, TextureCall, ClipCall, OtherCall>;

class RecordingRenderer final : public graphics::render::Renderer {
public:
    // Without an argument, the fonts are a fresh default-constructed Fonts.
    explicit RecordingRenderer(graphics::font::SharedFonts fonts = std::make_shared<graphics::font::Fonts>())
        : fonts_(std::move(fonts)) {}

    // Public, so tests can read the entries in order or clear them.
    std::vector<RecordedCall> calls;

    // Each returns copies of the matching entries in their recorded order.
    std::vector<TextCall> texts() const { return calls_of<TextCall>(); }
    std::vector<TextureCall> textures() const { return calls_of<TextureCall>(); }
    // Lets a test drop earlier calls, for example before checking one frame.
    void clear_calls() { calls.clear(); }

    void cleanup() override;
    void present() override;
    void update_overlay(std::chrono::steady_clock::time_point now) override;
    const graphics::font::Fonts& fonts() const override { return *fonts_; }
    void set_clip_rect(const graphics::geometry::Rect& rect) override;
    void reset_clip_rect() override;
    void clear(graphics::color::Rgb15 color) override;
    void draw_light(const graphics::render::TextureHandle& texture, std::int32_t x, std::int32_t y,
                    std::uint32_t light) override;
    void draw_multi_light(const graphics::render::TextureHandle& texture, std::int32_t x, std::int32_t y,
                          std::span<const std::uint32_t> lights) override;
    void draw_masked(const graphics::render::TextureHandle& texture, std::int32_t x, std::int32_t y,
                     const graphics::render::TextureHandle& mask, std::int32_t mask_x, std::int32_t mask_y,
                     std::uint32_t light) override;
    void draw_alpha(graphics::color::Rgb15 color, std::optional<graphics::color::Rgb15> background, std::int32_t x,
                    std::int32_t y, const graphics::render::TextureHandle& texture) override;
    void draw_colored(graphics::color::Rgb15 color, std::int32_t x, std::int32_t y,
                      const graphics::render::TextureHandle& texture) override;
    void draw_translucent_luma(const graphics::render::TextureHandle& texture, std::int32_t x, std::int32_t y,
                               graphics::color::Rgb15 color, std::uint32_t light) override;
    void draw_translucent(const graphics::render::TextureHandle& texture, std::int32_t x, std::int32_t y,
                          graphics::color::Rgb15 color, std::uint32_t light) override;
    void draw_outline(const graphics::render::TextureHandle& texture, std::int32_t x, std::int32_t y,
                      graphics::render::OutlineColor color) override;
    void draw_text(std::string_view text, std::int32_t x, std::int32_t y, graphics::font::FontKey font,
                   graphics::color::Rgb15 color, const graphics::font::DrawOptions& options) override;
    void draw_scaled(const graphics::render::TextureHandle& texture, const graphics::geometry::Rect& destination) override;

private:
    // std::get_if skips entries of other kinds, so the result keeps the relative order of the
    // chosen kind.
    template <typename Call>
    std::vector<Call> calls_of() const {
        std::vector<Call> out;
        for (const RecordedCall& c : calls) {
            if (const auto* call = std::get_if<Call>(&c)) out.push_back(*call);
        }
        return out;
    }
    // Light defaults to 0 for calls that take none.
    TextureCall& texture_call(const char* op, const graphics::render::TextureHandle& texture, std::int32_t x,
                              std::int32_t y, std::uint32_t light = 0);
    graphics::font::SharedFonts fonts_;
};

}  // namespace tessarin::test
