/*
 * Checks Objects::reset_frame on objects placed at one hex facing SE. It sets the frame index to 0
 * and the screen shift to (0, 0), switches a critter to its standing animation unless the fire
 * dance is playing, and leaves other art as it is. An armed critter's new shift is the SE centre
 * of its unarmed art plus the summed shifts of its take-out animation, and the hex's object order
 * is sorted again to match. When that art cannot be loaded, only the centre is used and a warning
 * is logged.
 */
#include <gtest/gtest.h>

#include "game/object/fixture.hpp"
#include "support/log_capture.hpp"

namespace tessarin::game::object {
namespace {

using asset::CritterAnim;

constexpr EPoint kHex{0, {20, 30}};

// Standing art whose SE list (the critters' direction here) has its own block and centre.
test::FrmWriter unarmed_art(Point se_center) {
    test::FrmWriter frm;
    frm.block({test::solid_frame(2, 2, 1)});
    frm.block({test::solid_frame(2, 2, 1)});
    // Only the SE entry uses the second block, so the centre set below for direction 2 is separate
    // from direction 0's (40, 40).
    frm.directions({0, 0, 1, 0, 0, 0});
    frm.center(0, 40, 40).center(2, static_cast<std::int16_t>(se_center.x), static_cast<std::int16_t>(se_center.y));
    return frm;
}

class FrameResetTest : public ObjectsTest {
protected:
    // Each test object starts at a non-zero frame and shift that reset_frame has to clear.
    Handle put(FrameId art, Point shift, std::size_t frame_idx = 0) {
        const Handle h = objects().insert(
            Object{.pos = kHex, .fid = art, .frame_idx = frame_idx, .direction = Direction::SE});
        objects().add_screen_shift(h, shift.x, shift.y);
        return h;
    }
    void expect_standing(Handle h, FrameId fid, Point shift) {
        const auto obj = objects().get(h);
        EXPECT_EQ(obj->fid, fid);
        EXPECT_EQ(obj->frame_idx, 0u);
        EXPECT_EQ(obj->screen_shift, shift);
    }
};

TEST_F(FrameResetTest, CrittersStandUnlessOnFireOtherArtStays) {
    const FrameId critter = data.art(EntityKind::Critter, shifted_frames({{0, 0}}));
    const FrameId scenery = data.art(EntityKind::Scenery, shifted_frames({{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    struct Case {
        const char* what;
        FrameId before;
        FrameId after;
    };
    // Every case starts at frame 3 with shift (7, -5) and must end at frame 0 with shift (0, 0);
    // only the expected fid differs.
    const Case cases[] = {
        {"walking critter", critter.with_anim(CritterAnim::Walk), critter},
        {"standing critter", critter, critter},
        {"burning critter", critter.with_anim(CritterAnim::FireDance), critter.with_anim(CritterAnim::FireDance)},
        {"scenery", scenery, scenery},
    };
    for (const Case& c : cases) {
        const Handle h = put(c.before, {7, -5}, 3);
        objects().reset_frame(h);
        expect_standing(h, c.after, {0, 0});
    }
}

TEST_F(FrameResetTest, AnArmedCritterStandsWhereDrawingItsWeaponLeftIt) {
    const FrameId base = data.art(EntityKind::Critter, unarmed_art({5, -3}));
    const FrameId armed = data.critter_anim(base, CritterAnim::Stand, 3, shifted_frames({{0, 0}}));
    const FrameId walking = data.critter_anim(base, CritterAnim::Walk, 3, shifted_frames({{0, 0}, {0, 0}, {0, 0}}));
    data.critter_anim(base, CritterAnim::TakeOut, 3, shifted_frames({{1, -2}, {2, -1}, {0, -4}}));

    const Handle critter = put(walking, {0, 0}, 2);
    const Handle other = put(fid(EntityKind::Misc), {0, -5});
    // other, put second with shift (0, -5), sorts ahead of the critter, which is still at (0, 0).
    ASSERT_EQ(objects().at(kHex)[0], other);

    objects().reset_frame(critter);
    // SE centre (5, -3) plus the take-out shifts (1, -2) + (2, -1) + (0, -4) = (3, -7) gives (8,
    // -10); the walk frame and the starting shift play no part.
    expect_standing(critter, armed, {8, -10});
    EXPECT_EQ(objects().at(kHex)[0], critter) << "the hex's draw order follows the new shift";
}

TEST_F(FrameResetTest, ArmedArtThatCannotBeLoadedAddsNoShift) {
    const FrameId base = data.art(EntityKind::Critter, unarmed_art({5, -3}));
    const FrameId walking = data.critter_anim(base, CritterAnim::Walk, 3, shifted_frames({{0, 0}}));
    const FrameId armed = walking.with_anim(CritterAnim::Stand);

    test::LogCapture log("warn");
    const Handle h = put(walking, {4, 4});
    objects().reset_frame(h);
    // With no take-out art for weapon 3, the shift is the centre (5, -3) alone and the starting
    // (4, 4) is dropped.
    expect_standing(h, armed, {5, -3});
    EXPECT_TRUE(log.contains("take-out art"));
}

}  // namespace
}  // namespace tessarin::game::object
