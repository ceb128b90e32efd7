/*
 * Checks how an object's description and its look text are chosen: the target's script is asked
 * first and may take over, then the prototype's messages are used, and nothing comes for a dead
 * viewer, a dead target or a floor tile. Each test adds prototypes through the LookTest helpers
 * before the first `ctx()` call opens the world. It then calls `describe_object`, which returns
 * lines, or `look_at_object`, which writes to the message panel that `said()` reads back. `runs`
 * shows which script procedures were asked for.
 */
#include "game/action/look.hpp"

#include "fixture.hpp"
#include "support/log_capture.hpp"

namespace tessarin::game::action {
namespace {

// Two hexes east of the player, where every target stands.
const EPoint kThere = east(2);

class LookTest : public ActionTest {
protected:
    // Message 493 replaces a description that is missing or equal to the text of message 10.
    // Messages 490 to 492 are the look formats, whose %s takes the object's name.
    LookTest() {
        data.protos().proto_message(10, "placeholder").proto_message(493, "nothing special");
        data.protos().proto_message(490, "you see: %s").proto_message(491, "dead: %s").proto_message(492, "gone: %s");
    }

    // A scenery prototype with a name and, when given, a description.
    ProtoId scenery(std::uint32_t index, std::optional<std::string> description) {
        auto pro = test::ProWriter::of_scenery(asset::SceneryKind::Misc, index);
        // Name and description sit at consecutive message ids: index 3 gives name 300 and
        // description 301.
        pro.text_id = 100 * index;
        data.protos().message(EntityKind::Scenery, static_cast<std::int32_t>(pro.text_id), "rock");
        if (description) {
            data.protos().message(EntityKind::Scenery, static_cast<std::int32_t>(pro.text_id + 1), *description);
        }
        return data.proto(pro);
    }
    ProtoId villager() {
        // Message 100 is the name the look test expects this critter to show.
        data.protos().message(EntityKind::Critter, 100, "villager");
        return data.proto(test::ProWriter::of_critter());
    }
    void kill(Handle h) {
        // Replaces every damage flag with Dead alone.
        world()->objects.get_mut(h)->sub_as<object::Critter>()->combat.damage_flags = object::DamageFlag::Dead;
    }
};

TEST_F(LookTest, DescriptionIsThePrototypesUnlessMissingOrThePlaceholder) {
    // The second description equals message 10's text, so it counts as the placeholder.
    const ProtoId ids[] = {scenery(1, "a grey rock"), scenery(2, "placeholder"), scenery(3, std::nullopt)};
    const Handle viewer = place_dude(kDudeAt);
    const char* expected[] = {"a grey rock", "nothing special", "nothing special"};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        const Handle h = make(ids[i], kThere);
        EXPECT_EQ(describe_object(ctx(), viewer, h), std::vector<std::string>{expected[i]}) << i;
    }
    const Handle bare = world()->objects.insert(Object{.pos = kThere, .fid = object::fid(EntityKind::Scenery)});
    EXPECT_EQ(describe_object(ctx(), viewer, bare), std::vector<std::string>{"nothing special"});
}

TEST_F(LookTest, DescriptionGoesToTheScriptFirst) {
    const ProtoId grey_rock = scenery(1, "a grey rock");
    const Handle viewer = place_dude(kDudeAt);
    const Handle rock = make(grey_rock, kThere);
    answers[rock] = kNoOverride;
    EXPECT_EQ(describe_object(ctx(), viewer, rock), std::vector<std::string>{"a grey rock"});
    answers[rock] = kOverrides;
    // An overriding script keeps the description to itself, so no lines come back. Both runs are
    // recorded the same way.
    EXPECT_EQ(describe_object(ctx(), viewer, rock), std::vector<std::string>{});
    const ScriptRun run{PredefinedProc::Description, viewer, rock};
    EXPECT_EQ(runs, (std::vector{run, run}));

    answers[rock] = kSuspends;
    // A script that would suspend during a description is fatal, here in the forked child.
    EXPECT_FATAL(describe_object(ctx(), viewer, rock), "can't suspend");
}

TEST_F(LookTest, NoDescriptionFromTheDeadOrOfTheDeadOrOfFloorTiles) {
    const ProtoId grey_rock = scenery(1, "a grey rock");
    const ProtoId villager_id = villager();
    const Handle viewer = place_dude(kDudeAt);
    const Handle body = make(villager_id, kThere);
    kill(body);
    const Handle tile = world()->objects.insert(Object{.pos = kThere, .fid = object::fid(EntityKind::SqrTile)});
    EXPECT_EQ(describe_object(ctx(), viewer, body), std::vector<std::string>{});
    EXPECT_EQ(describe_object(ctx(), viewer, tile), std::vector<std::string>{});
    EXPECT_EQ(runs.size(), 1u) << "the dead critter's script is asked, the tile's is not";

    const Handle rock = make(grey_rock, kThere);
    // A dead viewer stops everything before any script is asked, so the count stays at 1.
    kill(viewer);
    EXPECT_EQ(describe_object(ctx(), viewer, rock), std::vector<std::string>{});
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(LookTest, LookTextNamesTheObject) {
    const ProtoId rock_id = scenery(1, std::nullopt);
    const ProtoId villager_id = villager();
    place_dude(kDudeAt);
    const Handle rock = make(rock_id, kThere);
    const Handle body = make(villager_id, kThere);
    kill(body);
    look_at_object(ctx(), rock);
    look_at_object(ctx(), body);
    const auto lines = said();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "\x95you see: rock");
    // The literal is split after \x95 because a hex escape takes every hex digit that follows, and
    // "dead" begins with one. Either the dead or the gone format is accepted for the body.
    EXPECT_TRUE(lines[1] == "\x95" "dead: villager" || lines[1] == "\x95gone: villager") << lines[1];
}

TEST_F(LookTest, LookTextLeftToTheScriptOrLeftOut) {
    const ProtoId rock_id = scenery(1, std::nullopt);
    auto nameless = test::ProWriter::of_scenery(asset::SceneryKind::Misc, 9);
    nameless.text_id = 900;
    const ProtoId nameless_id = data.proto(nameless);
    const Handle dude = place_dude(kDudeAt);
    const Handle rock = make(rock_id, kThere);
    const Handle unnamed = make(nameless_id, kThere);
    const Handle bare = world()->objects.insert(Object{.pos = kThere, .fid = object::fid(EntityKind::Scenery)});

    answers[rock] = kOverrides;
    look_at_object(ctx(), rock);
    // Text id 900 has no name message, so its script is asked but nothing is said. The bare object
    // has no prototype and gets no LookAt run at all.
    look_at_object(ctx(), unnamed);
    look_at_object(ctx(), bare);
    EXPECT_EQ(said(), std::vector<std::string>{});
    EXPECT_EQ(runs, (std::vector<ScriptRun>{{PredefinedProc::LookAt, dude, rock},
                                            {PredefinedProc::LookAt, dude, unnamed}}));

    // With the player dead, even a target without a script says nothing and no run is added.
    kill(dude);
    answers.clear();
    look_at_object(ctx(), rock);
    EXPECT_EQ(said(), std::vector<std::string>{});
    EXPECT_EQ(runs.size(), 2u);
}

// Plain ActionTest: the 490 to 492 look formats are never added, so the missing format must give
// neither a panel line nor a log line.
TEST_F(ActionTest, LookTextWithoutItsMessageIsLeftOutQuietly) {
    data.protos().message(EntityKind::Scenery, 100, "rock");
    const ProtoId rock_id = data.proto(test::ProWriter::of_scenery(asset::SceneryKind::Misc, 1));
    place_dude(kDudeAt);
    const Handle rock = make(rock_id, kThere);
    test::LogCapture log;
    look_at_object(ctx(), rock);
    EXPECT_EQ(said(), std::vector<std::string>{});
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace tessarin::game::action
