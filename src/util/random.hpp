#pragma once

// Random numbers from one generator per thread, seeded from the operating system's source.

#include <chrono>
#include <cstdint>
#include <random>
#include <utility>

#include "util/enum_table.hpp"
#include "util/numeric.hpp"

namespace tessarin::util {

// The outcome of a check.
enum class RollResult : std::uint8_t { CriticalFailure = 0, Failure = 1, Success = 2, CriticalSuccess = 3 };

template <>
struct EnumTraits<RollResult> {
    static constexpr std::string_view type_name = "RollResult";
    static constexpr std::array entries = {
        EnumEntry{RollResult::CriticalFailure, "CriticalFailure"},
        EnumEntry{RollResult::Failure, "Failure"},
        EnumEntry{RollResult::Success, "Success"},
        EnumEntry{RollResult::CriticalSuccess, "CriticalSuccess"},
    };
};

std::mt19937_64& thread_rng();

// A uniform value in min..=max; min > max is a broken invariant.
std::int32_t random_range(std::int32_t min, std::int32_t max);

struct Roll {
    RollResult result;
    std::int32_t margin;  // skill - roll, saturated to 32 bits
};

// The percentile roll of skill checks. `draw(lo, hi)` gives a uniform value in lo..=hi; the
// overload without it draws from the thread's generator. The skill is wide so that a skill plus a
// modifier never overflows on the way in.
template <typename Draw>
Roll roll_checked_with(Draw&& draw, bool no_crit, std::int64_t skill, std::int32_t crit_chance) {
    const std::int64_t roll = draw(1, 100);
    const std::int64_t margin = skill - roll;
    RollResult result;
    if (margin < 0) {
        result = RollResult::Failure;
        if (!no_crit && draw(1, 100) <= -margin / 10) result = RollResult::CriticalFailure;
    } else {
        result = RollResult::Success;
        if (!no_crit && draw(1, 100) <= std::int64_t{crit_chance} + margin / 10)
            result = RollResult::CriticalSuccess;
    }
    return {result, saturate_i32(margin)};
}

Roll roll_checked(bool no_crit, std::int32_t skill, std::int32_t crit_chance);

// The instant 7000 to 10000 ms after `now` (the idle-animation timer).
std::chrono::steady_clock::time_point random_deadline(std::chrono::steady_clock::time_point now);

}  // namespace tessarin::util
