/*
 * Tests how the object store orders objects within one hex, sums per-frame shifts when a frame is
 * set, computes an object's screen bounds, and moves objects between the map, the unpositioned
 * list and the light grid. Each test places objects through the fixture's objects() store and
 * reads back either the hex's list or the object's fields. Within a hex, flat objects come first,
 * then ascending summed y shift, then ascending x, then arrival order. Comparing the draw order of
 * objects that are not on one elevation ends in a fatal error.
 */
#include <gtest/gtest.h>

#include "game/object/fixture.hpp"
#include "support/frm_writer.hpp"
#include "support/log_capture.hpp"

namespace tessarin::game::object {
namespace {

using graphics::geometry::Rect;

// Every object put by this fixture lands on this hex, so cell() returns all of them in draw order.
constexpr EPoint kPlacedHex{0, {20, 30}};

class PositionTest : public ObjectsTest {
protected:
    // Inserts on kPlacedHex and then applies the shift through add_screen_shift, so the hex list
    // is re-sorted by the same path a later shift would take.
    Handle put(FrameId art, Point shift = {}, Flags flags = {}, std::size_t frame_idx = 0) {
        const Handle h = objects().insert(Object{.flags = flags, .pos = kPlacedHex, .fid = art, .frame_idx = frame_idx});
        objects().add_screen_shift(h, shift.x, shift.y);
        return h;
    }
    // Copies the hex's list into a vector so EXPECT_EQ can compare it with the expected handles.
    std::vector<Handle> cell() {
        const auto list = objects().at(kPlacedHex);
        return {list.begin(), list.end()};
    }
};

TEST_F(PositionTest, FlatObjectsComeFirstWhateverTheirShift) {
    const FrameId art = data.art(EntityKind::Item, shifted_frames({{0, 0}}));
    const Handle critter = put(fid(EntityKind::Critter), {0, -50});
    const Handle floor_item = put(art, {0, 40}, Flag::Flat);
    // The flat item's y shift of 40 is larger than the critter's -50, yet the flat item is listed
    // first.
    EXPECT_EQ(cell(), (std::vector{floor_item, critter}));
}

TEST_F(PositionTest, ShiftedYThenXThenArrivalOrder) {
    // Frame 1 of this art shifts by (3, -10) on top of the object's own shift.
    const FrameId art = data.art(EntityKind::Scenery, shifted_frames({{0, 0}, {3, -10}}));
    struct Case {
        const char* what;
        Point first_shift;
        std::size_t first_frame;
        Point second_shift;
        bool swapped;  // the second arrival is listed first
    };
    // Each sort key is the object's own shift plus its art's frame shifts up to its frame index.
    // In "frame shift counts" the second object's y sum is -10 against 0. In "equal y, smaller x
    // first" its x of 4 beats 5.
    const Case cases[] = {
        {"smaller y sum first", {0, 0}, 0, {0, -10}, true},
        {"frame shift counts", {0, 0}, 0, {0, 0}, true},  // the second shows frame 1
        {"equal y, smaller x first", {5, 0}, 0, {4, 0}, true},
        {"all equal keeps arrival order", {2, 2}, 0, {2, 2}, false},
        {"larger y after", {0, -20}, 0, {0, -10}, false},
    };
    for (const Case& c : cases) {
        // Clearing between cases keeps each pair alone on the hex.
        objects().clear();
        const Handle a = put(art, c.first_shift, {}, c.first_frame);
        // Only the "frame shift counts" case puts the second object on frame 1; every other case
        // uses frame 0.
        const Handle b = put(art, c.second_shift, {}, std::string_view(c.what) == "frame shift counts" ? 1 : 0);
        EXPECT_EQ(cell(), (c.swapped ? std::vector{b, a} : std::vector{a, b})) << c.what;
    }
}

TEST_F(PositionTest, ScreenShiftResortsWithinTheHex) {
    const Handle a = put(fid(EntityKind::Misc));
    const Handle b = put(fid(EntityKind::Misc));
    EXPECT_EQ(cell(), (std::vector{a, b}));
    // add_screen_shift returns the accumulated shift. (0, -12) puts b ahead of a at y 0. Adding
    // (3, 12) then gives (3, 0): the y values are equal and a's x of 0 is smaller, so a leads
    // again.
    EXPECT_EQ(objects().add_screen_shift(b, 0, -12), (Point{0, -12}));
    EXPECT_EQ(cell(), (std::vector{b, a}));
    EXPECT_EQ(objects().add_screen_shift(b, 3, 12), (Point{3, 0}));
    EXPECT_EQ(cell(), (std::vector{a, b}));
}

TEST_F(PositionTest, SetFrameSumsTheShiftsUpToTheFrame) {
    std::vector<Point> shifts;
    for (std::int32_t i = 0; i < 8; ++i) shifts.push_back({i, -2 * i - 1});
    const FrameId art = data.art(EntityKind::Scenery, shifted_frames(shifts));
    const Handle h = put(art);

    // With true the index is ignored and the last frame is chosen: frame 7. Its summed shift is x
    // 0+1+...+7 = 28 and y -(1+3+...+15) = -64.
    objects().set_frame(h, true, 0);
    EXPECT_EQ(objects().get(h)->frame_idx, 7u);
    EXPECT_EQ(objects().get(h)->screen_shift, (Point{28, -64}));
    // With false the index is used. Frames 0 to 3 sum to x 6 and y -(1+3+5+7) = -16, which
    // replaces the previous total rather than adding to it.
    objects().set_frame(h, false, 3);
    EXPECT_EQ(objects().get(h)->frame_idx, 3u);
    EXPECT_EQ(objects().get(h)->screen_shift, (Point{6, -16}));

    // A frame outside the list, or art that can't be loaded, changes nothing.
    test::LogCapture log("warn");
    objects().set_frame(h, false, 8);
    EXPECT_EQ(objects().get(h)->frame_idx, 3u);
    EXPECT_TRUE(log.contains("index 8 is outside the 8 frames"));
    // Scenery art 40 has no art in the fixture data, so set_frame can't load it.
    const Handle missing = put(fid(EntityKind::Scenery, 40));
    objects().set_frame(missing, true, 0);
    EXPECT_EQ(objects().get(missing)->frame_idx, 0u);
    EXPECT_TRUE(log.contains(fmt::format("frame of {} left as it is", missing)));
}

TEST_F(PositionTest, ObjectsWithoutArtSortAsUnshifted) {
    const FrameId art = data.art(EntityKind::Scenery, shifted_frames({{0, -5}}));
    const Handle shown = put(art);                                     // y sum -5
    const Handle broken = put(fid(EntityKind::Scenery, 30), {0, -4});  // no art: -4
    const Handle past_list = put(art, {0, -6}, {}, 5);                 // index outside: -6
    // Ascending y sums: -6, -5, -4. Objects with missing art or a frame outside the list count
    // only their own shift.
    EXPECT_EQ(cell(), (std::vector{past_list, shown, broken}));
}

TEST_F(PositionTest, BoundsOfAFrameAtItsHex) {
    test::FrmWriter frm;
    frm.block({test::solid_frame(30, 40, 1)});
    const FrameId art = data.art(EntityKind::Scenery, frm);
    test::FrmWriter centred;
    centred.block({test::solid_frame(30, 40, 1)});
    centred.center(0, 5, -3);
    const FrameId art_centred = data.art(EntityKind::Scenery, centred);
    const auto& db = *data.frame_db();

    Object obj{.pos = EPoint{0, {0, 0}}, .fid = art};
    // Without an outline, the 30 x 40 frame's bottom centre sits on (16, 8) of hex (0, 0). That
    // gives x 1 to 31 and y -31 up to an exclusive 9.
    EXPECT_EQ(obj.bounds(db, {0, 0}, true), (Rect{1, -31, 31, 9}));
    obj.outline = Outline{};
    // An enabled outline widens the rect by one pixel on every side, but only when the last
    // argument is true.
    EXPECT_EQ(obj.bounds(db, {0, 0}, true), (Rect{0, -32, 32, 10}));
    EXPECT_EQ(obj.bounds(db, {0, 0}, false), (Rect{1, -31, 31, 9}));
    obj.outline->disabled = true;
    // A disabled outline counts as none.
    EXPECT_EQ(obj.bounds(db, {0, 0}, true), (Rect{1, -31, 31, 9}));

    // Origin, hex anchor (hex (2, 1) sits at (64 - 16 + 16, 12 - 12) = (64, 0)), shift and centre add up.
    Object moved{.pos = EPoint{0, {2, 1}}, .screen_shift = {1, 2}, .fid = art_centred};
    EXPECT_EQ(moved.bounds(db, {100, 50}, false), (Rect{100 + 64 + 16 + 1 + 5 - 15, 50 + 9 + 2 - 3 - 40,
                                                        100 + 64 + 16 + 1 + 5 + 15, 50 + 9 + 2 - 3}));
    // Without a position: where it was last drawn.
    const Object held{.screen_pos = {7, 8}, .fid = art};
    // With no position the origin is ignored, and the rect starts at screen_pos with the frame's
    // 30 x 40 size.
    EXPECT_EQ(held.bounds(db, {100, 50}, false), (Rect{7, 8, 37, 48}));
    // Missing art or a frame outside the list: empty.
    const Object broken{.pos = EPoint{0, {0, 0}}, .fid = fid(EntityKind::Scenery, 50), .outline = Outline{}};
    EXPECT_TRUE(broken.bounds(db, {0, 0}, true).is_empty());
    const Object past_list{.pos = EPoint{0, {0, 0}}, .fid = art, .frame_idx = 1};
    // The art has a single frame, so index 1 is outside it.
    EXPECT_TRUE(past_list.bounds(db, {0, 0}, false).is_empty());
}

TEST_F(PositionTest, TakeAndSetMoveBetweenListsAndMoveToCarriesLight) {
    // Objects placed without a position join the unpositioned list in insertion order.
    const Handle held = place(EntityKind::Item, std::nullopt);
    const Handle other = place(EntityKind::Item, std::nullopt);
    EXPECT_EQ(objects().unpositioned(), (std::vector{held, other}));
    // Taking the position of an unpositioned object returns nullopt but still removes the object
    // from the unpositioned list.
    EXPECT_EQ(objects().take_pos(held), std::nullopt);
    EXPECT_EQ(objects().unpositioned(), (std::vector{other}));
    objects().set_pos(held, kPlacedHex, true);
    EXPECT_EQ(cell(), (std::vector{held}));
    // take_pos returns the old hex, empties it and clears pos.
    EXPECT_EQ(objects().take_pos(held), kPlacedHex);
    EXPECT_TRUE(cell().empty());
    EXPECT_EQ(objects().get(held)->pos, std::nullopt);

    const EPoint there{2, {150, 10}};
    const Handle lamp = objects().insert(Object{.pos = kPlacedHex, .fid = fid(EntityKind::Misc), .light_emitter = {0x10000, 1}});
    objects().add_screen_shift(lamp, 4, 4);
    // move_to resets the screen shift and carries the lamp's light to the new hex. The old hex
    // falls back to 655, the level a hex reads with no lamp on it.
    objects().move_to(lamp, there);
    EXPECT_EQ(objects().get(lamp)->screen_shift, (Point{}));
    EXPECT_EQ(objects().light_grid().get(kPlacedHex), 655u);
    EXPECT_EQ(objects().light_grid().get(there), 0x10000u);  // levels read clamped to full light
    EXPECT_EQ(objects().at(there).front(), lamp);
    // Moving to no position takes the light away and appends the lamp to the end of the
    // unpositioned list.
    objects().move_to(lamp, std::nullopt);
    EXPECT_EQ(objects().light_grid().get(there), 655u);
    EXPECT_EQ(objects().unpositioned().back(), lamp);
}

TEST_F(PositionTest, ComparingObjectsOffTheMapIsFatal) {
    const Object on_map{.pos = kPlacedHex, .fid = fid(EntityKind::Misc)};
    const Object elsewhere{.pos = EPoint{1, kPlacedHex.point}, .fid = fid(EntityKind::Misc)};
    const Object held{.fid = fid(EntityKind::Misc)};
    // An object compared with itself is equivalent.
    EXPECT_EQ(objects().cmp_draw_order(on_map, on_map), std::weak_ordering::equivalent);
    // The two positions differ only in the elevation field, 1 against 0, and that alone is fatal;
    // so is a missing position.
    EXPECT_FATAL((void)objects().cmp_draw_order(on_map, elsewhere), "positions on one elevation");
    EXPECT_FATAL((void)objects().cmp_draw_order(held, on_map), "positions on one elevation");
}

}  // namespace
}  // namespace tessarin::game::object
