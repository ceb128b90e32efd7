/*
 * Times the steps of walks and frame animations and loads the art they show, warning and giving
 * none when the frame database refuses an id.
 */
#include "game/sequence/step.hpp"

#include <algorithm>

#include "log/log.hpp"

namespace tessarin::game::sequence {

using tessarin::sequence::SequenceResult;

std::optional<SequenceResult> StepState::idle(tessarin::sequence::Instant now, Duration frame) const {
    switch (phase_) {
    case Phase::Start: return std::nullopt;
    case Phase::Running: return due(now, frame) ? std::nullopt : std::optional(SequenceResult::Running);
    case Phase::Done: return SequenceResult::Done;
    }
    // Reached only when phase_ holds a value outside the enum.
    return std::nullopt;
}

SequenceResult StepState::schedule(tessarin::sequence::Instant now, Duration frame) {
    // Example with a 100 ms frame: last_time_ 1000 and now 1250 give last_time_ 1100. Since 150 >=
    // 100 the answer is Again, so the step runs again this frame to catch up.
    last_time_ = phase_ == Phase::Start ? now : last_time_ + frame;
    phase_ = Phase::Running;
    return due(now, frame) ? SequenceResult::Again : SequenceResult::Running;
}

Duration frame_duration(const asset::frame::FrameSet& set) {
    if (set.fps == 1) return Duration(1000);
    // For example, 3 fps gives 333 ms, and 2000 fps gives 0, which is raised to 1.
    return Duration(std::max(1, 1000 / set.fps));
}

std::optional<asset::frame::SharedFrameSet> load_art(const asset::frame::FrameDb& frame_db, util::Handle obj,
                                                     asset::frame::FrameId fid) {
    auto set = frame_db.get(fid);
    if (!set) {
        TLOG_WARN(kLogTarget, "{} stops animating: {}", obj, set.error().message);
        return std::nullopt;
    }
    return std::move(*set);
}

}  // namespace tessarin::game::sequence
