/*
 * Tests Palette::blend and Palette::lighten, which take palette indices and return the index of
 * the mixed or scaled colour. They run on a palette holding a grey ramp and three colours, one of
 * them built as not lightable. Expected indices are looked up through index_of, so the tests do
 * not depend on which index holds the nearest colour. Death tests check that out-of-range
 * channels, amounts and alphas exit with code 101.
 */
#include "graphics/color/palette.hpp"

#include <gtest/gtest.h>

#include "support/palette_builder.hpp"

namespace tessarin::graphics::color {
namespace {

constexpr std::uint8_t kGrey = 0;  // greys 0..31 at indices 0..31
constexpr std::uint8_t kOrange = 40, kTeal = 41, kUnlitRed = 42;

// The false on kUnlitRed marks it as a colour that lighten leaves alone.
Palette make_palette() {
    return test::PaletteBuilder()
        .grey_ramp(kGrey)
        .color(kOrange, Rgb18(63, 40, 10))
        .color(kTeal, Rgb18(2, 50, 44))
        .color(kUnlitRed, Rgb18(60, 4, 4), false)
        .build();
}

std::uint8_t entry(const Palette& p, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return p.index_of(Rgb15(r, g, b));
}

// Alpha counts sevenths of c1: 7 gives c1 and 0 gives c2. Each channel is (c1 * a + c2 * (7 - a))
// / 7, rounded down, so at a = 4 orange over teal has red (124 + 3) / 7 = 18.
TEST(Palette, BlendMixesFiveBitChannelsInSevenths) {
    const Palette p = make_palette();
    struct Case {
        std::uint8_t c1, c2;
        std::uint32_t a;
        std::uint8_t expected;
    };
    // Orange is (31, 20, 5) and teal (1, 25, 22) in 5-bit channels.
    const Case cases[] = {
        {kOrange, kTeal, 7, kOrange},
        {kOrange, kTeal, 0, kTeal},
        {test::grey(kGrey, 31), test::grey(kGrey, 0), 3, test::grey(kGrey, 13)},  // 31 * 3 / 7
        {kOrange, kTeal, 4, entry(p, (31 * 4 + 1 * 3) / 7, (20 * 4 + 25 * 3) / 7, (5 * 4 + 22 * 3) / 7)},
        {kOrange, kTeal, 1, entry(p, (31 + 6) / 7, (20 + 150) / 7, (5 + 132) / 7)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.blend(c.c1, c.c2, c.a), c.expected) << int(c.c1) << " over " << int(c.c2) << " at " << c.a;
    }
}

// The amount counts 128ths: 128 keeps grey 20, 64 halves it to 10, and 100 takes grey 31 to 3100
// >> 7 = 24.
TEST(Palette, LightenScalesOnlyLightableColours) {
    const Palette p = make_palette();
    EXPECT_EQ(p.lighten(test::grey(kGrey, 20), 128), test::grey(kGrey, 20));
    EXPECT_EQ(p.lighten(test::grey(kGrey, 20), 64), test::grey(kGrey, 10));
    EXPECT_EQ(p.lighten(test::grey(kGrey, 31), 100), test::grey(kGrey, 31 * 100 >> 7));
    // Amount 0 on a lightable colour expects the index stored at table[0].
    EXPECT_EQ(p.lighten(kOrange, 0), p.table[0]);
    EXPECT_EQ(p.lighten(kOrange, 96), entry(p, 31 * 96 >> 7, 20 * 96 >> 7, 5 * 96 >> 7));
    // Even 500 returns the unlit colour unchanged, although 129 is already fatal for a lightable
    // one, as the death test below shows.
    for (std::uint32_t amount : {0u, 1u, 64u, 128u, 500u}) EXPECT_EQ(p.lighten(kUnlitRed, amount), kUnlitRed);
}

TEST(PaletteDeathTest, BrokenColourInvariantsAreFatal) {
    const Palette p = make_palette();
    // 64 is one past the six-bit channel maximum; the Rgb15 case below uses 32, one past five
    // bits.
    EXPECT_EXIT(Rgb18(64, 0, 0), testing::ExitedWithCode(101), "assertion failed");
    EXPECT_EXIT(Rgb15(0, 0, 32), testing::ExitedWithCode(101), "assertion failed");
    EXPECT_EXIT(p.lighten(kOrange, 129), testing::ExitedWithCode(101), "assertion failed: amount <= 128");
    EXPECT_EXIT(p.blend(kOrange, kTeal, 8), testing::ExitedWithCode(101), "assertion failed: a <= 7");
}

}  // namespace
}  // namespace tessarin::graphics::color
