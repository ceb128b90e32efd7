/*
 * Drives `Fidget` with a forced random source to check which critter it picks, when it picks next,
 * and what the started animation does. `forced()` records every (lo, hi) draw in `draws` and
 * answers from the front of `answers`. A draw with nothing queued fails the test, so the expected
 * draws also fix how many there are. A picked critter gets a chain in `sequencer`, and `due()`
 * tells when the next pick happens.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>

#include "game/fidget/fidget.hpp"
#include "game/object/fixture.hpp"
#include "game/world/world.hpp"
#include "sequence/fixture.hpp"
#include "support/log_capture.hpp"

namespace tessarin::game::fidget {
namespace {

using asset::CritterAnim;
using asset::EntityKind;
using asset::Flag;
using asset::frame::FrameId;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using object::Object;
using sequence::ObjectSequencer;
using util::Handle;
using std::chrono::milliseconds;
using R = tessarin::sequence::SequenceResult;
using Draw = std::pair<std::int32_t, std::int32_t>;

// Hexes well inside the default view.
constexpr Point kDudeHex{10, 10};
constexpr Point kNear{12, 10};
constexpr Point kNearer{14, 10};

class FidgetTest : public tessarin::sequence::SequenceTest {
protected:
    ObjectSequencer sequencer{kStart};
    std::vector<Draw> draws;
    std::deque<std::int32_t> answers;  // forced draws, in order

    Fidget::RandomSource forced() {
        return [this](std::int32_t lo, std::int32_t hi) {
            draws.emplace_back(lo, hi);
            if (answers.empty()) ADD_FAILURE() << "unexpected draw " << lo << "..=" << hi;
            const std::int32_t v = answers.empty() ? lo : answers.front();
            if (!answers.empty()) answers.pop_front();
            return v;
        };
    }
    object::Objects& objects() { return world().objects; }
    FrameId critter_art() const { return art_; }
    // The player, with the dude prototype. `shift` moves only its sprite, which can take it off
    // the view while its hex stays.
    Handle dude(Point shift = {}) {
        const Handle h =
            objects().insert(Object{.pos = EPoint{0, kDudeHex}, .fid = art_, .proto = data.proto_db()->dude()});
        objects().add_screen_shift(h, shift.x, shift.y);
        return h;
    }
    // A critter without a prototype, whose flags and elevation decide whether it can be picked.
    Handle critter(Point hex, asset::Flags flags = {}, Point shift = {}, std::uint32_t elevation = 0) {
        const Handle h = objects().insert(Object{.flags = flags, .pos = EPoint{elevation, hex}, .fid = art_});
        objects().add_screen_shift(h, shift.x, shift.y);
        return h;
    }
    // The constructor draws once. Answering 0 makes the first due time kStart + 7000, and clearing
    // `draws` leaves only the later draws to check.
    Fidget make() {
        answers = {0};
        Fidget fidget(kStart, forced());
        draws.clear();
        return fidget;
    }
    // `after` counts from kStart, as do the due times checked below.
    void update(Fidget& fidget, milliseconds after) { fidget.update(kStart + after, world(), sequencer); }

private:
    const FrameId art_ = data.art(EntityKind::Critter, object::shifted_frames({{0, 0}}));
};

TEST_F(FidgetTest, PicksAVisibleCritterInScanOrderAndPlaysItsStandOnce) {
    const Handle player = dude();
    const Handle a = critter(kNearer);
    const Handle b = critter(kNear);
    critter(kNear, Flag::TurnedOff);
    objects().insert(Object{.pos = EPoint{0, kNear}, .fid = object::fid(EntityKind::Scenery)});
    // Excluded, in turn: the turned-off critter, the scenery, a sprite shifted 2000 to the right,
    // and elevation 1. That leaves three candidates.
    critter(kNear, {}, {2000, 0});  // its hex is near, its sprite far off the view
    critter(kNear, {}, {}, 1);      // another elevation
    answers = {1500};
    Fidget fidget(kStart, forced());
    // The constructor's draw of 1500 is added to 7000.
    EXPECT_EQ(fidget.due(), kStart + milliseconds(8500));

    update(fidget, milliseconds(8499));
    EXPECT_EQ(draws.size(), 1u) << "not due yet";

    // Scan order puts b before a, although a was inserted first. The pick draw over 0..=2 indexes
    // this order.
    const Handle order[] = {player, b, a};
    for (std::int32_t i = 0; i < 3; ++i) {
        const Handle picked = order[i];
        test::LogCapture log("debug");
        draws.clear();
        answers = {i, 250};
        const auto now = milliseconds(9000 + 10000 * i);
        update(fidget, now);
        EXPECT_EQ(draws, (std::vector<Draw>{{0, 2}, {0, 3000}}));
        EXPECT_TRUE(sequencer.is_running(picked));
        EXPECT_TRUE(log.contains(fmt::format("fidget: started fidget animation for object {}", picked)));
        // Three candidates give a base of 6000, plus the second draw of 250.
        EXPECT_EQ(fidget.due(), kStart + now + milliseconds(6000 + 250));
    }

    // The fidget plays the standing frames once, then the frame reset ends its chain.
    objects().get_mut(a)->fid = critter_art().with_anim(CritterAnim::Walk);
    // Walk art at frame 4 shows that the end of the chain resets both the art to standing and the
    // frame to 0.
    objects().get_mut(a)->frame_idx = 4;
    // At most five 100 ms frames; the loop stops as soon as nothing runs.
    for (int k = 0; k < 5 && sequencer.is_running(a); ++k) {
        auto ctx = context(kStart + milliseconds(40000 + 100 * k));
        sequencer.update(ctx);
        sequencer.drain_finished();
    }
    EXPECT_FALSE(sequencer.is_running(a));
    EXPECT_EQ(objects().get(a)->fid, critter_art());
    EXPECT_EQ(objects().get(a)->frame_idx, 0u);
}

TEST_F(FidgetTest, ABusyPickIsRetriedAtTheNextUpdate) {
    const Handle player = dude();
    const Handle other = critter(kNear);
    tessarin::sequence::Chain walking;
    walking.push(scripted("walk", {R::Running}));
    sequencer.start(player, std::move(walking));
    Fidget fidget = make();

    test::LogCapture log("debug");
    answers = {0};
    // Only the pick draw is queued. A busy pick draws no delay and leaves the due time unchanged,
    // so the next update tries again.
    update(fidget, milliseconds(7000));
    EXPECT_TRUE(log.contains(fmt::format("fidget: object {} already has a running sequence", player)));
    EXPECT_EQ(fidget.due(), kStart + milliseconds(7000)) << "unchanged";
    EXPECT_FALSE(sequencer.is_running(other));

    answers = {1, 0};
    update(fidget, milliseconds(7016));
    EXPECT_TRUE(sequencer.is_running(other));
    // Two candidates give the base of 7000, and the delay draw is 0.
    EXPECT_EQ(fidget.due(), kStart + milliseconds(7016 + 7000));
}

TEST_F(FidgetTest, TheMoreCandidatesTheSoonerTheNext) {
    // Pairs of candidate count and base delay: up to 2 give 7000, 3 and 4 each take another 1000
    // off, 10 gives 2000, and 11 or more stay at 1000.
    const std::pair<int, int> cases[] = {{0, 7000}, {1, 7000}, {2, 7000}, {3, 6000}, {4, 5000},
                                         {10, 2000}, {11, 1000}, {20, 1000}, {21, 1000}};
    for (const auto& [count, base] : cases) {
        objects().clear();
        dude({2000, 0});  // off the view: no candidate
        for (int i = 0; i < count; ++i) critter(kNear);
        Fidget fidget = make();
        test::LogCapture log("debug");
        // With no candidate there is no pick draw, only the 3000 delay.
        answers = count == 0 ? std::deque<std::int32_t>{3000} : std::deque<std::int32_t>{0, 3000};
        update(fidget, milliseconds(7000));
        EXPECT_EQ(fidget.due(), kStart + milliseconds(7000 + base + 3000)) << count;
        EXPECT_EQ(log.contains("fidget: no suitable objects"), count == 0) << count;
        // Drops the chain the pick started, so the next case begins with an empty sequencer.
        sequencer.clear();
    }
}

}  // namespace
}  // namespace tessarin::game::fidget
