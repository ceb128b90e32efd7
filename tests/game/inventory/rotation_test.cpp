/*
 * Drives the inventory's picture-turning sequences by hand. The fixture builds a UI window holding
 * one picture widget, plus a world, and `update` runs a sequence once at a given millisecond. The
 * tests trace how `RotateImage` turns the picture one direction per interval, returning `Again`
 * while it is behind schedule, and how `CancellableSeq` ends once its shared flag is set.
 */
#include "game/inventory/rotation.hpp"

#include <gtest/gtest.h>

#include "game/world/world.hpp"
#include "support/game_data.hpp"
#include "ui/ui.hpp"

namespace tessarin::game::inventory {
namespace {

using graphics::geometry::Direction;
using tessarin::sequence::SequenceResult;

class RotationTest : public testing::Test {
protected:
    test::GameData data;
    tessarin::ui::Ui ui{data.frame_db(), 640, 480};
    world::World world{data.proto_db(), data.frame_db(), asset::Messages(), std::make_shared<graphics::font::Fonts>(),
                       {}};
    util::Handle win = ui.new_window({0, 0, 100, 100}, std::nullopt);
    util::Handle picture = ui.new_widget(win, {0, 0, 10, 10}, std::nullopt,
                                         graphics::sprite::Sprite{.fid = asset::frame::FrameId::interface(0)},
                                         std::make_unique<tessarin::ui::Widget>());

    SequenceResult update(tessarin::sequence::Sequence& seq, int ms) {
        std::vector<tessarin::sequence::SeqEvent> events;
        // Each call builds a fresh context whose clock is the default `Instant` plus `ms`; events
        // the sequence emits are thrown away.
        tessarin::sequence::SequenceContext ctx{world, ui, events, tessarin::sequence::Instant{} + std::chrono::milliseconds(ms)};
        return seq.update(ctx);
    }
    // The direction is read from the picture widget's background sprite.
    Direction direction() { return ui.widget_base_mut(picture)->background->direction; }
};

TEST_F(RotationTest, ThePictureTurnsOneStepPerIntervalAndCatchesUpAfterALongFrame) {
    RotateImage seq(picture, std::chrono::milliseconds(182));
    struct Step {
        int ms;
        SequenceResult result;
        Direction after;
    };
    // With a 182 ms interval, the update at 1000 only sets the start, 1181 is 1 ms short and 1182
    // turns NE to E. At 1582 two steps are due, 400 ms being two intervals and 36 ms over, so each
    // call at that time turns once: `Again` to SE, then `Running` to SW, then nothing. The
    // schedule keeps its original times, so steps fall due at 1728, 1910 and 2092: two at 2000 (W,
    // then NW) and one at 2092 (NE).
    const Step steps[] = {
        {1000, SequenceResult::Running, Direction::NE},  // the first update only starts the clock
        {1181, SequenceResult::Running, Direction::NE},
        {1182, SequenceResult::Running, Direction::E},
        {1182 + 400, SequenceResult::Again, Direction::SE},  // 400 ms late: two steps behind
        {1182 + 400, SequenceResult::Running, Direction::SW},
        {1182 + 400, SequenceResult::Running, Direction::SW},
        {2000, SequenceResult::Again, Direction::W},
        {2000, SequenceResult::Running, Direction::NW},
        {2092, SequenceResult::Running, Direction::NE},  // after NW comes NE again
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.ms);
        EXPECT_EQ(update(seq, s.ms), s.result);
        EXPECT_EQ(direction(), s.after);
    }
}

TEST_F(RotationTest, TheTurningEndsOnceTheFlagIsSetWithoutTouchingThePictureAgain) {
    auto stop = util::make_shared_cell<bool>(false);
    CancellableSeq seq(stop, std::make_unique<RotateImage>(picture, std::chrono::milliseconds(182)));
    // The clock starts at 0, so the update at 182 is exactly one step.
    EXPECT_EQ(update(seq, 0), SequenceResult::Running);
    EXPECT_EQ(update(seq, 182), SequenceResult::Running);
    EXPECT_EQ(direction(), Direction::E);
    *stop->borrow_mut() = true;
    ui.remove(win);
    EXPECT_EQ(update(seq, 400), SequenceResult::Done);
}

}  // namespace
}  // namespace tessarin::game::inventory
