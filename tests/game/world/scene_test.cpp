// A small map drawn through the software renderer: the exact pixels of the floor, the objects, the
// egg, a roof, an outline and a floating text.

#include <gtest/gtest.h>

#include "game/world/fixture.hpp"
#include "graphics/geometry/hex.hpp"
#include "support/render_scene.hpp"

namespace tessarin::game::world {
namespace {

namespace hex = graphics::geometry::hex;
using namespace test::scene;

constexpr Point kPlayer{20, 20};
constexpr Point kWall{18, 20};     // in front of the player: the egg lies behind it
constexpr Point kItem{22, 18};
constexpr Point kLamp{20, 24};     // 4 or more hexes from all of them
constexpr Point kRoofTile{10, 12};

class SceneTest : public WorldTest {
protected:
    void SetUp() override {
        data.art(EntityKind::SqrTile, solid(80, 36, lit_grey(20)));
        data.art(EntityKind::SqrTile, solid(80, 36, lit_grey(31)));
        const FrameId player_art = data.art(EntityKind::Critter, solid(6, 10, lit_grey(30)));
        const FrameId wall_art = data.art(EntityKind::Wall, solid(40, 30, lit_grey(26)));
        const FrameId item_art = data.art(EntityKind::Item, solid(6, 6, lit_grey(30)));
        // The egg: weight 1 of 128, so the wall all but vanishes under it.
        data.art_at(EntityKind::Interface, 2, solid(80, 40, 1));
        test::ProWriter east_west = test::ProWriter::of_wall(1);
        east_west.flags_ext = 0x08000000;
        const auto wall_proto = data.proto(east_west);

        World& w = world();
        TileGrid grid(100, 100, TilePair{0, 5000});
        grid.at(kRoofTile.x, kRoofTile.y).roof = 1;
        w.sqr_tiles[0] = grid;
        w.set_ambient_light(0x8000);
        w.viewport.rect = {0, 0, 160, 120};
        w.viewport.center_on_hex(kPlayer);  // the player's hex centre at (80, 60)
        dude({0, kPlayer}, player_art);
        wall = w.objects.insert(Object{.pos = EPoint{0, kWall}, .fid = wall_art, .proto = data.load(wall_proto)});
        w.objects.get_mut(put(item_art, {0, kItem}))->outline = object::Outline{graphics::sprite::OutlineStyle::Red};
        w.objects.insert(Object{.flags = Flag::LightThru, .pos = EPoint{0, kLamp}, .fid = fid(EntityKind::Misc, 9),
                                .light_emitter = {kFull, 2}});
        w.add_floating_text(w.objects.dude(), "ab", {std::nullopt, kFont, graphics::color::Rgb15(0, 31, 0)});
    }

    test::RenderScene& draw(bool roofs) {
        scene.emplace(160, 120, data.textures(), fonts);
        scene->fill(0);
        world().render(scene->renderer(), roofs);
        return *scene;
    }
    static std::uint8_t lit(std::uint32_t grey, std::uint32_t level) {
        return test::scene_palette().lighten(lit_grey(grey), graphics::lighting::light_amount(level));
    }

    Handle wall;
    std::optional<test::RenderScene> scene;
};

TEST_F(SceneTest, TheMapIsDrawnLitWithItsObjectsEggRoofOutlineAndText) {
    for (const Point far : {kPlayer, kWall, kItem}) ASSERT_GE(hex::distance(far, kLamp), 4u);
    const test::RenderScene& s = draw(true);
    // Floor away from the lamp: the ambient light.
    EXPECT_EQ(s.at(8, 100), lit(20, 0x8000));
    // Next to the lamp's hex centre (144, 108) the floor is lit more.
    EXPECT_GT(s.at(144, 110), lit(20, 0x8000));
    // The player (77, 51)-(83, 61) and the wall (12, 43)-(52, 73) at the ambient light.
    EXPECT_EQ(s.at(80, 55), lit(30, 0x8000));
    EXPECT_EQ(s.at(20, 50), lit(26, 0x8000));
    // The item (93, 19)-(99, 25) and its outline, one pixel around it.
    EXPECT_EQ(s.at(95, 21), lit(30, 0x8000));
    EXPECT_EQ(s.at(92, 21), kRed);
    EXPECT_EQ(s.at(99, 21), kRed);
    // The roof of tile (10, 12), drawn at (112, 2), fully lit.
    EXPECT_EQ(s.at(130, 20), lit_grey(31));
    // "ab" over the player: anchored at (80, 0), so moved down to start at (75, 0).
    EXPECT_EQ(s.at(76, 2), kGreen);
    EXPECT_EQ(s.at(81, 2), kGreen);
    EXPECT_EQ(s.at(79, 2), s.at(79, 8));  // between the glyphs: the floor
}

TEST_F(SceneTest, UnderTheEggTheWallShowsWhatLiesBehindIt) {
    const std::uint8_t masked = draw(true).at(45, 50);
    world().objects.get_mut(wall)->flags.insert(Flag::TurnedOff);
    const std::uint8_t floor = draw(true).at(45, 50);
    EXPECT_NE(masked, lit(26, 0x8000));
    EXPECT_NEAR(masked, floor, 1);  // 1/128 of the wall over 127/128 of the floor
}

TEST_F(SceneTest, WithoutRoofsTheFloorShowsThroughWhereTheRoofWas) {
    const test::RenderScene& s = draw(false);
    EXPECT_GE(s.at(130, 20), lit(20, 0x8000));
    EXPECT_LE(s.at(130, 20), lit_grey(20));
    EXPECT_EQ(s.at(92, 21), kRed);
    EXPECT_EQ(s.at(76, 2), kGreen);
}

}  // namespace
}  // namespace tessarin::game::world
