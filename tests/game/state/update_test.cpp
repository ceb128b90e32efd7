#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "fixture.hpp"
#include "game/sequence/finalize_object.hpp"
#include "game/sequence/move_seq.hpp"

namespace tessarin::game::state {
namespace {

using asset::map::ExitTarget;
using asset::map::MapExit;
using namespace std::chrono_literals;

// Reports a move of its object at every update, for ever.
class RestlessSeq final : public tessarin::sequence::Sequence {
public:
    explicit RestlessSeq(util::Handle obj) : obj_(obj) {}
    tessarin::sequence::SequenceResult update(tessarin::sequence::SequenceContext& ctx) override {
        ctx.out.push_back(tessarin::sequence::event::ObjectMoved{obj_, {}, {}});
        return tessarin::sequence::SequenceResult::Running;
    }

private:
    util::Handle obj_;
};

class UpdateTest : public GameStateTest {
protected:
    UpdateTest() { state().switch_map("demo1", ui()); }

    void frame(std::chrono::milliseconds delta = 50ms) {
        now += delta;
        state().update(ui(), exits, now, delta);
    }
    util::Handle dude() { return *state().world->borrow()->objects.dude(); }

    world::Instant now{};
    std::vector<MapExit> exits;
};

TEST_F(UpdateTest, TheGameClockStandsStillWhilePaused) {
    frame(100ms);
    EXPECT_EQ(state().time, world::Instant{} + 100ms);
    state().paused = true;
    for (int i = 0; i < 3; ++i) frame(200ms);
    EXPECT_TRUE(state().frozen);
    EXPECT_EQ(state().time, world::Instant{} + 100ms);
    EXPECT_EQ(state().world->borrow()->time, world::Instant{} + 100ms);

    state().paused = false;
    frame(100ms);
    EXPECT_FALSE(state().frozen);
    EXPECT_EQ(state().time, world::Instant{} + 200ms);
    EXPECT_EQ(state().world->borrow()->time, world::Instant{} + 200ms);
}

TEST_F(UpdateTest, ThePlayerWalkingOntoAnExitQueuesIt) {
    const graphics::geometry::Point exit_hex{100, 117};
    tessarin::sequence::Chain walk;
    walk.push(sequence::MoveSeq(dude(), object::PathTarget{object::PathTarget::Hex{exit_hex}}, asset::CritterAnim::Walk));
    walk.push_finalizing(std::make_unique<sequence::FinalizeObject>(dude()));
    state().obj_sequencer.start(dude(), std::move(walk));

    for (int i = 0; i < 400 && exits.empty(); ++i) frame();
    EXPECT_EQ(dude_pos(), (EPoint{0, exit_hex}));
    EXPECT_EQ(exits, (std::vector{MapExit{ExitTarget{ExitTarget::Map{demo::map::kDemo2}}, EPoint{0, demo::kDemo2Arrival},
                                          Direction::SE}}));
}

TEST_F(UpdateTest, ASequenceThatNeverStopsEmittingIsFatal) {
    state().obj_sequencer.start(dude(), std::move(tessarin::sequence::Chain().push(RestlessSeq(dude()))));
    EXPECT_FATAL(frame(), "infinite loop in sequencer updating - event handling");
}

}  // namespace
}  // namespace tessarin::game::state
