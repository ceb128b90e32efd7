#pragma once

// A list of at most N values stored in place, for constant tables built at compile time whose
// rows hold short lists of different lengths.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>

#include "util/fatal.hpp"

namespace tessarin::util {

template <typename T, std::size_t N>
class FixedList {
public:
    constexpr FixedList() = default;
    // More than N values is a broken invariant (a compile error in a constant table).
    constexpr FixedList(std::initializer_list<T> values) {
        if (values.size() > N) fatal("FixedList: more values than room");
        for (const T& v : values) items_[size_++] = v;
    }

    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr const T* begin() const { return items_.data(); }
    constexpr const T* end() const { return items_.data() + size_; }
    constexpr std::span<const T> span() const { return {items_.data(), size_}; }

private:
    std::array<T, N> items_{};
    std::size_t size_ = 0;
};

}  // namespace tessarin::util
