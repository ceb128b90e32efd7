#pragma once

// Runs a set of sequences side by side, one pass per update, in list order.

#include <memory>
#include <vector>

#include "sequence/sequence.hpp"

namespace tessarin::sequence {

class Sequencer {
public:
    explicit Sequencer(Instant time) : last_time_(time) {}

    void push(std::unique_ptr<Sequence> sequence) { sequences_.push_back(std::move(sequence)); }
    // One pass: each sequence is updated while it answers Again or Stop; a finished one is
    // replaced by the last and that one is updated in the same pass. Time running backwards is
    // fatal.
    void update(SequenceContext& ctx);
    // A pass at the time of the last update, so sequences settle without time passing. What
    // they emit is appended to `out`: a chain can end without time passing (a cancelled one runs
    // its finalizing part, an animation shown to its last frame is done), and its event must not
    // be lost.
    void sync(game::world::World& world, ui::Ui& ui, std::vector<SeqEvent>& out);
    // Drops every sequence without updating it again.
    void clear() { sequences_.clear(); }

    Instant last_time() const { return last_time_; }
    std::size_t size() const { return sequences_.size(); }

private:
    std::vector<std::unique_ptr<Sequence>> sequences_;
    Instant last_time_;
};

}  // namespace tessarin::sequence
