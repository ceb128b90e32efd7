/*
 * Holds the per-thread generator behind the random helpers; each draw goes through draw_uniform,
 * which builds an inclusive 64-bit distribution per call.
 */
#include "util/random.hpp"

#include "util/fatal.hpp"

namespace tessarin::util {

std::mt19937_64& thread_rng() {
    // Seeded once per thread, on its first call, from eight values of std::random_device mixed by
    // a seed sequence.
    thread_local std::mt19937_64 rng = [] {
        std::random_device source;
        std::seed_seq seed{source(), source(), source(), source(), source(), source(), source(), source()};
        return std::mt19937_64(seed);
    }();
    return rng;
}

namespace {
std::int64_t draw_uniform(std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(thread_rng());
}
}  // namespace

std::int32_t random_range(std::int32_t min, std::int32_t max) {
    // Checked first because uniform_int_distribution requires lo <= hi.
    if (min > max) fatalf("random_range: empty range {}..={}", min, max);
    return static_cast<std::int32_t>(draw_uniform(min, max));
}

Roll roll_checked(bool no_crit, std::int32_t skill, std::int32_t crit_chance) {
    return roll_checked_with(draw_uniform, no_crit, skill, crit_chance);
}

std::chrono::steady_clock::time_point random_deadline(std::chrono::steady_clock::time_point now) {
    // A draw of 1500 gives now + 8500 ms.
    return now + std::chrono::milliseconds(7000 + draw_uniform(0, 3000));
}

}  // namespace tessarin::util
