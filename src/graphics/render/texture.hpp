#pragma once

// The registry of every image the renderer draws (frames of frame sets, font glyphs). Outside
// the renderer images are named by `TextureHandle`s; a texture is freed only by the `cleanup`
// after its last handle went away, so a draw call of the same frame never meets a freed one.

#include <cstdint>
#include <memory>
#include <vector>

#include "util/ref_cell.hpp"
#include "util/slot_map.hpp"

namespace tessarin::graphics::render {

// One image: width x height bytes, row-major, top row first; byte 0 is transparent. Frame
// textures hold palette indices, font glyph textures coverage levels.
struct Texture {
    std::vector<std::uint8_t> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Keys whose last handle was dropped, in drop order, waiting for `cleanup_textures`. A cell of
// its own, so dropping a handle never needs the registry (which a draw call may be reading).
using ReleaseQueue = std::vector<util::Handle>;

class TextureHandle;
class TextureRegistry;
TextureHandle new_texture(const util::Shared<TextureRegistry>& registry, std::int32_t width, std::int32_t height,
                          std::vector<std::uint8_t> pixels);
void cleanup_textures(const util::Shared<TextureRegistry>& registry);

class TextureRegistry {
public:
    TextureRegistry();

    // The texture of a live key; a key that is not stored is a broken invariant.
    const Texture& get(util::Handle key) const;
    // Live textures (queued ones included until cleanup frees them).
    std::size_t size() const { return textures_.size(); }
    const util::Shared<ReleaseQueue>& released() const { return released_; }

private:
    friend TextureHandle new_texture(const util::Shared<TextureRegistry>&, std::int32_t, std::int32_t,
                                     std::vector<std::uint8_t>);
    friend void cleanup_textures(const util::Shared<TextureRegistry>&);

    // Index 0 holds a sentinel, so the first texture gets index 1. Freed slots are reused most
    // recently freed first, with a version that an old key cannot match.
    util::SlotMap<bool> keys_;
    util::SecondaryMap<Texture> textures_;
    util::Shared<ReleaseQueue> released_;
};

// A shared name of one registry slot; copies share one count, and dropping the last copy queues
// the key for release.
class TextureHandle {
public:
    util::Handle key() const { return owner_->key; }
    // How many copies share this handle.
    long use_count() const { return owner_.use_count(); }

private:
    friend TextureHandle new_texture(const util::Shared<TextureRegistry>&, std::int32_t, std::int32_t,
                                     std::vector<std::uint8_t>);
    struct Owner {
        util::Handle key;
        util::Shared<ReleaseQueue> queue;
        Owner(util::Handle key, util::Shared<ReleaseQueue> queue) : key(key), queue(std::move(queue)) {}
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;
        ~Owner() { queue->borrow_mut()->push_back(key); }
    };
    explicit TextureHandle(std::shared_ptr<const Owner> owner) : owner_(std::move(owner)) {}
    std::shared_ptr<const Owner> owner_;
};

// Stores a texture and hands out its first handle. `pixels` must hold exactly width x height
// bytes (both sizes at least 0); anything else is fatal, as is a registry borrowed elsewhere.
TextureHandle new_texture(const util::Shared<TextureRegistry>& registry, std::int32_t width, std::int32_t height,
                          std::vector<std::uint8_t> pixels);

// Frees every texture whose key is queued; keys that no longer match their slot are skipped.
// Runs once per frame, right after the frame was presented.
void cleanup_textures(const util::Shared<TextureRegistry>& registry);

}  // namespace tessarin::graphics::render
