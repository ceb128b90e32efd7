#pragma once

// A typed set of single-bit flags over a 32-bit word. The flag enumeration gives each flag its
// bit value and name through `EnumTraits`; bits without a name are not part of the set.

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "util/enum_table.hpp"

namespace tessarin::util {

template <TableEnum E>
class FlagSet {
public:
    // Every bit that has a name.
    static constexpr std::uint32_t kValidMask = [] {
        std::uint32_t mask = 0;
        for (const auto& entry : EnumTraits<E>::entries) mask |= static_cast<std::uint32_t>(entry.value);
        return mask;
    }();

    constexpr FlagSet() = default;
    constexpr FlagSet(E flag) : bits_(static_cast<std::uint32_t>(flag)) {}  // NOLINT: a flag is a set
    constexpr FlagSet(std::initializer_list<E> flags) {
        for (E f : flags) bits_ |= static_cast<std::uint32_t>(f);
    }

    // None when the word has a bit without a name.
    static constexpr std::optional<FlagSet> from_bits(std::uint32_t bits) {
        if (bits & ~kValidMask) return std::nullopt;
        return FlagSet(bits, Raw{});
    }
    // Drops the bits without a name.
    static constexpr FlagSet from_bits_truncate(std::uint32_t bits) { return FlagSet(bits & kValidMask, Raw{}); }

    constexpr std::uint32_t bits() const { return bits_; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool contains(E flag) const {
        const auto b = static_cast<std::uint32_t>(flag);
        return (bits_ & b) == b;
    }

    constexpr void insert(FlagSet f) { bits_ |= f.bits_; }
    constexpr void remove(FlagSet f) { bits_ &= ~f.bits_; }
    constexpr void set(FlagSet f, bool on) { on ? insert(f) : remove(f); }

    constexpr FlagSet operator|(FlagSet o) const { return FlagSet(bits_ | o.bits_, Raw{}); }
    constexpr FlagSet operator&(FlagSet o) const { return FlagSet(bits_ & o.bits_, Raw{}); }
    constexpr FlagSet operator-(FlagSet o) const { return FlagSet(bits_ & ~o.bits_, Raw{}); }
    constexpr FlagSet& operator|=(FlagSet o) { bits_ |= o.bits_; return *this; }
    constexpr FlagSet& operator&=(FlagSet o) { bits_ &= o.bits_; return *this; }
    constexpr FlagSet& operator-=(FlagSet o) { bits_ &= ~o.bits_; return *this; }
    constexpr bool operator==(const FlagSet&) const = default;

    // Visits the set flags from the lowest bit up.
    template <typename F>
    constexpr void for_each(F&& f) const {
        std::uint32_t rest = bits_;
        while (rest != 0) {
            const std::uint32_t low = rest & (~rest + 1);
            f(static_cast<E>(low));
            rest &= rest - 1;
        }
    }

    // "DoorFlag(0b10000000000000000000000001, Open | Locked)"; an empty set is "DoorFlag(0b0)".
    std::string debug_string() const {
        std::string out = fmt::format("{}(0b{:b}", EnumTraits<E>::type_name, bits_);
        const char* sep = ", ";
        for_each([&](E flag) {
            out += sep;
            out += enum_name(flag);
            sep = " | ";
        });
        out += ')';
        return out;
    }

private:
    struct Raw {};
    constexpr FlagSet(std::uint32_t bits, Raw) : bits_(bits) {}

    std::uint32_t bits_ = 0;
};

}  // namespace tessarin::util

template <tessarin::util::TableEnum E>
struct fmt::formatter<tessarin::util::FlagSet<E>> : fmt::formatter<std::string_view> {
    auto format(const tessarin::util::FlagSet<E>& set, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(set.debug_string(), ctx);
    }
};
