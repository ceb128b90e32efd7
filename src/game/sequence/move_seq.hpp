#pragma once

// A walk or run of a critter along a path found at its first update: hex by hex, sliding by the
// per-frame shifts of its walking art at the art's frame rate, reporting every hex stepped.

#include <cstddef>
#include <optional>
#include <vector>

#include "asset/enums.hpp"
#include "game/object/objects.hpp"
#include "game/sequence/step.hpp"
#include "graphics/geometry/direction.hpp"
#include "graphics/geometry/point.hpp"
#include "sequence/sequence.hpp"

namespace tessarin::game::sequence {

class MoveSeq final : public tessarin::sequence::Sequence {
public:
    // `anim` is the animation shown on the way (Walk or Running). The walker must have critter art.
    MoveSeq(util::Handle obj, object::PathTarget target, asset::CritterAnim anim);

    // The first update finds the path and shows the first frame at once. A walker without a
    // position, a target object that is gone or off the map, and walking art that cannot be
    // loaded end the walk there and then. An empty path (no way, or there already) only turns
    // the walker toward the target.
    tessarin::sequence::SequenceResult update(tessarin::sequence::SequenceContext& ctx) override;

private:
    using Objects = object::Objects;

    tessarin::sequence::SequenceResult start(Objects& objects, tessarin::sequence::SequenceContext& ctx);
    tessarin::sequence::SequenceResult frame_step(Objects& objects, tessarin::sequence::SequenceContext& ctx);
    // Prepares the walker for the current path entry: its direction, the walking art, frame 0
    // at the start, the art's frame duration. False, changing nothing, when the art is missing.
    bool init_step(Objects& objects);
    // Turns the walker toward `dest` unless it stands there, and ends the walk.
    tessarin::sequence::SequenceResult arrive(Objects& objects);
    tessarin::sequence::SequenceResult end();
    // Scripts can take the walker off the map while it walks.
    bool walker_on_map(const Objects& objects) const;

    util::Handle obj_;
    object::PathTarget target_;
    asset::CritterAnim anim_;
    std::vector<graphics::geometry::Direction> path_;
    std::size_t step_ = 0;
    std::optional<graphics::geometry::Point> dest_;
    Duration frame_duration_{100};
    StepState state_;
};

}  // namespace tessarin::game::sequence
