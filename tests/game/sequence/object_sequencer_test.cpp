/*
 * Tests ObjectSequencer, which keeps one root chain per object handle. Starting a new chain for a
 * busy object first lets the old chain's finalizing part run before the new one proceeds. `cancel`
 * forgets the object but keeps finalizing, `drain_finished` removes entries whose root chain has
 * ended, and `clear` drops everything with no finalizing. FinalizeObject, which returns an object
 * to its standing art and frame 0, is tested at the end.
 */
#include <gtest/gtest.h>

#include "game/object/fixture.hpp"
#include "game/sequence/finalize_object.hpp"
#include "game/sequence/object_sequencer.hpp"
#include "game/world/world.hpp"
#include "sequence/emit.hpp"
#include "sequence/fixture.hpp"

namespace tessarin::game::sequence {
namespace {

using R = SequenceResult;
using Strings = std::vector<std::string>;
using tessarin::sequence::Emit;
using tessarin::sequence::SeqEvent;
namespace event = tessarin::sequence::event;

constexpr Handle kObj{3, 1};
constexpr Handle kOther{4, 1};

class ObjectSequencerTest : public tessarin::sequence::SequenceTest {
protected:
    ObjectSequencer sequencer{kStart};

    // Every update also drains finished roots, so `is_running` reflects a chain that ended in that
    // same update.
    void update() {
        auto ctx = context(kStart);
        sequencer.update(ctx);
        sequencer.drain_finished();
    }
    // A walk that never ends by itself, and a frame reset that takes two updates.
    Chain walk(const std::string& name) {
        Chain chain;
        // The main part only ever answers Running. The tests expect these names, one per update
        // that ran the step, in `log`, and the Talk event marks that the reset part completed.
        chain.push(scripted(name, {R::Running}))
            .push_finalizing(scripted(name + " reset", {R::Running, R::Done}))
            .push_finalizing(Emit(event::Talk{kObj, kOther}));
        return chain;
    }
};

TEST_F(ObjectSequencerTest, ANewStartRunsTheOldFinalizingPartFirst) {
    sequencer.start(kObj, walk("first"));
    update();
    sequencer.start(kObj, walk("second"));
    // The first update runs the old reset. The second finishes it, emits the talk and starts the
    // new walk in the same update. Only one Talk is expected, because the second walk never ends
    // and so never reaches its own finalizing part.
    const std::vector<Strings> updates = {
        {"first reset"},
        {"first reset", "second"},  // the talk event went out in between
        {"second"},
    };
    log.clear();
    for (const Strings& ran : updates) {
        log.clear();
        update();
        EXPECT_EQ(log, ran);
        EXPECT_TRUE(sequencer.is_running(kObj));
    }
    EXPECT_EQ(events, (std::vector<SeqEvent>{event::Talk{kObj, kOther}}));
}

TEST_F(ObjectSequencerTest, TheEntryGoesWhenTheRootChainFinishes) {
    Chain once;
    once.push(Emit(event::Use{kObj, kOther}));
    sequencer.start(kObj, std::move(once));
    EXPECT_TRUE(sequencer.is_running(kObj));
    auto ctx = context(kStart);
    sequencer.update(ctx);
    // A root that finished during `update` still counts as running until `drain_finished` removes
    // it.
    EXPECT_TRUE(sequencer.is_running(kObj)) << "until the finished roots are drained";
    sequencer.drain_finished();
    EXPECT_FALSE(sequencer.is_running(kObj));
    EXPECT_EQ(events.size(), 1u);

    // A later start makes a fresh root chain.
    sequencer.start(kObj, walk("again"));
    update();
    EXPECT_EQ(log, (Strings{"again"}));
    EXPECT_TRUE(sequencer.is_running(kObj));
}

TEST_F(ObjectSequencerTest, CancelLetsTheFinalizingPartRunAndForgetsTheObject) {
    // Cancelling an object with no entry does nothing and must not fail.
    sequencer.cancel(kObj);  // no entry: nothing happens
    sequencer.drain_finished();
    sequencer.start(kObj, walk("walk"));
    sequencer.start(kOther, walk("other"));
    update();
    // After the cancel, kObj is no longer running, yet its two-update reset still runs beside the
    // other walk and emits exactly one Talk.
    sequencer.cancel(kObj);
    EXPECT_FALSE(sequencer.is_running(kObj));
    EXPECT_TRUE(sequencer.is_running(kOther));
    log.clear();
    update();
    update();
    EXPECT_EQ(log, (Strings{"walk reset", "other", "walk reset", "other"}));
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ObjectSequencerTest, AnOldRootFinishingKeepsTheEntryOfALaterStart) {
    sequencer.start(kObj, walk("old"));
    update();
    sequencer.cancel(kObj);
    sequencer.start(kObj, walk("new"));
    // The old root's reset takes these two updates, after which it finishes. Its ending must not
    // remove the entry that the later start made.
    update();  // the old root resets, the new one walks
    update();  // the old root finishes
    ASSERT_TRUE(sequencer.is_running(kObj));

    // So the next start cancels the running walk instead of starting a second one beside it.
    sequencer.start(kObj, walk("newest"));
    log.clear();
    update();
    update();
    EXPECT_EQ(log, (Strings{"new reset", "new reset", "newest"}));
}

TEST_F(ObjectSequencerTest, ClearDropsEverythingWithoutFinalizing) {
    sequencer.start(kObj, walk("walk"));
    update();
    sequencer.clear();
    EXPECT_FALSE(sequencer.is_running(kObj));
    log.clear();
    update();
    // Cleared roots run no finalizing steps, so neither log entries nor Talk events appear.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(events.empty());
}

using FinalizeObjectTest = tessarin::sequence::SequenceTest;

TEST_F(FinalizeObjectTest, ResetsTheFrameOnceAndLastsIntoTheNextUpdate) {
    const auto stand = data.art(asset::EntityKind::Critter, object::shifted_frames({{0, 0}}));
    const Handle h = world().objects.insert(object::Object{
        .pos = graphics::geometry::EPoint{0, {5, 5}}, .fid = stand.with_anim(asset::CritterAnim::Walk), .frame_idx = 3});
    FinalizeObject finalize(h);
    auto ctx = context(kStart);
    // The first update puts back the standing art and frame 0, and still answers Running.
    EXPECT_EQ(finalize.update(ctx), R::Running);
    EXPECT_EQ(world().objects.get(h)->fid, stand);
    EXPECT_EQ(world().objects.get(h)->frame_idx, 0u);
    world().objects.get_mut(h)->frame_idx = 2;
    // The second update only reports Done. It does not reset the frame again, so the 2 set in
    // between stays.
    EXPECT_EQ(finalize.update(ctx), R::Done);
    EXPECT_EQ(world().objects.get(h)->frame_idx, 2u);
}

}  // namespace
}  // namespace tessarin::game::sequence
