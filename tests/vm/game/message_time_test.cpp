// Messages, floating texts, the script clock and the ambient light.

#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.hpp"

namespace tessarin::vm {
namespace {

using MessageTimeInstructions = GameTest;

// Each row gives a raw tick count and what the five clock queries must push for it. The rows show
// ten ticks to a second and 864000 ticks to a day, with tick 0 on day 25 of month 7. Seven days on
// is day 1 of month 8, 160 days on is day 1 of month 1, and 341 days on is day 1 of month 7. The
// hour is pushed as HHMM, so 30240 seconds (8 h 24 min) gives 824.
TEST_F(MessageTimeInstructions, ClockQueriesWalkTheCalendarFromJuly) {
    const struct {
        std::uint32_t ticks;
        std::int32_t time, seconds, hour, day, month;
    } cases[] = {
        {302400, 302400, 30240, 824, 25, 7},
        {0, 0, 0, 0, 25, 7},
        {7 * 864000, 7 * 864000, 7 * 86400, 0, 1, 8},
        {160 * 864000, 160 * 864000, 160 * 86400, 0, 1, 1},
        {341 * 864000, 341 * 864000, 341 * 86400, 0, 1, 7},
        {4294967295u, -1, 429496729, 38, 8, 3},
    };
    for (const auto& c : cases) {
        // The tick counter is unsigned, so the last row's 4294967295 comes back from GameTime as
        // the 32-bit -1. The seconds, 429496729, are taken from the unsigned value, and 429496729
        // mod 86400 is 2329 seconds (00:38), hence hour 38.
        world().ticks = c.ticks;
        const std::pair<Opcode, std::int32_t> queries[] = {{Opcode::GameTime, c.time},
                                                           {Opcode::GameTimeInSeconds, c.seconds},
                                                           {Opcode::GameTimeHour, c.hour},
                                                           {Opcode::GetDay, c.day},
                                                           {Opcode::GetMonth, c.month}};
        // Each query pops nothing and pushes one value, and its trace line names the opcode and
        // the result.
        for (const auto& [op, value] : queries) {
            const Ran ran = run(op, {});
            ASSERT_TRUE(ran.ok());
            EXPECT_EQ(ran.stack, std::vector<Value>{i32(value)}) << instruction::opcode_name(op) << " " << c.ticks;
            EXPECT_EQ(ran.lines, std::vector<std::string>{fmt::format("debug: [@] {} -> ({})",
                                                                      instruction::opcode_name(op), value)});
        }
    }
}

// GameTicks multiplies its seconds by ten. Negative seconds give 0, and 214748365 × 10 =
// 2147483650 wraps past the 32-bit maximum to -2147483646 instead of failing.
TEST_F(MessageTimeInstructions, GameTicksWraps) {
    for (const auto& [seconds, ticks] : {std::pair{-5, 0}, {7, 70}, {214748365, -2147483646}}) {
        const Ran ran = run(Opcode::GameTicks, {i32(seconds)});
        ASSERT_TRUE(ran.ok());
        EXPECT_EQ(ran.stack, std::vector<Value>{i32(ticks)});
        EXPECT_EQ(ran.lines, std::vector<std::string>{fmt::format("debug: [@] GameTicks ({}) -> ({})", seconds, ticks)});
    }
    // A float argument is refused with bad_type rather than converted.
    EXPECT_EQ(run(Opcode::GameTicks, {f32(1.0f)}).result.error(), Error::bad_type());
}

// The level is clamped to 0..100 before use, as the trace line shows, so -10 acts as 0 and 150 as
// 100. Below 50 the light is 16384 plus level × 24576 / 100 truncated (49 → 16384 + 12042 =
// 28426). From 51 it is 40960 plus the same term (51 → 40960 + 12533 = 53493). Level 50 gives
// 40960 and 100 gives 65536.
TEST_F(MessageTimeInstructions, SetLightLevelInTwoHalves) {
    const std::pair<std::int32_t, std::uint32_t> cases[] = {
        {-10, 16384}, {0, 16384}, {1, 16384 + 245}, {49, 28426}, {50, 40960},
        {51, 53493}, {99, 65290}, {100, 65536}, {150, 65536},
    };
    for (const auto& [level, light] : cases) {
        const Ran ran = run(Opcode::SetLightLevel, {i32(level)});
        ASSERT_TRUE(ran.ok());
        EXPECT_TRUE(ran.stack.empty());
        EXPECT_EQ(world().ambient_light(), light) << level;
        EXPECT_EQ(ran.lines, std::vector<std::string>{fmt::format("debug: [@] SetLightLevel ({})", std::clamp(level, 0, 100))});
    }
}

// The panel receives the text with the byte 0x95 put in front. A non-string argument fails with
// bad_type and the indirect value 1234 with bad_content. The final count shows neither failure
// adds a line to the panel.
TEST_F(MessageTimeInstructions, DisplayMsgAddsABulletedLine) {
    const Ran ran = run(Opcode::DisplayMsg, {bytes("hello")});
    ASSERT_TRUE(ran.ok());
    ASSERT_EQ(panel()->message_count(), 1u);
    EXPECT_EQ(panel()->message(0), "\x95hello");
    EXPECT_EQ(ran.lines, std::vector<std::string>{"debug: [@] DisplayMsg (\"hello\")"});
    EXPECT_EQ(run(Opcode::DisplayMsg, {i32(1)}).result.error(), Error::bad_type());
    EXPECT_EQ(run(Opcode::DisplayMsg, {Value::indirect(1234)}).result.error(), Error::bad_content());
    EXPECT_EQ(panel()->message_count(), 1u);
}

using graphics::color::Rgb15;
using graphics::font::FontKind;

// The kind sets the font, the colour and whether the text hangs on the object. Out-of-range kinds
// (13 and -3) fall back to font 1 in (31, 31, 11) and trace as None. Kind -1, Warning, uses font 3
// in red and is stored with no object. Every style keeps a black outline.
TEST_F(MessageTimeInstructions, FloatMsgKinds) {
    const Handle obj = put(frame_id(EntityKind::Item), EPoint{0, {10, 10}});
    const std::string shown = fmt::format("Some({})", obj);
    const struct {
        std::int32_t kind;
        std::uint32_t font;
        Rgb15 color;
        bool centred;
        std::string kind_shown;
    } cases[] = {
        {13, 1, {31, 31, 11}, false, "None"},
        {-3, 1, {31, 31, 11}, false, "None"},
        {5, 1, {0, 0, 0}, false, "Some(Purple)"},
        {7, 1, {31, 10, 10}, false, "Some(LightRed)"},
        {-1, 3, {31, 0, 0}, true, "Some(Warning)"},
    };
    for (const auto& c : cases) {
        const Ran ran = run(Opcode::FloatMsg, {Value::from_object(obj), bytes("hi"), i32(c.kind)});
        ASSERT_TRUE(ran.ok());
        EXPECT_TRUE(ran.stack.empty());
        const auto& texts = world().floating_texts;
        // Texts are matched on their obj field: an empty optional for the object-less warning, the
        // item's handle for every other kind.
        const auto text = std::ranges::find(texts, c.centred ? std::optional<Handle>() : std::optional(obj),
                                            &game::world::FloatingText::obj);
        ASSERT_NE(text, texts.end()) << c.kind;
        EXPECT_EQ(text->style.font, (graphics::font::FontKey{c.font, FontKind::Aaf})) << c.kind;
        EXPECT_EQ(text->style.color, c.color) << c.kind;
        EXPECT_EQ(text->style.outline, Rgb15(0, 0, 0));
        EXPECT_EQ(ran.lines, std::vector<std::string>{fmt::format("debug: [@] FloatMsg ({}, \"hi\", {})",
                                                                  c.centred ? "None" : shown, c.kind_shown)});
    }
    // One text per object, and one without: the warning and the last of the others.
    EXPECT_EQ(world().floating_texts.size(), 2u);
    // A second warning replaces the object-less text instead of adding a third.
    ASSERT_TRUE(run(Opcode::FloatMsg, {Value::from_object(obj), bytes("again"), i32(-1)}).ok());
    EXPECT_EQ(world().floating_texts.size(), 2u);
}

// Kind -2 has the rule pick a kind at random, so the test accepts either outcome. One is a text on
// the object in font 1, the other the object-less warning style in font 3 and red.
TEST_F(MessageTimeInstructions, FloatMsgSequentialTakesTheStyleOfARandomKind) {
    const Handle obj = put(frame_id(EntityKind::Item), EPoint{0, {10, 10}});
    ASSERT_TRUE(run(Opcode::FloatMsg, {Value::from_object(obj), bytes("hi"), i32(-2)}).ok());
    ASSERT_EQ(world().floating_texts.size(), 1u);
    const auto& text = *world().floating_texts.begin();
    if (text.obj) {
        EXPECT_EQ(text.style.font.id, 1u);
    } else {
        EXPECT_EQ(text.style.font.id, 3u);
        EXPECT_EQ(text.style.color, Rgb15(31, 0, 0));
    }
}

// With a null object (integer 0), even the warning kind adds no text, though the call succeeds and
// traces None. A nonzero integer in the object slot is bad_type and leaves the stack empty, and so
// is a float kind.
TEST_F(MessageTimeInstructions, FloatMsgWithoutObject) {
    const Ran ran = run(Opcode::FloatMsg, {i32(0), bytes("hi"), i32(-1)});
    ASSERT_TRUE(ran.ok());
    EXPECT_EQ(world().floating_texts.size(), 0u);
    EXPECT_EQ(ran.lines, std::vector<std::string>{"debug: [@] FloatMsg (None, \"hi\", Some(Warning))"});
    const Ran bad = run(Opcode::FloatMsg, {i32(5), bytes("hi"), i32(0)});
    EXPECT_EQ(bad.result.error(), Error::bad_type());
    EXPECT_TRUE(bad.stack.empty());
    EXPECT_EQ(run(Opcode::FloatMsg, {i32(0), bytes("hi"), f32(0.0f)}).result.error(), Error::bad_type());
}

}  // namespace
}  // namespace tessarin::vm
