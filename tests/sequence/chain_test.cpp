/*
 * Tests Chain, which runs a cancellable list of sequences and then a finalizing list, one sequence
 * at a time. When a sequence answers Done, the next one starts within the same update. on_done
 * fires once, when both parts have ended. Cancelling drops the rest of the cancellable part but
 * keeps the finalizing part, and Stop ends the current part at once. Pushing in the wrong state,
 * registering a second callback, or pushing while the shared inner cell is borrowed ends the
 * process with the fatal exit code.
 */
#include <gtest/gtest.h>

#include "sequence/chain.hpp"
#include "sequence/emit.hpp"
#include "sequence/fixture.hpp"

namespace tessarin::sequence {
namespace {

using R = SequenceResult;
using Strings = std::vector<std::string>;

class ChainTest : public SequenceTest {
protected:
    Chain chain;
    int done_calls = 0;

    // Each test counts on_done calls to check the callback fires exactly once.
    void SetUp() override {
        chain.on_done([this] { ++done_calls; });
    }
    R update() {
        auto ctx = context(kStart);
        return chain.update(ctx);
    }
};

TEST_F(ChainTest, AnEmptyChainIsDoneAtOnceAndCallsBackOnce) {
    EXPECT_EQ(update(), R::Done);
    EXPECT_EQ(chain.state(), ChainState::Done);
    // A second update of a finished chain answers Done again without calling back.
    EXPECT_EQ(update(), R::Done);
    EXPECT_EQ(done_calls, 1);
}

TEST_F(ChainTest, RunsBothPartsInOrderMovingOnWithinOneUpdate) {
    chain.push(scripted("walk", {R::Running, R::Again, R::Done}))
        .push(scripted("emit", {R::Done}))
        .push_finalizing(scripted("reset", {R::Running, R::Done}))
        .push_finalizing(scripted("talk", {R::Done}));
    // Each row pairs the chain's answer with the sequences updated in that call. In row three,
    // walk's Done moves on to emit, whose Done moves on to reset; reset answers Running, so three
    // sequences run in one update. Again in row two is passed up without moving on.
    const std::vector<std::pair<R, Strings>> updates = {
        {R::Running, {"walk"}},
        {R::Again, {"walk"}},
        {R::Running, {"walk", "emit", "reset"}},
        {R::Done, {"reset", "talk"}},
    };
    for (const auto& [answer, ran] : updates) {
        log.clear();
        EXPECT_EQ(update(), answer);
        EXPECT_EQ(log, ran);
    }
    EXPECT_EQ(done_calls, 1);
}

TEST_F(ChainTest, CancellingSkipsTheRestOfTheCancellablePartOnly) {
    chain.push(scripted("walk", {R::Running}))
        .push(scripted("emit", {R::Done}))
        .push_finalizing(scripted("reset", {R::Done}));
    EXPECT_EQ(update(), R::Running);
    std::vector<SharedChain> chains{chain.inner()};
    // cancel_all cancels each chain in the list and empties it; emit is dropped before it ever
    // runs, leaving the chain in its finalizing part.
    Chain::cancel_all(chains);
    EXPECT_TRUE(chains.empty());
    EXPECT_EQ(chain.state(), ChainState::Finalizing);
    // A second cancel changes nothing: the finalizing part still runs.
    chain.inner()->borrow_mut()->cancel();
    EXPECT_EQ(update(), R::Done);
    EXPECT_EQ(log, (Strings{"walk", "reset"}));
}

TEST_F(ChainTest, StopEndsThePartAtOnce) {
    chain.push(scripted("aim", {R::Stop}))
        .push(scripted("shoot", {R::Done}))
        .push_finalizing(scripted("reset", {R::Stop}))
        .push_finalizing(scripted("talk", {R::Done}));
    // aim's Stop ends the cancellable part and skips shoot; reset's Stop ends the finalizing part
    // and skips talk, so one update finishes the whole chain.
    EXPECT_EQ(update(), R::Done);
    EXPECT_EQ(log, (Strings{"aim", "reset"}));
    EXPECT_EQ(done_calls, 1);
}

TEST_F(ChainTest, ASequenceMayPushToAndCancelItsOwnChain) {
    const SharedChain inner = chain.inner();
    // The act runs inside first's update, so the pushed sequence is queued behind second and does
    // not run in this update.
    chain.push(scripted("first", {R::Done},
                        [&](SequenceContext&) { inner->borrow_mut()->push(scripted("pushed", {R::Done})); }));
    chain.push(scripted("second", {R::Running}));
    EXPECT_EQ(update(), R::Running);
    EXPECT_EQ(log, (Strings{"first", "second"})) << "a push made during an update waits for the next one";

    log.clear();
    Chain other;
    const SharedChain other_inner = other.inner();
    // Cancelling from inside an update still skips "skipped", and the finalizing reset runs within
    // the same update.
    other.push(scripted("cancels", {R::Done}, [&](SequenceContext&) { other_inner->borrow_mut()->cancel(); }))
        .push(scripted("skipped", {R::Done}))
        .push_finalizing(scripted("reset", {R::Done}));
    auto ctx = context(kStart);
    EXPECT_EQ(other.update(ctx), R::Done);
    EXPECT_EQ(log, (Strings{"cancels", "reset"}));
}

TEST_F(ChainTest, RefusedPushesAndCallbacksAreFatal) {
    struct Case {
        const char* what;
        std::function<void(Chain&)> prepare;
        std::function<void(Chain&)> act;
        const char* message;
    };
    // finished leaves an empty chain Done after one update; finalizing leaves a chain in its
    // finalizing part with reset still Running.
    const auto finished = [this](Chain& c) {
        auto ctx = context(kStart);
        c.update(ctx);
    };
    const auto finalizing = [this](Chain& c) {
        c.push_finalizing(scripted("reset", {R::Running}));
        auto ctx = context(kStart);
        c.update(ctx);
    };
    const Case cases[] = {
        {"push while finalizing", finalizing, [](Chain& c) { c.push(Emit(event::Talk{})); },
         "can't push cancellable sequence because the cancellable sub-chain has already finished running"},
        {"push finalizing when done", finished, [](Chain& c) { c.push_finalizing(Emit(event::Talk{})); },
         "can't push finalizing sequence because the chain has already finished running"},
        {"callback when done", finished, [](Chain& c) { c.on_done([] {}); }, "already done"},
        {"second callback", [](Chain& c) { c.on_done([] {}); }, [](Chain& c) { c.on_done([] {}); },
         "assertion failed: !on_done_"},
        {"push while the cell is borrowed", [](Chain&) {},
         [](Chain& c) {
             // The shared borrow held here makes the mutable borrow inside push fail fatally.
             const auto held = c.inner()->borrow();
             c.push(Emit(event::Talk{}));
         },
         "already borrowed"},
    };
    for (const Case& c : cases) {
        Chain fresh;
        c.prepare(fresh);
        // Each case prepares a fresh chain, and the act runs in a death-test child that must exit
        // with the fatal code and print the message.
        EXPECT_FATAL(c.act(fresh), c.message) << c.what;
    }
    // Pushing finalizing work while the finalizing part runs is fine.
    Chain running;
    finalizing(running);
    // Unlike the first case, pushing to the finalizing part while that part runs is allowed and
    // must not die.
    running.push_finalizing(Emit(event::Talk{}));
}

TEST_F(SequenceTest, EmitReportsItsEventOnce) {
    Emit emit(event::UseSkill{asset::Skill::Lockpick, util::Handle{1, 1}, util::Handle{2, 1}});
    auto ctx = context(kStart);
    // Emit answers Done on every update but adds its event to the context's list only on the
    // first.
    EXPECT_EQ(emit.update(ctx), R::Done);
    EXPECT_EQ(emit.update(ctx), R::Done);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], SeqEvent(event::UseSkill{asset::Skill::Lockpick, util::Handle{1, 1}, util::Handle{2, 1}}));
}

}  // namespace
}  // namespace tessarin::sequence
