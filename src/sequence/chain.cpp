/*
 * Implements the two-part chain. Pushes land in the shared cell's pending lists, and each update
 * moves them into the chain's own queues before running the front of the current part. When a
 * part's queue empties, or its front answers Stop, end_part advances Cancellable to Finalizing to
 * Done, and the loop carries on within the same update. Cancelling only changes the shared state,
 * which the running update picks up at its next read.
 */
#include "sequence/chain.hpp"

#include <utility>

#include "util/fatal.hpp"

namespace tessarin::sequence {

void ChainInner::push(std::unique_ptr<Sequence> sequence) {
    // Cancellable work is accepted only while the cancellable part has not ended.
    if (state_ != ChainState::Cancellable) {
        util::fatal("can't push cancellable sequence because the cancellable sub-chain has already finished running");
    }
    pending_cancellable_.push_back(std::move(sequence));
}

void ChainInner::push_finalizing(std::unique_ptr<Sequence> sequence) {
    if (state_ == ChainState::Done) {
        util::fatal("can't push finalizing sequence because the chain has already finished running");
    }
    pending_finalizing_.push_back(std::move(sequence));
}

void ChainInner::on_done(std::function<void()> callback) {
    if (state_ == ChainState::Done) util::fatal("already done");
    // A chain holds at most one completion callback; setting a second fails the assertion.
    TASSERT(!on_done_);
    on_done_ = std::move(callback);
}

void ChainInner::cancel() {
    if (state_ == ChainState::Cancellable) state_ = ChainState::Finalizing;
}

Chain::Chain() : inner_(util::make_shared_cell<ChainInner>()) {}

Chain& Chain::push(std::unique_ptr<Sequence> sequence) {
    inner_->borrow_mut()->push(std::move(sequence));
    return *this;
}

Chain& Chain::push_finalizing(std::unique_ptr<Sequence> sequence) {
    inner_->borrow_mut()->push_finalizing(std::move(sequence));
    return *this;
}

Chain& Chain::on_done(std::function<void()> callback) {
    inner_->borrow_mut()->on_done(std::move(callback));
    return *this;
}

void Chain::cancel_all(std::vector<SharedChain>& chains) {
    for (const SharedChain& chain : chains) chain->borrow_mut()->cancel();
    chains.clear();
}

void Chain::take_pending() {
    auto inner = inner_->borrow_mut();
    for (auto& s : inner->pending_cancellable_) cancellable_.push_back(std::move(s));
    for (auto& s : inner->pending_finalizing_) finalizing_.push_back(std::move(s));
    // The moved-from pointers stay in the pending lists, so the lists are cleared for the next
    // pushes.
    inner->pending_cancellable_.clear();
    inner->pending_finalizing_.clear();
}

void Chain::end_part(ChainState part) {
    if (part == ChainState::Cancellable) {
        inner_->borrow_mut()->state_ = ChainState::Finalizing;
        return;
    }
    std::function<void()> callback;
    {
        auto inner = inner_->borrow_mut();
        inner->state_ = ChainState::Done;
        // The callback is taken out and run after the borrow ends, so it can borrow the cell again
        // without a conflicting borrow.
        callback = std::exchange(inner->on_done_, nullptr);
    }
    if (callback) callback();
}

SequenceResult Chain::update(SequenceContext& ctx) {
    take_pending();
    for (;;) {
        const ChainState state = inner_->borrow()->state_;
        if (state == ChainState::Done) return SequenceResult::Done;
        auto& queue = state == ChainState::Cancellable ? cancellable_ : finalizing_;
        if (!queue.empty()) {
            const SequenceResult result = queue.front()->update(ctx);
            // Stop falls through without popping, so the part ends even if more sequences wait in
            // it.
            if (result == SequenceResult::Running || result == SequenceResult::Again) return result;
            if (result == SequenceResult::Done) {
                queue.pop_front();
                // The state is read again first: the sequence may have cancelled this chain.
                if (!queue.empty()) continue;
            }
        }
        // Example: one cancellable sequence answers Done and its queue is empty, so that part
        // ends. The next pass finds finalizing_ empty, ends it too, calls the callback and returns
        // Done, all in one update.
        end_part(state);
    }
}

}  // namespace tessarin::sequence
