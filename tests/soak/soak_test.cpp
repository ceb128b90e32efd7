// The seeded soak on the demo world: short runs of fixed seeds, the map switches, and a run of
// any length and seed that scripts/soak asks for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "soak/soak.hpp"

// The memory bounds watch the resident set, which the sanitizer's quarantine of freed blocks
// would otherwise fill for its first 256 MiB.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

namespace tessarin::test::soak {
namespace {

TEST(Soak, FixedSeedsPlayWithoutAFault) {
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        const auto failure = soak({.seed = seed, .frames = 1200});
        EXPECT_FALSE(failure) << *failure;
    }
}

TEST(Soak, MapSwitchesLeaveNothingBehind) {
    const auto failure = switch_maps(100);
    EXPECT_FALSE(failure) << *failure;
}

// Set by scripts/soak.
TEST(Soak, Requested) {
    const char* frames = std::getenv("TESSARIN_SOAK_FRAMES");
    const char* seed = std::getenv("TESSARIN_SOAK_SEED");
    if (!frames || !seed) GTEST_SKIP() << "TESSARIN_SOAK_FRAMES and TESSARIN_SOAK_SEED are not set";
    const auto failure = soak({.seed = std::stoull(seed), .frames = std::stoull(frames)});
    EXPECT_FALSE(failure) << *failure;
}

}  // namespace
}  // namespace tessarin::test::soak
