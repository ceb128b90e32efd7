/*
 * Checks what panels, buttons and image text widgets draw, and how buttons answer the mouse. Each
 * test builds a WidgetHarness, which opens one 640 x 480 window at the origin and adds the widget
 * under test with add. It then calls render to replay the UI into a RecordingRenderer whose call
 * list holds only that frame. Button tests go through ButtonHarness, which registers interface
 * frames before placing a 15 x 16 button. They drive it with the harness's move_to, press and
 * release, then read its state, the capture, the command list out and the drawn textures.
 */
#include <gtest/gtest.h>

#include "probe.hpp"
#include "support/recording_renderer.hpp"
#include "ui/button.hpp"
#include "ui/image_text.hpp"
#include "ui/panel.hpp"

namespace tessarin::ui {
namespace {

using graphics::color::Rgb15;
using graphics::font::DrawOptions;
using graphics::font::FontKey;
using graphics::font::FontKind;
using graphics::font::HorzAlign;
using graphics::font::Overflow;
using graphics::font::VertAlign;
using graphics::geometry::Point;
using graphics::geometry::Rect;
using test::Harness;
using tessarin::test::ClipCall;
using tessarin::test::RecordingRenderer;
using util::Handle;

// Font and colour given to the widgets; each recorded text call is expected to carry them back
// unchanged.
constexpr FontKey kWidgetFont{3, FontKind::Aaf};
constexpr Rgb15 kYellow{18, 17, 3};

// Draws one widget of a full-screen window and gives what was drawn.
struct WidgetHarness : Harness {
    using Harness::Harness;
    Handle win = window({0, 0, 640, 480});
    RecordingRenderer renderer;

    // Every widget goes into the one harness window at the origin, so its rect is also in screen
    // coordinates.
    Handle add(Rect rect, std::unique_ptr<Widget> widget) {
        return ui.new_widget(win, rect, std::nullopt, std::nullopt, std::move(widget));
    }
    // Clearing first makes the returned recorder hold only this frame, so successive render calls
    // can be checked one at a time.
    RecordingRenderer& render() {
        renderer.clear_calls();
        ui.render(renderer);
        return renderer;
    }
};

TEST(Panel, TextIsPlacedByItsAlignmentInTheRect) {
    struct Case {
        HorzAlign horz;
        VertAlign vert;
        Point expected;
    };
    // The rect {100, 50, 301, 70} is 201 wide and 20 high. The expected point is the alignment's
    // anchor in it: the left-top corner, the centre (100 + 201 / 2, 50 + 20 / 2) = (200, 60), or
    // the right-bottom corner (301, 70). There is no shift for the width of the text.
    const Case cases[] = {
        {HorzAlign::Left, VertAlign::Top, {100, 50}},
        {HorzAlign::Center, VertAlign::Middle, {200, 60}},
        {HorzAlign::Right, VertAlign::Bottom, {301, 70}},
    };
    for (const Case& c : cases) {
        // A fresh harness for each case, so each render sees only one panel.
        WidgetHarness h;
        auto panel = std::make_unique<Panel>(kWidgetFont, kYellow);
        panel->text = "Title";
        panel->options.horz_align = c.horz;
        panel->options.vert_align = c.vert;
        h.add({100, 50, 301, 70}, std::move(panel));
        auto texts = h.render().texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "Title");
        EXPECT_EQ(texts[0].pos, c.expected);
        EXPECT_EQ(texts[0].font, kWidgetFont);
        EXPECT_EQ(texts[0].color, kYellow);
    }
}

TEST(Panel, AnOverflowOfSizeZeroIsThePanelsWidthAndNoTextDrawsNothing) {
    WidgetHarness h;
    // A panel without text issues no text call at all.
    Handle panel = h.add({100, 50, 301, 70}, std::make_unique<Panel>(kWidgetFont, kYellow));
    EXPECT_TRUE(h.render().texts().empty());
    {
        auto p = h.ui.widget_mut<Panel>(panel);
        p->text = "a long description";
        // Size 0 is set here, but the drawn options are expected to carry the panel width, 301 -
        // 100 = 201. A nonzero size such as 150 below is passed through as set.
        p->options.overflow = Overflow{0, true, graphics::font::OverflowMode::Wrap};
    }
    auto texts = h.render().texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].options.overflow->size, 201);
    // The panel keeps its own setting for the next frame.
    h.ui.widget_mut<Panel>(panel)->options.overflow->size = 150;
    EXPECT_EQ(h.render().texts()[0].options.overflow->size, 150);
    // Changes made through widget_mut show up in the next render with no other call.
    h.ui.widget_mut<Panel>(panel)->text = "replaced";
    EXPECT_EQ(h.render().texts()[0].text, "replaced");
}

// Buttons use interface frames 9 (held) and 8 (released), 15 x 16.
void button_art(test::InterfaceArt& art) { art.frame(8, 15, 16).frame(9, 15, 16).frame(35, 15, 16); }

// Places a 15 x 16 button from (100, 100) to (115, 116), matching the frame size. It draws frame 9
// while held and frame 8 when released, and sends the given command on a click, edge scroll by
// default.
struct ButtonHarness : WidgetHarness {
    Handle button;
    explicit ButtonHarness(std::optional<UiCommandData> command = UiCommandData{UiCommandData::EdgeScroll{}})
        : WidgetHarness(button_art) {
        button = add({100, 100, 115, 116},
                     std::make_unique<Button>(test::interface_art(9), test::interface_art(8), std::move(command)));
    }
    ButtonState state() { return ui.widget_ref<Button>(button)->state(); }
    // Texture handles in drawing order for one fresh frame, to be compared with the handles the
    // harness art gave each frame number.
    std::vector<Handle> pictures() {
        std::vector<Handle> out;
        for (const auto& t : render().textures()) out.push_back(t.texture);
        return out;
    }
};

TEST(Button, AClickIsAPressAndAReleaseInside) {
    ButtonHarness h;
    // The command a click should emit: the button's command paired with the button's own handle.
    const UiCommand click{{UiCommandData::EdgeScroll{}}, h.button};
    h.move_to({105, 105});
    h.press();
    EXPECT_EQ(h.state(), ButtonState::Down);
    // While held, the button captures the mouse, so later moves and the release reach it even
    // outside its rect.
    EXPECT_EQ(h.ui.capture(), h.button);
    EXPECT_EQ(h.pictures(), std::vector<Handle>{h.art.texture(9)});
    h.release();
    EXPECT_EQ(h.state(), ButtonState::Up);
    EXPECT_EQ(h.ui.capture(), std::nullopt);
    EXPECT_EQ(h.out, std::vector<UiCommand>{click});
    EXPECT_EQ(h.pictures(), std::vector<Handle>{h.art.texture(8)});

    // Dragged out the button shows up, back in down; released outside it sends nothing.
    h.out.clear();
    h.press();
    h.move_to({200, 200});
    EXPECT_EQ(h.state(), ButtonState::Up);
    h.move_to({114, 115});
    EXPECT_EQ(h.state(), ButtonState::Down);
    // (114, 115) was the last pixel inside, and x = 115 is the right edge, which lies outside, so
    // this release sends no command.
    h.move_to({115, 115});
    h.release();
    EXPECT_EQ(h.state(), ButtonState::Up);
    EXPECT_TRUE(h.out.empty());

    // Other buttons of the mouse do nothing; a release over it clicks it whoever was pressed.
    h.move_to({105, 105});
    // Mouse button 3 neither presses nor clicks. The later left release has no press of its own,
    // yet it still emits the click.
    h.press(3);
    h.release(3);
    EXPECT_EQ(h.state(), ButtonState::Up);
    EXPECT_TRUE(h.out.empty());
    h.release();
    EXPECT_EQ(h.out, std::vector<UiCommand>{click});
}

TEST(Button, WithoutACommandItStillShowsThePress) {
    // With a nullopt command the state still follows the mouse, but out stays empty.
    ButtonHarness h(std::nullopt);
    h.move_to({105, 105});
    h.press();
    EXPECT_EQ(h.state(), ButtonState::Down);
    h.release();
    EXPECT_EQ(h.state(), ButtonState::Up);
    EXPECT_TRUE(h.out.empty());
}

TEST(Button, ADisabledButtonIgnoresTheMouseAndShowsItsDisabledLook) {
    ButtonHarness h;
    h.ui.widget_mut<Button>(h.button)->set_enabled(false);
    h.move_to({105, 105});
    h.press();
    h.release();
    EXPECT_EQ(h.state(), ButtonState::Disabled);
    EXPECT_EQ(h.ui.capture(), std::nullopt);
    EXPECT_TRUE(h.out.empty());
    // The disabled look has no sprite yet, so nothing is drawn until frame 35 is set on it below.
    EXPECT_TRUE(h.pictures().empty());
    h.ui.widget_mut<Button>(h.button)->look(ButtonState::Disabled).sprite =
        graphics::sprite::Sprite{.fid = test::interface_art(35)};
    EXPECT_EQ(h.pictures(), std::vector<Handle>{h.art.texture(35)});
    h.ui.widget_mut<Button>(h.button)->set_enabled(true);
    // Re-enabling returns the button to Up even though the mouse still rests over it.
    EXPECT_EQ(h.state(), ButtonState::Up);
}

TEST(Button, DisabledWhileHeldItLetsGoOfTheMouse) {
    ButtonHarness h;
    // A probe widget elsewhere in the window shows where mouse events go once the button lets go.
    Handle other = h.probe(h.win, {300, 300, 400, 400});
    h.move_to({105, 105});
    h.press();
    ASSERT_EQ(h.ui.capture(), h.button);
    // Disabling while captured must drop the capture, or the probe below would never receive the
    // move.
    h.ui.widget_mut<Button>(h.button)->set_enabled(false);
    // The held move does not bring the button back.
    h.move_to({106, 106});
    EXPECT_EQ(h.state(), ButtonState::Disabled);
    EXPECT_EQ(h.ui.capture(), std::nullopt);
    // take drains the events received so far, leaving only the next move to check.
    h.take();
    h.move_to({350, 350});
    EXPECT_EQ(h.take(), (std::vector<test::Received>{{other, test::move({350, 350})}}));

    // The frame's tick is enough when the mouse stands still.
    h.move_to({105, 105});
    h.ui.widget_mut<Button>(h.button)->set_enabled(true);
    h.press();
    h.ui.widget_mut<Button>(h.button)->set_enabled(false);
    // A call to update with no mouse event must also drop the capture of a button disabled while
    // held.
    h.ui.update(h.now, h.out);
    EXPECT_EQ(h.ui.capture(), std::nullopt);
}

TEST(Button, TextIsSharedByTheTwoStatesAndPlacedInTheRect) {
    ButtonHarness h;
    {
        auto b = h.ui.widget_mut<Button>(h.button);
        DrawOptions centred;
        centred.horz_align = HorzAlign::Center;
        centred.vert_align = VertAlign::Middle;
        // With offset {1, 1}, each centred axis puts the text at the rect centre plus the offset:
        // 100 + 15 / 2 + 1 = 108 and 100 + 16 / 2 + 1 = 109.
        b->set_text(ButtonText{"Sneak", centred, kWidgetFont, {1, 1}, kYellow});
        // Only the held look is recoloured, so the released frame stays yellow and the held frame
        // shows the new colour.
        b->look(ButtonState::Down).text->color = Rgb15(14, 12, 3);
    }
    auto texts = h.render().texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Sneak");
    EXPECT_EQ(texts[0].pos, (Point{108, 109}));
    EXPECT_EQ(texts[0].color, kYellow);
    h.move_to({105, 105});
    h.press();
    EXPECT_EQ(h.render().texts()[0].color, Rgb15(14, 12, 3));
    h.ui.widget_mut<Button>(h.button)->set_enabled(false);
    // The disabled look carries no text, so a disabled button draws none.
    EXPECT_TRUE(h.render().texts().empty());

    // Only the centred axes move; a right-aligned text stays at its offset.
    ButtonHarness right;
    DrawOptions options;
    options.horz_align = HorzAlign::Right;
    options.vert_align = VertAlign::Bottom;
    right.ui.widget_mut<Button>(right.button)->set_text(ButtonText{"Cancel", options, kWidgetFont, {24, 1}, kYellow});
    // Right and bottom alignment keep the rect origin plus the offset: (100 + 24, 100 + 1) = (124,
    // 101).
    EXPECT_EQ(right.render().texts()[0].pos, (Point{124, 101}));
}

TEST(ImageText, BigNumbersCutOneGlyphPerDigitOutOfTheStrip) {
    // Frame 170 is the digit strip, 140 x 20: ten glyphs each 14 wide, so digit d starts at x = 14
    // d in the strip.
    WidgetHarness h([](test::InterfaceArt& art) { art.frame(170, 140, 20); });
    auto digits = std::make_unique<ImageText>(ImageText::big_numbers());
    digits->text = "105";
    // The 1 x 1 rect does not bound the line; the glyphs carry on to its right.
    Handle widget = h.add({50, 60, 51, 61}, std::move(digits));
    const Handle strip = h.art.texture(170);
    auto& calls = h.render().calls;
    // Each glyph is drawn through a clip 14 wide at its place in the line, with the strip shifted
    // left by 14 d so only digit d shows.
    const auto clip = [](std::int32_t left) { return ClipCall{Rect{left, 0, left + 14, 65535}}; };
    ASSERT_GE(calls.size(), 7u);
    // '1' sits at 50 with the strip at 50 - 14 = 36, '0' at 64 with the strip at 64, and '5' at 78
    // with the strip at 78 - 70 = 8. A final empty clip resets clipping.
    EXPECT_EQ(std::get<ClipCall>(calls[0]), clip(50));
    EXPECT_EQ(std::get<tessarin::test::TextureCall>(calls[1]).texture, strip);
    EXPECT_EQ(std::get<tessarin::test::TextureCall>(calls[1]).pos, (Point{36, 60}));
    EXPECT_EQ(std::get<tessarin::test::TextureCall>(calls[1]).light, 0x10000u);
    EXPECT_EQ(std::get<ClipCall>(calls[2]), clip(64));
    EXPECT_EQ(std::get<tessarin::test::TextureCall>(calls[3]).pos, (Point{64, 60}));
    EXPECT_EQ(std::get<ClipCall>(calls[4]), clip(78));
    EXPECT_EQ(std::get<tessarin::test::TextureCall>(calls[5]).pos, (Point{8, 60}));
    EXPECT_EQ(std::get<ClipCall>(calls[6]), ClipCall{});

    // A byte without a glyph takes no room.
    h.ui.widget_mut<ImageText>(widget)->text = "1 5";
    auto textures = h.render().textures();
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].pos, (Point{36, 60}));
    // The space gets no clip, no texture and no width, so '5' takes the slot at 64 and its strip
    // lands at 64 - 70 = -6.
    EXPECT_EQ(textures[1].pos, (Point{64 - 70, 60}));
}

TEST(ImageText, AStripThatCannotBeLoadedDrawsNothing) {
    // No art is registered here, so the strip cannot be loaded, and even the clip calls are
    // skipped.
    WidgetHarness h;
    auto digits = std::make_unique<ImageText>(ImageText::big_numbers());
    digits->text = "42";
    h.add({50, 60, 51, 61}, std::move(digits));
    EXPECT_TRUE(h.render().calls.empty());
}

}  // namespace
}  // namespace tessarin::ui
