/*
 * Keeps one root chain per object inside a single sequencer and tracks each object's live chains
 * in a map keyed by the object's handle. start makes the root chain the first time an object gets
 * work. The root's completion callback records the object and a serial in a shared list.
 * drain_finished must then be called to drop those entries, and the serial check lets a newer root
 * for the same object survive.
 */
#include "game/sequence/object_sequencer.hpp"

#include <memory>
#include <utility>

namespace tessarin::game::sequence {

ObjectSequencer::ObjectSequencer(Instant time)
    : sequencer_(time), finished_(util::make_shared_cell<std::vector<Finished>>()) {}

void ObjectSequencer::start(Handle obj, Chain chain) {
    ObjectSequencerEntry* entry = entries_.get(obj);
    if (!entry) {
        Chain root;
        // Serials rise by one per root, so a record from an old root (serial 3) cannot remove an
        // entry made later (serial 4).
        const std::uint64_t serial = next_root_serial_++;
        // The callback holds its own reference to the shared list.
        root.on_done([finished = finished_, obj, serial] { finished->borrow_mut()->push_back({obj, serial}); });
        entries_.insert(obj, {{}, root.inner(), serial});
        sequencer_.push(std::make_unique<Chain>(std::move(root)));
        // The lookup above found nothing, so fetch the entry just inserted.
        entry = entries_.get(obj);
    }
    // Cancelled before the new chain is added, so the new chain is never cancelled by its own
    // start.
    Chain::cancel_all(entry->chains);
    entry->chains.push_back(chain.inner());
    entry->root->borrow_mut()->push(std::make_unique<Chain>(std::move(chain)));
}

void ObjectSequencer::cancel(Handle obj) {
    if (auto entry = entries_.remove(obj)) Chain::cancel_all(entry->chains);
}

void ObjectSequencer::update(SequenceContext& ctx) { sequencer_.update(ctx); }

void ObjectSequencer::drain_finished() {
    // Takes the list and leaves it empty, so each record is handled once.
    const std::vector<Finished> finished = std::exchange(*finished_->borrow_mut(), {});
    for (const Finished& f : finished) {
        const ObjectSequencerEntry* entry = entries_.get(f.obj);
        if (entry && entry->root_serial == f.root_serial) entries_.remove(f.obj);
    }
}

void ObjectSequencer::clear() {
    sequencer_.clear();
    entries_.clear();
    // Records of the dropped roots are discarded with them.
    finished_->borrow_mut()->clear();
}

}  // namespace tessarin::game::sequence
