/*
 * Tests of the dialogue screen built by Dialog::show. They run on a UiHarness with a World made
 * from test GameData and a font in which printable bytes are 6 pixels wide. Show is checked to
 * move the camera so the speaker sits at a fixed anchor while saving the old origin, and to add a
 * full-screen top window with five children, among them the reply and options panels. Set_reply,
 * add_option and clear_options are checked through the text drawn inside kReply and kOptions and
 * through the DialogOption commands a click emits. Close is checked to restore the saved origin
 * and remove the window.
 */
#include "game/ui/dialog/dialog.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/font_builder.hpp"
#include "support/game_data.hpp"
#include "support/recording_renderer.hpp"
#include "support/ui_harness.hpp"
#include "ui/message_panel.hpp"

namespace tessarin::game::ui::dialog {
namespace {

using asset::script::ScriptIId;
using asset::ScriptKind;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using graphics::geometry::Rect;
using tessarin::ui::MessagePanel;
using tessarin::ui::UiCommand;
using tessarin::ui::UiCommandData;
using tessarin::ui::Window;
using util::Handle;

constexpr graphics::font::FontKey kFont{1, graphics::font::FontKind::Aaf};
// The speaker's script id, which the dialogue reports back through speaker_sid.
const ScriptIId kSid{ScriptKind::Critter, 7};

// Printable bytes are 6 pixels wide; a line advances by 10 + 2 pixels.
graphics::font::SharedFonts dialog_fonts() {
    // Each call builds its own texture registry and font set.
    auto registry = util::make_shared_cell<graphics::render::TextureRegistry>();
    auto fonts = std::make_shared<graphics::font::Fonts>();
    fonts->insert(kFont, test::FontBuilder(registry, 10, 0, 2).blocks(32, 126, 6, 1).build());
    return fonts;
}

struct DialogHarness : test::UiHarness {
    test::GameData data;
    game::world::World world{data.proto_db(), data.frame_db(), asset::Messages{}, dialog_fonts(), test::at_ms(0)};
    test::RecordingRenderer renderer;

    // Inserts a speaker on elevation 0 whose object script carries kSid.
    Handle speaker_at(Point hex) {
        return world.objects.insert(object::Object{
            .pos = EPoint{0, hex}, .fid = asset::frame::FrameId::interface(1), .script = object::ObjectScript{kSid}});
    }
    // The texts drawn inside `rect`.
    std::vector<std::string> texts_in(const Rect& rect) {
        // Only a text's starting point is tested against the rect, so a line that begins inside
        // counts even if it runs past the edge.
        renderer.clear_calls();
        ui.render(renderer);
        std::vector<std::string> out;
        for (const auto& t : renderer.texts()) {
            if (rect.contains(t.pos)) out.push_back(t.text);
        }
        return out;
    }
    // A click at the screen point, with the frame passes in between as the main loop runs them.
    std::vector<UiCommand> click(Point at) {
        // The vector is cleared first, so the returned commands belong to this click alone.
        out.clear();
        move_to(at);
        ui.sync();
        press();
        release();
        return out;
    }
};

constexpr Rect kReply{135, 235, 517, 282};
constexpr Rect kOptions{127, 340, 524, 440};

TEST(Dialog, ShowPutsTheSpeakerAtTheCameraAnchor) {
    struct Case {
        Point hex, origin;
    };
    // The new origin depends only on the hex, never on the starting origin of -50,70. Hex 0,0
    // gives 304,109, and one step in x moves it 32 pixels left, to 272.
    for (const Case c : {Case{{0, 0}, {304, 109}}, Case{{1, 0}, {272, 109}}, Case{{2, 3}, {208, 85}},
                         Case{{5, 10}, {16, 13}}}) {
        DialogHarness h;
        h.world.viewport.origin = {-50, 70};
        const Dialog d = Dialog::show(h.ui, h.world, h.speaker_at(c.hex));
        EXPECT_EQ(h.world.viewport.origin, c.origin) << c.hex.x << "," << c.hex.y;
        EXPECT_EQ(d.saved_origin(), (Point{-50, 70}));
        EXPECT_EQ(d.speaker_sid(), kSid);
        EXPECT_TRUE(d.options().empty());
        EXPECT_FALSE(d.running());
    }
}

TEST(Dialog, ShowBuildsAFullScreenTopWindowWithItsWidgets) {
    DialogHarness h;
    const Dialog d = Dialog::show(h.ui, h.world, h.speaker_at({10, 10}));
    // The dialogue window is the last window in the list, the top one.
    ASSERT_EQ(h.ui.windows().back(), d.window());
    EXPECT_EQ(h.ui.widget_base_mut(d.window())->rect, (Rect{0, 0, 640, 480}));
    EXPECT_EQ(h.ui.widget_base_mut(d.window())->background->fid.value(), 0x06000067u);

    struct Child {
        Rect rect;
        std::optional<std::uint32_t> fid;
        std::optional<graphics::color::Rgb15> color;
    };
    const Child expected[] = {
        {{0, 290, 640, 770}, 0x06000063, std::nullopt},
        {kReply, std::nullopt, std::nullopt},
        {kOptions, std::nullopt, std::nullopt},
        {{426, 15, 427, 16}, 0x06000073, graphics::color::Rgb15{17, 17, 17}},
        {{129, 81, 130, 82}, 0x06000074, graphics::color::Rgb15{21, 21, 11}},
    };
    // The children are compared in insertion order: a large background, the reply panel, the
    // options panel, and two 1 x 1 widgets with coloured backgrounds.
    const std::vector<Handle> children = h.ui.widget_ref<Window>(d.window())->children();
    ASSERT_EQ(children.size(), std::size(expected));
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto base = h.ui.widget_base_mut(children[i]);
        EXPECT_EQ(base->rect, expected[i].rect) << i;
        EXPECT_FALSE(base->cursor.has_value()) << i;
        ASSERT_EQ(base->background.has_value(), expected[i].fid.has_value()) << i;
        if (!base->background) continue;
        EXPECT_EQ(base->background->fid.value(), *expected[i].fid) << i;
        const auto* colored = std::get_if<graphics::sprite::Effect::Colored>(&base->background->effect.kind);
        EXPECT_EQ(colored ? std::optional(colored->color) : std::nullopt, expected[i].color) << i;
    }
    // Only the options panel is selectable, and d.is recognizes only that panel, not the reply
    // panel or the window.
    EXPECT_FALSE(h.ui.widget_ref<MessagePanel>(children[1])->selectable);
    EXPECT_TRUE(h.ui.widget_ref<MessagePanel>(children[2])->selectable);
    EXPECT_FALSE(d.is(children[1]));
    EXPECT_FALSE(d.is(d.window()));
    EXPECT_TRUE(d.is(children[2]));
}

TEST(Dialog, SetReplyKeepsOnlyTheLastReply) {
    DialogHarness h;
    const Dialog d = Dialog::show(h.ui, h.world, h.speaker_at({10, 10}));
    d.set_reply(h.ui, "first");
    d.set_reply(h.ui, "second");
    // Set_reply replaces the text rather than appending, and the reply is indented by two spaces.
    EXPECT_EQ(h.texts_in(kReply), (std::vector<std::string>{"  second"}));
}

TEST(Dialog, AnOptionLineIsBulletedAndAClickOnItNamesItsEntry) {
    DialogHarness h;
    Dialog d = Dialog::show(h.ui, h.world, h.speaker_at({10, 10}));
    d.add_option(h.ui, "abc", std::nullopt);
    EXPECT_EQ(h.texts_in(kOptions), (std::vector<std::string>{"  \x95 abc"}));
    // options() stores the entry value passed to add_option, here none, at the line's position.
    EXPECT_EQ(d.options(), (std::vector<std::optional<std::uint32_t>>{std::nullopt}));

    const auto commands = h.click({200, 345});
    ASSERT_EQ(commands.size(), 1u);
    // The command's index is the line's position in the options panel, not the entry value.
    EXPECT_EQ(commands[0].data, (UiCommandData{UiCommandData::DialogOption{0}}));
    EXPECT_TRUE(d.is(commands[0].source));
}

TEST(Dialog, OptionsAfterAClearCountFromTheFirstLine) {
    DialogHarness h;
    Dialog d = Dialog::show(h.ui, h.world, h.speaker_at({10, 10}));
    d.add_option(h.ui, "old", 1);
    d.clear_options(h.ui);
    EXPECT_TRUE(d.options().empty());
    d.add_option(h.ui, "one", 4);
    d.add_option(h.ui, "two", 5);
    d.add_option(h.ui, "three", 6);
    EXPECT_EQ(h.texts_in(kOptions), (std::vector<std::string>{"  \x95 one", "  \x95 two", "  \x95 three"}));

    // Lines are 12 pixels high with 2 more between options: the third starts at 340 + 28.
    const auto commands = h.click({200, 370});
    ASSERT_EQ(commands.size(), 1u);
    const auto& option = std::get<UiCommandData::DialogOption>(commands[0].data.kind);
    // After the clear, the third line is index 2, and options() maps it back to the value 6 given
    // with it.
    EXPECT_EQ(option.index, 2u);
    EXPECT_EQ(d.options()[option.index], 6u);
}

TEST(Dialog, CloseRemovesTheWindowAndRestoresTheCameraAfterScrolling) {
    DialogHarness h;
    h.world.viewport.origin = {12, -34};
    std::optional<Dialog> slot = Dialog::show(h.ui, h.world, h.speaker_at({50, 60}));
    const Handle window = slot->window();
    h.world.viewport.origin.x += 32;  // the player scrolled meanwhile
    // Close takes the optional and empties it.
    close(slot, h.ui, h.world);
    EXPECT_FALSE(slot.has_value());
    // The saved origin is restored exactly, so the 32-pixel scroll made during the dialogue is
    // lost.
    EXPECT_EQ(h.world.viewport.origin, (Point{12, -34}));
    // Remove returns false because close has already removed the window.
    EXPECT_FALSE(h.ui.remove(window));
}

}  // namespace
}  // namespace tessarin::game::ui::dialog
