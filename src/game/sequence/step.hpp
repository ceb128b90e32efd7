#pragma once

// What the timed sequences (walks and frame animations) share: their progress, the time a frame
// of a frame set shows, and loading the art they switch an object to.

#include <chrono>
#include <cstdint>
#include <optional>

#include "asset/frame/db.hpp"
#include "asset/frame/frame_set.hpp"
#include "asset/frame/id.hpp"
#include "sequence/sequence.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::sequence {

inline constexpr const char* kLogTarget = "tessarin::game::sequence";

using Duration = std::chrono::milliseconds;

// Not yet updated, running since the step that was due at `last_time`, or done.
class StepState {
public:
    enum class Phase : std::uint8_t { Start, Running, Done };

    Phase phase() const { return phase_; }
    // What an update answers without doing anything: Done when done, Running while the next step
    // is not yet due; none when the sequence is to start or step.
    std::optional<tessarin::sequence::SequenceResult> idle(tessarin::sequence::Instant now, Duration frame) const;
    // After a step: the first one (from Start) was due now, a later one a frame after the one
    // before, so the art's rate holds whatever the program's. Running afterwards; answers Again
    // while the next step is already due.
    tessarin::sequence::SequenceResult schedule(tessarin::sequence::Instant now, Duration frame);
    void finish() { phase_ = Phase::Done; }

private:
    bool due(tessarin::sequence::Instant now, Duration frame) const { return now - last_time_ >= frame; }

    Phase phase_ = Phase::Start;
    tessarin::sequence::Instant last_time_{};
};

// 1 s at 1 frame a second, otherwise 1000 / fps ms, but at least 1 ms: a shorter frame would be
// due again at once for ever.
Duration frame_duration(const asset::frame::FrameSet& set);

// The art an object is to show; none (a warning naming the object) when it cannot be loaded.
std::optional<asset::frame::SharedFrameSet> load_art(const asset::frame::FrameDb& frame_db, util::Handle obj,
                                                     asset::frame::FrameId fid);

}  // namespace tessarin::game::sequence
