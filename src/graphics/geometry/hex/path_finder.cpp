/*
 * Implements PathFinder's bookkeeping for the search loop. steps_ keeps every node created, and
 * open_ holds unexpanded ones by descending f, so the cheapest is popped from the back. closed_,
 * in_open_ and open_step_ index hexes by x + y * width. start_search empties these before each
 * search.
 */
#include "graphics/geometry/hex/path_finder.hpp"

#include <algorithm>
#include <cstdlib>

#include "util/fatal.hpp"

namespace tessarin::graphics::geometry::hex {

namespace {
std::size_t cell_count(std::int32_t width, std::int32_t height) {
    // Negative sizes count as 0, so the members can be built before the constructor body's
    // assertion rejects them.
    return static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
}
}  // namespace

PathFinder::PathFinder(std::int32_t width, std::int32_t height, std::size_t max_steps)
    : width_(width),
      height_(height),
      max_steps_(max_steps),
      closed_(cell_count(width, height)),
      in_open_(cell_count(width, height)),
      open_step_(cell_count(width, height)),
      to_{} {
    TASSERT(width > 0 && height > 0);
}

void PathFinder::push_open(std::uint32_t step) {
    const std::uint32_t new_f = steps_[step].g + steps_[step].h;
    // The leading entries with f >= new_f form a prefix of the descending list.
    const auto prefix_end =
        std::partition_point(open_.begin(), open_.end(), [&](const OpenEntry& e) { return e.f >= new_f; });
    auto at = prefix_end;
    // Worked: with open [9:s1, 5:sA], inserting sB of f 5 gives [9:s1, 5:sB, 5:sA], then sC gives
    // [9:s1, 5:sB, 5:sC, 5:sA]; pops take sA, sC, sB.
    if (prefix_end != open_.begin() && (prefix_end - 1)->f == new_f) --at;  // just before the last equal one
    open_.insert(at, {new_f, step});
}

void PathFinder::close(std::int32_t x, std::int32_t y) {
    if (!on_grid({x, y})) util::fatalf("PathFinder::close: ({}, {}) is outside the {} x {} grid", x, y, width_, height_);
    closed_.set(bit({x, y}));
}

std::uint32_t PathFinder::pop_open() {
    const std::uint32_t index = open_.back().step;
    open_.pop_back();
    // open_step_ keeps its old value; it is read only where in_open_ is set.
    in_open_.reset(bit({steps_[index].x, steps_[index].y}));
    return index;
}

void PathFinder::push_step(const Step& step) {
    steps_.push_back(step);
    in_open_.set(bit({step.x, step.y}));
    open_step_[bit({step.x, step.y})] = static_cast<std::uint32_t>(steps_.size() - 1);
    push_open(static_cast<std::uint32_t>(steps_.size() - 1));
}

void PathFinder::start_search(Point from, Point to) {
    steps_.clear();
    open_.clear();
    closed_.clear();
    in_open_.clear();
    to_ = to;
    // The start is step 0, which route_to uses as its stop.
    push_step({from.x, from.y, 0, 0, heuristic(from), Direction::NE});
}

std::uint32_t PathFinder::heuristic(Point p) const {
    const Point a = to_screen(to_);
    const Point b = to_screen(p);
    const std::uint32_t dx = static_cast<std::uint32_t>(std::abs(a.x - b.x));
    const std::uint32_t dy = static_cast<std::uint32_t>(std::abs(a.y - b.y));
    // Worked: anchors 32 px apart on one row give 32; 16 px across and 12 px down give 28 - 6 =
    // 22.
    return dx + dy - std::min(dx, dy) / 2;
}

std::size_t PathFinder::find_open(Point p) const {
    if (!in_open_.test(bit(p))) return open_.size();
    // A hex has at most one step in open: look for it among the entries of its f.
    const std::uint32_t step = open_step_[bit(p)];
    const std::uint32_t f = steps_[step].g + steps_[step].h;
    // The first entry with f not above this step's f starts the run of equal f, which is scanned
    // for the step.
    auto it = std::partition_point(open_.begin(), open_.end(), [&](const OpenEntry& e) { return e.f > f; });
    while (it != open_.end() && it->step != step) ++it;
    TASSERT(it != open_.end());
    return static_cast<std::size_t>(it - open_.begin());
}

std::vector<Direction> PathFinder::route_to(std::uint32_t step) const {
    std::vector<Direction> route;
    // Collects each step's entering direction from the goal back to the start, excluded, then
    // reverses them.
    for (std::uint32_t i = step; i != 0; i = steps_[i].parent) route.push_back(steps_[i].direction);
    std::reverse(route.begin(), route.end());
    return route;
}

void PathFinder::log_stats(std::size_t max_open) const {
    TLOG_DEBUG(kLogTarget, "PathFinder::find(): steps.len()={} max_open_steps_len={}", steps_.size(), max_open);
}

}  // namespace tessarin::graphics::geometry::hex
