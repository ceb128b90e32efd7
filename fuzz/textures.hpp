#pragma once

// For readers that make textures: whatever the outcome, every texture the reader made must be
// freed once its result is dropped.

#include "graphics/render/texture.hpp"
#include "util/fatal.hpp"
#include "util/ref_cell.hpp"

namespace tessarin::fuzz {

// Calls `read(registry)` with a fresh registry, then checks that nothing is left in it.
template <typename F>
void expect_textures_freed(F&& read) {
    const auto registry = util::make_shared_cell<graphics::render::TextureRegistry>();
    read(registry);
    graphics::render::cleanup_textures(registry);
    TASSERT(registry->borrow()->size() == 0);
}

}  // namespace tessarin::fuzz
