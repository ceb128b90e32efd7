/*
 * Walks a critter hex by hex. `start` resolves the destination and the path and sets up the
 * walking art. `frame_step` then adds each walking frame's shift to the object's screen shift
 * until `crossed` reports the next hex reached; the object is then moved, an ObjectMoved event is
 * emitted and the excess shift carries into the next hex. `StepState` paces frames by the art's
 * frame duration; `arrive` turns the walker toward the destination and `end` finishes the state.
 */
#include "game/sequence/move_seq.hpp"

#include <array>

#include "game/world/world.hpp"
#include "graphics/geometry/hex.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::sequence {
namespace {

using asset::frame::FrameId;
using graphics::geometry::Direction;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using tessarin::sequence::SequenceContext;
using tessarin::sequence::SequenceResult;
namespace hex = graphics::geometry::hex;

// The slide that reaches the next hex in each direction, NE to NW.
constexpr std::array<Point, 6> kCrossing = {{{16, -12}, {32, 0}, {16, 12}, {-16, 12}, {-32, 0}, {-16, -12}}};

// The limits match `kCrossing`: a diagonal step counts as crossed when either axis reaches its
// entry, so NE with shift (10, -12) has crossed by y.
bool crossed(Direction d, Point s) {
    switch (d) {
    case Direction::NE: return s.x >= 16 || s.y <= -12;
    case Direction::E: return s.x >= 32;
    case Direction::SE: return s.x >= 16 || s.y >= 12;
    case Direction::SW: return s.x <= -16 || s.y >= 12;
    case Direction::W: return s.x <= -32;
    case Direction::NW: return s.x <= -16 || s.y <= -12;
    }
    // Reached only for a value outside the six directions.
    return false;
}

}  // namespace

MoveSeq::MoveSeq(util::Handle obj, object::PathTarget target, asset::CritterAnim anim)
    : obj_(obj), target_(std::move(target)), anim_(anim) {}

SequenceResult MoveSeq::update(SequenceContext& ctx) {
    Objects& objects = ctx.world.objects;
    if (const auto answer = state_.idle(ctx.time, frame_duration_)) return *answer;
    return state_.phase() == StepState::Phase::Start ? start(objects, ctx) : frame_step(objects, ctx);
}

SequenceResult MoveSeq::start(Objects& objects, SequenceContext& ctx) {
    // Scripts can take or move either object between the command and this update.
    if (!walker_on_map(objects)) return end();
    if (const util::Handle* target = std::get_if<util::Handle>(&target_.target)) {
        if (!objects.contains(*target) || !objects.get(*target)->pos) {
            TLOG_DEBUG(kLogTarget, "walk of {} ends: its target {} is not on the map", obj_, *target);
            return end();
        }
        // The destination is the target object's hex at the start of the walk; later moves of the
        // target do not change it.
        dest_ = objects.get(*target)->pos->point;
    } else {
        dest_ = std::get<object::PathTarget::Hex>(target_.target).hex;
    }
    // No path found is treated like an empty path, which ends in `arrive`.
    path_ = objects.path_for(obj_, target_, true).value_or(std::vector<Direction>{});
    if (!init_step(objects)) return end();
    objects.set_pos(obj_, objects.take_pos(obj_), true);
    // With an empty path the walker takes no step; `arrive` only turns it toward the destination.
    if (path_.empty()) return arrive(objects);
    return frame_step(objects, ctx);
}

SequenceResult MoveSeq::frame_step(Objects& objects, SequenceContext& ctx) {
    if (!walker_on_map(objects)) return end();
    const auto [fid, direction, frame_idx] = [&] {
        const auto obj = objects.get(obj_);
        return std::tuple(obj->fid, obj->direction, obj->frame_idx);
    }();
    const auto set = load_art(*objects.frame_db(), obj_, fid);
    if (!set) return end();
    const auto& frames = (*set)->list(direction).frames;
    std::size_t index = frame_idx;
    // At the start, frame 0 set by `init_step` is shown; later updates advance one frame and wrap
    // to 0 after the last.
    if (state_.phase() != StepState::Phase::Start) {
        index = frame_idx + 1 < frames.size() ? frame_idx + 1 : 0;
        objects.get_mut(obj_)->frame_idx = index;
    }
    // The returned accumulated shift is what `crossed` tests.
    const Point shift = objects.add_screen_shift(obj_, frames.at(index).shift.x, frames.at(index).shift.y);

    const Direction d = path_[step_];
    if (crossed(d, shift)) {
        const EPoint old_pos = *objects.get(obj_)->pos;
        const EPoint new_pos{old_pos.elevation, hex::neighbour(old_pos.point, d)};
        objects.move_to(obj_, new_pos);
        ctx.out.push_back(tessarin::sequence::event::ObjectMoved{obj_, old_pos, new_pos});
        // On the last step the walk ends without carrying the excess shift.
        if (++step_ == path_.size()) return arrive(objects);
        // The slide past the hex boundary carries into the next hex.
        const Point crossing = kCrossing[util::enum_index(d)];
        // Example: heading E with an accumulated x of 35, the 3 pixels past the 32 crossing carry
        // over.
        objects.add_screen_shift(obj_, shift.x - crossing.x, shift.y - crossing.y);
        if (!init_step(objects)) return end();
    }
    return state_.schedule(ctx.time, frame_duration_);
}

bool MoveSeq::init_step(Objects& objects) {
    const FrameId fid = objects.get(obj_)->fid;
    // Non-critter art has no walking animation to swap in, so it is fatal.
    if (fid.kind() != asset::EntityKind::Critter) util::fatalf("{} cannot walk without critter art: {}", obj_, fid);
    const FrameId walking = fid.with_anim(anim_);
    const auto set = load_art(*objects.frame_db(), obj_, walking);
    if (!set) return false;
    auto obj = objects.get_mut(obj_);
    // An empty path leaves the direction as it was.
    if (!path_.empty()) obj->direction = path_[step_];
    obj->fid = walking;
    // The frame resets only at the start, so later steps continue the walking cycle.
    if (state_.phase() == StepState::Phase::Start) obj->frame_idx = 0;
    frame_duration_ = frame_duration(**set);
    return true;
}

SequenceResult MoveSeq::arrive(Objects& objects) {
    const Point here = objects.get(obj_)->pos->point;
    // When the walk stops short of the destination, for instance beside a target object, the
    // walker turns to face it.
    if (here != *dest_) objects.get_mut(obj_)->direction = hex::direction(here, *dest_);
    return end();
}

SequenceResult MoveSeq::end() {
    state_.finish();
    return SequenceResult::Done;
}

bool MoveSeq::walker_on_map(const Objects& objects) const {
    if (objects.get(obj_)->pos) return true;
    TLOG_DEBUG(kLogTarget, "walk of {} ends: the walker is not on the map", obj_);
    return false;
}

}  // namespace tessarin::game::sequence
