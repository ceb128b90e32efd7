/*
 * Tests FrameAnim, a sequence that steps an object's frame index at the rate of its art, forward
 * or backward, once or in a loop, and the `frame_duration` helper. The fixture's door art gives
 * each of its six frames a distinct power-of-two shift, so the summed screen shift shows which
 * frames were applied. `play` runs updates 100 ms apart and records each frame index that was
 * newly shown. Critter art additionally switches to the requested animation, and a missing
 * animation ends the sequence with a warning.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "game/object/fixture.hpp"
#include "game/sequence/frame_anim.hpp"
#include "game/sequence/step.hpp"
#include "game/world/world.hpp"
#include "sequence/fixture.hpp"
#include "sequence/sequencer.hpp"
#include "support/log_capture.hpp"

namespace tessarin::game::sequence {
namespace {

using asset::CritterAnim;
using asset::EntityKind;
using asset::frame::FrameId;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using object::Object;
using std::chrono::milliseconds;
using tessarin::sequence::SequenceResult;
using util::Handle;
using R = SequenceResult;

constexpr EPoint kHex{0, {30, 30}};

class FrameAnimTest : public tessarin::sequence::SequenceTest {
protected:
    object::Objects& objects() { return world().objects; }

    // Six frames whose shifts 1, 2, 4, ... tell from the summed screen shift which is shown.
    FrameId door_art(std::uint16_t fps = 10) {
        // Because the shifts are powers of two, each run of frames sums to a unique value: frames
        // 0 and 1 give 3, and frames 0 through 5 give 63.
        test::FrmWriter frm = object::shifted_frames({{1, 0}, {2, 0}, {4, 0}, {8, 0}, {16, 0}, {32, 0}});
        frm.fps(fps);
        return data.art(EntityKind::Scenery, frm);
    }
    Handle put(FrameId art) { return objects().insert(Object{.pos = kHex, .fid = art}); }
    R update(FrameAnim& anim, milliseconds after) {
        auto ctx = context(kStart + after);
        return anim.update(ctx);
    }
    // The frames shown, one per update 100 ms apart, until the animation answers other than
    // Running or `limit` updates have run; the last answer.
    std::pair<std::vector<std::size_t>, R> play(FrameAnim& anim, Handle h, int limit = 20) {
        std::vector<std::size_t> shown;
        R answer = R::Running;
        // The loop stops at the first answer other than Running, or after `limit` updates.
        for (int k = 0; k < limit && answer == R::Running; ++k) {
            const std::size_t before = objects().get(h)->frame_idx;
            answer = update(anim, milliseconds(100 * k));
            const std::size_t now = objects().get(h)->frame_idx;
            // The first update is always recorded. Later updates are recorded only when the index
            // changed, so a frame held across updates appears once.
            if (k == 0 || now != before) shown.push_back(now);
        }
        return {shown, answer};
    }
};

TEST_F(FrameAnimTest, PlaysForwardOrBackFromItsFirstFrameOnce) {
    const FrameId door = door_art();
    struct Case {
        const char* what;
        std::uint32_t frame;
        bool reverse;
        std::vector<std::size_t> shown;
    };
    // Reversed, the start frame counts from the end: with six frames, start 1 shows index 4 first.
    // A start past the end shows only the last frame forward, or only frame 0 backward.
    const Case cases[] = {
        {"opening", 1, false, {1, 2, 3, 4, 5}},
        {"closing", 1, true, {4, 3, 2, 1, 0}},
        {"first frame past the end", 9, false, {5}},
        {"first frame past the end, reversed", 9, true, {0}},
    };
    for (const Case& c : cases) {
        const Handle h = put(door);
        // An animation code is passed for scenery art; the check below expects the fid to stay
        // unchanged.
        FrameAnim anim(h, CritterAnim::Walk, c.frame, c.reverse, false);
        const auto [shown, answer] = play(anim, h);
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(answer, R::Done) << c.what;
        EXPECT_EQ(objects().get(h)->fid, door) << c.what << ": an animation code changes critter art only";
        objects().remove(h);
    }
}

TEST_F(FrameAnimTest, EachFrameShowsWithTheShiftsUpToItAndEndsOneUpdateLater) {
    const Handle h = put(door_art());
    FrameAnim anim(h, std::nullopt, 1, false, false);
    // The first update shows frame 1, and the shift 3 is the sum of the shifts of frames 0 and 1.
    EXPECT_EQ(update(anim, milliseconds(0)), R::Running);
    EXPECT_EQ(objects().get(h)->screen_shift, (Point{3, 0}));
    // At 10 fps a frame lasts 100 ms, so 99 ms is still frame 1.
    EXPECT_EQ(update(anim, milliseconds(99)), R::Running);
    EXPECT_EQ(objects().get(h)->frame_idx, 1u);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(update(anim, milliseconds(100 * k)), R::Running);
    // Updates at 100 to 400 ms reach frame 5, where the shift has summed to 1+2+4+8+16+32 = 63.
    EXPECT_EQ(objects().get(h)->screen_shift, (Point{63, 0}));
    EXPECT_EQ(update(anim, milliseconds(500)), R::Running) << "the last frame stays up a frame";
    EXPECT_EQ(update(anim, milliseconds(500)), R::Done);
}

TEST_F(FrameAnimTest, ALoopWrapsAroundAndNeverEnds) {
    const Handle h = put(door_art());
    FrameAnim forward(h, std::nullopt, 4, false, true);
    // Forward from 4, the index wraps 5 to 0. Backward, start 4 counts from the end (6-1-4 = 1)
    // and wraps 0 to 5.
    EXPECT_EQ(play(forward, h, 9), (std::pair{std::vector<std::size_t>{4, 5, 0, 1, 2, 3, 4, 5, 0}, R::Running}));
    FrameAnim back(h, std::nullopt, 4, true, true);
    EXPECT_EQ(play(back, h, 4), (std::pair{std::vector<std::size_t>{1, 0, 5, 4}, R::Running}));
}

TEST_F(FrameAnimTest, ALoopOfAnObjectThatLeftTheTableEnds) {
    const Handle h = put(door_art());
    FrameAnim anim(h, std::nullopt, 0, false, true);
    EXPECT_EQ(update(anim, milliseconds(0)), R::Running);
    objects().remove(h);
    // Even a looping animation ends once its object is gone.
    EXPECT_EQ(update(anim, milliseconds(100)), R::Done);
}

TEST_F(FrameAnimTest, AFastRateStillTakesTime) {
    const Handle h = put(door_art(2000));
    tessarin::sequence::Sequencer sequencer(kStart);
    // The animation runs inside a Sequencer, so completion is observed as the sequencer's size
    // dropping to zero.
    sequencer.push(std::make_unique<FrameAnim>(h, std::nullopt, 0, false, false));
    for (const int ms : {0, 3}) {
        auto ctx = context(kStart + milliseconds(ms));
        sequencer.update(ctx);
    }
    // At 2000 fps a frame still lasts 1 ms, so the update at 3 ms shows frame 3 and not frame 6.
    EXPECT_EQ(objects().get(h)->frame_idx, 3u) << "one frame a millisecond";
    auto ctx = context(kStart + milliseconds(50));
    sequencer.update(ctx);
    // The first update at 50 ms reaches the last frame, which stays up one more update. The second
    // update ends it, and the sequencer drops it.
    sequencer.update(ctx);
    EXPECT_EQ(sequencer.size(), 0u);
}

TEST(FrameDurationTest, FromTheFrameRate) {
    // The table expects a duration of 1000 ms divided by the fps and rounded down (12 fps gives 83
    // ms), but never less than 1 ms, so 2000 fps gives 1 ms.
    const std::pair<std::uint16_t, int> cases[] = {{1, 1000}, {2, 500}, {10, 100}, {12, 83}, {1000, 1}, {2000, 1}};
    for (const auto& [fps, ms] : cases) {
        asset::frame::FrameSet set;
        set.fps = fps;
        EXPECT_EQ(frame_duration(set), milliseconds(ms)) << fps;
    }
}

TEST_F(FrameAnimTest, CritterArtTakesTheAnimationUnlessItIsMissing) {
    const FrameId stand = data.art(EntityKind::Critter, object::shifted_frames({{0, 0}}));
    const FrameId use = data.critter_anim(stand, CritterAnim::MagicHandsGround, 0,
                                          object::shifted_frames({{0, 0}, {0, -2}, {0, -2}}));
    // The object starts on the walk animation of the standing art. The animation replaces it with
    // the registered MagicHandsGround art, whose three frames are then played.
    const Handle h = put(stand.with_anim(CritterAnim::Walk));
    FrameAnim anim(h, CritterAnim::MagicHandsGround, 0, false, false);
    EXPECT_EQ(play(anim, h).first, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(objects().get(h)->fid, use);

    test::LogCapture log("warn");
    FrameAnim missing(h, CritterAnim::MagicHandsMiddle, 0, false, false);
    // When no art exists for the requested animation, the sequence ends at the first update,
    // leaves the current fid alone and logs a warning.
    EXPECT_EQ(update(missing, milliseconds(0)), R::Done);
    EXPECT_EQ(objects().get(h)->fid, use);
    EXPECT_TRUE(log.contains("stops animating"));
}

}  // namespace
}  // namespace tessarin::game::sequence
