#pragma once

// A walking route between two hexes of one elevation: an A* search over the hex grid with this
// engine's own rules (sorted open list with its tie order, a step limit, optional smoothing that
// makes turns dearer), so routes come out the same every time. It knows nothing of objects: the
// caller's tile predicate says whether a hex may be entered and at what extra cost.
//
// One finder is made for the grid and reused: every search starts from empty lists and keeps
// only the allocated capacity, so a search allocates only when it outgrows the largest earlier
// one (and for its result).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/geometry/direction.hpp"
#include "graphics/geometry/hex.hpp"
#include "graphics/geometry/point.hpp"
#include "log/log.hpp"
#include "util/scope_timer.hpp"

namespace tessarin::graphics::geometry::hex {

// What the tile predicate answers about a hex.
struct TileState {
    bool passable;
    std::uint32_t extra_cost;  // added to the cost of every step into the hex
};

// A search node.
struct Step {
    std::int32_t x, y;
    std::uint32_t parent;  // index of the step it was reached from; the start (0) points at itself
    std::uint32_t g;       // cost from the start
    std::uint32_t h;       // estimate to the destination
    Direction direction;   // in which it was entered; NE for the start
};

class PathFinder {
public:
    static constexpr const char* kLogTarget = "tessarin::graphics::geometry::hex::path_finder";

    PathFinder(std::int32_t width, std::int32_t height, std::size_t max_steps);

    // The directions to walk from `from` to `to`: empty when they are equal, none when the goal is
    // not passable, either end lies off the grid, or the search runs out of hexes or of steps.
    // `predicate(Point) -> TileState` is asked about the goal once and about each candidate
    // neighbour, never about the start. With `smooth`, a step that changes direction costs 60
    // instead of 50.
    template <typename Predicate>
    std::optional<std::vector<Direction>> find(Point from, Point to, bool smooth, Predicate&& predicate);

    // Inserts a step index into the open list, kept sorted by descending f = g + h: among equal f
    // the first inserted stays last (taken first), the others are taken newest first.
    void push_open(std::uint32_t step);
    // Marks a hex expanded; a hex off the grid is fatal.
    void close(std::int32_t x, std::int32_t y);

private:
    // One bit per hex of the grid.
    class HexBits {
    public:
        explicit HexBits(std::size_t count) : words_((count + 63) / 64, 0) {}
        bool test(std::size_t i) const { return (words_[i / 64] >> (i % 64) & 1) != 0; }
        void set(std::size_t i) { words_[i / 64] |= std::uint64_t{1} << (i % 64); }
        void reset(std::size_t i) { words_[i / 64] &= ~(std::uint64_t{1} << (i % 64)); }
        void clear() { std::fill(words_.begin(), words_.end(), 0); }

    private:
        std::vector<std::uint64_t> words_;
    };

    bool on_grid(Point p) const { return p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_; }
    std::size_t bit(Point p) const {
        return static_cast<std::size_t>(p.x) + static_cast<std::size_t>(p.y) * static_cast<std::size_t>(width_);
    }
    std::uint32_t pop_open();
    void start_search(Point from, Point to);
    std::uint32_t heuristic(Point p) const;
    // Index of the open entry holding a step at `p`, or the open list's size.
    std::size_t find_open(Point p) const;
    void push_step(const Step& step);
    std::vector<Direction> route_to(std::uint32_t step) const;
    void log_stats(std::size_t max_open) const;

    std::int32_t width_, height_;
    std::size_t max_steps_;
    std::vector<Step> steps_;
    // The open list holds each step's f beside its index, so that sorting and searching it stay
    // within the list.
    struct OpenEntry {
        std::uint32_t f;
        std::uint32_t step;
    };
    std::vector<OpenEntry> open_;
    HexBits closed_;
    // Which hexes have a step in open, and (valid only there) that step: finds a neighbour's
    // entry by its f instead of scanning the whole list.
    HexBits in_open_;
    std::vector<std::uint32_t> open_step_;
    Point to_;
};

template <typename Predicate>
std::optional<std::vector<Direction>> PathFinder::find(Point from, Point to, bool smooth, Predicate&& predicate) {
    std::optional<util::ScopeTimer> timer;
    if (TLOG_ENABLED(log::Level::Debug, kLogTarget)) timer.emplace(kLogTarget, "PathFinder::find()");

    if (from == to) return std::vector<Direction>{};
    if (!on_grid(from) || !on_grid(to)) return std::nullopt;
    if (!predicate(to).passable) return std::nullopt;

    start_search(from, to);
    std::size_t max_open = 0;
    while (true) {
        max_open = std::max(max_open, open_.size());
        if (open_.empty()) {
            log_stats(max_open);
            return std::nullopt;
        }
        const std::uint32_t current_index = pop_open();
        const Step current = steps_[current_index];
        const Point here{current.x, current.y};
        if (here == to) {
            log_stats(max_open);
            return route_to(current_index);
        }
        close(current.x, current.y);
        for (const auto& entry : util::EnumTraits<Direction>::entries) {
            const Direction d = entry.value;
            const Point n = neighbour(here, d);
            if (!on_grid(n) || closed_.test(bit(n))) continue;
            const TileState tile = predicate(n);
            if (!tile.passable) continue;
            const std::uint32_t cost = smooth && d != current.direction ? 60 : 50;
            if (const std::size_t at = find_open(n); at != open_.size()) {
                const std::uint32_t again = open_[at].step;
                open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(at));
                push_open(again);
                continue;
            }
            if (steps_.size() >= max_steps_) {
                log_stats(max_open);
                return std::nullopt;
            }
            push_step({n.x, n.y, current_index, current.g + cost + tile.extra_cost, heuristic(n), d});
        }
    }
}

}  // namespace tessarin::graphics::geometry::hex
