#pragma once

// Sequences run one after the other in two parts: a cancellable part, then a finalizing part
// that runs whether the first ended normally or was cancelled. The chain's state, its pending
// pushes and its completion callback sit in a shared cell (`ChainInner`), so that holders of a
// handle to it can push to or cancel a chain while the chain itself is running or owned
// elsewhere. Every operation borrows that cell for its own length only; a conflicting borrow,
// and a push or callback the state no longer allows, are fatal.

#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "sequence/sequence.hpp"
#include "util/ref_cell.hpp"

namespace tessarin::sequence {

enum class ChainState : std::uint8_t { Cancellable = 0, Finalizing = 1, Done = 2 };

class ChainInner {
public:
    ChainState state() const { return state_; }
    // Queued for the chain's next update.
    void push(std::unique_ptr<Sequence> sequence);
    void push_finalizing(std::unique_ptr<Sequence> sequence);
    // Called once when the chain finishes.
    void on_done(std::function<void()> callback);
    // A cancellable chain skips the rest of its cancellable part; other states stay.
    void cancel();

private:
    friend class Chain;

    std::vector<std::unique_ptr<Sequence>> pending_cancellable_;
    std::vector<std::unique_ptr<Sequence>> pending_finalizing_;
    std::function<void()> on_done_;
    ChainState state_ = ChainState::Cancellable;
};

using SharedChain = util::Shared<ChainInner>;

class Chain final : public Sequence {
public:
    Chain();
    Chain(Chain&&) = default;
    Chain& operator=(Chain&&) = default;

    Chain& push(std::unique_ptr<Sequence> sequence);
    template <std::derived_from<Sequence> S>
    Chain& push(S sequence) {
        return push(std::make_unique<S>(std::move(sequence)));
    }
    Chain& push_finalizing(std::unique_ptr<Sequence> sequence);
    template <std::derived_from<Sequence> S>
    Chain& push_finalizing(S sequence) {
        return push_finalizing(std::make_unique<S>(std::move(sequence)));
    }
    Chain& on_done(std::function<void()> callback);

    // A handle to the chain's shared cell.
    const SharedChain& inner() const { return inner_; }
    ChainState state() const { return inner_->borrow()->state(); }

    // Cancels every chain of the list and empties it.
    static void cancel_all(std::vector<SharedChain>& chains);

    // Takes in what was pushed since the last update, then runs the current part's front
    // sequence, moving on within the same update whenever one finishes.
    SequenceResult update(SequenceContext& ctx) override;

private:
    void take_pending();
    // Moves on to the next part; at Done, calls the callback.
    void end_part(ChainState part);

    std::deque<std::unique_ptr<Sequence>> cancellable_;
    std::deque<std::unique_ptr<Sequence>> finalizing_;
    SharedChain inner_;
};

}  // namespace tessarin::sequence
