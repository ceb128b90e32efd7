/*
 * Tests Sprite::draw against a FrameDb built from FRM files written into a test resource
 * directory. SpriteTest registers each frame set as a line of the interface art list. On the first
 * draw it writes that list and creates the FrameDb over the same texture registry the RenderScene
 * uses, so every art() and missing_art() call has to come before that first draw. The cases cover
 * anchors and direction shifts, frame and direction choice with light, effects and outline
 * colours, mask weights, fitting into a box, and art that cannot be found.
 */
#include "graphics/sprite/sprite.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/art_lists.hpp"
#include "support/frm_writer.hpp"
#include "support/log_capture.hpp"
#include "support/render_scene.hpp"
#include "support/resource_dir.hpp"

namespace tessarin::graphics::sprite {
namespace {

using asset::EntityKind;
using asset::frame::FrameId;
using color::Rgb15;
using geometry::Direction;
using geometry::Point;
using geometry::Rect;
using test::FrmWriter;
using test::interface_art;
using namespace test::scene;
using Picture = std::vector<std::string>;

// Interface art, one frame set per line of the list, drawn into a small scene over one texture
// registry.
class SpriteTest : public testing::Test {
protected:
    // Adds a frame set; gives its id.
    FrameId art(const FrmWriter& frm) {
        // Files are named by their list position, so each name is unique and the returned id is
        // that index.
        const std::string name = "art" + std::to_string(names_.size()) + ".frm";
        dir_.data_file(test::art_path(EntityKind::Interface, name), frm.bytes());
        names_.push_back(name);
        return interface_art(static_cast<std::uint32_t>(names_.size() - 1));
    }
    // An id whose list line names no file.
    FrameId missing_art() {
        // The list line is added, but no file is written under that name.
        names_.push_back("missing.frm");
        return interface_art(static_cast<std::uint32_t>(names_.size() - 1));
    }

    test::RenderScene& scene(std::int32_t width, std::int32_t height) {
        // Replacing the scene gives a fresh frame that shares textures_ with the FrameDb, so
        // frames loaded there can be drawn here. The fill is the colour that picture() marks as
        // background.
        scene_.emplace(width, height, textures_, std::make_shared<font::Fonts>());
        scene_->fill(lit_grey(0));
        return *scene_;
    }

    Rect draw(const Sprite& sprite) {
        // The list and the database are built only once, so art added after the first draw is not
        // in the list.
        if (!db_) {
            test::ArtLists().list(EntityKind::Interface, names_).write(dir_);
            auto db = asset::frame::FrameDb::create(dir_.file_system(), "english", textures_);
            if (!db) ADD_FAILURE() << db.error().message;
            db_ = *db;
        }
        return sprite.draw(scene_->renderer(), *db_);
    }

    Picture picture(std::uint8_t ink) const { return scene_->picture(lit_grey(0), ink); }

private:
    // One registry serves both the FrameDb's textures and the scene's renderer.
    util::Shared<render::TextureRegistry> textures_ = util::make_shared_cell<render::TextureRegistry>();
    test::ResourceDir dir_;
    std::vector<std::string> names_;
    std::optional<test::RenderScene> scene_;
    asset::frame::SharedFrameDb db_;
};

// A frame set whose every direction shows the one frame.
FrmWriter one_frame(test::FrmFrame frame) {
    FrmWriter w;
    w.block({std::move(frame)});
    return w;
}

TEST_F(SpriteTest, AnchorsPlaceTheFrame) {
    FrmWriter frm;
    frm.block({test::solid_frame(31, 20, lit_grey(9))});
    frm.block({test::solid_frame(31, 20, lit_grey(9))});
    // Direction slot 1 (E) points to block 1 and gets the centre shift (3, -4); the other five use
    // block 0.
    frm.directions({0, 1, 0, 0, 0, 0}).center(1, 3, -4);  // direction E, stored on its own
    const FrameId fid = art(frm);
    scene(4, 4);
    struct Case {
        SpriteAnchor anchor;
        Direction direction;
        Rect expected;
    };
    // For the 31 x 20 frame at (100, 200), Center takes half the size off: 100 - 15 = 85 and 200 -
    // 10 = 190. BottomCenter puts the bottom at 201, so the top is 181. E's shift (3, -4) moves
    // that to 88 and 177, and Center ignores the shift.
    const Case cases[] = {
        {SpriteAnchor::TopLeft, Direction::NE, {100, 200, 131, 220}},
        {SpriteAnchor::Center, Direction::NE, {85, 190, 116, 210}},
        {SpriteAnchor::BottomCenter, Direction::NE, {85, 181, 116, 201}},
        // The direction's centre shift moves the bottom centre.
        {SpriteAnchor::BottomCenter, Direction::E, {88, 177, 119, 197}},
        {SpriteAnchor::Center, Direction::E, {85, 190, 116, 210}},
    };
    for (const Case& c : cases) {
        Sprite s{fid};
        s.pos = {100, 200};
        s.anchor = c.anchor;
        s.direction = c.direction;
        EXPECT_EQ(draw(s), c.expected) << int(c.anchor) << " " << int(c.direction);
    }
}

TEST_F(SpriteTest, DrawsTheFrameOfTheIndexAndDirectionLit) {
    FrmWriter frm;
    const std::size_t first = frm.block({test::frm_frame(2, 1, {lit_grey(30), 0}), test::solid_frame(2, 1, lit_grey(20))});
    const std::size_t second = frm.block({test::solid_frame(2, 1, lit_grey(4)), test::frm_frame(2, 1, {0, lit_grey(10)})});
    // SE is the third direction, so it alone uses the second block.
    frm.directions({first, first, second, first, first, first});
    const FrameId fid = art(frm);
    auto& s = scene(3, 1);
    // Frame 1 of the second block is {0, lit_grey(10)}. At pos (1, 0), its transparent texel
    // leaves the fill and the other lands on column 2.
    draw(Sprite{.fid = fid, .pos = {1, 0}, .frame_idx = 1, .direction = Direction::SE});
    EXPECT_EQ(s.at(1, 0), lit_grey(0));
    EXPECT_EQ(s.at(2, 0), lit_grey(10));
    // With the defaults this draws frame 0 of the first block. At level 0x8000, amount 64,
    // lit_grey(30) becomes lit_grey(15), and the transparent texel leaves column 1 unchanged.
    draw(Sprite{.fid = fid, .pos = {0, 0}, .light = 0x8000});
    EXPECT_EQ(s.at(0, 0), lit_grey(15));
    EXPECT_EQ(s.at(1, 0), lit_grey(0));
}

TEST_F(SpriteTest, EffectsPickTheirDrawingOperation) {
    const FrameId white = art(one_frame(test::solid_frame(1, 1, lit_grey(31))));
    const FrameId colored = art(one_frame(test::solid_frame(1, 1, 129)));
    const color::Palette& palette = test::scene_palette();
    // Each call starts a fresh 3 x 3 scene and reads the one pixel the 1 x 1 sprite covers at (1,
    // 1).
    const auto one_pixel = [&](FrameId fid, Effect effect, std::uint32_t light = 0x10000) {
        auto& s = scene(3, 3);
        draw(Sprite{.fid = fid, .effect = effect, .pos = {1, 1}, .light = light});
        return s.at(1, 1);
    };
    // A white texel takes all of the tint, then is lit.
    EXPECT_EQ(one_pixel(white, {Effect::Translucent{Translucency::Steam}}), lit_grey(31));
    EXPECT_EQ(one_pixel(white, {Effect::Translucent{Translucency::Steam}}, 0x8000), lit_grey(15));
    EXPECT_EQ(one_pixel(white, {Effect::Translucent{Translucency::Red}}), kRed);
    EXPECT_EQ(one_pixel(colored, {Effect::Colored{Rgb15(0, 31, 0)}}), kGreen);
    // With no effect and light 0, the white texel comes out as the darkest lit grey.
    EXPECT_EQ(one_pixel(white, {Effect::None{}}, 0), lit_grey(0));

    // An outline replaces the sprite: only the four pixels around it change.
    const auto outline = [&](OutlineStyle style, bool translucent) {
        auto& s = scene(3, 3);
        s.fill(lit_grey(20));
        draw(Sprite{.fid = white, .effect = {Effect::Outline{translucent, style}}, .pos = {1, 1}});
        EXPECT_EQ(s.at(1, 1), lit_grey(20));
        EXPECT_EQ(s.at(0, 0), lit_grey(20));
        return s.at(0, 1);
    };
    const std::uint8_t brown = palette.index_of(Rgb15(20, 17, 6));
    // Brown gives the same colour whether translucent or not.
    EXPECT_EQ(outline(OutlineStyle::Brown, false), brown);
    EXPECT_EQ(outline(OutlineStyle::Brown, true), brown);
    EXPECT_EQ(outline(OutlineStyle::Red, false), kRed);
    // Translucent red: the blend colour (31, 0, 1) weighted by the base red's brightness (2/7).
    EXPECT_EQ(outline(OutlineStyle::Red, true), palette.blend(palette.index_of(Rgb15(31, 0, 1)), lit_grey(20), 2));
    EXPECT_NE(outline(OutlineStyle::Red, true), kRed);
}

TEST_F(SpriteTest, OutlineStylesAndTheirColours) {
    using C = render::OutlineColor;
    const auto solid = [](Rgb15 c) { return C{C::Solid{c}}; };
    const auto see_through = [](Rgb15 blend, Rgb15 base) { return C{C::Translucent{blend, base}}; };
    const auto range = [](std::uint8_t start, std::uint8_t len) { return C{C::PaletteRange{start, len}}; };
    struct Case {
        OutlineStyle style;
        C opaque, translucent;
    };
    // GlowingRed and GlowingGreen name palette ranges and are the same either way. Brown and
    // Purple stay solid when translucent, and the rest blend over their solid colour as the base.
    const Case cases[] = {
        {OutlineStyle::GlowingRed, range(229, 4), range(229, 4)},
        {OutlineStyle::Red, solid({31, 0, 0}), see_through({31, 0, 1}, {31, 0, 0})},
        {OutlineStyle::Gray, solid({15, 15, 15}), see_through({24, 26, 31}, {15, 15, 15})},
        {OutlineStyle::GlowingGreen, range(243, 5), range(243, 5)},
        {OutlineStyle::Yellow, solid({29, 29, 8}), see_through({31, 0, 1}, {29, 29, 8})},
        {OutlineStyle::Brown, solid({20, 17, 6}), solid({20, 17, 6})},
        {OutlineStyle::Purple, solid({31, 0, 31}), solid({31, 0, 31})},
    };
    // The table must have one row per OutlineStyle.
    ASSERT_EQ(std::size(cases), util::enum_count<OutlineStyle>);
    const auto same = [](const C& a, const C& b) {
        // The alternatives are compared first, so the std::get calls on b read the same
        // alternative that a holds.
        if (a.kind.index() != b.kind.index()) return false;
        if (const auto* s = std::get_if<C::Solid>(&a.kind)) return s->color == std::get<C::Solid>(b.kind).color;
        if (const auto* t = std::get_if<C::Translucent>(&a.kind)) {
            const auto& u = std::get<C::Translucent>(b.kind);
            return t->blend == u.blend && t->base == u.base;
        }
        const auto& r = std::get<C::PaletteRange>(a.kind);
        const auto& q = std::get<C::PaletteRange>(b.kind);
        return r.start == q.start && r.len == q.len;
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(same(outline_color(c.style, false), c.opaque)) << util::enum_name(c.style);
        EXPECT_TRUE(same(outline_color(c.style, true), c.translucent)) << util::enum_name(c.style);
    }
}

TEST_F(SpriteTest, AMaskFadesTheSpriteWhereItIsPlaced) {
    const FrameId sprite = art(one_frame(test::solid_frame(3, 1, lit_grey(10))));
    // The mask's first direction has a centre shift of (1, 0): its 1 x 1 frame bottom-centred at
    // (0, 0) lands on (1, 0).
    FrmWriter mask_frm;
    // The mask's first block holds weight 64, half of 128; the other directions use block 1 with
    // weight 128.
    const std::size_t weights = mask_frm.block({test::solid_frame(1, 1, 64)});
    const std::size_t other = mask_frm.block({test::solid_frame(1, 1, 128)});
    mask_frm.directions({weights, other, other, other, other, other}).center(0, 1, 0);
    const FrameId mask = art(mask_frm);
    auto& s = scene(3, 1);
    s.fill(lit_grey(20));
    // Rect {0, 0, 3, 1} is left, top, right, bottom: the 3 x 1 sprite drawn from (0, 0).
    const Rect r = draw(Sprite{.fid = sprite, .effect = {Effect::Masked{mask, {0, 0}}}, .pos = {0, 0}});
    EXPECT_EQ(r, (Rect{0, 0, 3, 1}));
    // Half the sprite's 10 and half the frame's 20.
    EXPECT_EQ(s.at(0, 0), lit_grey(10));
    // At column 1 the weight is 64 of 128: 10 * 64 / 128 + 20 * 64 / 128 = 5 + 10 = 15.
    EXPECT_EQ(s.at(1, 0), lit_grey(15));
    EXPECT_EQ(s.at(2, 0), lit_grey(10));
}

TEST_F(SpriteTest, FitScalesDownIntoTheBoxAndCentres) {
    struct Case {
        std::int16_t w, h;
        Rect drawn;  // where the ink lands
    };
    // In the 40 x 40 box, a frame is shrunk to fit with its shape kept, then centred. 80 x 40
    // becomes 40 x 20 with top (40 - 20) / 2 = 10, and 20 x 10 fits as it is and is centred at
    // (10, 15).
    const Case cases[] = {
        {20, 10, {10, 15, 30, 25}},  // fits: unscaled
        {80, 40, {0, 10, 40, 30}},   // 40 x 20
        {40, 80, {10, 0, 30, 40}},   // 20 x 40
        {40, 40, {0, 0, 40, 40}},
        {400, 1, {0, 20, 40, 20}},   // scaled to 40 x 0: nothing
    };
    std::vector<FrameId> fids;
    for (const Case& c : cases) fids.push_back(art(one_frame(test::solid_frame(c.w, c.h, lit_grey(31)))));
    // Added with the rest before the first draw, because the list is written only once.
    const FrameId small = art(one_frame(test::solid_frame(2, 2, lit_grey(31))));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto& s = scene(50, 50);
        const Rect r = draw(Sprite{.fid = fids[i], .effect = {Effect::Fit{40, 40}}, .pos = {0, 0}});
        // Fit does not change the reported rectangle: it is the frame's own size at the anchor.
        EXPECT_EQ(r, (Rect{0, 0, c.w, c.h})) << c.w << " x " << c.h;  // the anchor's rectangle
        // Starts as an empty rectangle that the min and max below grow around each ink pixel; if
        // it stays unchanged, nothing was drawn.
        Rect ink{50, 50, 0, 0};
        for (std::int32_t y = 0; y < 50; ++y) {
            for (std::int32_t x = 0; x < 50; ++x) {
                if (s.at(x, y) != lit_grey(31)) continue;
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
            }
        }
        if (c.drawn.is_empty()) {
            EXPECT_EQ(ink, (Rect{50, 50, 0, 0})) << c.w << " x " << c.h;
        } else {
            EXPECT_EQ(ink, c.drawn) << c.w << " x " << c.h;
        }
    }
    // A box without area shows nothing.
    scene(4, 4);
    // A zero width and a negative height both give boxes without area.
    draw(Sprite{.fid = small, .effect = {Effect::Fit{0, 10}}, .pos = {1, 1}});
    draw(Sprite{.fid = small, .effect = {Effect::Fit{10, -1}}, .pos = {1, 1}});
    EXPECT_EQ(picture(lit_grey(31)), Picture(4, "...."));
}

TEST_F(SpriteTest, MissingArtDrawsNothing) {
    const FrameId present = art(one_frame(test::solid_frame(2, 2, lit_grey(31))));
    const FrameId missing = missing_art();
    auto& s = scene(4, 4);
    test::LogCapture log("warn");
    const Rect nothing{1, 2, 1, 2};
    // Each failure returns the empty rectangle at pos, {1, 2, 1, 2}, and draws nothing.
    EXPECT_EQ(draw(Sprite{.fid = missing, .pos = {1, 2}}), nothing);
    EXPECT_EQ(draw(Sprite{.fid = interface_art(99), .pos = {1, 2}}), nothing);  // no list line
    // The frame set has only frame 0, so indices 1 and 0xFFFFFFFF are out of range.
    EXPECT_EQ(draw(Sprite{.fid = present, .pos = {1, 2}, .frame_idx = 1}), nothing);
    EXPECT_EQ(draw(Sprite{.fid = present, .pos = {1, 2}, .frame_idx = 0xFFFFFFFF}), nothing);
    // A mask that cannot be found stops the whole sprite from drawing, not just the fade.
    EXPECT_EQ(draw(Sprite{.fid = present, .effect = {Effect::Masked{missing, {0, 0}}}, .pos = {1, 2}}), nothing);
    EXPECT_EQ(picture(lit_grey(31)), Picture(4, "...."));
    EXPECT_EQ(s.at(0, 0), lit_grey(0));
    // Warnings are for the art of objects; these sprites show none.
    EXPECT_TRUE(log.messages().empty());
}

}  // namespace
}  // namespace tessarin::graphics::sprite
