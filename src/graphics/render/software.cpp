/*
 * Software renderer that draws palette-indexed textures into an 8-bit index buffer the size of the
 * window, and in present converts that buffer through the palette or its rotating overlay into the
 * sink's RGB frame. Each texture draw borrows the registry, clips the texture against the clip
 * rect and buffer through for_each_row, and maps texels through lookup tables: lit_ and the
 * per-index channels and weights built in the constructor, or the per-colour blend tables made on
 * demand by blend_over. Outlines and scaled draws walk the buffer themselves instead of through
 * rows. Texel 0 is transparent in every texture draw here.
 */
#include "graphics/render/software.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "log/log.hpp"
#include "util/fatal.hpp"

namespace tessarin::graphics::render {

using color::Rgb15;
using lighting::LightMap;

namespace {
// lit_ has rows only for light amounts 0 to kMaxAmount; a larger amount is tolerated only where
// nothing lightable gets drawn, see lit_table and draw_tinted.
constexpr std::uint32_t kMaxAmount = 128;
[[noreturn]] void amount_too_large() { util::fatal("assertion failed: amount <= 128"); }

// The high bit of each of eight bytes, set where the byte is not 0 (byte k of the texture row is
// byte k of the word: the word is read little-endian).
static_assert(std::endian::native == std::endian::little);
constexpr std::uint64_t kAllOpaque = 0x8080808080808080;
std::uint64_t load8(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
// For bytes 0x00, 0x01 and 0x80 the low 7 bits plus 0x7F give 0x7F, 0x80 and 0x7F, never carrying
// into the next byte since 0x7F + 0x7F = 0xFE; OR-ing in v adds the 0x80 byte's own high bit, so
// only the 0x00 byte ends clear.
std::uint64_t opaque_bits(std::uint64_t v) { return (((v & 0x7F7F7F7F7F7F7F7F) + 0x7F7F7F7F7F7F7F7F) | v) & kAllOpaque; }
std::uint64_t opaque_bits(const std::uint8_t* p) { return opaque_bits(load8(p)); }

// Writes shade(i, texel) over every opaque texel of a run of `count`, eight texels a word: a
// word without opaque texels costs one test, an opaque one a single store, a mixed one a blend
// with the frame. `shade` is also asked about the transparent texels of a mixed word (with
// texel 0), so it must accept them.
template <typename Shade>
void shade_run(std::uint8_t* dst, const std::uint8_t* src, std::int64_t count, Shade&& shade) {
    std::int64_t i = 0;
    // Whole words first; the last count % 8 texels take the byte loop below.
    for (; i + 8 <= count; i += 8) {
        const std::uint64_t texels = load8(src + i);
        const std::uint64_t bits = opaque_bits(texels);
        if (bits == 0) continue;
        std::uint64_t out = 0;
        for (int k = 0; k < 8; ++k) out |= std::uint64_t{shade(i + k, src[i + k])} << (8 * k);
        if (bits != kAllOpaque) {
            // bits >> 7 leaves a 1 in bit 0 of each opaque byte, and multiplying by 0xFF fills
            // just that byte without carries.
            const std::uint64_t keep = (bits >> 7) * 0xFF;  // 0xFF in every opaque byte
            out = (out & keep) | (load8(dst + i) & ~keep);
        }
        std::memcpy(dst + i, &out, 8);
    }
    for (; i < count; ++i) {
        // Leftover texels past the last whole word, tested one at a time.
        if (const std::uint8_t p = src[i]) dst[i] = shade(i, p);
    }
}
}  // namespace

// One visible row of a draw call: `count` texels from `src` onto `dst`, the first of them at
// texture (tx, ty) and screen (sx, sy).
struct SoftwareRenderer::Row {
    // dst and src already point at the first visible texel, so callers index both by i from 0 to
    // count - 1.
    std::uint8_t* dst;
    const std::uint8_t* src;
    std::int64_t count;
    std::int64_t tx, ty;
    std::int64_t sx, sy;
};

SoftwareRenderer::SoftwareRenderer(std::unique_ptr<RgbSink> sink, const color::Palette& palette,
                                   color::palette::PaletteOverlay overlay, util::Shared<TextureRegistry> textures,
                                   font::SharedFonts fonts)
    : sink_(std::move(sink)),
      palette_(palette),
      overlay_(std::move(overlay)),
      textures_(std::move(textures)),
      fonts_(std::move(fonts)) {
    // The buffer takes the window size once; later resizes leave width_ and height_ alone, and
    // present and for_each_row clamp to them.
    const WindowSize size = sink_->window_size();
    width_ = size.width;
    height_ = size.height;
    if (!(width_ > 0 && height_ > 0)) util::fatal("assertion failed: width > 0 && height > 0");
    buffer_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    clip_ = {0, 0, width_, height_};

    // Row a of lit_, the 256 entries from a × 256, maps each palette index to its lightened index
    // at amount a, for 129 amounts from 0 to 128.
    lit_.resize((kMaxAmount + 1) * 256);
    for (std::uint32_t amount = 0; amount <= kMaxAmount; ++amount) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            lit_[amount * 256 + i] = palette_.lighten(static_cast<std::uint8_t>(i), amount);
        }
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        const Rgb15 c = palette_.rgb15_of(static_cast<std::uint8_t>(i));
        channels_[i] = {c.r, c.g, c.b};
        // With channels of at most 31, as masked_mix's table index assumes, each weight is at most
        // 7, the last row of a blend_over table: (31 + 155 + 124) / 40 = 7 and (93 + 186 + 31) /
        // 40 = 7.
        tint_weight_[i] = static_cast<std::uint8_t>((c.r + 5 * c.g + 4 * c.b) / 40);
        luma_weight_[i] = static_cast<std::uint8_t>((3 * c.r + 6 * c.g + c.b) / 40);
    }
}

void SoftwareRenderer::cleanup() { cleanup_textures(textures_); }

void SoftwareRenderer::present() {
    // Rebuilt on every present so that overlay rotation from update_overlay shows; each channel is
    // shifted left by 2 into the sink's byte range, so 63 becomes 252.
    std::uint8_t rgb[256][3];
    for (std::uint32_t i = 0; i < 256; ++i) {
        const auto t = static_cast<std::uint8_t>(i);
        const color::Rgb18 c = overlay_.color(t).value_or(palette_.colors[t]);
        rgb[i][0] = static_cast<std::uint8_t>(c.r << 2);
        rgb[i][1] = static_cast<std::uint8_t>(c.g << 2);
        rgb[i][2] = static_cast<std::uint8_t>(c.b << 2);
    }
    // Locked only after the table is ready; if the frame and buffer differ in size only their
    // overlap is copied and the rest of the frame is not written.
    const RgbFrame frame = sink_->lock();
    const std::int32_t rows = std::min(frame.height, height_);
    const std::int32_t columns = std::min(frame.width, width_);
    for (std::int32_t y = 0; y < rows; ++y) {
        const std::uint8_t* src = buffer_.data() + static_cast<std::size_t>(y) * width_;
        std::uint8_t* out = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch;
        for (std::int32_t x = 0; x < columns; ++x, out += 3) std::memcpy(out, rgb[src[x]], 3);
    }
    sink_->unlock_and_show();
}

void SoftwareRenderer::update_overlay(std::chrono::steady_clock::time_point now) { overlay_.rotate(now); }

// Clamped to the window's current size, not the buffer's, so draws clamp to the buffer again;
// right and bottom are exclusive bounds.
void SoftwareRenderer::set_clip_rect(const geometry::Rect& r) {
    const WindowSize size = sink_->window_size();
    clip_ = {std::max(0, r.left), std::max(0, r.top), std::min(size.width, r.right), std::min(size.height, r.bottom)};
}

void SoftwareRenderer::reset_clip_rect() {
    const WindowSize size = sink_->window_size();
    clip_ = {0, 0, size.width, size.height};
}

// Ignores the clip rect and fills the whole buffer with the palette index chosen for the colour.
void SoftwareRenderer::clear(Rgb15 color) { std::fill(buffer_.begin(), buffer_.end(), palette_.index_of(color)); }

template <typename Fn>
void SoftwareRenderer::for_each_row(const Texture& t, std::int32_t x, std::int32_t y, Fn&& fn) {
    // A 10-wide texture at x = -3 on an unclipped screen gives x0 = 0 and x1 = 7, so each row
    // starts at texel 3 and covers 7; 64-bit math keeps x + width from overflowing.
    const std::int64_t x0 = std::max<std::int64_t>({clip_.left, x, 0});
    const std::int64_t x1 = std::min<std::int64_t>({clip_.right, width_, std::int64_t{x} + t.width});
    const std::int64_t y0 = std::max<std::int64_t>({clip_.top, y, 0});
    const std::int64_t y1 = std::min<std::int64_t>({clip_.bottom, height_, std::int64_t{y} + t.height});
    // A texture wholly off screen or clipped away calls fn zero times.
    if (x0 >= x1 || y0 >= y1) return;
    for (std::int64_t sy = y0; sy < y1; ++sy) {
        const std::int64_t ty = sy - y, tx = x0 - x;
        fn(Row{buffer_.data() + sy * width_ + x0, t.pixels.data() + ty * t.width + tx, x1 - x0, tx, ty, x0, sy});
    }
}

const std::uint8_t* SoftwareRenderer::lit_table(const Texture& t, std::int32_t x, std::int32_t y,
                                                std::uint32_t light) {
    const std::uint32_t amount = lighting::light_amount(light);
    // Only an amount above 128 scans the texels, and only the visible ones for_each_row yields, so
    // clipped-away lightable texels don't trigger the fatal error.
    if (amount <= kMaxAmount) return &lit_[amount * 256];
    for_each_row(t, x, y, [&](const Row& r) {
        for (std::int64_t i = 0; i < r.count; ++i) {
            if (r.src[i] != 0 && palette_.is_lightable(r.src[i])) amount_too_large();
        }
    });
    // Nothing drawn is lightable, and the full-light table leaves unlightable colours alone.
    return &lit_[kMaxAmount * 256];
}

void SoftwareRenderer::draw_light(const TextureHandle& texture, std::int32_t x, std::int32_t y,
                                  std::uint32_t light) {
    auto registry = textures_->borrow();
    const Texture& t = registry->get(texture.key());
    const std::uint8_t* lit = lit_table(t, x, y, light);
    for_each_row(t, x, y, [lit](const Row& r) {
        shade_run(r.dst, r.src, r.count, [lit](std::int64_t, std::uint8_t p) { return lit[p]; });
    });
}

void SoftwareRenderer::draw_multi_light(const TextureHandle& texture, std::int32_t x, std::int32_t y,
                                        std::span<const std::uint32_t> lights) {
    LightMap::check_level_count(lights);
    // Uniform levels take the single-table path, which also brings lit_table's handling of
    // out-of-range light.
    if (std::all_of(lights.begin(), lights.end(), [&](std::uint32_t l) { return l == lights[0]; })) {
        draw_light(texture, x, y, lights[0]);
        return;
    }
    // Rebuilt on each call into the shared light_map_, which the row lambda below then reads.
    light_map_.build(lights);
    auto registry = textures_->borrow();
    const Texture& t = registry->get(texture.key());
    const std::uint8_t* lit = lit_.data();
    for_each_row(t, x, y, [&](const Row& r) {
        // Texture row ty reads map row ty + 2. Rows past the last written one read that row, and
        // columns past the map its last column, so taller or wider art stays inside the map.
        const std::uint32_t* levels =
            light_map_.row(static_cast<std::int32_t>(std::min<std::int64_t>(r.ty + 2, LightMap::kLastWrittenRow)));
        // E.g. with tx = kWidth - 3 and count 10, inside is 3 and the other 7 texels take the
        // light of column kWidth - 1 below; tx past the map gives inside 0.
        const std::int64_t inside = std::clamp<std::int64_t>(LightMap::kWidth - r.tx, 0, r.count);
        const std::uint32_t* from = levels + std::min<std::int64_t>(r.tx, LightMap::kWidth);
        shade_run(r.dst, r.src, inside, [lit, from](std::int64_t i, std::uint8_t p) {
            return lit[lighting::light_amount(from[i]) * 256 + p];
        });
        const std::uint8_t* edge = lit + lighting::light_amount(levels[LightMap::kWidth - 1]) * 256;
        shade_run(r.dst + inside, r.src + inside, r.count - inside,
                  [edge](std::int64_t, std::uint8_t p) { return edge[p]; });
    });
}

// Looks the source up in lit_ row m and the frame index in row 128 - m, sums their 5-bit channels,
// and maps the sum back through palette_.table, indexed by r << 10 | g << 5 | b.
std::uint8_t SoftwareRenderer::masked_mix(std::uint8_t s, std::uint8_t d, std::uint32_t m) const {
    const Channels a = channels_[lit_[m * 256 + s]];
    const Channels b = channels_[lit_[(kMaxAmount - m) * 256 + d]];
    const std::uint32_t r = a.r + b.r, g = a.g + b.g, bl = a.b + b.b;
    const std::uint32_t top = std::max({r, g, bl});
    if (top <= 31) return palette_.table[r << 10 | g << 5 | bl];
    // Too bright for 5 bits: take the colour without the excess and pull it toward white by it.
    const std::uint32_t e = top - 31;
    const auto less = [e](std::uint32_t v) { return v > e ? v - e : 0; };
    const Channels c = channels_[palette_.table[less(r) << 10 | less(g) << 5 | less(bl)]];
    const auto pull = [e](std::uint32_t v) { return v + (((31 - v) * e) >> 7); };
    return palette_.table[pull(c.r) << 10 | pull(c.g) << 5 | pull(c.b)];
}

const std::uint8_t* SoftwareRenderer::blend_over(std::uint8_t c) {
    // One table per colour index, built on first use and reused by later calls: row w, 0 to 7,
    // maps each frame index d to palette_.blend(c, d, w).
    auto& table = blends_[c];
    if (!table) {
        table = std::make_unique<std::array<std::uint8_t, 8 * 256>>();
        for (std::uint32_t w = 0; w < 8; ++w) {
            for (std::uint32_t d = 0; d < 256; ++d) (*table)[w * 256 + d] = palette_.blend(c, static_cast<std::uint8_t>(d), w);
        }
    }
    return table->data();
}

void SoftwareRenderer::draw_masked(const TextureHandle& texture, std::int32_t x, std::int32_t y,
                                   const TextureHandle& mask, std::int32_t mask_x, std::int32_t mask_y,
                                   std::uint32_t light) {
    auto registry = textures_->borrow();
    const Texture& t = registry->get(texture.key());
    const Texture& m = registry->get(mask.key());
    const std::uint8_t* lit = lit_table(t, x, y, light);
    // The mask sits at screen (mask_x, mask_y), in screen coordinates, independent of the
    // texture's position.
    const std::int64_t mask_left = mask_x, mask_right = std::int64_t{mask_x} + m.width;
    for_each_row(t, x, y, [&](const Row& r) {
        const std::int64_t mask_row = r.sy - mask_y;
        std::int64_t a = 0, b = 0;  // the part of the row under the mask
        if (mask_row >= 0 && mask_row < m.height) {
            // E.g. mask_x = 5 with width 4 and a row at sx = 3 with count 10 give a = 2 and b = 6,
            // so row columns 2 to 5 mix, reading mask column 3 + 2 - 5 = 0 first.
            a = std::clamp<std::int64_t>(mask_left - r.sx, 0, r.count);
            b = std::clamp<std::int64_t>(mask_right - r.sx, a, r.count);
        }
        const auto plain = [&](std::int64_t from, std::int64_t to) {
            for (std::int64_t i = from; i < to; ++i) {
                if (const std::uint8_t p = r.src[i]) r.dst[i] = lit[p];
            }
        };
        plain(0, a);
        if (a < b) {
            const std::uint8_t* weights = m.pixels.data() + mask_row * m.width + (r.sx + a - mask_left);
            for (std::int64_t i = a; i < b; ++i) {
                const std::uint8_t p = r.src[i];
                if (p == 0) continue;
                const std::uint32_t w = weights[i - a];
                // Weight 0 draws the lit texel unmixed; weights above 128 are capped so that 128 -
                // m in masked_mix stays within lit_'s rows.
                r.dst[i] = w == 0 ? lit[p] : masked_mix(lit[p], r.dst[i], std::min(w, kMaxAmount));
            }
        }
        plain(b, r.count);
    });
}

void SoftwareRenderer::draw_alpha(Rgb15 color, std::optional<Rgb15> background, std::int32_t x, std::int32_t y,
                                  const TextureHandle& texture) {
    auto registry = textures_->borrow();
    const Texture& t = registry->get(texture.key());
    const std::uint8_t c = palette_.index_of(color);
    if (background) {
        std::uint8_t levels[8];
        // With a background the result never reads the frame: level l, capped at 7, picks blend
        // weight l of the colour over the background, precomputed once.
        for (std::uint32_t a = 0; a < 8; ++a) levels[a] = palette_.blend(c, palette_.index_of(*background), a);
        for_each_row(t, x, y, [&](const Row& r) {
            for (std::int64_t i = 0; i < r.count; ++i) {
                if (const std::uint8_t l = r.src[i]) r.dst[i] = levels[std::min<std::uint8_t>(l, 7)];
            }
        });
        return;
    }
    const std::uint8_t* over = blend_over(c);
    for_each_row(t, x, y, [&](const Row& r) {
        for (std::int64_t i = 0; i < r.count; ++i) {
            // Without one, a texel's level picks a row of the colour's blend table and the current
            // frame index the column.
            if (const std::uint8_t l = r.src[i]) r.dst[i] = over[std::min<std::uint8_t>(l, 7) * 256 + r.dst[i]];
        }
    });
}

void SoftwareRenderer::draw_colored(Rgb15 color, std::int32_t x, std::int32_t y, const TextureHandle& texture) {
    auto registry = textures_->borrow();
    const Texture& t = registry->get(texture.key());
    const std::uint8_t c = palette_.index_of(color);
    // Texel values 1 to 128 (k = 8 to 15) give fixed shades of the colour.
    std::uint8_t shades[16] = {};
    const Channels cc = channels_[c];
    for (std::uint32_t k = 8; k < 16; ++k) {
        // An unlightable colour gives itself for every shade.
        if (!palette_.is_lightable(c)) {
            shades[k] = c;
            continue;
        }
        constexpr std::uint32_t kToWhite[8] = {0, 18, 36, 54, 73, 91, 109, 127};
        // k = 8 darkens each channel to 127/128, so 31 becomes 30; k = 9 to 15 move it toward 31
        // by kToWhite[k - 8]/128, so at k = 15 a 0 becomes 30.
        const auto shade = [&](std::uint32_t v) { return k == 8 ? (v * 127) >> 7 : v + (((31 - v) * kToWhite[k - 8]) >> 7); };
        shades[k] = palette_.table[shade(cc.r) << 10 | shade(cc.g) << 5 | shade(cc.b)];
    }
    // Texel values 129 to 240 (k = 1 to 7) blend the frame with k sevenths of the colour.
    const std::uint8_t* over = blend_over(c);
    for_each_row(t, x, y, [&](const Row& r) {
        for (std::int64_t i = 0; i < r.count; ++i) {
            const std::uint32_t a = r.src[i];
            if (a == 0) continue;
            // a = 1 to 16 give k = 15, a = 128 gives 8, a = 129 gives 7, a = 240 gives 1, and 241
            // to 255 give 0 and leave the frame untouched.
            const std::uint32_t k = (256 - a) >> 4;
            if (k == 0) continue;
            r.dst[i] = k < 8 ? over[k * 256 + r.dst[i]] : shades[k];
        }
    });
}

void SoftwareRenderer::draw_tinted(const TextureHandle& texture, std::int32_t x, std::int32_t y, Rgb15 color,
                                   std::uint32_t light, const std::array<std::uint8_t, 256>& weights) {
    auto registry = textures_->borrow();
    const Texture& t = registry->get(texture.key());
    // Each opaque texel's weight, at most 7 for both weight tables, sets how much of the colour is
    // blended over the frame, and that result is then lit.
    const std::uint8_t* over = blend_over(palette_.index_of(color));
    const auto run = [&](auto light_up) {
        for_each_row(t, x, y, [&](const Row& r) {
            for (std::int64_t i = 0; i < r.count; ++i) {
                if (const std::uint8_t p = r.src[i]) r.dst[i] = light_up(over[weights[p] * 256 + r.dst[i]]);
            }
        });
    };
    // Unlike lit_table, an out-of-range light is checked on every blended result here, fatal as
    // soon as one is lightable.
    const std::uint32_t amount = lighting::light_amount(light);
    if (amount <= kMaxAmount) {
        const std::uint8_t* lit = &lit_[amount * 256];
        run([lit](std::uint8_t h) { return lit[h]; });
    } else {
        run([this](std::uint8_t h) {
            if (palette_.is_lightable(h)) amount_too_large();
            return h;
        });
    }
}

void SoftwareRenderer::draw_translucent_luma(const TextureHandle& texture, std::int32_t x, std::int32_t y,
                                             Rgb15 color, std::uint32_t light) {
    draw_tinted(texture, x, y, color, light, luma_weight_);
}

void SoftwareRenderer::draw_translucent(const TextureHandle& texture, std::int32_t x, std::int32_t y, Rgb15 color,
                                        std::uint32_t light) {
    draw_tinted(texture, x, y, color, light, tint_weight_);
}

void SoftwareRenderer::draw_outline(const TextureHandle& texture, std::int32_t x, std::int32_t y,
                                    OutlineColor color) {
    auto registry = textures_->borrow();
    const Texture& t = registry->get(texture.key());
    // Solid and Translucent use a single entry; PaletteRange cycles through len consecutive
    // indices from start.
    std::uint32_t first = 0, count = 1;
    const OutlineColor::Translucent* translucent = std::get_if<OutlineColor::Translucent>(&color.kind);
    const std::uint8_t* over = nullptr;
    if (const auto* solid = std::get_if<OutlineColor::Solid>(&color.kind)) {
        first = palette_.index_of(solid->color);
    } else if (translucent) {
        first = palette_.index_of(translucent->base);
        // Translucent writes turn each frame index d into over[d], the blend colour over d at the
        // weight luma_weight_ gives the base colour.
        over = blend_over(palette_.index_of(translucent->blend)) + luma_weight_[first] * 256;
    } else {
        const auto& range = std::get<OutlineColor::PaletteRange>(color.kind);
        // Rejects len 0 and ranges running past index 255: start 250 with len 10 wraps to 4, which
        // is not above 250.
        if (!(static_cast<std::uint8_t>(range.start + range.len) > range.start)) {
            util::fatal("assertion failed: start + len > start");
        }
        first = range.start;
        count = range.len;
    }
    // Rows take the entries in bands of `step` rows, the first band the second entry. Kept by
    // counting, since the steps below run one after another: no division per row.
    const std::int64_t step = std::max<std::int64_t>(1, t.height / count);
    // E.g. height 12 with 3 entries gives step 4: steps 0 to 3 use entry 1, 4 to 7 entry 2, 8 to
    // 11 entry 0, and step 12 entry 1; start_bands(5) sets band_left 3 and entry 2.
    std::int64_t band_left = 0, entry = 0;
    const auto start_bands = [&](std::int64_t i) {
        band_left = step - i % step;
        entry = (i / step + 1) % count;
    };
    // Returns the current entry before advancing, and is called once per step so the bands stay
    // aligned with rows.
    const auto next_row_color = [&] {
        const auto c = static_cast<std::uint8_t>(first + entry);
        if (--band_left == 0) {
            band_left = step;
            if (++entry == count) entry = 0;
        }
        return c;
    };
    const std::int64_t left = std::max<std::int64_t>(clip_.left, 0), right = std::min<std::int64_t>(clip_.right, width_);
    const std::int64_t top = std::max<std::int64_t>(clip_.top, 0), bottom = std::min<std::int64_t>(clip_.bottom, height_);
    const std::int64_t w = t.width, h = t.height;
    const std::uint8_t* texels = t.pixels.data();
    // Outline pixels sit where opacity changes between neighbouring texels: along a row (the row
    // pass) and against the row above (the column pass). Step i finds the changes of row i in
    // both and writes them in the step's colour, so within a step their order does not matter;
    // the steps run from the top down, as a whole row pass followed by a column pass would
    // write. Step i writes only on screen rows y + i - 1 and y + i, so the steps outside the clip
    // are skipped.
    const std::int64_t first_step = std::max<std::int64_t>(0, top - y);
    // Inclusive: step h has no row of its own and only closes the bottom edge against row h - 1.
    const std::int64_t last_step = std::min<std::int64_t>(h, bottom - y);
    const auto steps = [&](auto&& put) {
        start_bands(first_step);
        for (std::int64_t i = first_step; i <= last_step; ++i) {
            // Step 0 has no row above and step h no row here; a null row counts as fully
            // transparent.
            const std::uint8_t* above = i > 0 ? texels + (i - 1) * w : nullptr;
            const std::uint8_t* here = i < h ? texels + i * w : nullptr;
            const std::uint8_t c = next_row_color();
            const std::int64_t sx = x, sy = std::int64_t{y} + i;
            const bool row_visible = here && sy >= top && sy < bottom;
            bool before = false;  // the texel left of the next one is opaque
            std::int64_t words = 0;
            for (; here && words + 8 <= w; words += 8) {
                const std::uint64_t bits = opaque_bits(here + words);
                if (row_visible) {
                    // bits << 8 moves each texel's opacity onto the next byte, and byte 0 gets the
                    // previous texel through before, so bit 8k + 7 of changes marks a change
                    // between texels k - 1 and k.
                    for (std::uint64_t changes = bits ^ (bits << 8 | (before ? 0x80 : 0)); changes;
                         changes &= changes - 1) {
                        const int b = std::countr_zero(changes);
                        // Transparent to opaque puts the pixel on the transparent texel to the
                        // left, opaque to transparent on the transparent texel itself, so outlines
                        // land outside the shape.
                        put(sx + words + b / 8 - ((bits >> b) & 1), sy, c);
                    }
                }
                // Carries the word's last texel into the next word's first comparison.
                before = (bits >> 63) != 0;
                if (!above) continue;
                // Bit 8k + 7 marks a change between texel k above and here; the pixel goes on the
                // transparent one, row sy - 1 when this texel is opaque.
                for (std::uint64_t changes = opaque_bits(above + words) ^ bits; changes; changes &= changes - 1) {
                    const int b = std::countr_zero(changes);
                    put(sx + words + b / 8, sy - ((bits >> b) & 1), c);
                }
            }
            // The tail finishes the row pass past the last whole word; a row ending opaque gets
            // the pixel just right of the texture, at sx + w.
            if (row_visible) {
                for (std::int64_t j = words; j < w; ++j) {
                    const bool now = here[j] != 0;
                    if (now != before) put(sx + (now ? j - 1 : j), sy, c);
                    before = now;
                }
                if (before) put(sx + w, sy, c);
            }
            // Word columns already had their column pass unless a row was missing, when the word
            // loop skipped it; e.g. in step 0 up is false everywhere, so each opaque texel of row
            // 0 puts at y - 1.
            for (std::int64_t j = above && here ? words : 0; j < w; ++j) {
                const bool up = above && above[j] != 0, now = here && here[j] != 0;
                if (up != now) put(sx + j, now ? sy - 1 : sy, c);
            }
        }
    };
    const auto write = [&](std::int64_t sx, std::int64_t sy, std::uint8_t c) {
        std::uint8_t& d = buffer_[sy * width_ + sx];
        // Translucent outlines blend over what is there; the others overwrite with the step's
        // colour.
        d = over ? over[d] : c;
    };
    // The outline lies within one pixel around the texture: only where that meets the clip edges
    // is each pixel checked.
    if (x - std::int64_t{1} >= left && x + w < right && y - std::int64_t{1} >= top && y + h < bottom) {
        steps(write);
    } else {
        steps([&](std::int64_t sx, std::int64_t sy, std::uint8_t c) {
            if (sx >= left && sx < right && sy >= top && sy < bottom) write(sx, sy, c);
        });
    }
}

void SoftwareRenderer::draw_text(std::string_view text, std::int32_t x, std::int32_t y, font::FontKey key,
                                 Rgb15 color, const font::DrawOptions& options) {
    if (const font::Font* f = fonts_->get(key)) {
        f->draw(*this, text, x, y, color, options);
        return;
    }
    // Fonts are optional data whose load failures were only logged; say so once per key.
    if (std::find(missing_fonts_.begin(), missing_fonts_.end(), key) == missing_fonts_.end()) {
        // Holds each failing key once and is searched linearly.
        missing_fonts_.push_back(key);
        TLOG_WARN("tessarin::graphics::render::software", "{} is not loaded; its text is not drawn", key);
    }
}

void SoftwareRenderer::draw_scaled(const TextureHandle& texture, const geometry::Rect& d) {
    const std::int64_t left = d.left, top = d.top, right = d.right, bottom = d.bottom;
    auto registry = textures_->borrow();
    const Texture& t = registry->get(texture.key());
    const std::int64_t x0 = std::max<std::int64_t>({left, clip_.left, 0});
    const std::int64_t x1 = std::min<std::int64_t>({right, clip_.right, width_});
    const std::int64_t y0 = std::max<std::int64_t>({top, clip_.top, 0});
    const std::int64_t y1 = std::min<std::int64_t>({bottom, clip_.bottom, height_});
    // x0 < x1 implies right > left, and likewise for y, so the divisions below never divide by
    // zero; an empty texture returns before them.
    if (x0 >= x1 || y0 >= y1 || t.width == 0 || t.height == 0) return;
    // 16.16 fixed-point texels per screen pixel.
    const std::int64_t step_x = (std::int64_t{t.width} << 16) / (right - left);
    const std::int64_t step_y = (std::int64_t{t.height} << 16) / (bottom - top);
    for (std::int64_t py = y0; py < y1; ++py) {
        const std::uint8_t* src = t.pixels.data() + (((py - top) * step_y) >> 16) * t.width;
        std::uint8_t* dst = buffer_.data() + py * width_;
        // u counts from the unclipped left edge, so clipping doesn't shift the sampling: x0 - left
        // = 3 at step 32768 gives u = 98304, texel 1.
        std::int64_t u = (x0 - left) * step_x;
        for (std::int64_t px = x0; px < x1; ++px, u += step_x) {
            if (const std::uint8_t p = src[u >> 16]) dst[px] = p;
        }
    }
}

}  // namespace tessarin::graphics::render
