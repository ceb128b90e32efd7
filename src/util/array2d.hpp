/*
 * Keeps the cells in one vector, row after row; only the width is stored and the height is derived
 * from the vector's length. Both lookups test a position through contains before computing its
 * flat index.
 */
#pragma once

// A fixed-size row-major grid. `get` answers null for any position outside the grid; `at` treats
// such a position as a broken invariant.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/fatal.hpp"

namespace tessarin::util {

template <typename T>
class Array2d {
public:
    // A zero width is rejected because height() divides by it; a zero height is allowed and gives
    // a grid in which contains is always false.
    Array2d(std::size_t width, std::size_t height, const T& fill) : width_(width) {
        if (width == 0) fatal("Array2d width must be greater than 0");
        cells_.assign(width * height, fill);
    }

    std::size_t width() const { return width_; }
    std::size_t height() const { return cells_.size() / width_; }
    bool contains(std::int32_t x, std::int32_t y) const {
        // Negative coordinates are rejected before the casts, so -1 never wraps to a huge unsigned
        // value.
        return x >= 0 && y >= 0 && static_cast<std::size_t>(x) < width_ &&
               static_cast<std::size_t>(y) < height();
    }

    T* get(std::int32_t x, std::int32_t y) { return contains(x, y) ? &cells_[index(x, y)] : nullptr; }
    const T* get(std::int32_t x, std::int32_t y) const {
        return contains(x, y) ? &cells_[index(x, y)] : nullptr;
    }

    T& at(std::int32_t x, std::int32_t y) {
        if (!contains(x, y)) out_of_range(x, y);
        return cells_[index(x, y)];
    }
    // Reuses the checked non-const path, which only reads.
    const T& at(std::int32_t x, std::int32_t y) const { return const_cast<Array2d&>(*this).at(x, y); }

    // The height follows this vector's length, so resizing it changes height().
    std::vector<T>& cells() { return cells_; }
    const std::vector<T>& cells() const { return cells_; }

private:
    std::size_t index(std::int32_t x, std::int32_t y) const {
        // In a 3 x 2 grid, (2, 1) maps to 1 * 3 + 2 = 5, the last cell.
        return static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x);
    }
    [[noreturn]] void out_of_range(std::int32_t x, std::int32_t y) const {
        fatalf("Array2d position ({}, {}) is outside the {} x {} grid", x, y, width_, height());
    }

    std::vector<T> cells_;
    std::size_t width_;
};

}  // namespace tessarin::util
