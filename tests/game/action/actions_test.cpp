/*
 * Tests the entry points that turn a chosen action into player behaviour: execute_object_action
 * and use_skill_on start sequences on the sequencer, and talk runs a conversation or refuses it.
 * `play` advances the fixture and returns the steps it traced as strings such as "<handle>
 * <anim>", "use a b", "skill S a b" and "talk a b", and whole traces are compared. Distance
 * decides between walking and running, and the player's art decides whether a weapon is put away
 * and taken out. The target's kind and flags decide which hand animation plays.
 */
#include "game/action/actions.hpp"

#include "fixture.hpp"
#include "game/sequence/move_seq.hpp"
#include "support/log_capture.hpp"

namespace tessarin::game::action {
namespace {

using asset::CritterAnim;
using graphics::geometry::Direction;

class ActionsTest : public ActionTest {
protected:
    ProtoId scenery(asset::SceneryKind kind, std::uint32_t index, std::uint32_t flags_ext = 0) {
        auto pro = test::ProWriter::of_scenery(kind, index);
        pro.flags_ext = flags_ext;
        return data.proto(pro);
    }
    ProtoId wall() { return data.proto(test::ProWriter::of_wall()); }
    // The frame id carries the animation, so reading it after one update shows whether the player
    // walks or runs.
    std::uint8_t anim_of(Handle h) { return world()->objects.get(h)->fid.anim(); }
    // Matches the trace format of an animation step: the handle, a space, the animation.
    static std::string step(Handle h, CritterAnim anim) { return fmt::format("{} {}", h, anim); }
};

TEST_F(ActionsTest, UseAndSkillsWalkUpToFourHexesAndRunFarther) {
    const FrameId art = critter_art();
    const ProtoId rock = scenery(asset::SceneryKind::Misc, 1);
    const Handle dude = place_dude(kDudeAt, art);
    for (const bool skill : {false, true}) {
        // Four hexes is expected to walk and five to run, for plain use and for skill use alike.
        for (const int d : {4, 5}) {
            SCOPED_TRACE(testing::Message() << "skill " << skill << ", distance " << d);
            const Handle target = make(rock, east(d));
            if (skill) {
                use_skill_on(ctx(), Skill::Science, target);
            } else {
                execute_object_action(ctx(), target, Action::Use);
            }
            play(1);
            EXPECT_EQ(anim_of(dude), static_cast<std::uint8_t>(d == 4 ? CritterAnim::Walk : CritterAnim::Running));
            // Removing the target and clearing the sequencer lets the next round start with the
            // player idle.
            world()->objects.remove(target);
            sequencer.clear();
        }
    }
}

TEST_F(ActionsTest, UseByAnArmedPlayerPutsTheWeaponAwayAndTakesItOutAfter) {
    const FrameId art = critter_art();
    const ProtoId door = scenery(asset::SceneryKind::Door, 1);
    const ProtoId stairs = scenery(asset::SceneryKind::Stairs, 2);
    const ProtoId prone = scenery(asset::SceneryKind::Misc, 3, static_cast<std::uint32_t>(asset::FlagExt::Prone));
    // Combines the plain art with kArmed shifted left by 12, which the test expects to count as
    // armed; try_from is dereferenced because the combined value must form a valid frame id.
    const Handle dude = place_dude(kDudeAt, *FrameId::try_from(art.value() | kArmed << 12));
    const Handle target = make(door, east(1));
    execute_object_action(ctx(), target, Action::Use);
    const std::string use = fmt::format("use {} {}", dude, target);
    // Expected order: put the weapon away, reach at middle height, the use itself, take the weapon
    // out, then stand.
    EXPECT_EQ(play(20), (std::vector{step(dude, CritterAnim::PutAway), step(dude, CritterAnim::MagicHandsMiddle), use,
                                     step(dude, CritterAnim::TakeOut), step(dude, CritterAnim::Stand)}));

    // Unarmed: stairs take no hand animation, prone scenery the one toward the ground.
    world()->objects.get_mut(dude)->fid = art;
    const Handle steps = make(stairs, east(1));
    execute_object_action(ctx(), steps, Action::Use);
    EXPECT_EQ(play(20), (std::vector{fmt::format("use {} {}", dude, steps)}));
    const Handle low = make(prone, east(1));
    execute_object_action(ctx(), low, Action::Use);
    EXPECT_EQ(play(20), (std::vector{step(dude, CritterAnim::MagicHandsGround), fmt::format("use {} {}", dude, low),
                                     step(dude, CritterAnim::Stand)}));
}

TEST_F(ActionsTest, NothingStartsForALadderDownOrTheActionsThatDoNothing) {
    const ProtoId ladder = scenery(asset::SceneryKind::LadderDown, 1);
    const Handle dude = place_dude(kDudeAt, critter_art());
    const Handle target = make(ladder, east(1));
    // Use on a LadderDown and the Cancel, Extra2 and Push actions start nothing, while Unload on a
    // world object is a fatal error.
    for (const Action action : {Action::Use, Action::Cancel, Action::Extra2, Action::Push}) {
        execute_object_action(ctx(), target, action);
        EXPECT_FALSE(sequencer.is_running(dude)) << fmt::format("{}", action);
    }
    EXPECT_FATAL(execute_object_action(ctx(), target, Action::Unload), "Unload is no action on a world object");
}

TEST_F(ActionsTest, TalkWithinEightClearHexesRunsAtOnceAndStopsEveryone) {
    const FrameId art = critter_art();
    const ProtoId villager = data.proto(test::ProWriter::of_critter());
    const Handle dude = place_dude(kDudeAt, art);
    const Handle near = make(villager, east(8));
    const Handle far = make(villager, east(9));
    // Someone busy elsewhere.
    const Handle walker = make(villager, EPoint{0, {40, 60}});
    world()->objects.get_mut(walker)->fid = art;
    tessarin::sequence::Chain walk;
    // Starts a walk to another hex and lets one update run, so a sequence is active when Talk is
    // issued.
    walk.push(sequence::MoveSeq(walker, object::PathTarget{object::PathTarget::Hex{{40, 70}}}, CritterAnim::Walk));
    sequencer.start(walker, std::move(walk));
    play(1);

    // At exactly eight clear hexes the Talk procedure runs at once and every running sequence, the
    // walker's included, is stopped.
    execute_object_action(ctx(), near, Action::Talk);
    EXPECT_EQ(runs, (std::vector<ScriptRun>{{PredefinedProc::Talk, dude, near}}));
    EXPECT_FALSE(sequencer.is_running(walker));

    // Nine hexes is too far to talk, so the player starts running toward the target and no script
    // runs yet.
    execute_object_action(ctx(), far, Action::Talk);
    EXPECT_EQ(runs.size(), 1u) << "too far: the player runs there first";
    play(1);
    EXPECT_EQ(anim_of(dude), static_cast<std::uint8_t>(CritterAnim::Running));
    // Cancelled at once, the run still ends in the talk.
    sequencer.cancel(dude);
    const auto rest = play(5);
    // The talk may come anywhere among the remaining steps, so the test only checks that it
    // occurs.
    EXPECT_NE(std::find(rest.begin(), rest.end(), fmt::format("talk {} {}", dude, far)), rest.end());
}

TEST_F(ActionsTest, TalkThroughAWallRunsFirstAndIsRefusedWhenStillBlocked) {
    const ProtoId villager = data.proto(test::ProWriter::of_critter());
    const ProtoId blocking = wall();
    const Handle dude = place_dude(kDudeAt, critter_art());
    const Handle target = make(villager, east(3));
    // The wall stands between the player and a target only three hexes away, so the line is not
    // clear and Talk starts a run instead of the script.
    make(blocking, east(2));
    execute_object_action(ctx(), target, Action::Talk);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(sequencer.is_running(dude));

    // Calling talk directly while the wall still blocks writes the "too far" line and runs no
    // script.
    talk(ctx(), dude, target);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(said(), std::vector<std::string>{"\x95too far"});
}

TEST_F(ActionsTest, RotateStepsTheDirectionRoundAndStopsTheWalk) {
    const Handle dude = place_dude(kDudeAt, critter_art());
    // Starting from NW, one Rotate gives NE and a second gives E, so each call moves one place
    // along the direction order and wraps from NW to NE.
    world()->objects.get_mut(dude)->direction = Direction::NW;
    tessarin::sequence::Chain chain;
    chain.push(sequence::MoveSeq(dude, object::PathTarget{object::PathTarget::Hex{east(6).point}}, CritterAnim::Walk));
    sequencer.start(dude, std::move(chain));
    execute_object_action(ctx(), dude, Action::Rotate);
    EXPECT_EQ(world()->objects.get(dude)->direction, Direction::NE);
    // Rotate cancels the walk started just before it, so the player never leaves kDudeAt.
    EXPECT_EQ(play(10), std::vector<std::string>{}) << "the walk never started";
    EXPECT_EQ(world()->objects.get(dude)->pos, kDudeAt);
    execute_object_action(ctx(), dude, Action::Rotate);
    EXPECT_EQ(world()->objects.get(dude)->direction, Direction::E);
}

TEST_F(ActionsTest, LookWritesEveryDescriptionLine) {
    data.protos().message(EntityKind::Scenery, 101, "a grey rock");
    const ProtoId rock = scenery(asset::SceneryKind::Misc, 1);
    const Handle dude = place_dude(kDudeAt);
    const Handle target = make(rock, east(3));
    execute_object_action(ctx(), target, Action::Look);
    // Look writes the description line and also runs the target's Description procedure.
    EXPECT_EQ(said(), std::vector<std::string>{"\x95" "a grey rock"});
    EXPECT_EQ(runs, (std::vector<ScriptRun>{{PredefinedProc::Description, dude, target}}));
}

TEST_F(ActionsTest, LockpickOnlyOnItemsAndScenery) {
    const FrameId art = critter_art();
    const ProtoId villager = data.proto(test::ProWriter::of_critter());
    const ProtoId door = scenery(asset::SceneryKind::Door, 1);
    const Handle dude = place_dude(kDudeAt, art);
    const Handle critter = make(villager, east(1));
    const Handle target = make(door, east(1));

    test::LogCapture log;
    // Lockpick on a critter is refused with a log line and no sequence; on a door it plays the
    // middle-height reach around the skill step.
    use_skill_on(ctx(), Skill::Lockpick, critter);
    EXPECT_FALSE(sequencer.is_running(dude));
    EXPECT_TRUE(log.contains(fmt::format("{} can't use Lockpick on non-item/non-scenery {}", dude, critter)));

    use_skill_on(ctx(), Skill::Lockpick, target);
    EXPECT_EQ(play(20), (std::vector{step(dude, CritterAnim::MagicHandsMiddle),
                                     fmt::format("skill Lockpick {} {}", dude, target), step(dude, CritterAnim::Stand)}));

    // Sneak on an object starts nothing, and Barter is fatal because the skill-use screen does not
    // offer it.
    use_skill_on(ctx(), Skill::Sneak, target);
    EXPECT_FALSE(sequencer.is_running(dude));
    EXPECT_FATAL(use_skill_on(ctx(), Skill::Barter, target), "Barter is not a skill of the skill-use screen");
}

TEST_F(ActionsTest, SkillsOnALyingCritterReachToTheGround) {
    const FrameId art = critter_art();
    const ProtoId villager = data.proto(test::ProWriter::of_critter());
    const Handle dude = place_dude(kDudeAt, art);
    const Handle body = make(villager, east(1));
    // KnockedOut together with KnockedDown makes the critter count as lying, so the reach goes to
    // the ground.
    world()->objects.get_mut(body)->sub_as<object::Critter>()->combat.damage_flags =
        object::DamageFlags{object::DamageFlag::KnockedOut, object::DamageFlag::KnockedDown};
    use_skill_on(ctx(), Skill::FirstAid, body);
    EXPECT_EQ(play(20), (std::vector{step(dude, CritterAnim::MagicHandsGround),
                                     fmt::format("skill FirstAid {} {}", dude, body), step(dude, CritterAnim::Stand)}));
}

}  // namespace
}  // namespace tessarin::game::action
