/*
 * Tests the knackbook skill screen against a UI harness with synthetic interface art and messages.
 * The harness shows the screen, finds its widgets by their position among the window's children,
 * and renders through a recording renderer to read back every drawn text. The tests fix the window
 * and row geometry, the zero-padded value digits, text placement and pressed colours, and the
 * commands each button sends. They also check empty texts with a warning for missing messages, and
 * a fatal exit on a second show or on missing art.
 */
#include "game/knackbook/knackbook.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"
#include "support/memory_reader.hpp"
#include "support/recording_renderer.hpp"
#include "support/text_formats.hpp"
#include "support/ui_harness.hpp"
#include "ui/image_text.hpp"

namespace tessarin::game::knackbook {
namespace {

using graphics::color::Rgb15;
using graphics::font::FontKey;
using graphics::font::FontKind;
using graphics::font::HorzAlign;
using graphics::font::VertAlign;
using graphics::geometry::Point;
using graphics::geometry::Rect;
using tessarin::ui::UiCommand;
using tessarin::ui::UiCommandData;
using util::Handle;

// Every knackbook text is expected in this font.
constexpr FontKey kFont{3, FontKind::Aaf};
// The normal label colour; a skill label changes to `kDarkYellow` while its button is held down.
constexpr Rgb15 kYellow{18, 17, 3};
constexpr Rgb15 kDarkYellow{14, 12, 3};
// One value per row, all positive, for the tests that do not examine the digits themselves.
constexpr std::array<std::int32_t, 8> kValues = {10, 20, 30, 40, 50, 60, 70, 80};
// With a 200 x 360 picture the window is (436, 13)-(636, 373).
constexpr Point kOrigin{436, 13};

// Interface frame indices; the fatal test builds its expected frame id text from them.
constexpr std::uint32_t kBackground = 0x79, kSkillUp = 0x78, kSkillDown = 0x77, kCancelUp = 0x08, kCancelDown = 0x09;

// Every message but those left out: 100 "title", 101 "cancel", 102-109 "skill 0" to "skill 7".
asset::Messages messages(std::initializer_list<std::int32_t> missing = {}) {
    tessarin::test::MsgWriter msg;
    for (std::int32_t id = 100; id <= 109; ++id) {
        if (std::find(missing.begin(), missing.end(), id) != missing.end()) continue;
        // Message 100 is the title, 101 is cancel, and 102 + n labels row n, so 105 is "skill 3".
        msg.add(id, id == 100 ? "title" : id == 101 ? "cancel" : fmt::format("skill {}", id - 102));
    }
    auto reader = tessarin::test::memory_reader(msg.build());
    auto read = asset::Messages::read(reader);
    if (!read) util::fatal(read.error().message);
    return *read;
}

// The screen's pictures (leaving one out when asked) and the digit strip.
tessarin::test::UiHarness::ArtSetup knackbook_art(std::optional<std::uint32_t> missing = std::nullopt) {
    // Returns a closure so the harness can register the art itself. Each listed frame is added
    // with its width and height unless its index equals `missing`.
    return [missing](tessarin::test::InterfaceArt& art) {
        const std::tuple<std::uint32_t, std::int16_t, std::int16_t> frames[] = {
            {kBackground, 200, 360}, {kSkillUp, 80, 20},    {kSkillDown, 80, 20},
            {kCancelUp, 15, 16},     {kCancelDown, 15, 16}, {0xAA, 140, 20},
        };
        for (const auto& [idx, w, h] : frames) {
            if (idx != missing) art.frame(idx, w, h);
        }
    };
}

struct KnackbookHarness : tessarin::test::UiHarness {
    explicit KnackbookHarness(const ArtSetup& art = knackbook_art(), asset::Messages msgs = messages())
        : UiHarness(art), screen{std::move(msgs), std::nullopt} {}

    Knackbook screen;
    tessarin::test::RecordingRenderer renderer;

    std::vector<Handle> children() const { return ui.widget_ref<tessarin::ui::Window>(*screen.window)->children(); }
    // The children are one leading widget followed by a button and a value for each row, so row
    // r's button is child 1 + 2r and its value is child 2 + 2r.
    Handle skill_button(std::size_t row) const { return children()[1 + 2 * row]; }
    Handle value(std::size_t row) const { return children()[2 + 2 * row]; }
    // Cancel is child 17, the last of the 18.
    Handle cancel() const { return children()[17]; }
    Rect rect(Handle widget) { return ui.widget_base_mut(widget)->rect; }
    void click(Handle widget) {
        const Rect r = rect(widget);
        // Presses and releases one pixel inside the widget's top-left corner.
        move_to({r.left + 1, r.top + 1});
        press();
        release();
    }
    std::vector<tessarin::test::TextCall> texts() {
        // Earlier calls are cleared so that only this render's texts are returned.
        renderer.clear_calls();
        ui.render(renderer);
        return renderer.texts();
    }
};

// Moves a rect given relative to the window by the window's origin (436, 13).
Rect at_origin(Rect r) { return {r.left + kOrigin.x, r.top + kOrigin.y, r.right + kOrigin.x, r.bottom + kOrigin.y}; }

TEST(KnackbookShow, AModalWindowEndingAtTheLowerRightWithEightRowsAndCancel) {
    KnackbookHarness h;
    h.screen.show(h.ui, kValues, std::nullopt);
    ASSERT_TRUE(h.screen.window);
    const Handle win = *h.screen.window;
    EXPECT_EQ(h.rect(win), (Rect{436, 13, 636, 373}));
    EXPECT_TRUE(h.ui.widget_base_mut(win)->modal());
    EXPECT_EQ(h.ui.windows().back(), win);
    // 1 leading widget + 8 rows × 2 + cancel = 18 children.
    ASSERT_EQ(h.children().size(), 18u);
    EXPECT_EQ(h.rect(h.children()[0]), at_origin({55, 14, 56, 15}));
    // A 20-pixel button picture puts the rows 23 pixels apart.
    const std::int32_t row_tops[] = {45, 68, 91, 114, 137, 160, 183, 206};
    for (std::size_t row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        const std::int32_t y = row_tops[row];
        EXPECT_EQ(h.rect(h.skill_button(row)), at_origin({15, y, 95, y + 20}));
        // Each value widget is a 1 by 1 anchor set 3 pixels below its row top, at x 111.
        EXPECT_EQ(h.rect(h.value(row)), at_origin({111, y + 3, 112, y + 4}));
    }
    EXPECT_EQ(h.rect(h.cancel()), at_origin({48, 338, 138, 354}));
    for (Handle child : h.children()) {
        auto base = h.ui.widget_base_mut(child);
        EXPECT_FALSE(base->cursor);
        EXPECT_FALSE(base->background);
    }
}

TEST(KnackbookShow, ValuesShowAtLeastThreeDigitsAndNegativeOnesAsZero) {
    KnackbookHarness h;
    // Covers negative values, including the int32 minimum (all shown as 000), zero, padding to
    // three digits, and a four-digit value left as it is.
    h.screen.show(h.ui, {-5, 0, 7, 100, 300, 1234, std::numeric_limits<std::int32_t>::min(), 42}, std::nullopt);
    const char* expected[] = {"000", "000", "007", "100", "300", "1234", "000", "042"};
    for (std::size_t row = 0; row < 8; ++row) {
        EXPECT_EQ(h.ui.widget_ref<tessarin::ui::ImageText>(h.value(row))->text, expected[row]) << "row " << row;
    }
}

TEST(KnackbookShow, TextsStandWhereTheScreenPutsThemAndPressedLabelsDarken) {
    KnackbookHarness h;
    h.screen.show(h.ui, kValues, std::nullopt);
    struct Expected {
        std::string text;
        Point pos;
        HorzAlign horz;
        VertAlign vert;
    };
    // The title sits at the origin plus (55, 14), the same point as the leading child's rect.
    std::vector<Expected> expected = {{"title", {491, 27}, HorzAlign::Left, VertAlign::Top}};
    for (std::int32_t row = 0; row < 8; ++row) {
        // Centred in the 80 x 20 button, moved by (1, 1).
        expected.push_back({fmt::format("skill {}", row),
                            {kOrigin.x + 15 + 40 + 1, kOrigin.y + 45 + 23 * row + 10 + 1},
                            HorzAlign::Center,
                            VertAlign::Middle});
    }
    // Right of the 15-pixel picture, centred on the 16-pixel height.
    expected.push_back(
        {"cancel", {kOrigin.x + 48 + 15 + 9, kOrigin.y + 338 + 8 + 1}, HorzAlign::Left, VertAlign::Middle});

    // Texts come back in draw order: title, the eight rows, then cancel. Row 0's label is at (492,
    // 69), and cancel is at (436 + 72, 13 + 347) = (508, 360).
    const auto texts = h.texts();
    ASSERT_EQ(texts.size(), expected.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(texts[i].text, expected[i].text);
        EXPECT_EQ(texts[i].pos, expected[i].pos);
        EXPECT_EQ(texts[i].options.horz_align, expected[i].horz);
        EXPECT_EQ(texts[i].options.vert_align, expected[i].vert);
        EXPECT_EQ(texts[i].font, kFont);
        EXPECT_EQ(texts[i].color, kYellow);
    }

    // Held: a skill label darkens, the cancel label does not.
    struct Held {
        Handle button;
        std::size_t text;
        Rgb15 color;
    };
    // Text index 3 is row 2's label, because index 0 is the title.
    for (const Held& held : {Held{h.skill_button(2), 3, kDarkYellow}, Held{h.cancel(), 9, kYellow}}) {
        const Rect r = h.rect(held.button);
        h.move_to({r.left + 1, r.top + 1});
        h.press();
        // The colour is read while the button is still held, before the release.
        EXPECT_EQ(h.texts()[held.text].color, held.color);
        h.release();
    }
}

TEST(KnackbookShow, SkillButtonsAskForTheirSkillOnTheTargetAndCancelForHiding) {
    constexpr asset::Skill kRows[] = {asset::Skill::Sneak,   asset::Skill::Lockpick, asset::Skill::Steal,
                                      asset::Skill::Traps,   asset::Skill::FirstAid, asset::Skill::Doctor,
                                      asset::Skill::Science, asset::Skill::Repair};
    // The test runs once without a target and once with one, and each skill command must carry
    // `target` exactly as it was given.
    for (std::optional<Handle> target : {std::optional<Handle>{}, std::optional<Handle>{Handle{12, 3}}}) {
        SCOPED_TRACE(target ? "with a target" : "without a target");
        KnackbookHarness h;
        h.screen.show(h.ui, kValues, target);
        std::vector<UiCommand> expected;
        for (std::size_t row = 0; row < 8; ++row) {
            h.click(h.skill_button(row));
            // Each command's source is the widget that was clicked.
            expected.push_back(
                {UiCommandData{KnackbookCommand{KnackbookCommand::UseSkill{kRows[row], target}}}, h.skill_button(row)});
        }
        h.click(h.cancel());
        expected.push_back({UiCommandData{KnackbookCommand{KnackbookCommand::Hide{}}}, h.cancel()});
        EXPECT_EQ(h.out, expected);
    }
}

TEST(KnackbookShow, AMissingTextIsShownEmptyWithAWarning) {
    tessarin::test::LogCapture log("warn");
    // Leaving out 100 and 105 blanks the title and row 3's label.
    KnackbookHarness h(knackbook_art(), messages({100, 105}));
    h.screen.show(h.ui, kValues, std::nullopt);
    const auto texts = h.texts();
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0].text, "");
    // Message 105 labels row 3.
    EXPECT_EQ(texts[3].text, "skill 2");
    EXPECT_EQ(texts[4].text, "");
    // Exactly one warning is logged per missing message, in id order.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"game/knackbook.msg has no message 100; showing it empty",
                                                        "game/knackbook.msg has no message 105; showing it empty"}));
}

TEST(KnackbookShow, ASecondShowOrAMissingPictureIsFatal) {
    // The second `show` hits the screen's assertion that no window is set yet.
    EXPECT_EXIT(
        {
            KnackbookHarness h;
            h.screen.show(h.ui, kValues, std::nullopt);
            h.screen.show(h.ui, kValues, std::nullopt);
        },
        testing::ExitedWithCode(101), "assertion failed: self.window.is_none\\(\\)");
    // The background, skill-up and cancel-up frames are each left out in turn. The expected text
    // pads the index to two hex digits after the fixed "060000" prefix.
    for (std::uint32_t missing : {kBackground, kSkillUp, kCancelUp}) {
        SCOPED_TRACE(missing);
        EXPECT_EXIT(
            {
                KnackbookHarness h(knackbook_art(missing));
                h.screen.show(h.ui, kValues, std::nullopt);
            },
            testing::ExitedWithCode(101),
            fmt::format("can't load knackbook picture FrameId\\(0x060000{:02x}\\)", missing));
    }
}

}  // namespace
}  // namespace tessarin::game::knackbook
