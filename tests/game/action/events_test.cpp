/*
 * Tests the handlers that run once an action reaches its target: handle_use, handle_use_skill and
 * default_use_skill, plus door opening and closing through set_door_state. The ActionTest fixture
 * records script runs in `runs` and lets a test set each object's script answer through `answers`
 * (kOverrides, kNoOverride, kSuspends). It also collects sequence events such as SetDoorState
 * during `play`. Door state changes only when those events are applied, which settle_doors does,
 * so a test can check a door before and after its animation. Lines come from the proto and misc
 * message files, so each test registers the texts its expected lines use.
 */
#include "game/action/events.hpp"

#include "fixture.hpp"
#include "game/action/door.hpp"
#include "support/log_capture.hpp"

namespace tessarin::game::action {
namespace {

using asset::DoorFlag;
using asset::Flag;
using asset::SceneryKind;

class EventsTest : public ActionTest {
protected:
    EventsTest() {
        // Registers the "you use %s" line and the doorway-blocked line that the tests below
        // expect.
        data.protos().proto_message(480, "you use %s").proto_message(597, "something is in the way");
    }

    ProtoId scenery(SceneryKind kind, std::uint32_t index, std::optional<FrameId> art = std::nullopt,
                    std::uint32_t door_flags = 0) {
        auto pro = test::ProWriter::of_scenery(kind, index);
        // The message at text_id becomes the name, so index 1 reads "you use thing 1".
        pro.text_id = 100 * index;
        pro.scenery.door_flags = door_flags;
        // Only doors pass their own art, so its frame count sets the length of the opening
        // animation.
        if (art) pro.fid = art->value();
        data.protos().message(EntityKind::Scenery, static_cast<std::int32_t>(pro.text_id), fmt::format("thing {}", index));
        return data.proto(pro);
    }
    // A door whose art has `frames` frames.
    ProtoId door(std::uint32_t index, std::size_t frames, std::uint32_t door_flags = 0) {
        // Builds scenery art with `frames` frames, all at zero offset; door(1, 4) gives a
        // four-frame door that ends open on frame 3.
        const FrameId art = data.art(EntityKind::Scenery, object::shifted_frames(std::vector<Point>(frames, {0, 0})));
        return scenery(SceneryKind::Door, index, art, door_flags);
    }

    Object copy_of(Handle h) { return *world()->objects.get(h); }
    // Reads the light grid at points {0, {x, y}} for x 30..59 and y 30..49, 600 values, so two
    // snapshots can be compared whole.
    std::vector<std::uint32_t> light() {
        auto w = world();
        std::vector<std::uint32_t> out;
        for (std::int32_t y = 30; y < 50; ++y) {
            for (std::int32_t x = 30; x < 60; ++x) out.push_back(w->objects.light_grid().get({0, {x, y}}));
        }
        return out;
    }
    // Handles the door-state events that `play` collected.
    void settle_doors(int updates = 10) {
        play(updates);
        // Applies only SetDoorState events and then drops every event, so events from one call
        // never carry into the next.
        for (const auto& e : events) {
            if (const auto* d = std::get_if<tessarin::sequence::event::SetDoorState>(&e)) {
                set_door_state(world()->objects, d->door, d->open);
            }
        }
        events.clear();
    }
};

TEST_F(EventsTest, UseReachesOneHexAndNeedsPositions) {
    const ProtoId thing = scenery(SceneryKind::Misc, 1);
    const Handle dude = place_dude(kDudeAt);
    const Handle next = make(thing, east(1));
    const Handle here = make(thing, kDudeAt);
    const Handle two = make(thing, east(2));
    const Handle carried = make(thing, std::nullopt);
    // The player's own hex and the next hex are in reach; two hexes away and an object with no
    // position both give "too far" and run no script, so two runs are recorded.
    handle_use(ctx(), dude, here);
    handle_use(ctx(), dude, next);
    handle_use(ctx(), dude, two);
    handle_use(ctx(), dude, carried);
    EXPECT_EQ(said(), (std::vector<std::string>{"\x95you use thing 1", "\x95you use thing 1", "\x95too far",
                                                "\x95too far"}));
    EXPECT_EQ(runs.size(), 2u);
}

TEST_F(EventsTest, SceneryUseAsksTheScriptAndWarnsWithoutOne) {
    const ProtoId stairs = scenery(SceneryKind::Stairs, 1);
    const ProtoId misc = scenery(SceneryKind::Misc, 2);
    const ProtoId villager = data.proto(test::ProWriter::of_critter());
    const Handle dude = place_dude(kDudeAt);
    const Handle steps = make(stairs, east(1));
    const Handle thing = make(misc, east(1));
    const Handle other = make(villager, kDudeAt);
    const Handle critter = make(villager, east(1));

    test::LogCapture log;
    // Stairs whose script does not override log that their use is not implemented; the misc
    // scenery logs nothing, and both still get the use line.
    handle_use(ctx(), dude, steps);
    handle_use(ctx(), dude, thing);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Stairs use is not implemented"});
    // With an overriding script the stairs log nothing more, yet the player still gets the use
    // line.
    answers[steps] = kOverrides;
    handle_use(ctx(), dude, steps);
    handle_use(ctx(), other, steps);  // only the player is told
    EXPECT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(said(), (std::vector<std::string>{"\x95you use thing 1", "\x95you use thing 2", "\x95you use thing 1"}));

    // Using a critter does nothing, not even its script.
    runs.clear();
    handle_use(ctx(), dude, critter);
    EXPECT_TRUE(runs.empty());

    // A script that suspends is fatal in the use handler, and the message names the suspend as
    // GsayEnd.
    answers[steps] = kSuspends;
    EXPECT_FATAL(handle_use(ctx(), dude, steps), "unexpected suspend: GsayEnd");
}

TEST_F(EventsTest, DoorsOpenAndCloseWithTheirFlagsFrameAndLight) {
    const ProtoId wooden = door(1, 4);
    const Handle dude = place_dude(kDudeAt);
    const Handle d = make(wooden, east(1));
    // A light source three hexes east shows whether the door passes light: the grid differs once
    // the door opens and matches the closed snapshot after it shuts.
    world()->objects.insert(Object{.flags = Flag::LightThru, .pos = east(3), .fid = object::fid(EntityKind::Misc),
                                   .light_emitter = {0x10000, 8}});
    const Object closed = copy_of(d);
    const auto dark = light();

    handle_use(ctx(), dude, d);
    // handle_use only starts the animation; the flags change when settle_doors applies the event.
    EXPECT_EQ(copy_of(d).door()->flags, closed.door()->flags) << "nothing changes before the animation ends";
    settle_doors();
    Object open = copy_of(d);
    EXPECT_EQ(open.frame_idx, 3u);
    EXPECT_TRUE(open.door()->flags.contains(DoorFlag::Open));
    // Opening adds NoBlock, LightThru and ShootThru to the closed flags and leaves the door on its
    // last frame.
    EXPECT_EQ(open.flags, closed.flags | Flag::NoBlock | Flag::LightThru | Flag::ShootThru);
    EXPECT_NE(light(), dark);

    // Locked and jammed while open: closing keeps both.
    world()->objects.get_mut(d)->door()->flags.insert({DoorFlag::Locked, DoorFlag::Jammed});
    handle_use(ctx(), dude, d);
    settle_doors();
    const Object shut = copy_of(d);
    EXPECT_EQ(shut.frame_idx, 0u);
    // Closing restores the closed object flags exactly and returns to frame 0.
    EXPECT_EQ(shut.flags, closed.flags);
    EXPECT_EQ(shut.door()->flags, (asset::DoorFlags{DoorFlag::Locked, DoorFlag::Jammed}));
    EXPECT_EQ(light(), dark);

    // Locked and closed, it stays so.
    test::LogCapture log;
    // A locked, closed door starts no animation and writes no line for the player, only a log
    // entry.
    handle_use(ctx(), dude, d);
    EXPECT_FALSE(sequencer.is_running(d));
    EXPECT_TRUE(log.contains("is locked and stays closed"));
    EXPECT_EQ(said(), std::vector<std::string>{});
}

TEST_F(EventsTest, AnOpenDoorWithSomeoneInTheDoorwayStaysOpen) {
    const ProtoId wooden = door(1, 4);
    const ProtoId villager = data.proto(test::ProWriter::of_critter());
    const Handle dude = place_dude(kDudeAt);
    const Handle d = make(wooden, east(1));
    handle_use(ctx(), dude, d);
    settle_doors();
    // The critter stands in the doorway hex, east(1), so a second use gives the blocked line and
    // leaves the door open.
    make(villager, east(1));
    handle_use(ctx(), dude, d);
    EXPECT_FALSE(sequencer.is_running(d));
    EXPECT_EQ(said(), std::vector<std::string>{"\x95something is in the way"});
    EXPECT_TRUE(copy_of(d).door()->flags.contains(DoorFlag::Open));
}

TEST_F(EventsTest, DoorScriptsAndOddDoors) {
    const ProtoId wooden = door(1, 4);
    const ProtoId single = door(2, 1);
    const ProtoId marked_open = door(3, 4, static_cast<std::uint32_t>(DoorFlag::Open));
    const Handle dude = place_dude(kDudeAt);
    const Handle scripted = make(wooden, east(1));
    const Handle one_frame = make(single, east(1));
    const Handle odd = make(marked_open, east(1));

    // An overriding script keeps the door from animating.
    answers[scripted] = kOverrides;
    handle_use(ctx(), dude, scripted);
    EXPECT_FALSE(sequencer.is_running(scripted));
    handle_use(ctx(), dude, odd);
    EXPECT_FALSE(sequencer.is_running(odd)) << "shown closed yet marked open";

    // One frame: it opens on that frame, and then looks closed for ever.
    handle_use(ctx(), dude, one_frame);
    settle_doors();
    EXPECT_TRUE(copy_of(one_frame).door()->flags.contains(DoorFlag::Open));
    EXPECT_EQ(copy_of(one_frame).frame_idx, 0u);
    // The one-frame door is now open yet shown on frame 0, and a second use starts nothing, as
    // with the door marked open above.
    handle_use(ctx(), dude, one_frame);
    EXPECT_FALSE(sequencer.is_running(one_frame));
}

TEST_F(EventsTest, UseSkillTestsTheJamForThePlayerThenAsksTheScript) {
    const ProtoId jammed = door(1, 4, static_cast<std::uint32_t>(DoorFlag::Jammed));
    const ProtoId villager = data.proto(test::ProWriter::of_critter());
    const Handle dude = place_dude(kDudeAt);
    const Handle d = make(jammed, east(1));
    const Handle other = make(villager, east(2));

    // For the player, Lockpick on a jammed door stops at the jam check with the "jammed" line and
    // runs no script.
    handle_use_skill(ctx(), Skill::Lockpick, dude, d);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(said(), std::vector<std::string>{"\x95jammed"});

    answers[d] = kOverrides;
    // A non-player skips the jam check and goes straight to the UseSkillOn procedure; when the
    // script does not override, the default Traps line follows.
    handle_use_skill(ctx(), Skill::Traps, other, d);
    EXPECT_EQ(runs, (std::vector<ScriptRun>{{PredefinedProc::UseSkillOn, other, d, Skill::Traps}}));
    answers[d] = kNoOverride;
    handle_use_skill(ctx(), Skill::Traps, other, d);
    EXPECT_EQ(said().back(), "\x95traps");

    // A critter with no position is out of reach for skills too.
    const Handle carried = make(villager, std::nullopt);
    handle_use_skill(ctx(), Skill::Traps, dude, carried);
    EXPECT_EQ(said().back(), "\x95too far");
}

TEST_F(EventsTest, DefaultSkillUses) {
    auto robot = test::ProWriter::of_critter(2);
    // A robotic body makes Repair on this critter write nothing, while Repair on scenery gives the
    // repair line.
    robot.critter.body_kind = static_cast<std::uint32_t>(asset::BodyKind::Robotic);
    const ProtoId robot_id = data.proto(robot);
    const ProtoId thing_id = scenery(SceneryKind::Misc, 1);
    place_dude(kDudeAt);
    const Handle thing = make(thing_id, east(1));
    const Handle bot = make(robot_id, east(2));

    const struct {
        Skill skill;
        Handle target;
        std::vector<std::string> said;
    } cases[] = {
        {Skill::Traps, thing, {"\x95traps"}},     {Skill::Science, thing, {"\x95science"}},
        {Skill::Repair, thing, {"\x95repair"}},   {Skill::Repair, bot, {}},
        {Skill::Sneak, thing, {}},                {Skill::Lockpick, thing, {}},
        {Skill::Steal, thing, {}},                {Skill::Barter, thing, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}", c.skill));
        const std::size_t before = said().size();
        default_use_skill(ctx(), c.skill, c.target);
        const auto lines = said();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()), c.said);
    }
    // The healed amount may vary, so the test accepts 0, 1 or 2.
    for (const Skill healing : {Skill::FirstAid, Skill::Doctor}) {
        default_use_skill(ctx(), healing, thing);
        const std::string line = said().back();
        EXPECT_TRUE(line == "\x95healed 0" || line == "\x95healed 1" || line == "\x95healed 2") << line;
    }

    test::LogCapture log;
    default_use_skill(ctx(), Skill::Sneak, thing);
    default_use_skill(ctx(), Skill::Barter, thing);
    // Sneak logs a placeholder and Barter logs as an invalid skill, with no line for the player in
    // either case.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"TODO", "[default_use_skill_on] invalid skill used: Barter"}));
}

TEST_F(ActionTest, AMissingOrDamagedMessageShowsNothingWithAWarning) {
    // Emptying the misc messages removes the "too far" text (message 2000, per the log), and the
    // 480 template with two %s runs out of arguments on a near use, so both uses log a warning and
    // write nothing.
    misc = test::MsgWriter();
    data.protos().proto_message(480, "you use %s on %s");
    const ProtoId thing_id = data.proto(test::ProWriter::of_scenery(asset::SceneryKind::Misc, 1));
    data.protos().message(EntityKind::Scenery, 100, "thing");
    const Handle dude = place_dude(kDudeAt);
    const Handle near = make(thing_id, east(1));
    const Handle far = make(thing_id, east(2));
    test::LogCapture log;
    handle_use(ctx(), dude, far);
    handle_use(ctx(), dude, near);
    EXPECT_EQ(said(), std::vector<std::string>{});
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"message 2000 missing from game/misc.msg",
                                                        "message 480 of game/proto.msg (\"you use %s on %s\"): no more args"}));
}

}  // namespace
}  // namespace tessarin::game::action
