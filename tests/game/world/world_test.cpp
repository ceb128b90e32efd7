/*
 * Tests World state, lighting, drawing, floating texts, picking, on-screen checks and scrolling,
 * using the shared world fixture. Draws go into a `RecordingRenderer`, and the tests check the
 * recorded texture and text calls: their order, positions and light samples. `WorldRenderTest`
 * adds helpers that find an art's texture key and place lamps. `ScrollTest` adds helpers that read
 * the hex at the view centre and work out the origin that would centre a given hex. The last test
 * checks that drawing, picking, scrolling and `dude_elevation` fail fatally until the player
 * stands on the map.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/fixture.hpp"
#include "graphics/geometry/hex.hpp"
#include "support/log_capture.hpp"
#include "support/recording_renderer.hpp"

namespace tessarin::game::world {
namespace {

namespace hex = graphics::geometry::hex;
using test::TextureCall;

// Every cell without art (ids above 4095), but those set.
TileGrid empty_grid() { return TileGrid(100, 100, TilePair{5000, 5000}); }

// Fixture for render tests. It compares recorded draws with textures loaded through the frame
// database.
class WorldRenderTest : public WorldTest {
protected:
    // Keeps only the texture calls (floors, objects, roofs, outlines), in the order they were
    // drawn.
    std::vector<TextureCall> render(bool roofs) {
        test::RecordingRenderer r;
        world().render(r, roofs);
        return r.textures();
    }
    // Takes the key of the first frame of the NE list. Recorded texture calls are compared against
    // this.
    util::Handle texture_of(FrameId art) {
        return (*data.frame_db()->get(art))->list(graphics::geometry::Direction::NE).frames.front().texture.key();
    }
    // A see-through Misc object whose emitter gives the requested intensity.
    Handle lamp(EPoint at, std::uint32_t intensity) {
        return world().objects.insert(
            Object{.flags = Flag::LightThru, .pos = at, .fid = fid(EntityKind::Misc, 50), .light_emitter = {intensity, 0}});
    }
};

// A fresh world has no tile grids on any elevation, an empty text list and the default 640 x 380
// view at origin (0, 0).
TEST_F(WorldTest, StartsEmptyAtFullLightWithTheViewAtTheCorner) {
    World& w = world();
    EXPECT_EQ(w.viewport.rect, (Rect{0, 0, 640, 380}));
    EXPECT_EQ(w.viewport.origin, (Point{0, 0}));
    EXPECT_EQ(w.ticks, 302400u);
    EXPECT_EQ(w.ambient_light(), kFull);
    EXPECT_EQ(w.hex_grid_size(), (GridSize{200, 200}));
    EXPECT_EQ(w.objects.elevation_count(), 3u);
    EXPECT_EQ(w.time, kT0);
    EXPECT_EQ(w.floating_texts.size(), 0u);
    for (const auto& grid : w.sqr_tiles) EXPECT_FALSE(grid.has_value());
}

// The cases run in order on one world. The final {0, 0} shows that 0 is accepted again right after
// the level was clamped to kFull.
TEST_F(WorldTest, AmbientLightIsClampedToItsRange) {
    World& w = world();
    const std::pair<std::int64_t, std::uint32_t> cases[] = {
        {0x6000, 0x6000}, {-1, 0}, {500 - 1000, 0}, {0x10000 - 500 + 1000, kFull}, {INT64_MAX, kFull}, {0, 0}};
    for (const auto& [level, expected] : cases) {
        w.set_ambient_light(level);
        EXPECT_EQ(w.ambient_light(), expected) << level;
    }
}

// Art ids 0, 1 and 3 are registered, but 2 cannot be loaded. Tiles naming 4096 or that broken art
// are skipped without a draw.
TEST_F(WorldRenderTest, FloorTilesAreLitByTenLightSamplesAndTheAmbientLight) {
    const FrameId tile0 = data.art(EntityKind::SqrTile, solid(80, 36));
    const FrameId tile1 = data.art(EntityKind::SqrTile, solid(80, 36));
    data.art_at(EntityKind::SqrTile, 3, solid(80, 36));  // line 2 names no file
    TileGrid grid = empty_grid();
    grid.at(0, 1).floor = 0;  // on the grid's border
    grid.at(5, 5).floor = 0;
    grid.at(6, 5).floor = 1;
    grid.at(7, 5).floor = 4096;  // names no art
    grid.at(8, 5).floor = 2;     // art that cannot be loaded
    World& w = world();
    w.sqr_tiles[0] = grid;
    dude({0, {60, 60}});
    lamp({0, {10, 10}}, 0x8000);  // sample 3 of tile (5, 5)
    // Off the grid's border, right of row 1: read row by row, sample (-1, 2) of tile (0, 1)
    // would find it.
    lamp({0, {199, 1}}, 0x4000);
    w.set_ambient_light(0);

    // Three tiles have art: (0, 1), (6, 5) and (5, 5). Tile (7, 5) names no art and (8, 5) cannot
    // be loaded.
    const auto floors = render(false);
    ASSERT_EQ(floors.size(), 3u);
    // Rows downward, each from right to left; tile (x, y) at (48x + 32y - 16, 24y - 12x - 2).
    EXPECT_EQ(floors[0].texture, texture_of(tile0));
    // By the formula for tile (0, 1): (0 + 32 - 16, 24 - 0 - 2) = (16, 22). Tile (6, 5) gives
    // (432, 46) and tile (5, 5) gives (384, 58).
    EXPECT_EQ(floors[0].pos, (Point{16, 22}));
    EXPECT_EQ(floors[1].texture, texture_of(tile1));
    EXPECT_EQ(floors[1].pos, (Point{432, 46}));
    EXPECT_EQ(floors[2].texture, texture_of(tile0));
    EXPECT_EQ(floors[2].pos, (Point{384, 58}));
    for (const auto& c : floors) EXPECT_EQ(c.op, "draw_multi_light");
    // The level every sample of these tiles has at ambient 0 in this setup.
    const std::uint32_t base = 655;
    // Samples 2, 5 and 8 of the border tile fall off the grid and read 0. They do not reach the
    // lamp at (199, 1).
    EXPECT_EQ(floors[0].lights, (std::vector<std::uint32_t>{base, base, 0, base, base, 0, base, base, 0, base}));
    EXPECT_EQ(floors[2].lights,
              (std::vector<std::uint32_t>{base, base, base, base + 0x8000, base, base, base, base, base, base}));

    // Ambient light acts as a floor, not an addition. Samples below 0x4000 rise to it, while the
    // lamp-lit sample keeps base + 0x8000.
    w.set_ambient_light(0x4000);
    EXPECT_EQ(render(false)[2].lights, (std::vector<std::uint32_t>{0x4000, 0x4000, 0x4000, base + 0x8000, 0x4000,
                                                                   0x4000, 0x4000, 0x4000, 0x4000, 0x4000}));
    w.set_ambient_light(kFull);
    // At full ambient every sample of every tile is kFull, including the lamp-lit one.
    for (const auto& c : render(false)) EXPECT_EQ(c.lights, std::vector<std::uint32_t>(10, kFull));
}

TEST_F(WorldRenderTest, AnElevationWithoutTilesDrawsNoFloor) {
    data.art(EntityKind::SqrTile, solid(80, 36));
    World& w = world();
    // The only grid is on elevation 0, but the player is on elevation 1. Nothing is drawn even
    // with roofs on.
    w.sqr_tiles[0] = TileGrid(100, 100, TilePair{0, 0});
    dude({1, {60, 60}});
    EXPECT_TRUE(render(true).empty());
}

TEST_F(WorldRenderTest, RoofsGoOverTheObjectsAtFullLightAndUnderTheOutlinesAndTexts) {
    const FrameId floor = data.art(EntityKind::SqrTile, solid(80, 36));
    const FrameId roof = data.art(EntityKind::SqrTile, solid(80, 36));
    const FrameId item = data.art(EntityKind::Item, solid(4, 6));
    TileGrid grid = empty_grid();
    // Floor art 0 with roof art 1.
    grid.at(5, 9) = TilePair{0, 1};
    World& w = world();
    w.sqr_tiles[0] = grid;
    w.set_ambient_light(0x2000);
    dude({0, {60, 60}});
    w.objects.get_mut(put(item, {0, {10, 10}}))->outline = object::Outline{};
    w.add_floating_text(std::nullopt, "ab", {std::nullopt, kFont, graphics::color::Rgb15(31, 31, 31)});

    test::RecordingRenderer with, without;
    w.render(with, true);
    w.render(without, false);
    // Collects the texture op names plus a "text" marker for each text call. This exposes the full
    // drawing order: floor, objects, roof, outlines, then texts.
    const std::vector<std::string> order = [&] {
        std::vector<std::string> ops;
        for (const auto& c : with.calls) {
            if (const auto* t = std::get_if<TextureCall>(&c)) ops.push_back(t->op);
            if (std::holds_alternative<test::TextCall>(c)) ops.push_back("text");
        }
        return ops;
    }();
    EXPECT_EQ(order, (std::vector<std::string>{"draw_multi_light", "draw_light", "draw_multi_light", "draw_outline",
                                               "text"}));
    const TextureCall roof_call = std::get<TextureCall>(with.calls[2]);
    EXPECT_EQ(roof_call.texture, texture_of(roof));
    // Tile (5, 9) lies at (512, 154); its roof 96 pixels higher.
    EXPECT_EQ(roof_call.pos, (Point{512, 58}));
    // Ambient is 0x2000, yet the roof's ten samples are all kFull.
    EXPECT_EQ(roof_call.lights, std::vector<std::uint32_t>(10, kFull));
    EXPECT_EQ(std::get<TextureCall>(with.calls[0]).texture, texture_of(floor));

    // Without roofs everything else is drawn just the same.
    const auto drawn = without.textures();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].texture, texture_of(floor));
    EXPECT_EQ(drawn[1].op, "draw_light");
    EXPECT_EQ(drawn[2].op, "draw_outline");
    EXPECT_EQ(without.texts().size(), 1u);
}

TEST_F(WorldRenderTest, FloatingTextsShowOverTheirObjectsOnThePlayersElevation) {
    World& w = world();
    const Handle player = dude({0, {60, 60}});
    const Handle over = put(fid(EntityKind::Item, 50), {0, {10, 10}});
    const Handle upstairs = put(fid(EntityKind::Item, 50), {1, {10, 10}});
    // Inserted without a position, so this object is not on the hex grid.
    const Handle carried = w.objects.insert(Object{.fid = fid(EntityKind::Item, 50)});
    const Handle gone = put(fid(EntityKind::Item, 50), {0, {21, 10}});
    const FloatingTextStyle style{std::nullopt, kFont, graphics::color::Rgb15(31, 31, 31)};
    // One text each for: an object on the player's elevation, one upstairs, one with no position,
    // one removed after its text was added, and no object at all.
    for (const auto& obj : {std::optional<Handle>(over), std::optional<Handle>(upstairs), std::optional<Handle>(carried),
                            std::optional<Handle>(gone), std::optional<Handle>()}) {
        ASSERT_TRUE(w.add_floating_text(obj, "ab", style));
    }
    // The text for `gone` stays in the list after its object is removed.
    w.objects.remove(gone);
    (void)player;

    // Captures debug logging for the world, so the test can check which skipped texts are logged.
    test::LogCapture log("tessarin::game::world=debug");
    test::RecordingRenderer r;
    w.render(r, false);
    const auto texts = r.texts();
    // Only the text over `over` and the object-less text are drawn. The upstairs and removed
    // objects' texts are skipped without a message.
    ASSERT_EQ(texts.size(), 2u);
    // "ab" is 10 x 7: centred over the anchor 16 right of and 52 above the hex's anchor.
    const Point a = hex::to_screen({10, 10});
    EXPECT_EQ(texts[0].pos, (Point{a.x + 16 - 5, a.y - 52 - 7}));
    EXPECT_EQ(texts[0].text, "ab");
    // The text without object stands on the middle of the view.
    EXPECT_EQ(texts[1].pos, (Point{320 - 5, 190 - 7}));
    // Only the object without a hex position is logged.
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{fmt::format("not showing floating text for {} because it is not on the hex grid",
                                                    carried)}));
}

TEST_F(WorldTest, AtMostNineteenFloatingTextsOnePerObject) {
    World& w = world();
    const FloatingTextStyle style{std::nullopt, kFont, graphics::color::Rgb15(31, 31, 31)};
    std::vector<Handle> objects;
    for (std::uint32_t i = 1; i <= 20; ++i) objects.push_back(Handle{i, 1});
    // 18 texts for objects plus one with no object fill the list to 19, and the 20th object's text
    // is then refused.
    for (int i = 0; i < 18; ++i) EXPECT_TRUE(w.add_floating_text(objects[i], "ab", style)) << i;
    EXPECT_TRUE(w.add_floating_text(std::nullopt, "ab", style));
    EXPECT_EQ(w.floating_texts.size(), 19u);
    EXPECT_FALSE(w.add_floating_text(objects[19], "ab", style));
    EXPECT_EQ(w.floating_texts.size(), 19u);

    // A new text for one of them replaces its old one, which also frees a place only for itself.
    w.time = kT0 + std::chrono::seconds(1);
    // At this later time the list is full, yet both calls are accepted and the count stays 19.
    EXPECT_TRUE(w.add_floating_text(objects[3], "cd", style));
    EXPECT_TRUE(w.add_floating_text(std::nullopt, "ef", style));
    EXPECT_EQ(w.floating_texts.size(), 19u);
    std::vector<std::optional<Handle>> order;
    for (const FloatingText& t : w.floating_texts) order.push_back(t.obj);
    // The replacement goes to the back, just before the newer object-less text, rather than
    // keeping its old place.
    EXPECT_EQ(order.end()[-2], objects[3]);
    EXPECT_EQ(order.back(), std::nullopt);
    const FloatingText& replaced = *(w.floating_texts.end() - 2);
    EXPECT_EQ(replaced.lines.front().bytes, "cd");
    // The replacement starts at the world's current time, not at the old text's start.
    EXPECT_EQ(replaced.start, kT0 + std::chrono::seconds(1));
    EXPECT_EQ(std::count(order.begin(), order.end(), std::optional<Handle>(objects[3])), 1);
}

TEST_F(WorldTest, ATextInAFontThatIsNotLoadedIsRefused) {
    World& w = world();
    // Refused, and nothing is added to the list.
    EXPECT_FALSE(w.add_floating_text(Handle{1, 1}, "ab", {std::nullopt, {7, graphics::font::FontKind::Aaf}, {}}));
    EXPECT_EQ(w.floating_texts.size(), 0u);
    // An empty text is kept: it has no lines and shows nothing until it expires.
    EXPECT_TRUE(w.add_floating_text(Handle{1, 1}, "", {std::nullopt, kFont, {}}));
    EXPECT_EQ(w.floating_texts.size(), 1u);
    EXPECT_EQ(w.floating_texts.begin()->width, 0);
}

// The egg is 200 x 200 at weight 1. The door sits at hex (10, 10) and the critter at (10, 11).
TEST_F(WorldTest, PickingSkipsTranslucentSeeThroughAndFallenObjectsWhenThereIsAnotherHit) {
    test::FrmWriter egg;
    egg.block({test::solid_frame(200, 200, 1)});
    data.art_at(EntityKind::Interface, 2, egg);
    const FrameId door_art = data.art(EntityKind::Scenery, solid(40, 30));
    const FrameId critter_art = data.art(EntityKind::Critter, solid(20, 20));
    const FrameId wall_art = data.art(EntityKind::Wall, solid(200, 60));
    test::ProWriter wall = test::ProWriter::of_wall(1);
    wall.flags_ext = 0x08000000;  // east-west
    const auto wall_id = data.proto(wall);
    World& w = world();
    // Moves the view so both objects' art falls inside it. The pixel rectangles below are given
    // for this origin.
    w.viewport.origin = {-200, 0};
    // Hex (10, 10)'s art covers (196, 39) to (236, 69) at this origin, hex (10, 11)'s 20 x 20
    // (222, 61) to (242, 81): (230, 65) lies on both.
    const Point both{230, 65}, critter_only{230, 75};
    dude({0, {60, 60}});
    const Handle door = put(door_art, {0, {10, 10}});
    const Handle critter = put(critter_art, {0, {10, 11}});
    // Replaces the critter's data so that only the given damage flags are set.
    const auto fall = [&](object::DamageFlags flags) {
        w.objects.get_mut(critter)->sub = object::Critter{.combat = {.damage_flags = flags}};
    };
    fall(object::DamageFlag::Dead);
    // A dead critter is skipped where the door is also hit. Alone, it is still picked.
    EXPECT_EQ(w.pick_object(both), door);
    EXPECT_EQ(w.pick_object(critter_only), critter);
    fall(object::DamageFlag::KnockedOut);
    EXPECT_EQ(w.pick_object(both), door);
    fall(object::DamageFlag::KnockedDown);
    // Knocked down is not skipped, and the critter wins over the door at the shared point.
    EXPECT_EQ(w.pick_object(both), critter);
    w.objects.get_mut(critter)->flags.insert(Flag::TransGlass);
    // TransGlass makes the critter see-through for picking.
    EXPECT_EQ(w.pick_object(both), door);
    EXPECT_EQ(w.pick_object({0, 0}), std::nullopt);

    // A wall in front of the player, its part under the egg seen through.
    w.objects.clear();
    const Handle player = dude({0, {20, 20}}, critter_art);
    w.viewport.center_on_hex({20, 20});
    // The east-west wall is placed in front of the player. The egg covers the part over the
    // player.
    const Handle front = w.objects.insert(Object{.pos = EPoint{0, {18, 20}}, .fid = wall_art, .proto = data.load(wall_id)});
    // (320, 185) lies on the player near the view centre. It falls under the egg, where the wall
    // is seen through.
    EXPECT_EQ(w.pick_object({320, 185}), player);
    w.objects.get_mut(front)->proto = nullptr;  // no longer a wall the egg opens
    EXPECT_EQ(w.pick_object({320, 185}), front);
}

TEST_F(WorldTest, AnObjectIsOnScreenWhenItsRectangleOverlapsTheView) {
    const FrameId art = data.art(EntityKind::Item, solid(10, 10));
    World& w = world();
    // Hex (0, 0) at the origin: an object there covers (11, -1) to (21, 9) from it.
    struct Case {
        const char* what;
        Point origin;
        bool on_screen;
    };
    // With origin (0, -8) the rectangle covers rows -9 to 1, leaving row 0 inside. At (0, -9) it
    // ends at row 0, and an end on an edge counts as off. Each later case is likewise pushed just
    // past one edge of the 640 x 380 view.
    const Case cases[] = {
        {"inside", {100, 100}, true},
        {"a pixel row inside the top", {0, -8}, true},
        {"ending at the top edge", {0, -9}, false},
        {"ending at the left edge", {-21, 100}, false},
        {"starting at the right edge", {629, 100}, false},
        {"starting at the bottom edge", {100, 381}, false},
        {"far away", {5000, 5000}, false},
    };
    const Handle h = put(art, {0, {0, 0}});
    // The cases share one object and change only the origin.
    for (const Case& c : cases) {
        w.viewport.origin = c.origin;
        EXPECT_EQ(w.is_on_screen(h), c.on_screen) << c.what;
    }
    // Without a position: its rectangle starts at its screen position.
    const Handle held = w.objects.insert(Object{.screen_pos = {635, 375}, .fid = art});
    // From (635, 375), the 10 x 10 rectangle overlaps the view's corner.
    EXPECT_TRUE(w.is_on_screen(held));
    w.objects.get_mut(held)->screen_pos = {640, 0};
    EXPECT_FALSE(w.is_on_screen(held));
}

class ScrollTest : public WorldTest {
protected:
    // The hex under the middle (320, 190) of the 640 x 380 view.
    Point centre() { return hex::from_screen(world().viewport.origin, {320, 190}); }
    // Works on a copy, so the world's viewport is not changed.
    Point centred_origin(Point h) {
        graphics::geometry::Viewport v = world().viewport;
        v.center_on_hex(h);
        return v.origin;
    }
};

// Each direction moves the centre to one neighbouring hex of (100, 100). The origin is then
// exactly the centred origin for that hex, with no leftover pixels.
TEST_F(ScrollTest, EachDirectionStepsToItsHex) {
    const std::pair<ScrollDirection, Point> cases[] = {
        {ScrollDirection::Up, {101, 98}},       {ScrollDirection::UpRight, {101, 99}},
        {ScrollDirection::Right, {101, 100}},   {ScrollDirection::DownRight, {100, 101}},
        {ScrollDirection::Down, {99, 101}},     {ScrollDirection::DownLeft, {99, 100}},
        {ScrollDirection::Left, {99, 99}},      {ScrollDirection::UpLeft, {100, 99}},
    };
    World& w = world();
    dude({0, {100, 100}});
    for (const auto& [direction, to] : cases) {
        // Re-centred before each case, so every direction starts from the same hex.
        w.viewport.center_on_hex({100, 100});
        EXPECT_TRUE(w.scroll(direction)) << int(direction);
        EXPECT_EQ(centre(), to) << int(direction);
        EXPECT_EQ(w.viewport.origin, centred_origin(to)) << int(direction);
    }
}

TEST_F(ScrollTest, TheViewStaysWithin479PixelsSidewaysAnd399UpOrDownOfThePlayer) {
    World& w = world();
    dude({0, {100, 100}});
    w.viewport.center_on_hex({100, 100});
    // Right moves 32 pixels a step: 14 steps reach 448, a 15th would reach 480.
    for (int i = 0; i < 14; ++i) EXPECT_TRUE(w.scroll(ScrollDirection::Right)) << i;
    const Point last = centre();
    // A refused scroll leaves the centre where it was.
    EXPECT_FALSE(w.scroll(ScrollDirection::Right));
    EXPECT_EQ(centre(), last);
    // Up moves 24 pixels a step: 16 steps reach 384, a 17th would reach 408.
    w.viewport.center_on_hex({100, 100});
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(w.scroll(ScrollDirection::Up)) << i;
    EXPECT_FALSE(w.scroll(ScrollDirection::Up));
    // After a refusal, scrolling back toward the player is still allowed.
    EXPECT_TRUE(w.scroll(ScrollDirection::Down));
}

TEST_F(ScrollTest, RefusedScrollsSnapTheViewToItsCentreHex) {
    test::ProWriter blocker = test::ProWriter::of_misc(12);
    const auto blocker_id = data.proto(blocker);
    World& w = world();
    dude({0, {100, 100}});
    // The blocker stands on the hex a Right scroll would move to, on the player's elevation.
    const Handle b = w.objects.insert(Object{.pos = EPoint{0, {101, 100}}, .fid = fid(EntityKind::Misc, 50),
                                             .proto = data.load(blocker_id)});
    w.viewport.center_on_hex({100, 100});
    w.viewport.origin.x += 5;
    w.viewport.origin.y -= 3;
    EXPECT_FALSE(w.scroll(ScrollDirection::Right));
    // The refused scroll still drops the (+5, -3) pixel offset and re-centres the view on its
    // current hex.
    EXPECT_EQ(w.viewport.origin, centred_origin({100, 100}));
    // A blocker on another elevation is no blocker here.
    w.objects.move_to(b, EPoint{1, {101, 100}});
    EXPECT_TRUE(w.scroll(ScrollDirection::Right));
}

TEST_F(ScrollTest, ScrollsOffTheGridAreRefused) {
    struct Case {
        Point player;
        ScrollDirection direction;
        bool moves;
    };
    // The grid is 200 x 200 hexes. Steps that would leave it from the first or last row or column
    // are refused, while steps staying inside (UpLeft from (0, 100), Up from (198, 199)) go
    // through.
    const Case cases[] = {
        {{0, 100}, ScrollDirection::Left, false},      {{0, 100}, ScrollDirection::Down, false},
        {{0, 100}, ScrollDirection::DownLeft, false},  {{0, 100}, ScrollDirection::UpLeft, true},
        {{100, 0}, ScrollDirection::Up, false},        {{100, 0}, ScrollDirection::UpRight, false},
        {{199, 199}, ScrollDirection::Right, false},   {{199, 199}, ScrollDirection::DownRight, false},
        {{198, 199}, ScrollDirection::Up, true},
    };
    for (const Case& c : cases) {
        // All cases share one world. Objects are cleared each time so that only that case's player
        // remains.
        World& w = world();
        w.objects.clear();
        dude({0, c.player});
        w.viewport.center_on_hex(c.player);
        EXPECT_EQ(w.scroll(c.direction), c.moves) << c.player.x << "," << c.player.y << " " << int(c.direction);
        if (!c.moves) {
            EXPECT_EQ(centre(), c.player);
        }
    }
}

TEST_F(WorldTest, DrawingPickingAndScrollingNeedThePlayerOnTheMap) {
    World& w = world();
    test::RecordingRenderer r;
    EXPECT_FATAL(w.render(r, true), "World::render needs the player");
    EXPECT_FATAL(w.pick_object({0, 0}), "World::pick_object needs the player");
    EXPECT_FATAL(w.scroll(ScrollDirection::Up), "World::scroll needs the player");
    EXPECT_FATAL(w.dude_elevation(), "World::dude_elevation needs the player");
    // A player object without a map position. It satisfies the first check but not the second, so
    // the render message changes.
    w.objects.insert(Object{.fid = fid(EntityKind::Critter, 99), .proto = data.proto_db()->dude()});
    EXPECT_FATAL(w.render(r, true), "World::render needs the player on the map");
    dude({2, {5, 5}});
    EXPECT_EQ(w.dude_elevation(), 2u);
}

}  // namespace
}  // namespace tessarin::game::world
