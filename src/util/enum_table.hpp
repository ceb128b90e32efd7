#pragma once

// Enumerations of the data model describe themselves once, in a table of (value, name) pairs:
//
//   template <> struct EnumTraits<Skill> {
//       static constexpr std::string_view type_name = "Skill";
//       static constexpr std::array entries = {EnumEntry{Skill::SmallGuns, "SmallGuns"}, ...};
//   };
//
// From that table come the name (debug form, also through fmt), the conversion from a raw code,
// the dense index used by `EnumMap`, and the bit names used by `FlagSet`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace tessarin::util {

template <typename E>
struct EnumEntry {
    E value;
    std::string_view name;
};
// Spelled out for compilers without deduction for aggregates.
template <typename E>
EnumEntry(E, std::string_view) -> EnumEntry<E>;

template <typename E>
struct EnumTraits;

template <typename E>
concept TableEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::type_name;
    EnumTraits<E>::entries;
};

template <TableEnum E>
inline constexpr std::size_t enum_count = EnumTraits<E>::entries.size();

template <TableEnum E>
constexpr std::uint64_t enum_code(E e) {
    return static_cast<std::uint64_t>(static_cast<std::underlying_type_t<E>>(e));
}

namespace detail {
template <TableEnum E>
constexpr bool is_dense() {
    const auto& entries = EnumTraits<E>::entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (enum_code(entries[i].value) != i) return false;
    }
    return true;
}
}  // namespace detail

// Codes 0..count-1 in table order: conversions are a comparison and a cast.
template <TableEnum E>
inline constexpr bool enum_dense = detail::is_dense<E>();

// Position of the value in its table (its code for dense enumerations); count for unknown values.
template <TableEnum E>
constexpr std::size_t enum_index(E e) {
    if constexpr (enum_dense<E>) {
        return static_cast<std::size_t>(enum_code(e));
    } else {
        const auto& entries = EnumTraits<E>::entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].value == e) return i;
        }
        return entries.size();
    }
}

template <TableEnum E>
constexpr E enum_at(std::size_t index) {
    return EnumTraits<E>::entries[index].value;
}

// The variant whose code is `code`; none when no variant has it.
template <TableEnum E>
constexpr std::optional<E> enum_from_u32(std::uint32_t code) {
    if constexpr (enum_dense<E>) {
        if (code < enum_count<E>) return static_cast<E>(code);
        return std::nullopt;
    } else {
        for (const auto& entry : EnumTraits<E>::entries) {
            if (enum_code(entry.value) == code) return entry.value;
        }
        return std::nullopt;
    }
}

template <TableEnum E>
constexpr std::string_view enum_name(E e) {
    const std::size_t i = enum_index(e);
    return i < enum_count<E> ? EnumTraits<E>::entries[i].name : std::string_view("?");
}

// A value for every variant of an enumeration, indexed by its dense index.
template <TableEnum E, typename V>
class EnumMap {
public:
    constexpr EnumMap() = default;
    constexpr explicit EnumMap(const V& fill) { values_.fill(fill); }

    constexpr V& operator[](E e) { return values_[enum_index(e)]; }
    constexpr const V& operator[](E e) const { return values_[enum_index(e)]; }

    static constexpr std::size_t size() { return enum_count<E>; }
    constexpr auto begin() { return values_.begin(); }
    constexpr auto end() { return values_.end(); }
    constexpr auto begin() const { return values_.begin(); }
    constexpr auto end() const { return values_.end(); }
    constexpr std::array<V, enum_count<E>>& values() { return values_; }
    constexpr const std::array<V, enum_count<E>>& values() const { return values_; }

    constexpr bool operator==(const EnumMap&) const = default;

private:
    std::array<V, enum_count<E>> values_{};
};

}  // namespace tessarin::util

template <tessarin::util::TableEnum E>
struct fmt::formatter<E> : fmt::formatter<std::string_view> {
    auto format(E e, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(tessarin::util::enum_name(e), ctx);
    }
};
