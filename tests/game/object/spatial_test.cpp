/*
 * Exercises the spatial queries of the object table through the ObjectsTest fixture: a light grid
 * kept in step with inserts, moves and removals; which objects block walking, pushing and sight;
 * hex distances between objects; path finding toward a hex or an object; and whether one critter
 * may push another. Each test builds a small scene with place, insert or make, asks one query and
 * compares it with an expected value, and case tables stream a label into the failure message. The
 * helper levels flattens one elevation of the light grid so whole grids compare with ==, and walk
 * replays a returned direction list from a start hex to find where a path ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "asset/script/db.hpp"
#include "game/object/fixture.hpp"
#include "game/script/scripts.hpp"
#include "graphics/geometry/hex.hpp"
#include "support/script_asm.hpp"
#include "support/script_files.hpp"
#include "vm/vm.hpp"

namespace tessarin::game::object {
namespace {

namespace hex = graphics::geometry::hex;
using test::ProWriter;

// Every level of one elevation.
std::vector<std::uint32_t> levels(const Objects& objects, std::uint32_t elevation) {
    // Rows are the outer loop and columns the inner, so a hex sits at index y * width + x; on the
    // 200-wide fixture grid, hex (60, 120) is entry 120 * 200 + 60.
    std::vector<std::uint32_t> out;
    for (std::int32_t y = 0; y < objects.height(); ++y) {
        for (std::int32_t x = 0; x < objects.width(); ++x) out.push_back(objects.light_grid().get({elevation, {x, y}}));
    }
    return out;
}

Point walk(Point from, const std::vector<Direction>& path) {
    // Each direction is applied in order through hex::neighbour; an empty path returns the start
    // hex unchanged.
    for (const Direction d : path) from = hex::neighbour(from, d);
    return from;
}

class SpatialTest : public ObjectsTest {
protected:
    // Light-through, so that lamps cast no shadows on each other's light.
    Handle lamp(EPoint pos, std::uint32_t intensity, std::uint32_t radius) {
        // The emitter pair is intensity then radius, as the calls below pass them.
        return objects().insert(Object{
            .flags = Flag::LightThru, .pos = pos, .fid = fid(EntityKind::Misc), .light_emitter = {intensity, radius}});
    }
};

TEST_F(SpatialTest, LightFollowsObjectsAndCancelsExactly) {
    // Taken before anything is placed, so every later comparison with base checks that the grid
    // went back to its untouched level.
    const auto base = levels(objects(), 0);
    // Walls around, so that shadows are part of what must cancel.
    for (std::int32_t x = 95; x < 105; ++x) place(EntityKind::Wall, EPoint{0, {x, 97}});
    const auto walled = levels(objects(), 0);
    EXPECT_EQ(walled, base);  // objects without light change nothing

    const Handle torch = lamp({0, {100, 100}}, 0x10000, 8);
    const Handle dim = lamp({0, {103, 99}}, 0x4000, 3);
    lamp({0, {10, 10}}, 0, 8);  // no intensity: nothing visible
    // The hex beside the zero-intensity lamp still reads 655, the base level, so a radius without
    // intensity adds nothing.
    EXPECT_EQ(objects().light_grid().get({0, {10, 11}}), 655u);
    const auto lit = levels(objects(), 0);
    EXPECT_NE(lit, base);

    // Moving across the map and then up to elevation 1 must take the torch's light off elevation 0
    // entirely; the next check reads hex (60, 120) on elevation 0, which must be back at base.
    objects().move_to(torch, EPoint{0, {60, 120}});
    objects().move_to(torch, EPoint{1, {60, 120}});
    EXPECT_EQ(levels(objects(), 0)[120 * 200 + 60], 655u);
    objects().move_to(torch, EPoint{0, {100, 100}});
    // Returning to the first hex must reproduce lit exactly, shadows of the wall row at y = 97
    // included, so what a move subtracts and adds cancels with no leftover.
    EXPECT_EQ(levels(objects(), 0), lit);

    // Rebuilding from scratch gives the same grid as the moves did.
    objects().reset_lights();
    EXPECT_EQ(levels(objects(), 0), lit);
    // Only the zero-intensity lamp is left afterwards, so both elevations must equal the untouched
    // level, elevation 1 included after the torch's visit there.
    objects().remove(dim);
    objects().remove(torch);
    EXPECT_EQ(levels(objects(), 0), base);
    EXPECT_EQ(levels(objects(), 1), base);
}

TEST_F(SpatialTest, WhatBlocksMovement) {
    const EPoint at{0, {50, 50}};
    struct Case {
        const char* what;
        EntityKind kind;
        Flags flags;
        bool blocks;
    };
    // Walls, critters and scenery block unless TurnedOff or NoBlock is set; items, misc objects
    // and tiles do not block in any of these cases.
    const Case cases[] = {
        {"wall", EntityKind::Wall, {}, true},
        {"critter", EntityKind::Critter, {}, true},
        {"scenery", EntityKind::Scenery, {}, true},
        {"turned-off wall", EntityKind::Wall, Flag::TurnedOff, false},
        {"no-block wall", EntityKind::Wall, Flag::NoBlock, false},
        {"item", EntityKind::Item, {}, false},
        {"misc", EntityKind::Misc, {}, false},
        {"tile", EntityKind::SqrTile, {}, false},
    };
    for (const Case& c : cases) {
        objects().clear();
        const Handle h = place(c.kind, at, c.flags);
        EXPECT_EQ(objects().blocker_at(at, std::nullopt), c.blocks) << c.what;
        // The second argument names an object to ignore, so a mover asking about its own hex does
        // not find itself in the way.
        EXPECT_FALSE(objects().blocker_at(at, h)) << c.what;
        // A single-hex object does not reach its neighbours.
        EXPECT_FALSE(objects().blocker_at({0, hex::neighbour(at.point, Direction::E)}, std::nullopt)) << c.what;
        // Blocking is per elevation: the same point one level up is free.
        EXPECT_FALSE(objects().blocker_at({1, at.point}, std::nullopt)) << c.what;
    }
}

TEST_F(SpatialTest, MultiHexObjectsBlockTheirNeighboursForWalkingOnly) {
    const EPoint at{0, {50, 50}};
    // A MultiHex object on one hex also occupies each neighbour of that hex for blocker_at.
    const Handle boulder = place(EntityKind::Scenery, at, Flag::MultiHex);
    for (const auto& d : util::EnumTraits<Direction>::entries) {
        const EPoint n{0, hex::neighbour(at.point, d.value)};
        EXPECT_TRUE(objects().blocker_at(n, std::nullopt));
        EXPECT_FALSE(objects().blocker_at(n, boulder));
        // path_blocker_at looks only at the object's own hex, so the ring around a MultiHex object
        // counts for blocker_at but not here.
        EXPECT_FALSE(objects().path_blocker_at(Handle{}, n));
    }
    EXPECT_TRUE(objects().path_blocker_at(Handle{}, at));
    EXPECT_FALSE(objects().blocker_at({0, {52, 50}}, std::nullopt));  // two hexes away
}

TEST_F(SpatialTest, PushPathBlockers) {
    const EPoint at{0, {30, 30}};
    struct Case {
        EntityKind kind;
        Flags flags;
        bool blocks;
    };
    // Unlike blocker_at, critters do not count here, and a light-through wall does not block,
    // while TurnedOff still clears scenery.
    const Case cases[] = {
        {EntityKind::Scenery, {}, true},
        {EntityKind::Wall, {}, true},
        {EntityKind::Wall, Flag::LightThru, false},
        {EntityKind::Scenery, Flag::TurnedOff, false},
        {EntityKind::Critter, {}, false},
        {EntityKind::Item, {}, false},
    };
    for (const Case& c : cases) {
        objects().clear();
        const Handle h = place(c.kind, at, c.flags);
        // Handle{} ignores no object; the second check passes the placed object itself and must
        // then find nothing.
        EXPECT_EQ(objects().path_blocker_at(Handle{}, at), c.blocks) << fmt::format("{} {}", c.kind, c.flags);
        EXPECT_FALSE(objects().path_blocker_at(h, at));
    }
}

TEST_F(SpatialTest, LinesOfSight) {
    // The viewer looks east along row 100; the target stands six hexes on.
    const Point from{100, 100};
    const Point to{106, 100};
    std::vector<Point> line;
    hex::LineIter it(from, to);
    // Collects the hexes LineIter yields before it reaches the target hex, so the target is never
    // in line.
    for (Point p = it.next(); p != to; p = it.next()) line.push_back(p);
    // At least three hexes, so that middle is strictly between the two critters and line[1] exists
    // for the MultiHex case.
    ASSERT_GE(line.size(), 3u);
    const EPoint middle{0, line[line.size() / 2]};

    struct Case {
        const char* what;
        EntityKind kind;
        Flags flags;
        bool blocked;
    };
    const Case cases[] = {
        {"open ground", EntityKind::Item, {}, false},
        {"a wall", EntityKind::Wall, {}, true},
        {"scenery", EntityKind::Scenery, {}, true},
        {"a critter hides nothing", EntityKind::Critter, {}, false},
        {"shoot-through and no-block", EntityKind::Wall, {Flag::ShootThru, Flag::NoBlock}, false},
        {"shoot-through alone", EntityKind::Wall, Flag::ShootThru, true},
        {"turned off", EntityKind::Wall, Flag::TurnedOff, false},
    };
    for (const Case& c : cases) {
        objects().clear();
        const Handle viewer = place(EntityKind::Critter, EPoint{0, from});
        const Handle target = place(EntityKind::Critter, EPoint{0, to});
        place(c.kind, middle, c.flags);
        EXPECT_EQ(objects().is_line_blocked(viewer, target), c.blocked) << c.what;
    }

    // A critter standing first in a hex hides the wall behind it in the same hex.
    objects().clear();
    const Handle viewer = place(EntityKind::Critter, EPoint{0, from});
    const Handle target = place(EntityKind::Critter, EPoint{0, to});
    place(EntityKind::Critter, middle);
    place(EntityKind::Wall, middle);
    EXPECT_FALSE(objects().is_line_blocked(viewer, target));
    // A MultiHex wall next to the line blocks it.
    place(EntityKind::Wall, EPoint{0, hex::neighbour(line[1], Direction::NW)}, Flag::MultiHex);
    EXPECT_TRUE(objects().is_line_blocked(viewer, target));
}

TEST_F(SpatialTest, SightOnOneHexAndAcrossElevations) {
    const Handle viewer = place(EntityKind::Critter, EPoint{0, {10, 10}});
    const Handle beside = place(EntityKind::Critter, EPoint{0, {10, 10}});
    const Handle above = place(EntityKind::Critter, EPoint{1, {10, 10}});
    place(EntityKind::Wall, EPoint{0, {10, 10}});
    // Viewer, beside and a wall share hex (10, 10): a target on the viewer's own hex is not
    // blocked even with a wall there, and neither is the viewer looking at itself.
    EXPECT_FALSE(objects().is_line_blocked(viewer, beside));
    EXPECT_FALSE(objects().is_line_blocked(viewer, viewer));
    // A target on another elevation is blocked even at zero distance.
    EXPECT_TRUE(objects().is_line_blocked(viewer, above));
    const Handle held = place(EntityKind::Item, std::nullopt);
    // An unpositioned target is fatal rather than being reported as blocked.
    EXPECT_FATAL((void)objects().is_line_blocked(viewer, held), "needs a position");
}

TEST_F(SpatialTest, Distances) {
    struct Case {
        Point a, b;
        bool a_multi, b_multi;
        std::uint32_t d;
    };
    // Each MultiHex side takes one off the hex distance, floored at zero: (10,10) to (13,10) is 3
    // plain, 2 with one MultiHex and 1 with both, while adjacent MultiHex critters give 0, not
    // below.
    const Case cases[] = {
        {{10, 10}, {13, 10}, false, false, 3}, {{10, 10}, {13, 10}, false, true, 2},
        {{10, 10}, {13, 10}, true, true, 1},   {{10, 10}, {11, 10}, true, true, 0},
        {{10, 10}, {11, 10}, false, true, 0},  {{10, 10}, {10, 10}, true, true, 0},
        {{10, 10}, {12, 10}, true, false, 1},
    };
    for (const Case& c : cases) {
        objects().clear();
        const Handle a = place(EntityKind::Critter, EPoint{0, c.a}, c.a_multi ? Flags(Flag::MultiHex) : Flags());
        // b stands on elevation 2 while a is on 0, so the expected values show distance ignores
        // elevation.
        const Handle b = place(EntityKind::Critter, EPoint{2, c.b}, c.b_multi ? Flags(Flag::MultiHex) : Flags());
        EXPECT_EQ(objects().distance(a, b), c.d) << fmt::format("{} {}", c.a, c.b);
    }
    const Handle held = place(EntityKind::Item, std::nullopt);
    const Handle here = place(EntityKind::Item, EPoint{0, {0, 0}});
    // Either object lacking a position gives nullopt rather than a number.
    EXPECT_EQ(objects().distance(held, here), std::nullopt);
}

TEST_F(SpatialTest, PathsEndWhereTheTargetSays) {
    const Point start{20, 20};
    const Handle walker = place(EntityKind::Critter, EPoint{0, start});
    const Point far{26, 20};
    const auto path_to = [&](PathTarget target) { return objects().path_for(walker, target, false); };

    const auto free_point = path_to({PathTarget::Hex{far, true}});
    ASSERT_TRUE(free_point);
    EXPECT_EQ(walk(start, *free_point), far);
    // On open ground the path is exactly as long as the hex distance, 6 steps here.
    EXPECT_EQ(free_point->size(), hex::distance(start, far));

    const Handle guard = place(EntityKind::Critter, EPoint{0, far});
    const auto to_guard = path_to({guard});
    ASSERT_TRUE(to_guard);
    // A path to an object ends beside it: 5 steps, finishing one hex from the guard.
    EXPECT_EQ(to_guard->size(), hex::distance(start, far) - 1);
    EXPECT_EQ(hex::distance(walk(start, *to_guard), far), 1u);

    // With the flag true, a Hex target whose hex is occupied ends one hex short; with false, as
    // the next check shows, there is no path at all.
    const auto before_blocker = path_to({PathTarget::Hex{far, true}});
    ASSERT_TRUE(before_blocker);
    EXPECT_EQ(hex::distance(walk(start, *before_blocker), far), 1u);
    EXPECT_EQ(path_to({PathTarget::Hex{far, false}}), std::nullopt);  // onto the guard: no way

    const Point boulder_at{20, 30};
    const Handle boulder = place(EntityKind::Scenery, EPoint{0, boulder_at}, Flag::MultiHex);
    const auto to_boulder = path_to({boulder});
    ASSERT_TRUE(to_boulder);
    // The path to a MultiHex boulder ends two hexes from its centre, just outside its occupied
    // ring.
    EXPECT_EQ(hex::distance(walk(start, *to_boulder), boulder_at), 2u);

    const Handle held = place(EntityKind::Item, std::nullopt);
    // A mover without a position gets no path, while a target without one is fatal.
    EXPECT_EQ(objects().path_for(held, {PathTarget::Hex{far, false}}, false), std::nullopt);
    EXPECT_FATAL((void)path_to({held}), "needs a position");
}

TEST_F(SpatialTest, WalkersWithAPrototypeGoAroundAvoidedScenery) {
    const ProtoId walker_id = add(ProWriter::of_critter(1));
    ProWriter puddle = ProWriter::of_scenery(asset::SceneryKind::Misc, 0x3D9);
    puddle.flags = 0x10;  // NoBlock: it can be walked over
    const ProtoId puddle_id = add(puddle);
    const Point start{40, 40};
    const Point goal{46, 43};
    const Handle bare = place(EntityKind::Critter, EPoint{0, start});
    const auto route = [&](Handle mover) {
        std::vector<Point> hexes;
        Point p = start;
        const auto path = objects().path_for(mover, {PathTarget::Hex{goal, false}}, false);
        // ADD_FAILURE records the error but lets the test go on with an empty route.
        if (!path) ADD_FAILURE() << "no path";
        for (const Direction d : path.value_or(std::vector<Direction>{})) {
            p = hex::neighbour(p, d);
            hexes.push_back(p);
        }
        return hexes;
    };
    const std::vector<Point> direct = route(bare);
    ASSERT_GE(direct.size(), 3u);
    // Puddles go on every hex of the direct route except the last, which is the goal.
    for (std::size_t i = 0; i + 1 < direct.size(); ++i) make(puddle_id, EPoint{0, direct[i]});

    // Puddles cost nothing extra for a mover without a prototype, and they do not block.
    EXPECT_EQ(route(bare), direct);
    // The bare critter is removed so the start hex is free for the prototype-backed walker.
    objects().remove(bare);
    const Handle walker = make(walker_id, EPoint{0, start});
    const std::vector<Point> around = route(walker);
    // The walker must still reach the goal while stepping on none of the puddle hexes.
    EXPECT_EQ(around.back(), goal);
    for (std::size_t i = 0; i + 1 < direct.size(); ++i) {
        EXPECT_EQ(std::ranges::find(around, direct[i]), around.end()) << fmt::format("{}", direct[i]);
    }
}

TEST_F(SpatialTest, WhoCanBePushed) {
    test::ScriptAsm pushable;
    // The pushable script only has push_p_proc, which exits at once; stubborn has no procedures at
    // all.
    pushable.proc("push_p_proc", pushable.here());
    pushable.op(vm::instruction::Opcode::ExitProg);
    test::write_scripts(data.dir(), {{"pushable", 0, pushable.build()}, {"stubborn", 0, test::ScriptAsm().build()}});
    auto script_db = asset::script::ScriptDb::open(data.dir().file_system(), "english");
    ASSERT_TRUE(script_db) << script_db.error().message;
    script::Scripts scripts(std::move(*script_db), data.proto_db(), vm::Vm());
    const asset::script::ScriptIId willing(asset::ScriptKind::Critter, 1), unwilling(asset::ScriptKind::Critter, 2);
    ASSERT_TRUE(scripts.instantiate(willing, {1}));
    ASSERT_TRUE(scripts.instantiate(unwilling, {2}));

    const Point at{60, 60};
    const Point near = walk(at, {Direction::E, Direction::E});
    Point far = at;
    // far is 13 steps south-east, and the assertion confirms the hex distance is 13 for the
    // out-of-reach case; near is two hexes east of the pusher.
    for (int i = 0; i < 13; ++i) far = hex::neighbour(far, Direction::SE);
    ASSERT_EQ(hex::distance(at, far), 13u);
    struct Case {
        const char* what;
        EntityKind kind;
        EPoint pos;
        std::optional<asset::script::ScriptIId> sid;
        std::optional<SubObject> sub;  // a living Critter when none
        bool walled_in;
        bool pushable;
    };
    const Case cases[] = {
        {"a willing critter", EntityKind::Critter, {0, near}, willing, std::nullopt, false, true},
        {"no push procedure", EntityKind::Critter, {0, near}, unwilling, std::nullopt, false, false},
        {"no script", EntityKind::Critter, {0, near}, std::nullopt, std::nullopt, false, false},
        {"13 hexes away", EntityKind::Critter, {0, far}, willing, std::nullopt, false, false},
        {"another elevation", EntityKind::Critter, {1, near}, willing, std::nullopt, false, false},
        {"dead", EntityKind::Critter, {0, near}, willing, Critter{.combat = {.damage_flags = DamageFlag::Dead}}, false, false},
        {"knocked out", EntityKind::Critter, {0, near}, willing, Critter{.combat = {.damage_flags = DamageFlag::KnockedOut}}, false, false},
        {"critter art without a Critter record", EntityKind::Critter, {0, near}, willing, std::monostate{}, false, false},
        {"scenery", EntityKind::Scenery, {0, near}, willing, std::nullopt, false, false},
        {"walled in", EntityKind::Critter, {0, near}, willing, std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        objects().clear();
        const Handle pusher = place(EntityKind::Critter, EPoint{0, at});
        // A case without sub gets a living Critter record; the monostate case shows critter art
        // alone is not enough.
        Object target{.pos = c.pos, .fid = fid(c.kind), .sub = c.sub.value_or(Critter{})};
        if (c.sid) target.script = ObjectScript{*c.sid, {1}};
        const Handle h = objects().insert(std::move(target));
        // Plain walls on every neighbour of near leave the target nowhere to move, which makes it
        // unpushable.
        if (c.walled_in) {
            for (const auto& d : util::EnumTraits<Direction>::entries) {
                place(EntityKind::Wall, EPoint{0, hex::neighbour(near, d.value)});
            }
        }
        EXPECT_EQ(objects().can_push(pusher, h, scripts), c.pushable) << c.what;
        // No object may push itself, whatever the case.
        EXPECT_FALSE(objects().can_push(h, h, scripts)) << c.what;
    }
    // Other critters and light-through walls do not stand in the way.
    objects().clear();
    const Handle pusher = place(EntityKind::Critter, EPoint{0, at});
    const Handle h = objects().insert(Object{.pos = EPoint{0, near}, .fid = fid(EntityKind::Critter),
                                             .script = ObjectScript{willing, {1}}, .sub = Critter{}});
    for (const auto& d : util::EnumTraits<Direction>::entries) {
        // The NE neighbour gets a critter and every other neighbour a light-through wall, so the
        // target's ring is full yet pushing is still allowed.
        place(d.value == Direction::NE ? EntityKind::Critter : EntityKind::Wall, EPoint{0, hex::neighbour(near, d.value)},
              d.value == Direction::NE ? Flags() : Flags(Flag::LightThru));
    }
    EXPECT_TRUE(objects().can_push(pusher, h, scripts));
}

}  // namespace
}  // namespace tessarin::game::object
