/*
 * Tests of the game state's per-frame update, run on the fixture's demo1 map. Each test drives
 * frames through UpdateTest::frame, which advances a cumulative clock and passes the shared exits
 * vector into update. Sequences started on the player's handle feed events into those frames. The
 * tests check four things: pausing freezes both the game clock and the world clock; events emitted
 * in frozen frames are kept and handled once, in order, at the next running frame; walking onto an
 * exit grid queues a MapExit; and a sequence that emits without end aborts the run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "game/sequence/finalize_object.hpp"
#include "game/sequence/move_seq.hpp"
#include "support/scripted.hpp"

namespace tessarin::game::state {
namespace {

using asset::map::ExitTarget;
using asset::map::MapExit;
using namespace std::chrono_literals;

// Reports a move of its object at every update, for ever.
class RestlessSeq final : public tessarin::sequence::Sequence {
public:
    explicit RestlessSeq(util::Handle obj) : obj_(obj) {}
    // Each call pushes exactly one ObjectMoved and returns Running, so the sequencer never reaches
    // an update where this sequence has stopped emitting.
    tessarin::sequence::SequenceResult update(tessarin::sequence::SequenceContext& ctx) override {
        ctx.out.push_back(tessarin::sequence::event::ObjectMoved{obj_, {}, {}});
        return tessarin::sequence::SequenceResult::Running;
    }

private:
    util::Handle obj_;
};

class UpdateTest : public GameStateTest {
protected:
    // Each test starts on demo1, whose exit grids and villager hex the tests below use.
    UpdateTest() { state().switch_map("demo1", ui()); }

    // `now` accumulates across calls: after frame(100ms) and three frame(200ms) calls it is 700ms,
    // even while the game time stays at 100ms.
    void frame(std::chrono::milliseconds delta = 50ms) {
        now += delta;
        state().update(ui(), exits, now, delta);
    }
    // Takes a fresh borrow of the world on each call and returns the player's handle.
    util::Handle dude() { return *state().world->borrow()->objects.dude(); }

    world::Instant now{};
    // Update appends a MapExit here when the player is handled on an exit; tests read and clear it
    // themselves.
    std::vector<MapExit> exits;
};

TEST_F(UpdateTest, TheGameClockStandsStillWhilePaused) {
    frame(100ms);
    EXPECT_EQ(state().time, world::Instant{} + 100ms);
    state().paused = true;
    for (int i = 0; i < 3; ++i) frame(200ms);
    // Update sets `frozen` while `paused` is set, and neither clock moves in those frames.
    EXPECT_TRUE(state().frozen);
    EXPECT_EQ(state().time, world::Instant{} + 100ms);
    EXPECT_EQ(state().world->borrow()->time, world::Instant{} + 100ms);

    state().paused = false;
    // Only this frame's delta is added on resume: 100 + 100 = 200ms, not the 600ms that passed
    // while paused.
    frame(100ms);
    EXPECT_FALSE(state().frozen);
    EXPECT_EQ(state().time, world::Instant{} + 200ms);
    EXPECT_EQ(state().world->borrow()->time, world::Instant{} + 200ms);
}

TEST_F(UpdateTest, ThePlayerWalkingOntoAnExitQueuesIt) {
    const graphics::geometry::Point exit_hex{100, 117};
    tessarin::sequence::Chain walk;
    walk.push(sequence::MoveSeq(dude(), object::PathTarget{object::PathTarget::Hex{exit_hex}}, asset::CritterAnim::Walk));
    // The finalizing step runs after the move has finished.
    walk.push_finalizing(std::make_unique<sequence::FinalizeObject>(dude()));
    state().obj_sequencer.start(dude(), std::move(walk));

    // At most 400 frames of 50ms, which is 20 seconds of game time. The loop stops at the first
    // frame that queues an exit, so the position checked is where the walk ended.
    for (int i = 0; i < 400 && exits.empty(); ++i) frame();
    EXPECT_EQ(dude_pos(), (EPoint{0, exit_hex}));
    EXPECT_EQ(exits, (std::vector{MapExit{ExitTarget{ExitTarget::Map{demo::map::kDemo2}}, EPoint{0, demo::kDemo2Arrival},
                                          Direction::SE}}));
}

// Emits the given events, one at each update, then nothing.
std::unique_ptr<tessarin::sequence::Sequence> emitting(std::vector<tessarin::sequence::SeqEvent> events,
                                                      std::vector<std::string>& log) {
    // The Scripted sequence is given a single Running result. The lambda pushes at most one event
    // per call and nothing once the list runs out. `next` lives in the mutable lambda, so each
    // emitting sequence keeps its own cursor.
    return std::make_unique<test::Scripted>(
        "emitting", std::vector{tessarin::sequence::SequenceResult::Running}, log,
        [events = std::move(events), next = std::size_t{0}](tessarin::sequence::SequenceContext& ctx) mutable {
            if (next < events.size()) ctx.out.push_back(events[next++]);
        });
}

TEST_F(UpdateTest, EventsOfFrozenFramesReachTheNextRunningFrameAheadOfItsOwn) {
    // Three hexes of demo1's row of exit grids: the exits queued tell the order of handling.
    const std::vector<EPoint> onto{{0, {97, 117}}, {0, {98, 117}}, {0, {99, 117}}};
    std::vector<tessarin::sequence::SeqEvent> moves;
    for (const EPoint& pos : onto) moves.push_back(tessarin::sequence::event::ObjectMoved{dude(), dude_pos(), pos});
    std::vector<std::string> updates;
    state().obj_sequencer.start(dude(), std::move(tessarin::sequence::Chain().push(emitting(moves, updates))));

    state().paused = true;
    // Two frozen frames run the sequence twice and emit the first two moves; neither is handled
    // yet.
    frame();
    frame();
    EXPECT_EQ(updates.size(), 2u);
    EXPECT_TRUE(exits.empty()) << "nothing is handled while the game is frozen";

    // Capture starts only now, so it counts only the messages of the resumed frame.
    test::LogCapture log("tessarin::game::state=debug");
    state().paused = false;
    // This running frame emits the third move. The two kept moves are handled ahead of it, so the
    // log lines follow the order of `onto`.
    frame();
    std::vector<std::string> handled;
    for (const std::string& line : log.messages_of("tessarin::game::state")) {
        if (line.starts_with("dude on map exit object at ")) handled.push_back(line);
    }
    ASSERT_EQ(handled.size(), onto.size());
    for (std::size_t i = 0; i < onto.size(); ++i) {
        EXPECT_TRUE(handled[i].starts_with(fmt::format("dude on map exit object at {}:", onto[i]))) << handled[i];
    }
    EXPECT_EQ(exits.size(), onto.size());

    // The sequence has no events left, so another freeze and resume must produce no exits if the
    // kept moves were dropped after handling.
    exits.clear();
    state().paused = true;
    frame();
    state().paused = false;
    frame();
    EXPECT_TRUE(exits.empty()) << "kept events are handled once";
}

TEST_F(UpdateTest, TwoTalksKeptFromAPauseHoldOneConversation) {
    const util::Handle player = dude();
    util::Handle villager;
    {
        auto w = state().world->borrow_mut();
        villager = w->objects.at({0, demo::kVillagerHex}).front();
        w->objects.move_to(player, EPoint{0, {demo::kVillagerHex.x - 2, demo::kVillagerHex.y}});
    }
    const tessarin::sequence::SeqEvent talk = tessarin::sequence::event::Talk{player, villager};
    std::vector<std::string> updates;
    // Both talks are emitted during the two frozen frames below and are kept until the resume.
    state().obj_sequencer.start(player, std::move(tessarin::sequence::Chain().push(emitting({talk, talk}, updates))));
    state().paused = true;
    frame();
    frame();

    // The second talk would run the talk procedure again into the open dialogue.
    state().paused = false;
    frame();
    // One conversation is open, and the script is waiting to be resumed rather than restarted.
    ASSERT_TRUE(state().dialog.has_value());
    EXPECT_TRUE(state().scripts.can_resume());
}

TEST_F(UpdateTest, ASequenceThatNeverStopsEmittingIsFatal) {
    state().obj_sequencer.start(dude(), std::move(tessarin::sequence::Chain().push(RestlessSeq(dude()))));
    // The sequencer's event-handling loop gives up on a sequence that emits at every update and
    // stops the program with this message.
    EXPECT_FATAL(frame(), "infinite loop in sequencer updating - event handling");
}

}  // namespace
}  // namespace tessarin::game::state
