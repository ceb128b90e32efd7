// One frame of game logic: whether game time moves, the object sequencer with the events its
// sequences emit, idle animations and the UI's own sequences.

#include <utility>

#include <fmt/format.h>

#include "game/state/game_state.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::state {

namespace {
// The bound on event passes in run_sequencer. Reaching it is fatal.
constexpr std::size_t kMaxEventPasses = 999;
}  // namespace

// Game time advances by delta only while nothing freezes it. The UI sequencer runs on every frame
// with the real instant `now`, so UI animations keep running while game time is frozen.
void GameState::update(tessarin::ui::Ui& ui, std::vector<asset::map::MapExit>& map_exits, world::Instant now,
                       std::chrono::steady_clock::duration delta) {
    // The result is stored in a member, so the other handlers see the same frozen state for the
    // whole frame.
    frozen = paused || scripts.can_resume() || knackbook.window.has_value() || inventory.is_open();
    if (frozen) {
        auto w = world->borrow_mut();
        // While time is frozen, events from syncing the sequences are parked in frozen_events_.
        // The first pass of run_sequencer handles them after time resumes.
        obj_sequencer.sync(*w, ui, frozen_events_);
        obj_sequencer.drain_finished();
    } else {
        time += delta;
        {
            auto w = world->borrow_mut();
            w->time = time;
            w->floating_texts.expire(time);
        }
        // Sequences and their events run before fidget, so fidget sees the objects' sequences as
        // this frame leaves them.
        run_sequencer(ui, map_exits);
        auto w = world->borrow_mut();
        fidget.update(time, *w, obj_sequencer);
    }
    auto w = world->borrow_mut();
    tessarin::sequence::SequenceContext ctx{*w, ui, seq_events_, now};
    ui_sequencer.update(ctx);
    if (!seq_events_.empty()) util::fatal("assertion failed: self.seq_events.is_empty()");
}

// Each pass updates the sequencer, and the sequences may emit events. Handling those events can
// start new sequences whose events need another pass. The loop ends on the first pass that leaves
// no events.
void GameState::run_sequencer(tessarin::ui::Ui& ui, std::vector<asset::map::MapExit>& map_exits) {
    for (std::size_t pass = 0;; ++pass) {
        if (pass == kMaxEventPasses) util::fatal("infinite loop in sequencer updating - event handling");
        {
            auto w = world->borrow_mut();
            if (!seq_events_.empty()) util::fatal("assertion failed: self.seq_events.is_empty()");
            tessarin::sequence::SequenceContext ctx{*w, ui, seq_events_, time};
            obj_sequencer.update(ctx);
            obj_sequencer.drain_finished();
        }
        // Example: with [A] parked and [B] just emitted, A and B are joined in that order, and
        // seq_events_ then holds [A, B]. This happens only once, after the first update.
        if (pass == 0) take_frozen_events();
        if (seq_events_.empty()) return;
        // Handled from a second list, so that both keep their storage from pass to pass.
        std::swap(seq_events_, handled_events_);
        for (const tessarin::sequence::SeqEvent& event : handled_events_) {
            if (const auto* moved = std::get_if<tessarin::sequence::event::ObjectMoved>(&event)) {
                queue_exits(*moved, map_exits);
            } else {
                handle_action_event(event, ui);
            }
        }
        handled_events_.clear();
    }
}

void GameState::take_frozen_events() {
    if (frozen_events_.empty()) return;
    // Parked events are placed ahead of this pass's events, which keeps them in the order they
    // were emitted.
    frozen_events_.insert(frozen_events_.end(), seq_events_.begin(), seq_events_.end());
    seq_events_.clear();
    std::swap(seq_events_, frozen_events_);
}

void GameState::queue_exits(const tessarin::sequence::event::ObjectMoved& moved,
                            std::vector<asset::map::MapExit>& map_exits) const {
    const auto w = world->borrow();
    // Only the player's moves trigger exits, and a move in a world with no player never matches.
    if (moved.obj != w->objects.dude()) return;
    // Every map-exit object on the new hex is queued. The caller acts on map_exits after the
    // update.
    for (const util::Handle h : w->objects.at(moved.new_pos)) {
        const auto obj = w->objects.get(h);
        if (const auto* exit = obj->sub_as<object::MapExit>()) {
            TLOG_DEBUG(kLogTarget, "dude on map exit object at {}: {}", moved.new_pos, *exit);
            map_exits.push_back(*exit);
        }
    }
}

}  // namespace tessarin::game::state
