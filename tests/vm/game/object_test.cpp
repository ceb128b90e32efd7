// Objects and tiles.

#include <gtest/gtest.h>

#include <limits>

#include "fixture.hpp"
#include "graphics/geometry/hex.hpp"
#include "graphics/geometry/viewport.hpp"

namespace tessarin::vm {
namespace {

using asset::ScriptKind;
using asset::script::ScriptIId;

// Fixture adding three test prototypes and helpers for CreateObjectSid. The helpers build its four
// arguments, read back the object it pushed, and count every object so that failing calls can be
// shown to create nothing.
class ObjectInstructions : public GameTest {
protected:
    // Returns the prototype writer with its script field replaced; the writer is taken by value,
    // so the caller's copy is untouched.
    static test::ProWriter with_script(test::ProWriter pro, std::int32_t script) {
        pro.script = script;
        return pro;
    }

    // Arguments in push order, so the sid ends up on top of the stack and is popped first.
    std::vector<Value> create_args(ProtoId pid, std::int32_t tile, std::int32_t elevation, std::int32_t sid) {
        return {i32(static_cast<std::int32_t>(pid.value())), i32(tile), i32(elevation), i32(sid)};
    }
    // The object a successful CreateObjectSid pushed.
    game::object::Objects::Ref created(const Ran& ran) {
        EXPECT_TRUE(ran.ok());
        return objects().get(ran.stack.at(0).as_object());
    }
    // Counts objects off the map plus every object on the 200 × 200 grid at elevations 0 to 2,
    // scanning each hex one by one.
    std::size_t object_count() { return objects().unpositioned().size() + count_on_map(); }
    std::size_t count_on_map() {
        std::size_t n = 0;
        for (std::int32_t y = 0; y < 200; ++y) {
            for (std::int32_t x = 0; x < 200; ++x) {
                for (std::uint32_t e = 0; e < 3; ++e) n += objects().at(EPoint{e, {x, y}}).size();
            }
        }
        return n;
    }

    // A Misc item prototype with no script; its id traces as ProtoId(0x00000001).
    ProtoId plain = data.proto(test::ProWriter::of_item(asset::ItemKind::Misc, 1));
    // An Item-kind script, program 7.
    ProtoId scripted_scenery =
        data.proto(with_script(test::ProWriter::of_scenery(asset::SceneryKind::Misc, 2), 0x03000007));
    // A script of the wrong kind for a critter.
    ProtoId misfit_critter = data.proto(with_script(test::ProWriter::of_critter(3), 0x03000008));
};

// Tile -5 is clamped to 0, as the trace shows, and tile 0 sits at x 199 because x is mirrored.
// Tile 201 is row 1, at x = 199 - 1 = 198. Sid -1 asks for no program, so the scenery takes its
// prototype's program 7 while the plain item gets none.
TEST_F(ObjectInstructions, CreateObjectSidPlacesAndScripts) {
    {
        const Ran ran = run(Opcode::CreateObjectSid, create_args(plain, -5, 1, -1));
        const auto obj = created(ran);
        EXPECT_EQ(obj->pos, (EPoint{1, {199, 0}}));
        EXPECT_EQ(obj->proto_id(), plain);
        EXPECT_FALSE(obj->script);
        EXPECT_EQ(ran.lines, std::vector<std::string>{fmt::format(
                                 "debug: [@] CreateObjectSid (ProtoId(0x00000001), 0, 1, None) -> ({})", *obj->handle)});
    }
    {
        const Ran ran = run(Opcode::CreateObjectSid, create_args(scripted_scenery, 201, 0, -1));
        const auto obj = created(ran);
        EXPECT_EQ(obj->pos, (EPoint{0, {198, 1}}));
        ASSERT_TRUE(obj->script);
        // Instance ids are counted per kind: this is the first Item id, and the Critter below also
        // gets 1.
        EXPECT_EQ(obj->script->sid, ScriptIId(ScriptKind::Item, 1));
        EXPECT_EQ(obj->script->program.value, 7u);
        // The instance is made by the manager after the run, for the new object.
        EXPECT_EQ(game().sid_allocator.pending(),
                  (std::vector<game::script::PendingScript>{{ScriptIId(ScriptKind::Item, 1), {7}, *obj->handle}}));
        EXPECT_EQ(ran.lines.back(), fmt::format("debug: [@] CreateObjectSid (ProtoId(0x02000002), 201, 0, "
                                                "Some(ScriptPId(Item, 7))) -> ({})",
                                                *obj->handle));
    }
    {
        // A program asked for wins over the prototype's, and takes the kind of the prototype's class.
        const auto obj = created(run(Opcode::CreateObjectSid, create_args(misfit_critter, 0, 0, 12)));
        ASSERT_TRUE(obj->script);
        EXPECT_EQ(obj->script->sid, ScriptIId(ScriptKind::Critter, 1));
        EXPECT_EQ(obj->script->program.value, 12u);
    }
}

// sids_in_use holds the last Item id, 0xFFFFFF, so no Item-kind instance can be allocated. The
// stack left behind shows how far popping got. Sid 0 fails right after it is popped, leaving pid,
// tile and elevation. A float elevation fails after sid and elevation are popped, leaving pid and
// tile. The other rows pop all four first. Tile 40000 and elevations -1 and 3 are off the grid,
// and sid 0x1000000 is 2^24.
TEST_F(ObjectInstructions, CreateObjectSidFailsBeforeAnyChange) {
    sids_in_use = {ScriptIId(ScriptKind::Item, 0xFFFFFF)};
    const std::size_t before = object_count();
    const struct {
        std::vector<Value> args;
        Error error;
        std::vector<Value> left;
    } cases[] = {
        {create_args(plain, 0, 0, 0), Error::bad_content(), {i32(1), i32(0), i32(0)}},
        {create_args(ProtoId::player(), 0, 0, -1), Error::bad_content(), {}},
        {create_args(plain, 0, 3, -1), Error::bad_content(), {}},
        {create_args(plain, 0, -1, -1), Error::bad_content(), {}},
        {create_args(plain, 40000, 0, -1), Error::bad_content(), {}},
        {create_args(plain, 0, 0, 0x1000000), Error::bad_content(), {}},
        {create_args(misfit_critter, 0, 0, -1), Error::bad_content(), {}},
        // The Item kind has no id left.
        {create_args(scripted_scenery, 0, 0, -1), Error::bad_content(), {}},
        {{i32(-1), i32(0), i32(0), i32(-1)}, Error::bad_content(), {}},
        {{i32(1), i32(0), f32(0.0f), i32(-1)}, Error::bad_type(), {i32(1), i32(0)}},
    };
    for (const auto& c : cases) {
        const Ran ran = run(Opcode::CreateObjectSid, c.args);
        EXPECT_EQ(ran.result.error(), c.error) << testing::PrintToString(c.args);
        EXPECT_EQ(ran.stack, c.left) << testing::PrintToString(c.args);
        // Refused calls write no trace line.
        EXPECT_TRUE(ran.lines.empty());
    }
    // Nothing was added to the map, the off-map set or the pending scripts.
    EXPECT_EQ(object_count(), before);
    EXPECT_TRUE(game().sid_allocator.pending().empty());

    // A well-formed id with no prototype behind it is also bad_content, but this failure logs the
    // loading error first.
    const Ran missing = run(Opcode::CreateObjectSid, create_args(*ProtoId::try_from(0x00000063), 0, 0, -1));
    EXPECT_EQ(missing.result.error(), Error::bad_content());
    ASSERT_EQ(missing.lines.size(), 1u);
    EXPECT_TRUE(missing.lines[0].starts_with("error: error loading proto ProtoId(0x00000063): ")) << missing.lines[0];
}

// bare is a wall on the map without a prototype, and held has the plain prototype but no position.
// ObjPid and TileNum accept a null object and answer -1, with ObjPid also logging an error. The
// other queries below refuse null with bad_content and a float with bad_type.
TEST_F(ObjectInstructions, QuestionsAboutAnObject) {
    const Handle bare = put(frame_id(EntityKind::Wall, 4), EPoint{2, {3, 4}});
    const Handle held = objects().insert(game::object::Object{.fid = frame_id(EntityKind::Item), .proto = data.load(plain)});
    const Value b = Value::from_object(bare);
    const std::string bs = fmt::format("{}", bare);
    const struct {
        Opcode op;
        Value arg;
        Value result;
        std::vector<std::string> lines;
    } cases[] = {
        {Opcode::ObjPid, b, i32(-1), {fmt::format("debug: [@] ObjPid (Some({})) -> (-1)", bs)}},
        {Opcode::ObjPid, i32(0), i32(-1), {"error: [ObjPid] object is null", "debug: [@] ObjPid (None) -> (-1)"}},
        {Opcode::ObjPid, Value::from_object(held), i32(1), {fmt::format("debug: [@] ObjPid (Some({})) -> (1)", held)}},
        {Opcode::ObjName, b, bytes(""), {fmt::format("debug: [@] ObjName ({}) -> (\"\")", bs)}},
        {Opcode::ObjArtFid, b, i32(0x03000004), {fmt::format("debug: [@] ObjArtFid ({}) -> (FrameId(0x03000004))", bs)}},
        {Opcode::Elevation, b, i32(2), {fmt::format("debug: [@] Elevation ({}) -> (2)", bs)}},
        {Opcode::TileNum, b, i32(4 * 200 + 196), {fmt::format("debug: [@] TileNum (Some({})) -> (Int(996))", bs)}},
        {Opcode::TileNum, i32(0), i32(-1), {"debug: [@] TileNum (None) -> (Int(-1))"}},
        {Opcode::TileNum, Value::from_object(held), i32(-1), {fmt::format("debug: [@] TileNum (Some({})) -> (Int(-1))", held)}},
    };
    // TileNum of (3, 4) is 4 × 200 + (199 - 3) = 996. An object with no position answers -1 here
    // rather than failing, yet Elevation refuses it below.
    for (const auto& c : cases) {
        const Ran ran = run(c.op, {c.arg});
        ASSERT_TRUE(ran.ok()) << instruction::opcode_name(c.op);
        EXPECT_EQ(ran.stack, std::vector<Value>{c.result}) << instruction::opcode_name(c.op);
        EXPECT_EQ(ran.lines, c.lines);
    }
    for (const Opcode op : {Opcode::ObjName, Opcode::ObjArtFid, Opcode::ObjOnScreen, Opcode::Elevation}) {
        EXPECT_EQ(run(op, {i32(0)}).result.error(), Error::bad_content()) << instruction::opcode_name(op);
        EXPECT_EQ(run(op, {f32(1.0f)}).result.error(), Error::bad_type()) << instruction::opcode_name(op);
    }
    EXPECT_EQ(run(Opcode::Elevation, {Value::from_object(held)}).result.error(), Error::bad_content());
}

// removed() yields a handle whose object is gone. Each query pops all its arguments, then refuses
// with bad_content and writes no trace. TileDistanceObjs is tried with the gone object in either
// slot.
TEST_F(ObjectInstructions, AnObjectThatHasGoneIsRefusedAfterTheLastPop) {
    const Value gone = Value::from_object(removed());
    const Value here = Value::from_object(put(frame_id(EntityKind::Wall), EPoint{0, {10, 10}}));
    const struct {
        Opcode op;
        std::vector<Value> pushed;
    } cases[] = {
        {Opcode::ObjPid, {gone}},
        {Opcode::ObjName, {gone}},
        {Opcode::ObjArtFid, {gone}},
        {Opcode::ObjOnScreen, {gone}},
        {Opcode::Elevation, {gone}},
        {Opcode::TileNum, {gone}},
        {Opcode::TileDistanceObjs, {gone, here}},
        {Opcode::TileDistanceObjs, {here, gone}},
    };
    for (const auto& c : cases) {
        const std::string what = fmt::format("{} {}", instruction::opcode_name(c.op), testing::PrintToString(c.pushed));
        const Ran ran = run(c.op, c.pushed);
        EXPECT_EQ(ran.result.error(), Error::bad_content()) << what;
        EXPECT_TRUE(ran.stack.empty()) << what;
        EXPECT_TRUE(ran.lines.empty()) << what;
    }
}

// Tile = y × 200 + (199 - x). The corner (199, 0) is tile 0, (0, 0) is 199, and (199, 1) starts
// the next row at 200.
TEST_F(ObjectInstructions, TileNumbersMirrorX) {
    for (const auto& [point, tile] : {std::pair{Point{199, 0}, 0}, {Point{0, 0}, 199}, {Point{199, 1}, 200}}) {
        const Handle obj = put(frame_id(EntityKind::Wall), EPoint{0, point});
        EXPECT_EQ(run(Opcode::TileNum, {Value::from_object(obj)}).stack, std::vector<Value>{i32(tile)});
    }
}

// Tile 40000 is accepted as a start though it lies at (199, 200), a row past the grid. One step in
// direction 5 gives 39800, on row 199, while direction 0 leaves the grid and answers -1. Distance
// 0 returns the tile unchanged. An invalid start traces None and answers -1.
TEST_F(ObjectInstructions, TileNumInDirection) {
    const struct {
        std::int32_t tile, direction, distance;
        std::int32_t result;
        std::string from;
    } cases[] = {
        {40000, 5, 1, 39800, "Some(Point { x: 199, y: 200 })"},
        {40000, 0, 1, -1, "Some(Point { x: 199, y: 200 })"},
        {1234, 2, 0, 1234, "Some(Point { x: 165, y: 6 })"},
        {-1, 2, 0, -1, "None"},
    };
    for (const auto& c : cases) {
        const Ran ran = run(Opcode::TileNumInDirection, {i32(c.tile), i32(c.direction), i32(c.distance)});
        ASSERT_TRUE(ran.ok());
        EXPECT_EQ(ran.stack, std::vector<Value>{i32(c.result)}) << c.tile;
        EXPECT_EQ(ran.lines, std::vector<std::string>{fmt::format("debug: [@] TileNumInDirection ({}, {}, {}) -> (Int({}))", c.from,
                                                                  *util::enum_from_u32<Direction>(c.direction),
                                                                  c.distance, c.result)});
    }
    // A negative distance and direction 6 are refused; the accepted directions run 0 to 5.
    EXPECT_EQ(run(Opcode::TileNumInDirection, {i32(0), i32(0), i32(-1)}).result.error(), Error::bad_content());
    EXPECT_EQ(run(Opcode::TileNumInDirection, {i32(0), i32(6), i32(1)}).result.error(), Error::bad_content());
}

// Tile 5 is (194, 0). An invalid tile or a missing object gives distance 9999 with a warning.
// RotationToTile with an invalid or identical pair answers 0 (NE) with a warning. a and b sit on
// different elevations four rows apart, and the distance is 4, so elevation plays no part.
TEST_F(ObjectInstructions, DistancesAndRotations) {
    const Handle a = put(frame_id(EntityKind::Wall), EPoint{0, {10, 10}});
    const Handle b = put(frame_id(EntityKind::Wall), EPoint{2, {10, 14}});
    // The target is built with the geometry helpers, so the rotation from 5000 to its SW neighbour
    // must come out as 3.
    const Point from = graphics::geometry::hex::from_linear(200, 5000);
    const std::int32_t southwest =
        graphics::geometry::hex::to_linear(200, graphics::geometry::hex::neighbour(from, Direction::SW));
    const struct {
        Opcode op;
        std::vector<Value> args;
        Value result;
        std::vector<std::string> lines;
    } cases[] = {
        {Opcode::TileDistance, {i32(5), i32(5)}, i32(0),
         {"debug: [@] TileDistance (Some(Point { x: 194, y: 0 }), Some(Point { x: 194, y: 0 })) -> (0)"}},
        {Opcode::TileDistance, {i32(-1), i32(5)}, i32(9999),
         {"warn: invalid arguments to TileDistance: -1 (None), 5 (Some(Point { x: 194, y: 0 }))",
          "debug: [@] TileDistance (None, Some(Point { x: 194, y: 0 })) -> (9999)"}},
        {Opcode::TileDistanceObjs, {Value::from_object(a), Value::from_object(b)}, i32(4),
         {fmt::format("debug: [@] TileDistanceObjs (Some({}), Some({})) -> (4)", a, b)}},
        {Opcode::TileDistanceObjs, {Value::from_object(a), i32(0)}, i32(9999),
         {fmt::format("warn: invalid arguments to TileDistanceObjs: Some({}) (Some(EPoint {{ elevation: 0, point: "
                      "Point {{ x: 10, y: 10 }} }})), None (None)", a),
          fmt::format("debug: [@] TileDistanceObjs (Some({}), None) -> (9999)", a)}},
        {Opcode::RotationToTile, {i32(5000), i32(southwest)}, i32(3), {}},
        {Opcode::RotationToTile, {i32(-1), i32(5)}, i32(0),
         {"warn: invalid arguments to RotationToTile: -1, 5",
          "debug: [@] RotationToTile (None, Some(Point { x: 194, y: 0 })) -> (NE)"}},
        {Opcode::RotationToTile, {i32(5), i32(5)}, i32(0),
         {"warn: invalid arguments to RotationToTile: 5, 5",
          "debug: [@] RotationToTile (Some(Point { x: 194, y: 0 }), Some(Point { x: 194, y: 0 })) -> (NE)"}},
    };
    for (const auto& c : cases) {
        const Ran ran = run(c.op, c.args);
        ASSERT_TRUE(ran.ok()) << instruction::opcode_name(c.op);
        EXPECT_EQ(ran.stack, std::vector<Value>{c.result}) << instruction::opcode_name(c.op);
        // The valid RotationToTile row lists no lines, so its trace is not checked.
        if (!c.lines.empty()) {
            EXPECT_EQ(ran.lines, c.lines);
        }
    }
}

// Both opcodes must behave alike. Hex 4321 at elevation 1 first holds only a wall with no
// prototype, which never matches a pid. Once an item with the plain prototype is added, the query
// answers 1 there but 0 on elevation 0. Tile 40000 or -1, elevation 3 and pid -1 are refused.
TEST_F(ObjectInstructions, TileContainsPidObjInBothSpellings) {
    const EPoint hex{1, graphics::geometry::hex::from_linear(200, 4321)};
    const std::int32_t pid = static_cast<std::int32_t>(plain.value());
    const Opcode ops[] = {Opcode::TileContainsPidObj, Opcode::TileContainsObjPid};
    // Only objects without a prototype on the hex.
    put(frame_id(EntityKind::Wall), hex);
    for (const Opcode op : ops) EXPECT_EQ(run(op, {i32(4321), i32(1), i32(pid)}).stack, std::vector<Value>{i32(0)});
    put(frame_id(EntityKind::Item), hex, data.load(plain));
    for (const Opcode op : ops) {
        const std::string name(instruction::opcode_name(op));
        const Ran ran = run(op, {i32(4321), i32(1), i32(pid)});
        EXPECT_EQ(ran.stack, std::vector<Value>{i32(1)}) << name;
        EXPECT_EQ(ran.lines, std::vector<std::string>{"debug: [@] " + name + " (4321, 1, ProtoId(0x00000001)) -> (Int(1))"});
        EXPECT_EQ(run(op, {i32(4321), i32(0), i32(pid)}).stack, std::vector<Value>{i32(0)}) << name;
        EXPECT_EQ(run(op, {i32(40000), i32(0), i32(pid)}).result.error(), Error::bad_content());
        EXPECT_EQ(run(op, {i32(-1), i32(0), i32(pid)}).result.error(), Error::bad_content());
        EXPECT_EQ(run(op, {i32(0), i32(3), i32(pid)}).result.error(), Error::bad_content());
        EXPECT_EQ(run(op, {i32(0), i32(0), i32(-1)}).result.error(), Error::bad_content());
    }
}

// Arguments are x, y, elevation and direction, and x 0 is mirrored to 199 as the trace shows. The
// player is moved, faces SE (2) and is last in its hex's object list, and the viewport is centred
// on the new hex.
TEST_F(ObjectInstructions, OverrideMapStartMovesThePlayer) {
    const Ran ran = run(Opcode::OverrideMapStart, {i32(0), i32(0), i32(0), i32(2)});
    ASSERT_TRUE(ran.ok());
    EXPECT_TRUE(ran.stack.empty());
    EXPECT_EQ(objects().get(dude())->pos, (EPoint{0, {199, 0}}));
    EXPECT_EQ(objects().get(dude())->direction, Direction::SE);
    EXPECT_EQ(objects().at(EPoint{0, {199, 0}}).back(), dude());
    graphics::geometry::Viewport centred = world().viewport;
    centred.center_on_hex({199, 0});
    EXPECT_EQ(world().viewport, centred);
    EXPECT_EQ(ran.lines, std::vector<std::string>{"debug: [@] OverrideMapStart (199, 0, SE, 0)"});

    // x is mirrored only once it is on the grid: the first ones would overflow 199 - x.
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // -2147483449 is the boundary: 199 - (-2147483449) = 2147483648, one past the 32-bit maximum.
    const std::vector<std::vector<Value>> bad = {
        {i32(kMin), i32(0), i32(0), i32(0)}, {i32(-2147483449), i32(0), i32(0), i32(0)},
        {i32(-1), i32(0), i32(0), i32(0)},   {i32(200), i32(0), i32(0), i32(0)},
        {i32(kMax), i32(0), i32(0), i32(0)}, {i32(0), i32(-1), i32(0), i32(0)},
        {i32(0), i32(200), i32(0), i32(0)},  {i32(0), i32(0), i32(3), i32(0)},
        {i32(0), i32(0), i32(0), i32(6)}};
    // Every row fails and leaves the player's position and direction, and the viewport, as the
    // successful call set them.
    for (const auto& args : bad) {
        EXPECT_EQ(run(Opcode::OverrideMapStart, args).result.error(), Error::bad_content()) << args[0].debug();
        EXPECT_EQ(objects().get(dude())->pos, (EPoint{0, {199, 0}}));
        EXPECT_EQ(objects().get(dude())->direction, Direction::SE);
        EXPECT_EQ(world().viewport, centred);
    }
}

}  // namespace
}  // namespace tessarin::vm
