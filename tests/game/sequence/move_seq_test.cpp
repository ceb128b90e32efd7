/*
 * Tests MoveSeq, which walks a critter toward a hex or next to another object. It switches the
 * critter to its walk art, turns it toward each step and advances one walk frame per frame time.
 * It sums the frames' slides into the screen shift and moves the critter one hex whenever that
 * shift passes a hex width, carrying the remainder. Each hex step emits an ObjectMoved event and
 * moves the critter's light. A walk with no path, no distance, a walker or target off the map, or
 * no walk art ends at once with the walker's position and art unchanged.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "game/object/fixture.hpp"
#include "game/sequence/move_seq.hpp"
#include "game/world/world.hpp"
#include "graphics/geometry/hex.hpp"
#include "sequence/fixture.hpp"
#include "sequence/sequencer.hpp"
#include "support/log_capture.hpp"

namespace tessarin::game::sequence {
namespace {

using asset::CritterAnim;
using asset::EntityKind;
using asset::frame::FrameId;
using graphics::geometry::Direction;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using object::Object;
using object::PathTarget;
using std::chrono::milliseconds;
using tessarin::sequence::SequenceResult;
using util::Handle;
using R = SequenceResult;
using tessarin::sequence::SeqEvent;
namespace event = tessarin::sequence::event;
namespace hex = graphics::geometry::hex;

constexpr EPoint kStartHex{0, {40, 40}};

// Walks `steps` hexes eastward from `p`, one neighbour at a time.
Point east(Point p, int steps) {
    for (int i = 0; i < steps; ++i) p = hex::neighbour(p, Direction::E);
    return p;
}

class MoveSeqTest : public tessarin::sequence::SequenceTest {
protected:
    object::Objects& objects() { return world().objects; }

    // Critter art whose walk has eight frames, each sliding by `slide`, at `fps`.
    FrameId walker_art(Point slide, std::uint16_t fps = 10) {
        // The walk animation is registered on the standing art, and the standing art is what gets
        // placed. MoveSeq is expected to switch the critter to the walk animation itself.
        const FrameId stand = data.art(EntityKind::Critter, object::shifted_frames({{0, 0}}));
        test::FrmWriter walk = object::shifted_frames(std::vector<Point>(8, slide));
        walk.fps(fps);
        data.critter_anim(stand, CritterAnim::Walk, 0, walk);
        return stand;
    }
    Handle put(FrameId art, std::optional<EPoint> pos, Direction d = Direction::NW) {
        return objects().insert(Object{.pos = pos, .fid = art, .direction = d});
    }
    Object copy_of(Handle h) { return *objects().get(h); }
    R update(MoveSeq& walk, milliseconds after) {
        auto ctx = context(kStart + after);
        return walk.update(ctx);
    }
    static PathTarget to_hex(Point p) { return PathTarget{PathTarget::Hex{p, false}}; }
};

TEST_F(MoveSeqTest, WalksEastOneHexPerEightFourPixelFrames) {
    const Handle h = put(walker_art({4, 0}), kStartHex);
    // Eight frames of 4 px make 32 px per hex. After update k, k+1 frames have been applied: at k
    // = 7 the shift reaches 32, wraps to 0 and moves the walker one hex. At k = 10 that leaves 1
    // hex and a shift of 3*4 = 12. The walk reports Done on k = 15, when the second hex is
    // reached.
    MoveSeq walk(h, to_hex(east(kStartHex.point, 2)), CritterAnim::Walk);
    for (int k = 0; k < 16; ++k) {
        const R answer = update(walk, milliseconds(100 * k));
        const Object obj = copy_of(h);
        const int hexes = (k + 1) / 8;
        EXPECT_EQ(answer, k == 15 ? R::Done : R::Running) << k;
        EXPECT_EQ(obj.pos, (EPoint{0, east(kStartHex.point, hexes)})) << k;
        EXPECT_EQ(obj.screen_shift, (Point{(k + 1) % 8 * 4, 0})) << k;
        EXPECT_EQ(obj.frame_idx, static_cast<std::size_t>(k % 8)) << k;
        EXPECT_EQ(obj.direction, Direction::E);
        EXPECT_EQ(obj.fid.anim(), static_cast<std::uint8_t>(CritterAnim::Walk));
        // One ObjectMoved event is expected per hex entered, and none while the walker only slides
        // within a hex.
        EXPECT_EQ(events.size(), static_cast<std::size_t>(hexes)) << k;
    }
    const EPoint one{0, east(kStartHex.point, 1)};
    EXPECT_EQ(events, (std::vector<SeqEvent>{event::ObjectMoved{h, kStartHex, one},
                                             event::ObjectMoved{h, one, {0, east(kStartHex.point, 2)}}}));
    // An update long after the end still answers Done.
    EXPECT_EQ(update(walk, milliseconds(5000)), R::Done);
}

TEST_F(MoveSeqTest, TheSlidePastAHexCarriesIntoTheNext) {
    const Handle h = put(walker_art({5, 0}), kStartHex);
    MoveSeq walk(h, to_hex(east(kStartHex.point, 3)), CritterAnim::Walk);
    struct Step {
        int frame;  // counted from 0 at the first update
        int hexes;
        std::int32_t shift_x;
    };
    // With 5 px frames, six frames give 30 px and stay on the start hex. Seven frames give 35 px,
    // which moves one hex and keeps 35-32 = 3. Thirteen frames give 65 px, which is two hexes plus
    // 1.
    const Step checks[] = {{5, 0, 30}, {6, 1, 3}, {7, 1, 8}, {12, 2, 1}, {13, 2, 6}};
    // Updates run until every check has been matched, and each check is compared only at its own
    // frame.
    for (int k = 0, c = 0; c < static_cast<int>(std::size(checks)); ++k) {
        update(walk, milliseconds(100 * k));
        if (k != checks[c].frame) continue;
        EXPECT_EQ(copy_of(h).pos->point, east(kStartHex.point, checks[c].hexes)) << k;
        EXPECT_EQ(copy_of(h).screen_shift, (Point{checks[c].shift_x, 0})) << k;
        ++c;
    }
}

TEST_F(MoveSeqTest, AWalkToAnObjectEndsNextToIt) {
    const FrameId art = walker_art({8, 0});
    // The target stands three hexes east, so a walk toward it is expected to stop on the second
    // hex, the one next to it.
    const Handle target = put(object::fid(EntityKind::Misc), EPoint{0, east(kStartHex.point, 3)});
    const Handle h = put(art, kStartHex);
    MoveSeq walk(h, PathTarget{target}, CritterAnim::Walk);
    R answer = R::Running;
    // The walk is driven until Done, with a cap of 20 updates so that a failure cannot loop
    // forever.
    for (int k = 0; k < 20 && answer != R::Done; ++k) answer = update(walk, milliseconds(100 * k));
    EXPECT_EQ(answer, R::Done);
    EXPECT_EQ(copy_of(h).pos, (EPoint{0, east(kStartHex.point, 2)}));
    EXPECT_EQ(copy_of(h).direction, Direction::E);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(MoveSeqTest, TheWalkersLightMovesWithIt) {
    const FrameId art = walker_art({4, 0});
    const Handle h = objects().insert(Object{.pos = kStartHex, .fid = art, .light_emitter = {0x8000, 0}});
    const EPoint next{0, east(kStartHex.point, 1)};
    MoveSeq walk(h, to_hex(next.point), CritterAnim::Walk);
    // Before the walk, the start hex is lit more than the next one. After the eight frames of one
    // hex step, the lighting is expected to have reversed.
    EXPECT_GT(objects().light_grid().get(kStartHex), objects().light_grid().get(next));
    for (int k = 0; k < 8; ++k) update(walk, milliseconds(100 * k));
    EXPECT_LT(objects().light_grid().get(kStartHex), objects().light_grid().get(next));
}

TEST_F(MoveSeqTest, CatchesUpAfterAStallInOnePass) {
    const Handle h = put(walker_art({1, 0}), kStartHex);
    tessarin::sequence::Sequencer sequencer(kStart);
    sequencer.push(std::make_unique<MoveSeq>(h, to_hex(east(kStartHex.point, 3)), CritterAnim::Walk));
    // Shifts are sampled at 1 px per 100 ms frame. Frames fall due at 0, 100, 200 and 300 ms, so
    // 350 and 399 ms both give 4, and 400 ms gives 5. The stall up to 1000 ms then applies all six
    // missed frames in that single update.
    const std::pair<int, std::int32_t> updates[] = {{0, 1}, {350, 4}, {399, 4}, {400, 5}, {1000, 11}};
    for (const auto& [ms, shift] : updates) {
        auto ctx = context(kStart + milliseconds(ms));
        sequencer.update(ctx);
        EXPECT_EQ(copy_of(h).screen_shift.x, shift) << ms;
    }
}

TEST_F(MoveSeqTest, NoWayOrNoDistanceEndsAtOnce) {
    const FrameId art = walker_art({4, 0});
    const FrameId wall = data.art(EntityKind::Wall, object::shifted_frames({{0, 0}}));
    const Point far = east(kStartHex.point, 5);
    // Walls fill all six neighbours of `far`, so no path can reach it.
    for (int d = 0; d < 6; ++d) put(wall, EPoint{0, hex::neighbour(far, util::enum_at<Direction>(d))});
    const Direction toward = hex::direction(kStartHex.point, far);
    // The walled-in case needs a direction other than the starting NW, so that a turn toward the
    // target can be seen.
    ASSERT_NE(toward, Direction::NW);

    struct Case {
        const char* what;
        Point target;
        Direction facing;
    };
    // Walking to the walker's own hex leaves its facing unchanged. A target it cannot reach still
    // turns it toward the target. Both end with no movement and no events.
    const Case cases[] = {
        {"own hex", kStartHex.point, Direction::NW},
        {"walled in", far, toward},
    };
    for (const Case& c : cases) {
        const Handle h = put(art, kStartHex);
        MoveSeq walk(h, to_hex(c.target), CritterAnim::Walk);
        EXPECT_EQ(update(walk, milliseconds(0)), R::Done) << c.what;
        EXPECT_EQ(copy_of(h).pos, kStartHex) << c.what;
        EXPECT_EQ(copy_of(h).direction, c.facing) << c.what;
        EXPECT_EQ(update(walk, milliseconds(100)), R::Done) << c.what;
        objects().remove(h);
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(MoveSeqTest, AWalkerOrTargetOffTheMapOrMissingArtEndsTheWalk) {
    const FrameId art = walker_art({4, 0});
    const FrameId no_walk = data.art(EntityKind::Critter, object::shifted_frames({{0, 0}}));
    const Handle gone = put(art, EPoint{0, east(kStartHex.point, 3)});
    objects().remove(gone);
    // A null position stands for an object that exists but is not on the map.
    const Handle carried = put(art, std::nullopt);

    struct Case {
        const char* what;
        FrameId walker_art;
        std::optional<EPoint> walker_pos;
        PathTarget target;
        const char* line;
    };
    // A removed target and an off-map target log the same line. An off-map walker and missing walk
    // art each log their own line.
    const Case cases[] = {
        {"target gone", art, kStartHex, PathTarget{gone}, "is not on the map"},
        {"target carried", art, kStartHex, PathTarget{carried}, "is not on the map"},
        {"walker carried", art, std::nullopt, to_hex(east(kStartHex.point, 2)), "the walker is not on the map"},
        {"no walking art", no_walk, kStartHex, to_hex(east(kStartHex.point, 2)), "stops animating"},
    };
    for (const Case& c : cases) {
        // The log is captured at debug level, so the debug-level lines for these early ends are
        // visible.
        test::LogCapture log("debug");
        const Handle h = put(c.walker_art, c.walker_pos);
        MoveSeq walk(h, c.target, CritterAnim::Walk);
        EXPECT_EQ(update(walk, milliseconds(0)), R::Done) << c.what;
        EXPECT_TRUE(log.contains(c.line)) << c.what;
        // None of these early ends may leave the walk art on the critter or move it.
        EXPECT_EQ(copy_of(h).fid, c.walker_art) << c.what;
        EXPECT_EQ(copy_of(h).pos, c.walker_pos) << c.what;
        objects().remove(h);
    }
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace tessarin::game::sequence
