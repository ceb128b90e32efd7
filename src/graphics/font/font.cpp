/*
 * Lays byte strings out into lines and draws them. Lines::next walks a text one line at a time,
 * summing the font's advances against the width limit when an overflow is set. line_width, draw
 * and wrap each start their own fresh walk over the same text. Fonts keeps fonts by key and treats
 * a repeated key as fatal.
 */
#include "graphics/font/font.hpp"

#include <algorithm>
#include <utility>

#include "util/fatal.hpp"
#include "util/numeric.hpp"

namespace tessarin::graphics::font {

namespace {

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

bool is_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool is_break(char c) { return is_space(c) || c == '-'; }

}  // namespace

std::optional<std::string_view> Lines::next() {
    const std::size_t n = text_.size();
    // A trailing line end adds no empty line: for "a\n" the first call consumes the line end, so
    // pos_ reaches n and the second call returns none.
    if (pos_ == n) return std::nullopt;
    const std::size_t start = pos_;

    std::size_t i = start;
    std::size_t end;
    bool continues = false;  // the text goes on at pos_ without passing a line end
    if (!overflow_) {
        while (i < n && !is_line_end(text_[i])) ++i;
        end = i;
    } else {
        const Overflow& o = *overflow_;
        std::int64_t sum = 0;
        while (i < n && !is_line_end(text_[i])) {
            sum += font_->advance(static_cast<std::uint8_t>(text_[i]));
            // The sum stops at the first byte that pushes it past the limit; a sum equal to the
            // limit still fits.
            if (sum > o.size) break;
            ++i;
        }
        end = i;
        if (i < n && !is_line_end(text_[i])) {
            // Byte i does not fit. The first byte of a line stays on it whatever its width.
            std::size_t cut = std::max(i, start + 1), resume = cut;
            if (o.word_wrap) {
                // Searches back from the byte before i for the last break character, which is left
                // out of the line while the next one resumes after it. With a limit of 14 and
                // every advance 4, "ab cd" overflows at c (sum 16), the space is found, and the
                // lines are "ab" and "cd".
                for (std::size_t k = i; k > start; --k) {
                    if (is_break(text_[k - 1])) {
                        cut = k - 1;
                        resume = k;
                        break;
                    }
                }
            }
            end = cut;
            if (o.mode == OverflowMode::Wrap) {
                // Only a lone first byte can resume at a line end; the line end is then this line's.
                continues = resume == n || !is_line_end(text_[resume]);
                if (continues) pos_ = resume;
                i = resume;
            } else {
                // Truncate drops the rest of the source line; the block below then consumes its
                // line end.
                i = resume;
                while (i < n && !is_line_end(text_[i])) ++i;
            }
        }
    }
    if (!continues) {
        // i is at the line end or the end of the text.
        if (i < n) i += text_[i] == '\r' && i + 1 < n && text_[i + 1] == '\n' ? 2 : 1;
        pos_ = i;
    }

    std::size_t first = start;
    // Leading spaces are dropped only in word-wrapping Wrap mode and never on the first line, so a
    // space at a break does not indent the next line.
    if (start != 0 && overflow_ && overflow_->mode == OverflowMode::Wrap && overflow_->word_wrap) {
        while (first < end && is_space(text_[first])) ++first;
    }
    while (end - first > 1 && is_space(text_[end - 1])) --end;
    return text_.substr(first, end - first);
}

std::int64_t Font::width_of(std::string_view line) const {
    std::int64_t w = 0;
    for (char c : line) w += advance(static_cast<std::uint8_t>(c));
    return w;
}

std::int32_t Font::line_width(std::string_view text, const std::optional<Overflow>& overflow) const {
    Lines lines(*this, text, overflow);
    std::optional<std::int64_t> widest;
    while (const auto line = lines.next()) {
        const std::int64_t w = width_of(*line);
        widest = widest ? std::max(*widest, w) : w;
    }
    return util::saturate_i32(widest.value_or(0));
}

void Font::draw(render::Renderer& renderer, std::string_view text, std::int32_t x, std::int32_t y,
                color::Rgb15 color, const DrawOptions& options) const {
    const std::int64_t advance_y = std::int64_t{height} + vert_spacing;
    std::int64_t pen_y = y;
    // The line count must be known before drawing, so a separate walk counts the lines first. With
    // 3 lines of height 10 and spacing 2 the block is 36, so Middle starts 18 px above y.
    if (options.vert_align != VertAlign::Top) {
        std::int64_t count = 0;
        Lines lines(*this, text, options.overflow);
        while (lines.next()) ++count;
        const std::int64_t block = count * advance_y;
        pen_y -= options.vert_align == VertAlign::Middle ? block / 2 : block;
    }

    Lines lines(*this, text, options.overflow);
    while (const auto line = lines.next()) {
        std::int64_t pen_x = x;
        if (options.horz_align == HorzAlign::Center) pen_x -= width_of(*line) / 2;
        if (options.horz_align == HorzAlign::Right) pen_x -= width_of(*line);
        for (char c : *line) {
            const Glyph* g = glyph(static_cast<std::uint8_t>(c));
            // A byte without a glyph draws nothing and, matching advance, does not move the pen.
            if (!g) continue;
            // Glyphs stand on the line's bottom: a glyph 7 tall in a font 10 tall starts 3 px
            // below pen_y.
            const std::int64_t top = pen_y + height - g->height;
            // A glyph whose position leaves the 32-bit range is far outside any frame.
            if (std::in_range<std::int32_t>(pen_x) && std::in_range<std::int32_t>(top)) {
                const auto gx = static_cast<std::int32_t>(pen_x), gy = static_cast<std::int32_t>(top);
                renderer.draw_alpha(color, options.bg_color, gx, gy, g->texture);
                if (options.outline) renderer.draw_outline(g->texture, gx, gy, *options.outline);
            }
            pen_x += std::int64_t{g->width} + horz_spacing;
        }
        pen_y += advance_y;
    }
}

std::vector<TextLine> Font::wrap(std::string_view text, const std::optional<Overflow>& overflow) const {
    std::vector<TextLine> out;
    Lines lines(*this, text, overflow);
    while (const auto line = lines.next()) out.push_back({std::string(*line), util::saturate_i32(width_of(*line))});
    return out;
}

void Fonts::insert(FontKey key, Font font) {
    // emplace leaves an existing entry untouched and returns false, which becomes a fatal error.
    if (!fonts_.emplace(key, std::move(font)).second) util::fatalf("assertion failed: {} inserted twice", key);
}

const Font* Fonts::get(FontKey key) const {
    const auto it = fonts_.find(key);
    return it == fonts_.end() ? nullptr : &it->second;
}

}  // namespace tessarin::graphics::font
