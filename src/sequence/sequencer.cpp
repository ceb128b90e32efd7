/*
 * Updates each sequence in turn, removes finished ones by swapping in the last, and keeps the
 * latest update time for sync.
 */
#include "sequence/sequencer.hpp"

#include "util/fatal.hpp"

namespace tessarin::sequence {

void Sequencer::update(SequenceContext& ctx) {
    TASSERT(ctx.time >= last_time_);
    last_time_ = ctx.time;
    std::size_t i = 0;
    while (i < sequences_.size()) {
        SequenceResult result;
        do {
            result = sequences_[i]->update(ctx);
        } while (result == SequenceResult::Again || result == SequenceResult::Stop);
        // Swap-and-pop removes in constant time but reorders the list; i stays put, so the
        // swapped-in sequence runs in this pass.
        if (result == SequenceResult::Done) {
            std::swap(sequences_[i], sequences_.back());
            sequences_.pop_back();
        } else {
            ++i;
        }
    }
}

void Sequencer::sync(game::world::World& world, ui::Ui& ui, std::vector<SeqEvent>& out) {
    SequenceContext ctx{world, ui, out, last_time_};
    update(ctx);
}

}  // namespace tessarin::sequence
