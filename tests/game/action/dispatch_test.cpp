/*
 * Tests the Dispatch layer that routes UI input to actions: handle_object_pick for hover, click,
 * long-press and skill picks, handle_action_menu for a chosen menu row, and handle_knackbook for
 * commands from the skill-use screen. A Dispatch bundles the context, the shared PickState, the
 * scripts and the world view widget. It is rebuilt for each call, so every call sees the same
 * state. Results show up on the WorldView (its action icon and pick mode), in PickState's open
 * menu, in the UI capture, in the lines said and scripts run, and in whether the player's sequence
 * is running.
 */
#include "game/action/dispatch.hpp"

#include "fixture.hpp"
#include "game/ui/world/world_view.hpp"
#include "support/log_capture.hpp"

namespace tessarin::game::action {
namespace {

using tessarin::ui::ObjectPickKind;
using tessarin::ui::UiCommandData;
using ui::world::PickMode;
using ui::world::WorldView;

class DispatchTest : public ActionTest {
protected:
    DispatchTest() {
        // Sets the texts the tests expect: "you see: %s" for hovering and "nothing special" for a
        // Look.
        data.protos().proto_message(490, "you see: %s").proto_message(493, "nothing special");
    }

    ProtoId named_scenery(std::uint32_t index, std::uint32_t flags_ext = 0) {
        auto pro = test::ProWriter::of_scenery(asset::SceneryKind::Misc, index);
        // The message at text_id becomes the object's name, for example "thing 1" for index 1,
        // which the hover line fills into "you see: %s".
        pro.text_id = 100 * index;
        pro.flags_ext = flags_ext;
        data.protos().message(EntityKind::Scenery, static_cast<std::int32_t>(pro.text_id), fmt::format("thing {}", index));
        return data.proto(pro);
    }
    // Creates the WorldView on first use and then reuses it, so icon() and mode() read the widget
    // that dispatch() passes on.
    Handle view() {
        if (!view_) {
            view_ = ui().new_widget(window(), {0, 0, 640, 380}, std::nullopt, std::nullopt,
                                    std::make_unique<WorldView>(shared_world()));
        }
        return *view_;
    }
    Dispatch dispatch() { return Dispatch{ctx(), state, scripts(), view()}; }
    template <typename K>
    void pick(Handle obj, K kind) {
        // Builds the pick event from the handle and a kind variant made from K.
        handle_object_pick(dispatch(), {obj, {kind}});
    }
    std::optional<Action> icon() { return ui().widget_ref<WorldView>(view())->action; }
    PickMode mode() { return ui().widget_ref<WorldView>(view())->mode; }

    PickState state;

private:
    std::optional<Handle> view_;
};

TEST_F(DispatchTest, HoveringWritesTheLookTextOncePerNewObject) {
    const ProtoId one = named_scenery(1, static_cast<std::uint32_t>(asset::FlagExt::CanUse));
    const ProtoId two = named_scenery(2);
    place_dude(kDudeAt);
    const Handle a = make(one, east(2));
    const Handle b = make(two, east(3));
    pick(a, ObjectPickKind::Hover{});
    // Hovering sets the icon to the object's first action: Use for the CanUse thing, Look for the
    // plain one.
    EXPECT_EQ(icon(), Action::Use);
    // Hovering the same object again writes nothing, while returning to a after b writes again, so
    // only a change of object produces a line.
    pick(a, ObjectPickKind::Hover{});
    pick(b, ObjectPickKind::Hover{});
    EXPECT_EQ(icon(), Action::Look);
    pick(a, ObjectPickKind::Hover{});
    EXPECT_EQ(said(), (std::vector<std::string>{"\x95you see: thing 1", "\x95you see: thing 2", "\x95you see: thing 1"}));
}

TEST_F(DispatchTest, AClickRunsTheFirstActionAndMiscObjectsOfferNone) {
    const ProtoId usable = named_scenery(1, static_cast<std::uint32_t>(asset::FlagExt::CanUse));
    const ProtoId misc = data.proto(test::ProWriter::of_misc());
    const Handle dude = place_dude(kDudeAt, critter_art());
    const Handle marker = make(misc, east(2));
    const Handle thing = make(usable, east(2));

    // The misc marker offers no actions, so neither a click nor a long press sets an icon, opens a
    // menu or starts a sequence.
    pick(marker, ObjectPickKind::Default{});
    pick(marker, ObjectPickKind::ActionMenu{});
    EXPECT_EQ(icon(), std::nullopt);
    EXPECT_FALSE(state.action_menu);
    EXPECT_FALSE(sequencer.is_running(dude));

    // A click runs the first action, Use, which starts the player's approach.
    pick(thing, ObjectPickKind::Default{});
    EXPECT_EQ(icon(), Action::Use);
    EXPECT_TRUE(sequencer.is_running(dude)) << "the player goes to use it";
}

TEST_F(DispatchTest, ALongPressOpensTheMenuAndAChosenRowClosesIt) {
    const ProtoId one = named_scenery(1, static_cast<std::uint32_t>(asset::FlagExt::CanUse));
    const Handle dude = place_dude(kDudeAt);
    const Handle a = make(one, east(2));
    pick(a, ObjectPickKind::Hover{});
    // A long press opens the menu, which takes the UI capture and clears the icon for as long as
    // the menu stays open.
    pick(a, ObjectPickKind::ActionMenu{});
    ASSERT_TRUE(state.action_menu);
    const Handle menu = state.action_menu->menu;
    EXPECT_EQ(ui().capture(), menu);
    EXPECT_EQ(icon(), std::nullopt);
    pick(a, ObjectPickKind::Hover{});
    EXPECT_EQ(icon(), std::nullopt) << "no icon while the menu is open";

    // Choosing Look closes the menu, releases the capture and runs Look as a direct action would;
    // choosing again with no menu open is fatal.
    handle_action_menu(dispatch(), Action::Look);
    EXPECT_FALSE(state.action_menu);
    EXPECT_FALSE(ui().capture());
    EXPECT_EQ(said().back(), "\x95nothing special");
    EXPECT_EQ(runs.back(), (ScriptRun{PredefinedProc::Description, dude, a}));
    EXPECT_FATAL(handle_action_menu(dispatch(), Action::Look), "no action menu open");
}

TEST_F(DispatchTest, AMenuLeftOpenIsClosedAndPicksOfGoneObjectsAreIgnored) {
    const ProtoId one = named_scenery(1);
    place_dude(kDudeAt);
    const Handle a = make(one, east(2));
    pick(a, ObjectPickKind::ActionMenu{});
    // Closing clears both the menu and the capture, and a second close with nothing open is
    // accepted.
    close_action_menu(ui(), state);
    EXPECT_FALSE(state.action_menu);
    EXPECT_FALSE(ui().capture());
    close_action_menu(ui(), state);

    // After removal, a long press on the stale handle only logs and opens no menu.
    world()->objects.remove(a);
    test::LogCapture log;
    pick(a, ObjectPickKind::ActionMenu{});
    EXPECT_FALSE(state.action_menu);
    EXPECT_TRUE(log.contains("the object is gone"));
}

TEST_F(DispatchTest, ASkillWithoutTargetGoesToTheNextObjectClicked) {
    const ProtoId one = named_scenery(1);
    const Handle dude = place_dude(kDudeAt, critter_art());
    const Handle a = make(one, east(1));
    using Command = knackbook::KnackbookCommand;
    knackbook.window = ui().new_window({0, 0, 10, 10}, std::nullopt);
    const Handle screen = *knackbook.window;
    const PickMode before = mode();

    // A UseSkill without a target closes and removes the skill-use screen, switches the view to
    // Skill mode and saves the previous mode.
    handle_knackbook(dispatch(), Command{Command::UseSkill{Skill::Science, std::nullopt}});
    EXPECT_FALSE(knackbook.window);
    EXPECT_FALSE(ui().remove(screen)) << "already removed";
    EXPECT_EQ(mode(), (PickMode{PickMode::Skill{Skill::Science}}));
    EXPECT_EQ(ui().widget_ref<WorldView>(view())->saved_mode, before);

    // The next pick in Skill mode carries the skill and the object, and the player goes on to use
    // the skill on it.
    pick(a, ObjectPickKind::Skill{Skill::Science});
    const auto trace = play(40);
    EXPECT_NE(std::find(trace.begin(), trace.end(), fmt::format("skill Science {} {}", dude, a)), trace.end());
}

TEST_F(DispatchTest, ASkillChosenWhileAnotherAwaitsItsTargetKeepsTheModeToReturnTo) {
    place_dude(kDudeAt, critter_art());
    using Command = knackbook::KnackbookCommand;
    const PickMode before = mode();
    // The second UseSkill arrives while the view is already in Skill mode, yet saved_mode keeps
    // the mode from before the first one instead of the first Skill mode.
    for (const Skill skill : {Skill::Science, Skill::Traps}) {
        knackbook.window = ui().new_window({0, 0, 10, 10}, std::nullopt);
        handle_knackbook(dispatch(), Command{Command::UseSkill{skill, std::nullopt}});
    }
    EXPECT_EQ(mode(), (PickMode{PickMode::Skill{Skill::Traps}}));
    EXPECT_EQ(ui().widget_ref<WorldView>(view())->saved_mode, before);
}

TEST_F(DispatchTest, ASecondClickOfTheSameFrameOnTheClosedScreenIsIgnored) {
    const ProtoId one = named_scenery(1);
    const Handle dude = place_dude(kDudeAt, critter_art());
    const Handle a = make(one, east(2));
    using Command = knackbook::KnackbookCommand;
    knackbook.window = ui().new_window({0, 0, 10, 10}, std::nullopt);
    test::LogCapture log;
    // The first UseSkill, which has a target, closes the screen and starts the player; the Hide
    // and the repeated UseSkill that follow find the screen closed and are only logged.
    handle_knackbook(dispatch(), Command{Command::UseSkill{Skill::Traps, a}});
    handle_knackbook(dispatch(), Command{Command::Hide{}});
    handle_knackbook(dispatch(), Command{Command::UseSkill{Skill::Traps, a}});
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "ignoring the skill-use screen's Hide: the screen is not open",
                                  "ignoring the skill-use screen's UseSkill: the screen is not open",
                              }));
    EXPECT_TRUE(sequencer.is_running(dude)) << "the first click counts";
}

}  // namespace
}  // namespace tessarin::game::action
