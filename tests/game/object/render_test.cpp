/*
 * Tests the object store's drawing, outline drawing, hit testing and naming, using a recording
 * renderer that logs each texture call with its operation, light, tint, position and mask. render
 * draws one pass: the flat objects when flat is true, the rest otherwise. hit_test returns the
 * objects under a point, last drawn first, marking translucent and see-through hits. Each draw's
 * light is the light grid's level clamped to full light and raised to the ambient. The egg, an
 * interface frame centred on a hex, masks walls and scenery that stand in front of it according to
 * their prototype's orientation flags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/object/fixture.hpp"
#include "graphics/geometry/hex.hpp"
#include "graphics/sprite/sprite.hpp"
#include "support/frm_writer.hpp"
#include "support/log_capture.hpp"
#include "support/recording_renderer.hpp"
#include "support/text_formats.hpp"
#include "support/memory_reader.hpp"

namespace tessarin::game::object {
namespace {

namespace hex = graphics::geometry::hex;
using asset::FlagExt;
using graphics::geometry::Rect;
using graphics::sprite::Translucency;
using test::TextureCall;

// The view rect handed to render and hit_test.
constexpr Rect kView{0, 0, 640, 380};
// Screen offset added to every hex's screen position.
constexpr Point kOrigin{100, 100};
// Full light. Ambient light above it fails an assertion.
constexpr std::uint32_t kFull = 0x10000;

// A w x h frame of texel 1 in every direction, with the directions' centre shift.
test::FrmWriter solid(std::int16_t w, std::int16_t h, Point center = {}) {
    test::FrmWriter frm;
    frm.block({test::solid_frame(w, h, 1)});
    // All six directions get the same centre shift, so the result does not depend on which way the
    // object faces.
    for (std::size_t d = 0; d < 6; ++d) frm.center(d, static_cast<std::int16_t>(center.x), static_cast<std::int16_t>(center.y));
    return frm;
}

// Where the bottom centre of an unshifted object on hex `h` goes.
Point anchor(Point h) {
    const Point a = hex::to_screen(h);
    // to_screen gives the hex's anchor, and +16 and +8 reach the bottom centre, the last pixel row
    // of an unshifted frame. For hex (10, 10), anchored at (400, 60), that is (516, 168).
    return {kOrigin.x + a.x + 16, kOrigin.y + a.y + 8};
}

class RenderTest : public ObjectsTest {
protected:
    // Objects go on elevation 0, the elevation render and hit_test are called with.
    Handle put(FrameId art, Point at, Flags flags = {}, SharedProto proto = nullptr) {
        return objects().insert(Object{.flags = flags, .pos = EPoint{0, at}, .fid = art, .proto = std::move(proto)});
    }
    util::Handle texture_of(FrameId art) {
        // Each data.art call yields its own texture, so the key of the first NE frame identifies
        // which object a recorded call drew.
        return (*data.frame_db()->get(art))->list(Direction::NE).frames.front().texture.key();
    }
    std::vector<TextureCall> render(bool flat, const std::optional<Egg>& egg = std::nullopt,
                                    std::uint32_t ambient = kFull, Point origin = kOrigin) {
        test::RecordingRenderer r;
        objects().render(r, 0, kView, origin, egg, ambient, flat);
        return r.textures();
    }
    // Both passes.
    std::vector<TextureCall> render_all(const std::optional<Egg>& egg = std::nullopt, std::uint32_t ambient = kFull) {
        // The flat pass's calls come first, then those of the other pass.
        auto calls = render(true, egg, ambient);
        for (auto& c : render(false, egg, ambient)) calls.push_back(std::move(c));
        return calls;
    }
    std::vector<Hit> hits(Point at, const std::optional<Egg>& egg = std::nullopt, Point origin = kOrigin) {
        return objects().hit_test(at, 0, kView, origin, egg);
    }
    // Reduces calls to texture keys, so draw order can be compared against texture_of.
    std::vector<util::Handle> textures(const std::vector<TextureCall>& calls) {
        std::vector<util::Handle> out;
        for (const auto& c : calls) out.push_back(c.texture);
        return out;
    }
};

TEST_F(RenderTest, LightIsTheClampedGridLevelRaisedToTheAmbient) {
    const FrameId art = data.art(EntityKind::Item, solid(4, 6));
    const Point at{10, 10};
    // Lamps without art of their own: they add light and draw nothing.
    const auto lamp = [&](std::uint32_t intensity) {
        return objects().insert(
            Object{.flags = Flag::LightThru, .pos = EPoint{0, at}, .fid = fid(EntityKind::Misc), .light_emitter = {intensity, 0}});
    };
    struct Case {
        const char* what;
        std::vector<std::uint32_t> lamps;
        int removed_twice;  // of the first lamp: its light taken out once too often
        std::uint32_t ambient;
        std::uint32_t light;
    };
    // Expected light is max(min(grid, kFull), ambient), with a negative grid read as 0. Two kFull
    // lamps clamp to kFull. 655 + 0x8000 beats 0x4000. 655 loses to 0x4000. A sum below zero
    // yields the ambient, or 0 when there is none.
    const Case cases[] = {
        {"grid far above full light", {kFull, kFull}, 0, 0x4000, kFull},
        {"grid above the ambient", {0x8000}, 0, 0x4000, 655 + 0x8000},
        {"base level below the ambient", {}, 0, 0x4000, 0x4000},
        {"negative grid sum", {0x4000}, 1, 0x4000, 0x4000},
        {"negative grid sum, no ambient", {0x4000}, 1, 0, 0},
        {"base level, no ambient", {}, 0, 0, 655},
    };
    for (const Case& c : cases) {
        objects().clear();
        std::vector<Handle> lamps;
        for (const std::uint32_t l : c.lamps) lamps.push_back(lamp(l));
        // Inserting the lamp added its light once, so two removals leave it subtracted once and
        // push the grid sum below zero.
        for (int i = 0; i < c.removed_twice; ++i) {
            objects().update_light(lamps.front(), -1);
            objects().update_light(lamps.front(), -1);
        }
        put(art, at);
        const auto calls = render(false, std::nullopt, c.ambient);
        // The lamps have no art, so only the item's draw is recorded.
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].op, "draw_light") << c.what;
        EXPECT_EQ(calls[0].light, c.light) << c.what;
    }
}

TEST_F(RenderTest, TooMuchAmbientLightIsFatal) {
    EXPECT_FATAL(render(false, std::nullopt, kFull + 1), "assertion failed: light <= 0x10000");
}

TEST_F(RenderTest, TheFirstTranslucencyPicksTheTintAndTransNoneOnlyStopsHits) {
    const FrameId art = data.art(EntityKind::Item, solid(4, 6));
    struct Case {
        Flags flags;
        std::optional<Translucency> tint;
        bool translucent_hit;
    };
    // When several translucency flags are set, one picks the tint: Glass wins over Red, and Energy
    // and Steam win over Wall. TransNone alone gives no tint and does not stop the Red tint, but
    // in every case with TransNone the hit is not marked translucent.
    const Case cases[] = {
        {{}, std::nullopt, false},
        {Flags{Flag::TransGlass, Flag::TransRed}, Translucency::Glass, true},
        {Flags{Flag::TransNone, Flag::TransRed}, Translucency::Red, false},
        {Flag::TransNone, std::nullopt, false},
        {Flags{Flag::TransWall, Flag::TransEnergy}, Translucency::Energy, true},
        {Flags{Flag::TransWall, Flag::TransSteam}, Translucency::Steam, true},
        {Flag::TransWall, Translucency::Wall, true},
    };
    for (const Case& c : cases) {
        objects().clear();
        const Handle h = put(art, {10, 10}, c.flags);
        // With no lamps, the ambient 0x8000 beats the grid's base level, so every call, tinted or
        // not, carries 0x8000.
        const auto calls = render(false, std::nullopt, 0x8000);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].op, c.tint ? "draw_translucent" : "draw_light") << c.flags.debug_string();
        if (c.tint) {
            EXPECT_EQ(calls[0].color, graphics::sprite::tint(*c.tint)) << c.flags.debug_string();
        }
        EXPECT_EQ(calls[0].light, 0x8000u);
        const Point a = anchor({10, 10});
        // (a.x, a.y - 2) lies inside the 4 x 6 frame. The second Hit field tells whether the
        // object hit is translucent.
        EXPECT_EQ(hits({a.x, a.y - 2}), (std::vector{Hit{h, c.translucent_hit, false}})) << c.flags.debug_string();
    }
}

TEST_F(RenderTest, InterfaceArtIsDrawnAtFullLightAndNeverTranslucent) {
    const FrameId cursor = data.art(EntityKind::Interface, solid(4, 6));
    put(cursor, {10, 10}, Flags{Flag::TransRed});
    // The ambient is 0, yet the light is kFull, and TransRed gives no tint.
    const auto calls = render(false, std::nullopt, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, "draw_light");
    EXPECT_EQ(calls[0].light, kFull);
}

// Art that cannot be loaded draws nothing, every frame. The first time a frame id fails, a
// warning says which object is invisible and why; the same id says nothing more, whichever
// object shows it.
TEST_F(RenderTest, ArtThatCannotBeLoadedIsWarnedAboutOncePerFrameId) {
    const FrameId standing = data.art(EntityKind::Critter, solid(2, 2));  // crit0aa.frm
    // with_anim changes only the animation, and the fixture wrote no file for these two, so both
    // ids fail to load.
    const FrameId walking = standing.with_anim(asset::CritterAnim::Walk);
    const FrameId jumping = standing.with_anim(asset::CritterAnim::JumpBegin);
    const Handle critter = put(walking, {10, 10});
    // The second object shares the walking id, so its failure adds no warning.
    put(walking, {10, 11});
    test::LogCapture log("warn");
    EXPECT_TRUE(render_all().empty());
    EXPECT_TRUE(render_all().empty());
    objects().get_mut(critter)->fid = jumping;
    EXPECT_TRUE(render_all().empty());
    // One warning per failing id, each naming the critter, even after three renders of both
    // passes.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  fmt::format("{} not drawn: file not found: art/critters/crit0ab.frm", critter),
                                  fmt::format("{} not drawn: file not found: art/critters/crit0ac.frm", critter),
                              }));
}

TEST_F(RenderTest, ObjectsStandOnTheirHexCentreAndRememberWhereTheyWereDrawn) {
    const FrameId art = data.art(EntityKind::Scenery, solid(4, 6, {2, 1}));
    const Handle h = put(art, {10, 10});
    objects().add_screen_shift(h, 3, -4);
    const auto calls = render(false);
    ASSERT_EQ(calls.size(), 1u);
    // Hex (10, 10) is anchored at (400, 60) from the origin; its centre, the shift and the art's
    // centre shift give a bottom centre of (521, 165), so the 4 x 6 frame starts at (519, 160).
    EXPECT_EQ(calls[0].pos, (Point{519, 160}));
    // render stores the frame's top-left corner in screen_pos, and bounds then returns the drawn
    // rect.
    EXPECT_EQ(copy_of(h).screen_pos, (Point{519, 160}));
    EXPECT_EQ(copy_of(h).bounds(*data.frame_db(), kOrigin, false), (Rect{519, 160, 523, 166}));
}

TEST_F(RenderTest, ScanGoesDownTheRowsAndRightToLeftAndSkipsTurnedOff) {
    const FrameId a = data.art(EntityKind::Item, solid(2, 2));
    const FrameId b = data.art(EntityKind::Item, solid(2, 2));
    const FrameId c = data.art(EntityKind::Item, solid(2, 2));
    const FrameId off = data.art(EntityKind::Item, solid(2, 2));
    put(a, {10, 10});
    put(b, {11, 10});
    put(c, {10, 11});
    put(off, {12, 10}, Flag::TurnedOff);
    // b on (11, 10) is drawn before a on (10, 10) in the same row, and c on row 11 follows. The
    // turned-off object is skipped.
    EXPECT_EQ(textures(render(false)), (std::vector{texture_of(b), texture_of(a), texture_of(c)}));
}

TEST_F(RenderTest, TheFlatPassDrawsTheFlatObjectsOpeningEachHexTheOtherPassTheRest) {
    const FrameId floor1 = data.art(EntityKind::Item, solid(2, 2));
    const FrameId floor2 = data.art(EntityKind::Item, solid(2, 2));
    const FrameId standing = data.art(EntityKind::Critter, solid(2, 2));
    const FrameId off = data.art(EntityKind::Item, solid(2, 2));
    const FrameId elsewhere = data.art(EntityKind::Item, solid(2, 2));
    put(standing, {10, 10});
    put(floor1, {10, 10}, Flag::Flat);
    put(off, {10, 10}, Flags{Flag::Flat, Flag::TurnedOff});
    put(floor2, {10, 10}, Flag::Flat);
    put(elsewhere, {10, 11}, Flag::Flat);
    // The flat objects on (10, 10) keep their arrival order, the turned-off one is skipped, and
    // (10, 11)'s follows. The critter appears only in the non-flat pass.
    EXPECT_EQ(textures(render(true)), (std::vector{texture_of(floor1), texture_of(floor2), texture_of(elsewhere)}));
    EXPECT_EQ(textures(render(false)), (std::vector{texture_of(standing)}));
}

// A wall at hex (0, 0) and the egg around the player's hex, for each orientation of the wall.
TEST_F(RenderTest, TheEggFadesWallsAndSceneryThatStandInFrontOfThePlayer) {
    test::FrmWriter egg_art;
    egg_art.block({test::solid_frame(8, 6, 1)});
    // Interface art index 2 serves as the egg. Index 3 has no art, and missing_art relies on that.
    const FrameId egg_fid = data.art_at(EntityKind::Interface, 2, egg_art);
    const FrameId wall_art = data.art(EntityKind::Wall, solid(4, 6));
    const FrameId scenery_art = data.art(EntityKind::Scenery, solid(4, 6));
    const FrameId item_art = data.art(EntityKind::Item, solid(4, 6));
    // Each wall prototype gets its own ext flags. The variable names say which orientation those
    // flags give.
    const auto wall_proto = [&](std::uint32_t index, std::uint32_t ext) {
        test::ProWriter w = test::ProWriter::of_wall(index);
        w.flags_ext = ext;
        return add(w);
    };
    const ProtoId east_west = wall_proto(1, 0x08000000), west = wall_proto(2, 0x80000000),
                  north = wall_proto(3, 0x10000000), south = wall_proto(4, 0x20000000), plain = wall_proto(5, 0);
    const auto egg = [&](Point at) { return std::optional<Egg>(Egg{egg_fid, at}); };
    const std::optional<Egg> missing_art = Egg{FrameId::interface(3), {2, 0}};

    struct Case {
        const char* what;
        FrameId art;
        std::optional<ProtoId> proto;
        Flags flags;
        std::optional<Egg> egg;
        const char* op;
    };
    // A wall or scenery art with a wall prototype in front of the egg is drawn with draw_masked.
    // WallTransEnd turns some of these cases back to draw_light. Items and walls without a
    // prototype are never masked, and translucent walls keep draw_translucent.
    const Case cases[] = {
        {"east-west, egg at (2, 0): DX + 4 DY = 0", wall_art, east_west, {}, egg({2, 0}), "draw_masked"},
        {"east-west, egg at (3, 0)", wall_art, east_west, {}, egg({3, 0}), "draw_light"},
        {"west corner ending, egg beside it", wall_art, west, Flag::WallTransEnd, egg({2, 0}), "draw_masked"},
        {"west corner, egg straight left", wall_art, west, {}, egg({-1, -1}), "draw_masked"},
        {"west corner ending, egg straight left", wall_art, west, Flag::WallTransEnd, egg({-1, -1}), "draw_light"},
        {"north corner, egg at (0, 1)", wall_art, north, {}, egg({0, 1}), "draw_masked"},
        {"north corner, egg at (-1, 0)", wall_art, north, {}, egg({-1, 0}), "draw_light"},
        {"south corner, egg at (2, 0)", wall_art, south, {}, egg({2, 0}), "draw_masked"},
        {"south corner, egg at (0, 1)", wall_art, south, {}, egg({0, 1}), "draw_light"},
        {"no orientation, egg at (0, -1)", wall_art, plain, {}, egg({0, -1}), "draw_masked"},
        {"no orientation ending, egg at (0, -1)", wall_art, plain, Flag::WallTransEnd, egg({0, -1}), "draw_light"},
        {"no orientation, egg at (2, 0)", wall_art, plain, {}, egg({2, 0}), "draw_light"},
        {"scenery is cut as well", scenery_art, east_west, {}, egg({2, 0}), "draw_masked"},
        {"an item is not", item_art, east_west, {}, egg({2, 0}), "draw_light"},
        {"a wall without prototype is not", wall_art, std::nullopt, {}, egg({2, 0}), "draw_light"},
        {"a translucent wall keeps its tint", wall_art, east_west, Flag::TransWall, egg({2, 0}), "draw_translucent"},
        {"without egg", wall_art, east_west, {}, std::nullopt, "draw_light"},
        {"egg art that cannot be loaded is no egg", wall_art, east_west, {}, missing_art, "draw_light"},
    };
    for (const Case& c : cases) {
        objects().clear();
        // A prototype is loaded only when the case names one.
        put(c.art, {0, 0}, c.flags, c.proto ? load(*c.proto) : nullptr);
        const auto calls = render(false, c.egg);
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].op, c.op) << c.what;
    }

    // The mask is centred on the egg's hex centre: hex (2, 0) lies at (48, -12) from the
    // origin, its centre at (164, 96), so the 8 x 6 mask starts at (160, 91).
    objects().clear();
    put(wall_art, {0, 0}, {}, load(east_west));
    const auto masked = render(false, egg({2, 0}));
    ASSERT_EQ(masked.size(), 1u);
    EXPECT_EQ(masked[0].mask, texture_of(egg_fid));
    EXPECT_EQ(masked[0].mask_pos, (Point{160, 91}));
}

TEST_F(RenderTest, OutlinesAreDrawnForEnabledOutlinesOnly) {
    const FrameId shown = data.art(EntityKind::Critter, solid(4, 6));
    const FrameId disabled = data.art(EntityKind::Item, solid(4, 6));
    const FrameId off = data.art(EntityKind::Item, solid(4, 6));
    const FrameId none = data.art(EntityKind::Item, solid(4, 6));
    const Handle h = put(shown, {10, 10});
    // screen_pos is set beforehand so the test can check that render_outlines neither reads nor
    // overwrites it.
    objects().get_mut(h)->outline = Outline{graphics::sprite::OutlineStyle::Red, false, false};
    objects().get_mut(h)->screen_pos = {1, 2};
    objects().get_mut(put(disabled, {10, 10}, Flag::Flat))->outline = Outline{.disabled = true};
    objects().get_mut(put(off, {11, 10}, Flag::TurnedOff))->outline = Outline{};
    put(none, {12, 10});
    test::RecordingRenderer r;
    objects().render_outlines(r, 0, kView, kOrigin);
    const auto calls = r.textures();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, "draw_outline");
    EXPECT_EQ(calls[0].texture, texture_of(shown));
    const Point a = anchor({10, 10});
    // The position comes from the hex: the anchor minus half the 4-pixel width, with the top 5
    // rows above the bottom row.
    EXPECT_EQ(calls[0].pos, (Point{a.x - 2, a.y + 1 - 6}));
    EXPECT_EQ(copy_of(h).screen_pos, (Point{1, 2}));
}

TEST_F(RenderTest, HitsComeLastDrawnFirstAndOnlyOnOpaquePixels) {
    const FrameId big = data.art(EntityKind::Item, solid(40, 30));
    const FrameId critter_art = data.art(EntityKind::Critter, solid(40, 30));
    // 3 x 3 with a transparent middle.
    test::FrmWriter ring;
    // The middle texel, value 0, is transparent.
    ring.block({test::frm_frame(3, 3, {1, 1, 1, 1, 0, 1, 1, 1, 1})});
    const FrameId ring_art = data.art(EntityKind::Item, ring);
    // All four objects cover (530, 158). Hits list them in reverse of draw order, so the expected
    // order shows behind drawn first, then the flat item, the critter and below.
    const Handle item = put(big, {10, 10}, Flag::Flat);
    const Handle critter = put(critter_art, {10, 10});
    const Handle behind = put(big, {11, 10});   // drawn before hex (10, 10)
    const Handle below = put(big, {10, 11});    // drawn after it
    // Hex (10, 10)'s art covers (496, 139) to (536, 169), (11, 10)'s starts at x 528 and
    // (10, 11)'s at y 151.
    EXPECT_EQ(hits({530, 158}), (std::vector{Hit{below, false, false}, Hit{critter, false, false},
                                             Hit{item, false, false}, Hit{behind, false, false}}));
    const Point a = anchor({10, 10});

    objects().clear();
    const Handle r = put(ring_art, {10, 10});
    // The ring spans (a.x - 1 .. a.x + 1, a.y - 2 .. a.y).
    EXPECT_EQ(hits({a.x - 1, a.y - 1}), (std::vector{Hit{r, false, false}}));
    // The ring's centre texel is transparent, and x a.x + 2 is past its right edge.
    EXPECT_TRUE(hits({a.x, a.y - 1}).empty());
    EXPECT_TRUE(hits({a.x + 2, a.y - 1}).empty());
    objects().get_mut(r)->flags.insert(Flag::TurnedOff);
    // A turned-off object is not hit.
    EXPECT_TRUE(hits({a.x - 1, a.y - 1}).empty());
}

TEST_F(RenderTest, TheEggMakesThePartOfWallsAndSceneryUnderItSeeThrough) {
    // The egg's 8 x 6 mask, transparent in its top-left texel.
    std::vector<std::uint8_t> mask(48, 1);
    // The top-left texel of the egg's mask is transparent.
    mask[0] = 0;
    test::FrmWriter egg_art;
    egg_art.block({test::frm_frame(8, 6, mask)});
    const FrameId egg_fid = data.art_at(EntityKind::Interface, 2, egg_art);
    // Hex (0, 0) is anchored at the origin: these cover (16, 69) to (216, 109).
    const FrameId wide_wall = data.art(EntityKind::Wall, solid(200, 40));
    const FrameId wide_item = data.art(EntityKind::Item, solid(200, 40));
    const auto proto = [&](test::ProWriter w, std::uint32_t ext) {
        w.flags_ext = ext;
        return add(w);
    };
    const ProtoId east_west = proto(test::ProWriter::of_wall(1), 0x08000000);
    const ProtoId plain = proto(test::ProWriter::of_wall(2), 0);
    // An item prototype given the east-west flags, showing that a wall's flags do not help a
    // non-wall prototype.
    const ProtoId item_proto = proto(test::ProWriter::of_item(asset::ItemKind::Misc, 1), 0x08000000);
    // With the egg at (2, 0) its mask covers (160, 91) to (168, 97).
    const Egg at_2_0{egg_fid, {2, 0}};
    // inside lies on an opaque mask texel, on_the_hole on the transparent texel, and outside is
    // left of the mask's x of 160.
    const Point inside{162, 93}, on_the_hole{160, 91}, outside{150, 93};

    struct Case {
        const char* what;
        FrameId art;
        ProtoId proto;
        Flags flags;
        Egg egg;
        Point point;
        bool see_through;
    };
    const Case cases[] = {
        {"east-west wall in front", wide_wall, east_west, {}, at_2_0, inside, true},
        {"outside the egg", wide_wall, east_west, {}, at_2_0, outside, false},
        {"on a transparent texel of the egg", wide_wall, east_west, {}, at_2_0, on_the_hole, false},
        {"east-west wall, egg at (3, 0)", wide_wall, east_west, {}, {egg_fid, {3, 0}}, {194, 93}, false},
        // Unlike drawing, the hit ignores WallTransEnd and the translucencies.
        {"wall end", wide_wall, plain, Flag::WallTransEnd, {egg_fid, {0, -1}}, {98, 93}, true},
        {"translucent wall", wide_wall, east_west, Flag::TransWall, at_2_0, inside, true},
        // The prototype's kind decides, not the art's.
        {"item prototype under wall art", wide_wall, item_proto, {}, at_2_0, inside, false},
        {"wall prototype under item art", wide_item, east_west, {}, at_2_0, inside, true},
    };
    for (const Case& c : cases) {
        objects().clear();
        // Each case has a prototype, so the prototype kind alone decides whether the egg applies.
        const Handle h = put(c.art, {0, 0}, c.flags, load(c.proto));
        const auto found = hits(c.point, c.egg);
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_EQ(found[0].object, h) << c.what;
        EXPECT_EQ(found[0].see_through, c.see_through) << c.what;
    }
    objects().clear();
    put(wide_wall, {0, 0}, {}, load(east_west));
    // Without an egg, or with egg art that can't be loaded, nothing is see-through.
    EXPECT_FALSE(hits(inside, std::nullopt)[0].see_through);
    EXPECT_FALSE(hits(inside, Egg{FrameId::interface(3), {2, 0}})[0].see_through);
}

// Near the grid's edge the scan reaches hexes off the grid; they hold nothing. Read row by row,
// hex (-1, 5) would be hex (199, 4).
TEST_F(RenderTest, HexesOffTheGridAreSkipped) {
    const FrameId art = data.art(EntityKind::Item, solid(4, 6));
    const FrameId far = data.art(EntityKind::Item, solid(4, 6));
    const Handle corner = put(art, {0, 0});
    // Hex (199, 4) is not reached through the scan's (-1, 5), so its object is neither drawn nor
    // hit.
    put(far, {199, 4});
    const Point origin{20, 40};  // hex (0, 5) at (100, 100)
    const auto calls = render(false, std::nullopt, kFull, origin);
    EXPECT_EQ(textures(calls), (std::vector{texture_of(art)}));
    const Point minus_one = hex::to_screen({-1, 5});
    // A point on (-1, 5)'s frame area hits nothing.
    EXPECT_TRUE(hits({origin.x + minus_one.x + 16, origin.y + minus_one.y + 6}, std::nullopt, origin).empty());
    // Hex (0, 0) is anchored at the origin, and its 6-row frame covers y origin.y + 3 to + 8.
    EXPECT_EQ(hits({origin.x + 16, origin.y + 6}, std::nullopt, origin), (std::vector{Hit{corner, false, false}}));
}

TEST_F(RenderTest, NamesComeFromTheScriptNamesForScriptedCrittersElseFromThePrototype) {
    test::ProWriter critter = test::ProWriter::of_critter(1);
    critter.text_id = 100;
    data.protos().message(EntityKind::Critter, 100, "guard");
    const ProtoId named = add(critter);
    test::ProWriter nameless = test::ProWriter::of_critter(2);
    nameless.text_id = 200;  // no such message
    const ProtoId unnamed = add(nameless);
    test::MsgWriter msg;
    msg.add(107, "Captain");
    auto reader = test::memory_reader(msg.build());
    const asset::Messages script_names = asset::Messages::read(reader).value();
    const ObjectScript script7{asset::script::ScriptIId::try_from(0x04000001).value(), {7}};
    const ObjectScript script8{asset::script::ScriptIId::try_from(0x04000002).value(), {8}};

    struct Case {
        const char* what;
        EntityKind art;
        std::optional<ProtoId> proto;
        std::optional<ObjectScript> script;
        std::optional<std::string> name;
    };
    // Critter art with a script takes its name from script_names when there is an entry, which
    // only script7 has, and otherwise from the prototype. Non-critter art always uses the
    // prototype. With neither name found, the result is nullopt.
    const Case cases[] = {
        {"scripted critter with a message", EntityKind::Critter, named, script7, "Captain"},
        {"scripted critter without a message", EntityKind::Critter, named, script8, "guard"},
        {"unscripted critter", EntityKind::Critter, named, std::nullopt, "guard"},
        {"scripted non-critter art", EntityKind::Scenery, named, script7, "guard"},
        {"script message without prototype", EntityKind::Critter, std::nullopt, script7, "Captain"},
        {"prototype without a name", EntityKind::Critter, unnamed, std::nullopt, std::nullopt},
        {"nothing", EntityKind::Misc, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The art's kind, not the prototype's, decides whether the object counts as a critter for
        // naming.
        Object obj{.fid = fid(c.art), .proto = c.proto ? load(*c.proto) : nullptr, .script = c.script};
        const Handle h = objects().insert(std::move(obj));
        EXPECT_EQ(objects().name(h, script_names), c.name) << c.what;
    }
}

}  // namespace
}  // namespace tessarin::game::object
