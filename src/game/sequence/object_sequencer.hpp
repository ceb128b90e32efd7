#pragma once

// Gives every object one root chain of work. Starting new work for an object cancels the
// cancellable part of what it was doing; the cancelled chains still run their finalizing parts,
// and the new chain follows them in the same root chain.

#include <cstdint>
#include <vector>

#include "sequence/chain.hpp"
#include "sequence/sequencer.hpp"
#include "util/ref_cell.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::sequence {

using tessarin::sequence::Chain;
using tessarin::sequence::Instant;
using tessarin::sequence::SequenceContext;
using tessarin::sequence::SequenceResult;
using tessarin::sequence::SharedChain;
using util::Handle;

struct ObjectSequencerEntry {
    // Every chain started for the object and not cancelled since.
    std::vector<SharedChain> chains;
    SharedChain root;
    // Tells this root chain from an earlier one of the same object that still runs out.
    std::uint64_t root_serial = 0;
};

class ObjectSequencer {
public:
    explicit ObjectSequencer(Instant time);

    // Makes the object's root chain when it has none, cancels its earlier chains and appends
    // `chain` to the root chain.
    void start(Handle obj, Chain chain);
    // Forgets the object's entry and cancels its chains; their finalizing parts still run. No
    // effect without an entry.
    void cancel(Handle obj);
    void update(SequenceContext& ctx);
    void sync(world::World& world, tessarin::ui::Ui& ui, std::vector<tessarin::sequence::SeqEvent>& out) {
        sequencer_.sync(world, ui, out);
    }
    // Removes the entries whose root chain has finished. An entry made by a later start for the
    // same object stays: its own root chain is still running.
    void drain_finished();
    bool is_running(Handle obj) const { return entries_.contains(obj); }
    // Drops every root chain without updating it again (no finalizing part runs) and every entry.
    void clear();

private:
    struct Finished {
        Handle obj;
        std::uint64_t root_serial;
    };

    tessarin::sequence::Sequencer sequencer_;
    util::SecondaryMap<ObjectSequencerEntry> entries_;
    // Appended to by the root chains' completion callbacks.
    util::Shared<std::vector<Finished>> finished_;
    std::uint64_t next_root_serial_ = 0;
};

}  // namespace tessarin::game::sequence
