#pragma once

// An animation of an object in place at its art's frame rate: a door opening or closing, a
// critter reaching for something, an idle or an endless scripted loop.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "asset/enums.hpp"
#include "game/object/objects.hpp"
#include "game/sequence/step.hpp"
#include "sequence/sequence.hpp"

namespace tessarin::game::sequence {

class FrameAnim final : public tessarin::sequence::Sequence {
public:
    // `anim` replaces the animation of critter art at the first update; other art, and none,
    // stay as they are. `frame` is the first frame to show, counted from the first frame or,
    // with `reverse`, from the last; one past the end starts at the end the animation runs
    // from. With `loop` the animation wraps around and never ends by itself.
    FrameAnim(util::Handle obj, std::optional<asset::CritterAnim> anim, std::uint32_t frame, bool reverse,
              bool loop);

    // The first frame shows at the first update; Done one update after the last frame. Art that
    // cannot be loaded ends the animation, keeping the object's art; so does an object that has
    // left the table.
    tessarin::sequence::SequenceResult update(tessarin::sequence::SequenceContext& ctx) override;

private:
    using Objects = object::Objects;

    tessarin::sequence::SequenceResult start(Objects& objects, tessarin::sequence::Instant now);
    tessarin::sequence::SequenceResult next_frame(Objects& objects, tessarin::sequence::Instant now);
    tessarin::sequence::SequenceResult show(Objects& objects, std::size_t frame, tessarin::sequence::Instant now);
    tessarin::sequence::SequenceResult end();

    util::Handle obj_;
    std::optional<asset::CritterAnim> anim_;
    std::uint32_t frame_;
    bool reverse_;
    bool loop_;
    Duration frame_duration_{100};
    StepState state_;
};

}  // namespace tessarin::game::sequence
