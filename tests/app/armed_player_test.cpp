// The player armed with the demo world's pistol, in the frame loop fed through SDL's event
// queue: the pistol dragged from the carried items onto the active hand's slot of the
// inventory screen, the screen closed, a walk and a run, and the pistol put back. Frame by
// frame the player stays drawn, in the inventory's turning picture and in the world view.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>

#include "asset/enums.hpp"
#include "demo_frame.hpp"
#include "demo_loop.hpp"
#include "game/ui/inventory_list/inventory_list.hpp"
#include "graphics/geometry/hex.hpp"
#include "support/demo/ids.hpp"
#include "support/log_capture.hpp"

namespace tessarin::app {
namespace {

using asset::CritterAnim;
using game::ui::inventory_list::InventoryList;
using graphics::geometry::Direction;
using graphics::geometry::Point;
using graphics::geometry::Rect;
namespace demo = test::demo;

// Fewer pixels of the player's shirt than a glimpse of the figure shows.
constexpr int kSeen = 40;

Point middle(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class ArmedPlayer : public test::DemoLoop {
protected:
    util::Handle dude() { return *state().world->borrow()->objects.dude(); }
    asset::frame::FrameId dude_fid() { return state().world->borrow()->objects.get(dude())->fid; }
    Point dude_hex() { return info().dude_hex; }

    // Where the player stands on the screen: above the middle of its hex, moved by its screen
    // shift, as large as the figure.
    Rect around_player() {
        const auto w = state().world->borrow();
        const auto obj = w->objects.get(dude());
        const Point c = graphics::geometry::hex::center_to_screen(obj->pos->point);
        const std::int32_t x = w->viewport.origin.x + c.x + obj->screen_shift.x;
        const std::int32_t y = w->viewport.origin.y + c.y + obj->screen_shift.y;
        return {x - 24, y - 72, x + 24, y + 8};
    }
    // The pixels of the player's shirt colours in the box of the last frame.
    int shirt_pixels(const Rect& box) const { return test::count_colours(frame(), box, shirt_); }
    int shirt_pixels_at_player() { return shirt_pixels(around_player()); }

    game::inventory::InventoryScreen::Widgets screen() { return state().inventory.widgets().value(); }
    Rect rect_of(util::Handle widget) { return system.ui->widget_base_mut(widget)->rect; }
    std::vector<util::Handle> listed(util::Handle list) {
        std::vector<util::Handle> out;
        for (const auto& row : system.ui->widget_ref<InventoryList>(list)->items) out.push_back(row.object);
        return out;
    }
    // The middle of the shown row of the carried items that holds the pistol.
    std::optional<Point> pistol_row() {
        const auto w = state().world->borrow();
        const auto list = system.ui->widget_ref<InventoryList>(screen().main_list);
        const Rect r = system.ui->widget_base_mut(screen().main_list)->rect;
        for (std::size_t i = list->scroll; i < list->items.size(); ++i) {
            const auto pid = w->objects.get(list->items[i].object)->proto_id();
            if (pid && pid->value() == demo::pid::kPistol) {
                const auto shown = static_cast<std::int32_t>(i - list->scroll);
                const std::int32_t pitch = test::kInventoryRowPitch;
                return Point{(r.left + r.right) / 2, r.top + shown * pitch + pitch / 2};
            }
        }
        return std::nullopt;
    }

    void open_inventory() {
        move_to(test::kInventoryButton);
        click();
        ASSERT_TRUE(state().inventory.is_open());
    }
    void close_inventory() {
        move_to(test::kInventoryDone);
        click();
        ASSERT_FALSE(state().inventory.is_open());
    }

    // Walks (Shift held) or runs to `target`, checking every frame on the way that the player
    // is drawn where it stands; gives the animations it was seen in.
    std::set<std::uint8_t> go_to(Point target, bool walk) {
        if (walk) push(test::key_down(SDLK_LSHIFT));
        move_to(on_screen(target));
        click();
        std::set<std::uint8_t> anims;
        std::vector<std::string> unseen;
        const auto arrived = passes_until(
            [&] {
                anims.insert(dude_fid().anim());
                if (shirt_pixels_at_player() <= kSeen) {
                    unseen.push_back(fmt::format("{},{} {}", dude_hex().x, dude_hex().y, dude_fid()));
                }
                return dude_hex() == target && !state().obj_sequencer.is_running(dude());
            },
            400);
        EXPECT_TRUE(arrived) << "the player stands at " << dude_hex().x << "," << dude_hex().y;
        EXPECT_EQ(unseen, std::vector<std::string>{}) << "frames without the player";
        if (walk) push(test::key_up(SDLK_LSHIFT));
        pass();
        return anims;
    }

private:
    const std::vector<test::Rgb8> shirt_ = test::ramp_colours(demo::Ramp::Blue);
};

TEST_F(ArmedPlayer, WithThePistolInHandThePlayerIsDrawnInTheInventoryAndWalkingAndRunning) {
    test::LogCapture log("warn");
    pass();
    ASSERT_GT(shirt_pixels_at_player(), kSeen) << "the unarmed player";

    // The pistol onto the left hand's slot, the active hand.
    open_inventory();
    const auto row = pistol_row();
    ASSERT_TRUE(row) << "the pistol is not among the carried items";
    drag(*row, middle(rect_of(screen().left_hand)));
    ASSERT_EQ(listed(screen().left_hand).size(), 1u);
    EXPECT_EQ(dude_fid().sub_id(), static_cast<std::uint8_t>(asset::WeaponKind::Pistol));

    // The turning picture shows the armed player in every direction.
    std::set<Direction> shown, empty;
    for (int i = 0; i < 120 && shown.size() < 6; ++i) {
        pass();
        const Direction d = system.ui->widget_base_mut(screen().picture)->background.value().direction;
        shown.insert(d);
        if (shirt_pixels(rect_of(screen().picture)) <= kSeen) empty.insert(d);
    }
    EXPECT_EQ(shown.size(), 6u);
    EXPECT_EQ(empty, std::set<Direction>{}) << "directions the picture shows no player in";
    close_inventory();

    // Standing, then walking and running in the world view; each ends with the pistol held.
    pass();
    EXPECT_GT(shirt_pixels_at_player(), kSeen) << "standing with the pistol";
    const auto walked = go_to({100, 110}, true);
    EXPECT_TRUE(walked.contains(static_cast<std::uint8_t>(CritterAnim::Walk)));
    const auto ran = go_to(demo::kDemo1Entrance, false);
    EXPECT_TRUE(ran.contains(static_cast<std::uint8_t>(CritterAnim::Running)));
    EXPECT_EQ(dude_fid().sub_id(), static_cast<std::uint8_t>(asset::WeaponKind::Pistol));
    EXPECT_EQ(dude_fid().anim(), static_cast<std::uint8_t>(CritterAnim::Stand));
    EXPECT_GT(shirt_pixels_at_player(), kSeen) << "standing again with the pistol";

    // Put back among the carried items: the unarmed player again.
    open_inventory();
    drag(middle(rect_of(screen().left_hand)), middle(rect_of(screen().main_list)));
    EXPECT_TRUE(listed(screen().left_hand).empty());
    EXPECT_EQ(dude_fid().sub_id(), 0);
    close_inventory();
    pass();
    EXPECT_GT(shirt_pixels_at_player(), kSeen) << "the unarmed player after";

    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.message.find("file not found"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("without the"), std::string::npos) << line.message;
    }
}

}  // namespace
}  // namespace tessarin::app
