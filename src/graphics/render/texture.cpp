/*
 * Stores textures and frees them by key: `new_texture` checks the pixel count, takes a fresh key
 * from `keys_`, stores the image under it in `textures_`, and returns a handle whose last dropped
 * copy pushes the key onto the shared release queue. `cleanup_textures` later drains that queue
 * and removes each key and its texture. Cleanup borrows the registry first and then the queue.
 */
#include "graphics/render/texture.hpp"

#include "util/fatal.hpp"

namespace tessarin::graphics::render {

namespace {
// Keys are 32-bit indices and index 0 is the sentinel.
constexpr std::size_t kMaxKeys = 4'294'967'294;
}  // namespace

TextureRegistry::TextureRegistry() : released_(util::make_shared_cell<ReleaseQueue>()) {
    // This first insert occupies index 0, so no texture ever receives that index.
    keys_.insert(true);
}

const Texture& TextureRegistry::get(util::Handle key) const {
    const Texture* t = textures_.get(key);
    if (!t) util::fatalf("texture not found: {}", key);
    return *t;
}

TextureHandle new_texture(const util::Shared<TextureRegistry>& registry, std::int32_t width, std::int32_t height,
                          std::vector<std::uint8_t> pixels) {
    auto reg = registry->borrow_mut();
    // The product is taken in 64 bits, so 65536 x 65536 cannot wrap before it is compared with the
    // vector's size.
    const std::int64_t expected = std::int64_t{width} * std::int64_t{height};
    if (width < 0 || height < 0 || static_cast<std::int64_t>(pixels.size()) != expected) {
        util::fatalf("assertion failed: texture of {} x {} needs {} pixels, got {}", width, height, expected,
                     pixels.size());
    }
    if (reg->keys_.size() >= kMaxKeys) util::fatal("texture key space exhausted");
    const util::Handle key = reg->keys_.insert(true);
    reg->textures_.insert(key, Texture{std::move(pixels), width, height});
    return TextureHandle(std::make_shared<const TextureHandle::Owner>(key, reg->released_));
}

void cleanup_textures(const util::Shared<TextureRegistry>& registry) {
    auto reg = registry->borrow_mut();
    auto queue = reg->released_->borrow_mut();
    for (util::Handle key : *queue) {
        reg->keys_.remove(key);
        reg->textures_.remove(key);
    }
    // The queue is emptied after the loop, so each queued key is removed only once.
    queue->clear();
}

}  // namespace tessarin::graphics::render
