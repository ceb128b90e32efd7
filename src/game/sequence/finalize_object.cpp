/*
 * A two-update step: the first update resets the object's frame and answers Running, the second
 * answers Done.
 */
#include "game/sequence/finalize_object.hpp"

#include "game/world/world.hpp"

namespace tessarin::game::sequence {

using tessarin::sequence::SequenceResult;

SequenceResult FinalizeObject::update(tessarin::sequence::SequenceContext& ctx) {
    if (done_) return SequenceResult::Done;
    ctx.world.objects.reset_frame(obj_);
    done_ = true;
    return SequenceResult::Running;
}

}  // namespace tessarin::game::sequence
