/*
 * Keeps every positioned object in its hex list sorted by draw order, and sorts it again whenever
 * a change moves the point where it is drawn. Each change to position, screen shift or frame goes
 * through `take_pos`, which clears `pos` and erases the handle from its list, then `set_pos`,
 * which writes `pos` and inserts the handle by binary search with `cmp_draw_order`. The object
 * must be out of every list before `set_pos`, or it ends up listed twice. Only `move_to` also
 * moves the object's light.
 */
#include <algorithm>

#include "game/object/objects.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"
#include "util/numeric.hpp"

namespace tessarin::game::object {
namespace {

using graphics::geometry::EPoint;
using graphics::geometry::Point;

// The frame's own shift; (0, 0) for art that cannot be loaded or an index outside its list.
Point frame_shift(const asset::frame::FrameDb& frame_db, const Object& obj) {
    const auto current = current_frame(frame_db, obj);
    return current ? current->frame->shift : Point{};
}

}  // namespace

bool Objects::on_grid(EPoint pos) const {
    return pos.elevation < hex_grid_.size() && pos.point.x >= 0 && pos.point.y >= 0 && pos.point.x < width_ &&
           pos.point.y < height_;
}

std::span<const Handle> Objects::at(EPoint pos) const {
    // Unlike `objects_at`, a position off the grid is fatal here rather than an empty list.
    if (!on_grid(pos)) util::fatalf("position off the grid: {}", pos);
    return hex_grid_[pos.elevation].at(pos.point.x, pos.point.y);
}

Objects::HexList& Objects::list_of(const std::optional<EPoint>& pos) {
    // No position selects the unpositioned list, which is kept in insertion order rather than draw
    // order.
    if (!pos) return unpositioned_;
    if (!on_grid(*pos)) util::fatalf("position off the grid: {}", *pos);
    return hex_grid_[pos->elevation].at(pos->point.x, pos->point.y);
}

void Objects::set_pos(Handle h, std::optional<EPoint> pos, bool reset_shift) {
    HexList& list = list_of(pos);
    if (!pos) {
        // The handle is checked here because this branch borrows nothing; the positioned branch is
        // checked by `get_mut`.
        cell(h);  // only live objects enter a list
        list.push_back(h);
        return;
    }
    {
        auto obj = get_mut(h);
        obj->pos = pos;
        if (reset_shift) obj->screen_shift = {};
    }
    const auto obj = get(h);
    // `upper_bound` needs a list that is already sorted, and places the object after every entry
    // that compares equal, so equals draw in insertion order. The lambda ignores its value
    // argument and compares the borrowed object instead.
    const auto after = std::upper_bound(list.begin(), list.end(), h, [&](Handle, Handle entry) {
        return cmp_draw_order(*obj, *get(entry)) < 0;
    });
    list.insert(after, h);
}

std::optional<EPoint> Objects::take_pos(Handle h) {
    // `erase` removes every copy of the handle from the old list.
    const std::optional<EPoint> old = std::exchange(get_mut(h)->pos, std::nullopt);
    std::erase(list_of(old), h);
    return old;
}

void Objects::move_to(Handle h, std::optional<EPoint> pos) {
    // Light leaves while the object still stands on its old hex and returns at the new one; the
    // screen shift is reset.
    update_light(h, -1);
    take_pos(h);
    set_pos(h, pos, true);
    update_light(h, +1);
}

Point Objects::add_screen_shift(Handle h, std::int32_t dx, std::int32_t dy) {
    // The shift is part of the sort key, so the object leaves its list and returns at the same
    // position with its new shift kept. For example, y 10 plus dy 5 gives 15; the sums are widened
    // to 64 bits and clamped to 32 bits.
    const auto old = take_pos(h);
    Point shift;
    {
        auto obj = get_mut(h);
        obj->screen_shift = {util::saturate_i32(std::int64_t{obj->screen_shift.x} + dx),
                             util::saturate_i32(std::int64_t{obj->screen_shift.y} + dy)};
        shift = obj->screen_shift;
    }
    set_pos(h, old, false);
    return shift;
}

void Objects::set_frame(Handle h, bool last, std::size_t index) {
    const auto [fid, direction] = [&] {
        const auto obj = get(h);
        return std::pair(obj->fid, obj->direction);
    }();
    const auto set = frame_db_->get(fid);
    if (!set) {
        TLOG_WARN(kLogTarget, "frame of {} left as it is: {}", h, set.error().message);
        return;
    }
    const auto& frames = (*set)->list(direction).frames;
    // An empty list makes this wrap to the largest index, which the check below rejects.
    if (last) index = frames.size() - 1;
    if (index >= frames.size()) {
        TLOG_WARN(kLogTarget, "frame of {} left as it is: index {} is outside the {} frames of {}", h, index,
                  frames.size(), fid);
        return;
    }
    // The new shift replaces the old one and is the sum of the shifts of frames 0 through `index`.
    // For example, shifts (2,0), (3,-1) and (1,0) with index 1 give (5,-1).
    std::int64_t x = 0, y = 0;
    for (std::size_t i = 0; i <= index; ++i) {
        x += frames[i].shift.x;
        y += frames[i].shift.y;
    }
    const auto old = take_pos(h);
    {
        auto obj = get_mut(h);
        obj->frame_idx = index;
        obj->screen_shift = {util::saturate_i32(x), util::saturate_i32(y)};
    }
    set_pos(h, old, false);
}

std::weak_ordering Objects::cmp_draw_order(const Object& a, const Object& b) const {
    if (!a.pos || !b.pos || a.pos->elevation != b.pos->elevation) {
        util::fatal("cmp_draw_order: both objects need positions on one elevation");
    }
    const bool a_flat = a.flags.contains(asset::Flag::Flat);
    const bool b_flat = b.flags.contains(asset::Flag::Flat);
    // Flat wins over any shift.
    if (a_flat != b_flat) return a_flat ? std::weak_ordering::less : std::weak_ordering::greater;
    // Each object's own shift is added to its current frame's shift. The sums are compared in 64
    // bits, y first and then x, and equal sums give an equivalent ordering.
    const Point fa = frame_shift(*frame_db_, a);
    const Point fb = frame_shift(*frame_db_, b);
    const std::int64_t ya = std::int64_t{a.screen_shift.y} + fa.y, yb = std::int64_t{b.screen_shift.y} + fb.y;
    if (ya != yb) return ya <=> yb;
    return std::int64_t{a.screen_shift.x} + fa.x <=> std::int64_t{b.screen_shift.x} + fb.x;
}

}  // namespace tessarin::game::object
