#pragma once

// The seeded soak: the demo world played in process for a number of frames with input drawn from
// a seed, checked after every frame. Each run goes in a child process, so that a fatal error or a
// sanitizer report in the engine still tells the frame it happened in.

#include <cstdint>
#include <optional>
#include <string>

namespace tessarin::test::soak {

struct SoakRun {
    std::uint64_t seed = 1;
    // Warm-up included.
    std::uint64_t frames = 2000;
};

// What one run found: none, or the frame and what went wrong there (the details are on
// standard error). Besides the engine's own checks: the player exists with a position on the
// grid and the ambient light lies in 0..0x10000 after every frame; after a warm-up that visits
// every map and opens every screen, the live textures, the objects of each map and the resident
// memory stay within bounds of what the warm-up left.
std::optional<std::string> soak(const SoakRun& run);

// After the warm-up, a switch to the other map and back; then `times` more. Whether the textures,
// the objects and the resident memory are where the first switch left them.
std::optional<std::string> switch_maps(int times);

}  // namespace tessarin::test::soak
