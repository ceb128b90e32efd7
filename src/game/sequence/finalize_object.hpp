#pragma once

// The last step of an object's chain of work: puts the object back into its standing frame.

#include "sequence/sequence.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::sequence {

class FinalizeObject final : public tessarin::sequence::Sequence {
public:
    explicit FinalizeObject(util::Handle obj) : obj_(obj) {}

    // Resets the object's frame at the first update and answers Done at the next, so it always
    // lasts into the next frame.
    tessarin::sequence::SequenceResult update(tessarin::sequence::SequenceContext& ctx) override;

private:
    util::Handle obj_;
    bool done_ = false;
};

}  // namespace tessarin::game::sequence
