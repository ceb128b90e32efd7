#pragma once

// What the arithmetic and comparison instructions give for two Ints, in the full instructions
// and the run loop's fast forms alike.

#include <compare>
#include <cstdint>
#include <limits>
#include <utility>

namespace tessarin::vm::instruction::impls {

// The result for a left and a right Int in `out`; false, leaving `out` as it was, where the
// instruction fails with BadValue(Content) (a result out of range, a division by zero). (No
// std::optional: the compiler keeps one of those in memory across the run loop's handlers.)
using IntOp = bool (*)(std::int32_t, std::int32_t, std::int32_t& out);

inline constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

inline std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline bool in_range(std::int64_t exact, std::int32_t& out) {
    if (!std::in_range<std::int32_t>(exact)) return false;
    out = static_cast<std::int32_t>(exact);
    return true;
}

inline bool add_ints(std::int32_t a, std::int32_t b, std::int32_t& out) {
    out = wrapping_add(a, b);
    return true;
}
inline bool sub_ints(std::int32_t a, std::int32_t b, std::int32_t& out) { return in_range(std::int64_t{a} - b, out); }
inline bool mul_ints(std::int32_t a, std::int32_t b, std::int32_t& out) { return in_range(std::int64_t{a} * b, out); }
inline bool div_ints(std::int32_t a, std::int32_t b, std::int32_t& out) {
    if (b == 0 || (a == kIntMin && b == -1)) return false;
    out = a / b;
    return true;
}
inline bool mod_ints(std::int32_t a, std::int32_t b, std::int32_t& out) {
    if (b == 0 || (a == kIntMin && b == -1)) return false;
    out = a % b;
    return true;
}

// Whether a comparison instruction holds for the order of its operands (none when they are
// incomparable).
using Holds = bool (*)(std::partial_ordering);
inline bool equal_holds(std::partial_ordering o) { return o == std::partial_ordering::equivalent; }
inline bool not_equal_holds(std::partial_ordering o) { return o != std::partial_ordering::equivalent; }
inline bool less_equal_holds(std::partial_ordering o) { return o == std::partial_ordering::less || o == 0; }
inline bool greater_equal_holds(std::partial_ordering o) { return o == std::partial_ordering::greater || o == 0; }
inline bool less_holds(std::partial_ordering o) { return o == std::partial_ordering::less; }
inline bool greater_holds(std::partial_ordering o) { return o == std::partial_ordering::greater; }

// A comparison of two Ints: 1 when it holds, else 0.
template <Holds H>
bool compare_ints(std::int32_t a, std::int32_t b, std::int32_t& out) {
    out = H(a <=> b) ? 1 : 0;
    return true;
}

// X(opcode, IntOp) for every two-operand instruction with a result for two Ints.
#define TESSARIN_VM_INT_OPS(X)                       \
    X(Add, add_ints)                                 \
    X(Sub, sub_ints)                                 \
    X(Mul, mul_ints)                                 \
    X(Div, div_ints)                                 \
    X(Mod, mod_ints)                                 \
    X(Equal, compare_ints<equal_holds>)              \
    X(NotEqual, compare_ints<not_equal_holds>)       \
    X(LessEqual, compare_ints<less_equal_holds>)     \
    X(GreaterEqual, compare_ints<greater_equal_holds>) \
    X(Less, compare_ints<less_holds>)                \
    X(Greater, compare_ints<greater_holds>)

}  // namespace tessarin::vm::instruction::impls
