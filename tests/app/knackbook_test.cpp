// Skills used on demo1's objects as a player uses them, in the frame loop fed through SDL's
// event queue: the bar's knob opens the knackbook, a click on a skill's row and one on the
// object send the player over, and the answer, the object's script's or the engine's own, comes
// out in the message panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "asset/enums.hpp"
#include "demo_frame.hpp"
#include "demo_loop.hpp"
#include "game/knackbook/knackbook.hpp"
#include "support/demo/ids.hpp"
#include "ui/message_panel.hpp"

namespace tessarin::app {
namespace {

using asset::Skill;
using graphics::geometry::Point;
namespace demo = test::demo;

struct SkillCase {
    std::string_view name;
    Point hex;  // of the object, on elevation 0
    Skill skill;
    std::string_view line;
};

void PrintTo(const SkillCase& c, std::ostream* os) { *os << c.name; }

class SkillOnObject : public test::DemoLoop, public ::testing::WithParamInterface<SkillCase> {
protected:
    std::vector<std::string> panel() {
        const auto p = system.ui->widget_ref<ui::MessagePanel>(state().message_panel);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < p->message_count(); ++i) out.push_back(p->message(i));
        return out;
    }
};

TEST_P(SkillOnObject, ChosenInTheKnackbookAndClickedOnTheObjectItWritesItsLine) {
    const SkillCase& c = GetParam();
    const std::string line = std::string("\x95").append(c.line);
    pass();
    util::Handle target, dude;
    {
        auto w = state().world->borrow();
        const auto at = w->objects.at({0, c.hex});
        ASSERT_EQ(at.size(), 1u);
        target = at[0];
        dude = *w->objects.dude();
        ASSERT_GT(*w->objects.distance(dude, target), 1u);
    }
    const Point on_target = on_object(target);
    ASSERT_EQ(state().world->borrow()->pick_object(on_target), target);
    EXPECT_EQ(std::ranges::count(panel(), line), 0);

    move_to(test::kKnackbookKnob);
    click();
    ASSERT_TRUE(state().knackbook.window.has_value());
    const auto row = std::ranges::find(game::knackbook::kSkills, c.skill);
    ASSERT_NE(row, game::knackbook::kSkills.end());
    move_to(test::knackbook_row(static_cast<std::size_t>(std::distance(game::knackbook::kSkills.begin(), row))));
    click();
    ASSERT_FALSE(state().knackbook.window.has_value());
    move_to(on_target);
    click();

    const auto answered = passes_until([&] { return std::ranges::count(panel(), line) == 1; }, 600);
    ASSERT_TRUE(answered) << "the panel ends with " << panel().back();
    EXPECT_LE(*state().world->borrow()->objects.distance(dude, target), 1u) << "the player walked there";
}

INSTANTIATE_TEST_SUITE_P(
    Demo1, SkillOnObject,
    ::testing::Values(SkillCase{"LockpickOnTheDoor", demo::kDoorHex, Skill::Lockpick, demo::kDoorLockpickLine},
                      SkillCase{"StealFromTheVillager", demo::kVillagerHex, Skill::Steal, demo::kVillagerStealLine},
                      // The door's script leaves this one to the engine.
                      SkillCase{"TrapsOnTheDoor", demo::kDoorHex, Skill::Traps, "You find no traps."}),
    [](const ::testing::TestParamInfo<SkillCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarin::app
