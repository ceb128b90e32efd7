/*
 * Tests Sequencer, which updates every pushed sequence in each pass and fills a finished
 * sequence's slot with the last one. A sequence that answers Again or Stop is updated again at
 * once. Time passed to update must never decrease. sync runs one pass at the last time seen and
 * appends emitted events to the caller's list.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "sequence/emit.hpp"
#include "sequence/fixture.hpp"
#include "sequence/sequencer.hpp"

namespace tessarin::sequence {
namespace {

using R = SequenceResult;
using Strings = std::vector<std::string>;
using std::chrono::milliseconds;

TEST_F(SequenceTest, AFinishedSequenceGivesItsSlotToTheLastInTheSamePass) {
    Sequencer sequencer(kStart);
    sequencer.push(scripted("first", {R::Done}));
    sequencer.push(scripted("second", {R::Running}));
    sequencer.push(scripted("third", {R::Running, R::Done}));
    auto ctx = context(kStart);
    sequencer.update(ctx);
    // first is Done, so third moves into slot 0 and is updated next within the same pass, ahead of
    // second.
    EXPECT_EQ(log, (Strings{"first", "third", "second"}));
    log.clear();
    sequencer.update(ctx);
    EXPECT_EQ(log, (Strings{"third", "second"})) << "third went to the first slot";
    log.clear();
    sequencer.update(ctx);
    EXPECT_EQ(log, (Strings{"second"}));
}

TEST_F(SequenceTest, AgainAndStopAreUpdatedAtOnce) {
    Sequencer sequencer(kStart);
    // Again and Stop both send the sequence straight back for another update, so it runs four
    // times before its Running lets other follow.
    sequencer.push(scripted("catching up", {R::Again, R::Stop, R::Again, R::Running}));
    sequencer.push(scripted("other", {R::Running}));
    auto ctx = context(kStart);
    sequencer.update(ctx);
    EXPECT_EQ(log, (Strings{"catching up", "catching up", "catching up", "catching up", "other"}));
}

TEST_F(SequenceTest, TimeMustNotRunBackwards) {
    Sequencer sequencer(kStart);
    auto later = context(kStart + milliseconds(5));
    sequencer.update(later);
    EXPECT_EQ(sequencer.last_time(), kStart + milliseconds(5));
    auto earlier = context(kStart);
    // An update earlier than the last one aborts with this assertion message.
    EXPECT_FATAL(sequencer.update(earlier), "assertion failed: ctx.time >= last_time_");
}

TEST_F(SequenceTest, SyncRunsAtTheLastTimeAndKeepsWhatIsEmitted) {
    Sequencer sequencer(kStart + milliseconds(40));
    std::vector<Instant> seen;
    sequencer.push(scripted("settling", {R::Running}, [&](SequenceContext& ctx) { seen.push_back(ctx.time); }));
    const SeqEvent earlier = event::Use{util::Handle{1, 1}, util::Handle{3, 1}};
    std::vector<SeqEvent> kept{earlier};
    // sync takes no time of its own and uses the sequencer's last time, kStart plus 40 ms.
    sequencer.sync(world(), ui(), kept);
    EXPECT_EQ(seen, (std::vector{kStart + milliseconds(40)}));

    const SeqEvent talk = event::Talk{util::Handle{1, 1}, util::Handle{2, 1}};
    sequencer.push(std::make_unique<Emit>(talk));
    sequencer.sync(world(), ui(), kept);
    // sync appends to the list it is given rather than replacing it, so the earlier event stays
    // first.
    EXPECT_EQ(kept, (std::vector{earlier, talk}));
    EXPECT_EQ(sequencer.last_time(), kStart + milliseconds(40));
}

}  // namespace
}  // namespace tessarin::sequence
