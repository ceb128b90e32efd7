#pragma once

// Bitmap fonts and the layout of byte strings into lines. Text is a byte string in the game's
// 8-bit encoding; each byte indexes a font's glyph table directly, and bytes beyond the table
// have no width and draw nothing. Laying out and drawing allocate nothing: lines are views into
// the caller's text; only `Font::wrap` copies.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "graphics/color/rgb.hpp"
#include "graphics/render/renderer.hpp"
#include "graphics/render/texture.hpp"
#include "util/enum_table.hpp"

namespace tessarin::graphics::font {

enum class FontKind : std::uint8_t { Fon = 0, Aaf = 1 };

// Names a loaded font: the number in its file name and the file's kind.
struct FontKey {
    std::uint32_t id = 0;
    FontKind kind = FontKind::Fon;

    constexpr bool operator==(const FontKey&) const = default;
};

struct FontKeyHash {
    std::size_t operator()(FontKey k) const noexcept {
        return std::hash<std::uint64_t>{}(std::uint64_t{k.id} << 8 | static_cast<std::uint8_t>(k.kind));
    }
};

// One character's image: coverage levels 0..7 per texel, drawn with `Renderer::draw_alpha`.
struct Glyph {
    render::TextureHandle texture;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

enum class HorzAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };
enum class VertAlign : std::uint8_t { Top = 0, Middle = 1, Bottom = 2 };
enum class OverflowMode : std::uint8_t {
    // Each line is cut at the limit; the rest of it, up to the next line end, is dropped.
    Truncate = 0,
    // The rest continues on the following lines.
    Wrap = 1,
};

// A width limit for lines and what happens to what goes beyond it.
struct Overflow {
    std::int32_t size = 0;
    // Break after the last break character that fits (tab, line feed, form feed, carriage
    // return, space, hyphen) instead of at the first byte that does not.
    bool word_wrap = false;
    OverflowMode mode = OverflowMode::Truncate;
};

struct DrawOptions {
    // Where the given x lies on each line.
    HorzAlign horz_align = HorzAlign::Left;
    // Where the given y lies on the block of lines.
    VertAlign vert_align = VertAlign::Top;
    // Glyphs are blended over this colour instead of over what the frame holds.
    std::optional<color::Rgb15> bg_color;
    // Without one, lines end only at line ends.
    std::optional<Overflow> overflow;
    // Every glyph also gets an outline.
    std::optional<render::OutlineColor> outline;
};

// A line of `Font::wrap`: a copy of its bytes and its width in pixels.
struct TextLine {
    std::string bytes;
    std::int32_t width = 0;

    bool operator==(const TextLine&) const = default;
};

struct Font {
    // Indexed by byte value; may hold fewer than 256 glyphs.
    std::vector<Glyph> glyphs;
    // Line height in pixels; glyphs stand on a line's bottom.
    std::int32_t height = 0;
    // Added after every glyph.
    std::int32_t horz_spacing = 0;
    // Added between lines: a line advances by height + vert_spacing.
    std::int32_t vert_spacing = 0;

    const Glyph* glyph(std::uint8_t byte) const { return byte < glyphs.size() ? &glyphs[byte] : nullptr; }

    // The width of the widest line of the text under the overflow; 0 for a text without lines.
    std::int32_t line_width(std::string_view text, const std::optional<Overflow>& overflow) const;
    // Draws the text line by line, aligned by the options, with `color` over the frame (or over
    // the options' background colour).
    void draw(render::Renderer& renderer, std::string_view text, std::int32_t x, std::int32_t y,
              color::Rgb15 color, const DrawOptions& options) const;
    // The lines of the text as copies, with their widths.
    std::vector<TextLine> wrap(std::string_view text, const std::optional<Overflow>& overflow) const;

private:
    friend class Lines;
    // The glyph's width plus the spacing; 0 for a byte without a glyph. Widths and spacings
    // come from files, so sums of them are taken in 64 bits.
    std::int64_t advance(std::uint8_t byte) const {
        return byte < glyphs.size() ? std::int64_t{glyphs[byte].width} + horz_spacing : 0;
    }
    // The sum of the advances of the bytes (spacing after the last glyph included).
    std::int64_t width_of(std::string_view line) const;
};

// One walk over the lines of a text: lines end at line feeds (10), carriage returns (13, or 13
// followed by 10), the end of the text and, with an overflow, at its width limit. The first byte
// of a line always stays on it, even when it alone is wider than the limit, so every walk ends.
class Lines {
public:
    // `text` and `font` must outlive the walk.
    Lines(const Font& font, std::string_view text, const std::optional<Overflow>& overflow)
        : font_(&font), text_(text), overflow_(overflow) {}

    // The next line (a view into the text, trimmed), or none after the last one.
    std::optional<std::string_view> next();

private:
    const Font* font_;
    std::string_view text_;
    std::size_t pos_ = 0;
    std::optional<Overflow> overflow_;
};

// Every loaded font by key. Filled once at start-up, then shared read-only.
class Fonts {
public:
    // A key that is already present is a broken invariant (fatal).
    void insert(FontKey key, Font font);
    // None when the key's font was not loaded.
    const Font* get(FontKey key) const;
    std::size_t size() const { return fonts_.size(); }

private:
    std::unordered_map<FontKey, Font, FontKeyHash> fonts_;
};

using SharedFonts = std::shared_ptr<const Fonts>;

}  // namespace tessarin::graphics::font

template <>
struct tessarin::util::EnumTraits<tessarin::graphics::font::FontKind> {
    using K = tessarin::graphics::font::FontKind;
    static constexpr std::string_view type_name = "FontKind";
    static constexpr std::array entries = {EnumEntry{K::Fon, "Fon"}, EnumEntry{K::Aaf, "Aaf"}};
};

template <>
struct fmt::formatter<tessarin::graphics::font::FontKey> : fmt::formatter<std::string_view> {
    auto format(tessarin::graphics::font::FontKey k, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "FontKey {{ id: {}, kind: {} }}", k.id, k.kind);
    }
};
