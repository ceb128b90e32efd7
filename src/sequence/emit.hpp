#pragma once

// Reports one event and finishes: the step of a chain that tells the game state that the work
// before it is over.

#include <optional>
#include <utility>

#include "sequence/sequence.hpp"

namespace tessarin::sequence {

class Emit final : public Sequence {
public:
    explicit Emit(SeqEvent event) : event_(std::move(event)) {}

    // The event goes out at the first update only; every update answers Done.
    SequenceResult update(SequenceContext& ctx) override {
        if (event_) ctx.out.push_back(*std::exchange(event_, std::nullopt));
        return SequenceResult::Done;
    }

private:
    std::optional<SeqEvent> event_;
};

}  // namespace tessarin::sequence
