/*
 * Plays an object's art frame by frame in place. `start` resolves the art, swapping the critter
 * animation when asked, picks the first frame and shows it; each later due update goes through
 * `next_frame`, which advances, wraps or finishes. `StepState` decides when an update is due and
 * which phase runs. `show` sets the frame and schedules the next, and `end` finishes the state and
 * answers Done.
 */
#include "game/sequence/frame_anim.hpp"

#include <algorithm>
#include <tuple>

#include "game/world/world.hpp"

namespace tessarin::game::sequence {

using asset::frame::FrameId;
using tessarin::sequence::Instant;
using tessarin::sequence::SequenceContext;
using tessarin::sequence::SequenceResult;

FrameAnim::FrameAnim(util::Handle obj, std::optional<asset::CritterAnim> anim, std::uint32_t frame, bool reverse,
                     bool loop)
    : obj_(obj), anim_(anim), frame_(frame), reverse_(reverse), loop_(loop) {}

SequenceResult FrameAnim::update(SequenceContext& ctx) {
    Objects& objects = ctx.world.objects;
    // Scripts animate any object, and an item can leave the table later, stacked onto another.
    if (!objects.contains(obj_)) return end();
    // Between frames the state answers by itself until the frame duration has passed.
    if (const auto answer = state_.idle(ctx.time, frame_duration_)) return *answer;
    return state_.phase() == StepState::Phase::Start ? start(objects, ctx.time) : next_frame(objects, ctx.time);
}

SequenceResult FrameAnim::start(Objects& objects, Instant now) {
    auto [fid, direction] = [&] {
        const auto obj = objects.get(obj_);
        return std::pair(obj->fid, obj->direction);
    }();
    if (anim_ && fid.kind() == asset::EntityKind::Critter) fid = fid.with_anim(*anim_);
    const auto set = load_art(*objects.frame_db(), obj_, fid);
    if (!set) return end();
    objects.get_mut(obj_)->fid = fid;
    frame_duration_ = frame_duration(**set);
    // With 8 frames, `frame_` 2 shows frame 2, or frame 5 with `reverse`; `frame_` 10 is clamped
    // to 7, so reversed it shows 0.
    const std::size_t last = (*set)->list(direction).frames.size() - 1;
    const std::size_t first = std::min<std::size_t>(frame_, last);
    return show(objects, reverse_ ? last - first : first, now);
}

SequenceResult FrameAnim::next_frame(Objects& objects, Instant now) {
    const auto [fid, direction, current] = [&] {
        const auto obj = objects.get(obj_);
        return std::tuple(obj->fid, obj->direction, obj->frame_idx);
    }();
    const auto set = load_art(*objects.frame_db(), obj_, fid);
    if (!set) return end();
    const std::size_t count = (*set)->list(direction).frames.size();
    if (!reverse_) {
        if (current + 1 < count) return show(objects, current + 1, now);
        if (loop_) return show(objects, 0, now);
    } else {
        // `min` copes with a current frame beyond a shorter list: current 9 of 6 frames shows
        // frame 5.
        if (current > 0) return show(objects, std::min(current, count) - 1, now);
        if (loop_) return show(objects, count - 1, now);
    }
    // The last frame stays up for this update; the next one answers Done.
    state_.finish();
    return SequenceResult::Running;
}

SequenceResult FrameAnim::show(Objects& objects, std::size_t frame, Instant now) {
    objects.set_frame(obj_, false, frame);
    return state_.schedule(now, frame_duration_);
}

SequenceResult FrameAnim::end() {
    state_.finish();
    return SequenceResult::Done;
}

}  // namespace tessarin::game::sequence
