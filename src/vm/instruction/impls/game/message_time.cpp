// Messages, floating texts, the script clock and the ambient light.

#include <algorithm>
#include <array>
#include <string>

#include "asset/enum_list.hpp"
#include "graphics/color/rgb.hpp"
#include "graphics/font/font.hpp"
#include "ui/message_panel.hpp"
#include "util/random.hpp"
#include "vm/instruction/adapter.hpp"
#include "vm/instruction/impls/game/args.hpp"
#include "vm/instruction/impls/game/entries.hpp"
#include "vm/instruction/impls/game/world_access.hpp"

// The kinds of floating text: each picks a font and a colour.
#define TESSARIN_FLOAT_MSG_COLORS(X)                                                                \
    X(Sequential, -2) X(Warning, -1) X(Normal, 0) X(Black, 1) X(Red, 2) X(Green, 3) X(Blue, 4)       \
    X(Purple, 5) X(NearWhite, 6) X(LightRed, 7) X(Yellow, 8) X(White, 9) X(Gray, 10) X(DarkGray, 11) \
    X(LightGray, 12)
TESSARIN_CODED_ENUM_IN(tessarin::vm::instruction::impls::game, FloatMsgColor, std::int32_t, TESSARIN_FLOAT_MSG_COLORS)

namespace tessarin::vm::instruction::impls::game {

namespace {

using graphics::color::Rgb15;
using graphics::font::FontKey;
using graphics::font::FontKind;

// ---- Messages ----

// Message panel lines start with a bullet.
constexpr char kBullet = '\x95';

Result<void> display_msg(Context& ctx) {
    const SharedBytes text = TRY(pop_string(ctx));
    std::string message(1, kBullet);
    message += text.view();
    GameExt& g = game_of(ctx);
    g.ui.widget_mut<tessarin::ui::MessagePanel>(g.message_panel)->push(message);
    GAME_TRACE(ctx, fmt::format("{}", text), "");
    return {};
}

struct FloatStyle {
    std::uint32_t font;
    Rgb15 color;
};

// By kind from Warning (-1) to LightGray (12).
constexpr std::array<FloatStyle, 14> kFloatStyles = {{
    {3, {31, 0, 0}},     // Warning
    {1, {31, 31, 11}},   // Normal
    {1, {0, 0, 0}},      // Black
    {1, {31, 0, 0}},     // Red
    {1, {0, 31, 0}},     // Green
    {1, {0, 0, 31}},     // Blue
    {1, {0, 0, 0}},      // Purple
    {1, {20, 20, 20}},   // NearWhite
    {1, {31, 10, 10}},   // LightRed
    {1, {31, 31, 11}},   // Yellow
    {1, {31, 31, 31}},   // White
    {1, {0, 0, 0}},      // Gray
    {1, {8, 8, 8}},      // DarkGray
    {1, {15, 15, 15}},   // LightGray
}};

// The kind of a script integer; none outside -2..12.
std::optional<FloatMsgColor> float_msg_color(std::int32_t code) {
    if (code < static_cast<std::int32_t>(FloatMsgColor::Sequential) || code > static_cast<std::int32_t>(FloatMsgColor::LightGray))
        return std::nullopt;
    return static_cast<FloatMsgColor>(code);
}

// The object is only handed to the floating texts, which skip one that has gone when drawing.
Result<void> float_msg(Context& ctx) {
    const std::int32_t code = TRY(pop_int(ctx));
    const std::optional<FloatMsgColor> kind = float_msg_color(code);
    const SharedBytes text = TRY(pop_string(ctx));
    const ObjectArg obj = TRY(pop_object(ctx));
    ObjectArg shown = obj;
    if (obj) {
        // An integer without a kind draws as Normal; Sequential draws as a random kind.
        std::int32_t drawn = kind ? static_cast<std::int32_t>(*kind) : 0;
        if (kind == FloatMsgColor::Sequential) drawn = util::random_range(-1, 12);
        const FloatStyle& style = kFloatStyles[static_cast<std::size_t>(drawn + 1)];
        // A warning stands in the middle of the view, on no object.
        const bool warning = drawn == static_cast<std::int32_t>(FloatMsgColor::Warning);
        if (warning) shown.reset();
        world_of(ctx).add_floating_text(shown, text.view(),
                                              {Rgb15(0, 0, 0), FontKey{style.font, FontKind::Aaf}, style.color});
    }
    GAME_TRACE(ctx, fmt::format("{}, {}, {}", opt_debug(shown), text, opt_debug(kind)), "");
    return {};
}

// ---- The script clock ----

constexpr std::uint32_t kTicksPerSecond = 10;
constexpr std::uint32_t kTicksPerMinute = 600;
constexpr std::uint32_t kTicksPerHour = 36000;
constexpr std::uint32_t kTicksPerDay = 864000;

template <std::int32_t (*Read)(std::uint32_t)>
Result<void> clock_query(Context& ctx) {
    const std::int32_t value = Read(world_of(ctx).ticks);
    TRY(push_int(ctx, value));
    GAME_TRACE(ctx, "", fmt::format("{}", value));
    return {};
}

std::int32_t as_int(std::uint32_t v) { return static_cast<std::int32_t>(v); }
std::int32_t time_of_day(std::uint32_t t) {
    return as_int(t / kTicksPerHour % 24 * 100 + t / kTicksPerMinute % 60);
}

struct Date {
    std::int32_t day;    // 1 to 31
    std::int32_t month;  // 1 to 12
};

// Day 0 of the walk is 1 July; tick 0 falls on 25 July.
Date date(std::uint32_t t) {
    constexpr std::array<std::uint32_t, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::uint32_t d = (t / kTicksPerDay + 24) % 365;
    std::size_t month = 6;  // July
    while (d >= kMonthDays[month]) {
        d -= kMonthDays[month];
        month = (month + 1) % 12;
    }
    return {as_int(d + 1), as_int(static_cast<std::uint32_t>(month + 1))};
}

std::int32_t seconds_of(std::uint32_t t) { return as_int(t / kTicksPerSecond); }
std::int32_t day_of(std::uint32_t t) { return date(t).day; }
std::int32_t month_of(std::uint32_t t) { return date(t).month; }

constexpr auto game_time = clock_query<as_int>;
constexpr auto game_time_in_seconds = clock_query<seconds_of>;
constexpr auto game_time_hour = clock_query<time_of_day>;
constexpr auto get_day = clock_query<day_of>;
constexpr auto get_month = clock_query<month_of>;

// Ticks for a number of seconds; negative seconds give 0, and the product wraps as the scripts
// expect.
Result<void> game_ticks(Context& ctx) {
    const std::int32_t seconds = TRY(pop_int(ctx));
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::max(seconds, 0)) * kTicksPerSecond);
    TRY(push_int(ctx, value));
    GAME_TRACE(ctx, fmt::format("{}", seconds), fmt::format("{}", value));
    return {};
}

// ---- Light ----

// A percentage onto the ambient light, in two halves that meet with a step at 50: below it
// 0x4000 plus the level's share of 0x6000, at it 0xA000, above it 0xA000 plus that share.
Result<void> set_light_level(Context& ctx) {
    const std::int32_t level = TRY(pop_int(ctx));
    const std::int32_t clamped = std::clamp(level, 0, 100);
    const std::uint32_t share = static_cast<std::uint32_t>(clamped) * 24576 / 100;
    const std::uint32_t light = level < 50 ? share + 0x4000 : level == 50 ? 0xA000 : share + 0xA000;
    world_of(ctx).set_ambient_light(light);
    GAME_TRACE(ctx, fmt::format("{}", clamped), "");
    return {};
}

constexpr std::array kMessageTimeEntries = {
    Instruction{instruction_adapter<display_msg>, Opcode::DisplayMsg},
    Instruction{instruction_adapter<float_msg>, Opcode::FloatMsg},
    Instruction{instruction_adapter<game_time>, Opcode::GameTime},
    Instruction{instruction_adapter<game_time_in_seconds>, Opcode::GameTimeInSeconds},
    Instruction{instruction_adapter<game_ticks>, Opcode::GameTicks},
    Instruction{instruction_adapter<game_time_hour>, Opcode::GameTimeHour},
    Instruction{instruction_adapter<get_day>, Opcode::GetDay},
    Instruction{instruction_adapter<get_month>, Opcode::GetMonth},
    Instruction{instruction_adapter<set_light_level>, Opcode::SetLightLevel},
};

}  // namespace

std::span<const Instruction> message_time_entries() { return kMessageTimeEntries; }

}  // namespace tessarin::vm::instruction::impls::game
