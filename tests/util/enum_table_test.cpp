/*
 * Tests helpers driven by EnumTraits on three enums: Dense with codes 0 to 2, Sparse with a gap,
 * and Door with one bit per code used as flags. Each traits entries list drives parsing from u32,
 * the dense indices, EnumMap storage and FlagSet masks. The type_name and entry names drive
 * formatting.
 */
#include "util/enum_table.hpp"
#include "util/flag_set.hpp"

#include <gtest/gtest.h>

namespace tessarin::util {

enum class Dense : std::uint8_t { A = 0, B = 1, C = 2 };
template <>
struct EnumTraits<Dense> {
    static constexpr std::string_view type_name = "Dense";
    static constexpr std::array entries = {EnumEntry{Dense::A, "A"}, EnumEntry{Dense::B, "B"}, EnumEntry{Dense::C, "C"}};
};

enum class Sparse : std::uint32_t { Low = 0, High = 100000 };
template <>
struct EnumTraits<Sparse> {
    static constexpr std::string_view type_name = "Sparse";
    static constexpr std::array entries = {EnumEntry{Sparse::Low, "Low"}, EnumEntry{Sparse::High, "High"}};
};

// The named bits are 0x1, 0x2000000 and 0x4000000; every other bit is unnamed.
enum class Door : std::uint32_t { Open = 0x1, Locked = 0x2000000, Jammed = 0x4000000 };
template <>
struct EnumTraits<Door> {
    // This type_name differs from the enum's name, and the formatting test expects DoorFlag rather
    // than Door.
    static constexpr std::string_view type_name = "DoorFlag";
    static constexpr std::array entries = {EnumEntry{Door::Open, "Open"}, EnumEntry{Door::Locked, "Locked"},
                                           EnumEntry{Door::Jammed, "Jammed"}};
};

namespace {

TEST(EnumTable, FromU32AcceptsOnlyListedCodes) {
    // Dense holds for codes that run 0, 1, 2 with no gap; Sparse jumps from 0 to 100000.
    static_assert(enum_dense<Dense> && !enum_dense<Sparse>);
    EXPECT_EQ(enum_from_u32<Dense>(2), Dense::C);
    EXPECT_EQ(enum_from_u32<Dense>(3), std::nullopt);
    EXPECT_EQ(enum_from_u32<Dense>(UINT32_MAX), std::nullopt);
    EXPECT_EQ(enum_from_u32<Sparse>(100000), Sparse::High);
    EXPECT_EQ(enum_from_u32<Sparse>(1), std::nullopt);
    // enum_index is the position in entries, not the code: High is 100000 but has index 1.
    EXPECT_EQ(enum_index(Sparse::High), 1u);
    EXPECT_EQ(fmt::format("{}", Sparse::High), "High");
}

TEST(EnumMap, OneValuePerVariantByDenseIndex) {
    // The map has one slot per entry, 2 here, each starting at 5, even though a code reaches
    // 100000.
    EnumMap<Sparse, int> map(5);
    map[Sparse::High] = 9;
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map[Sparse::Low], 5);
    EXPECT_EQ(map[Sparse::High], 9);
}

TEST(FlagSet, RejectsUnnamedBitsAndIteratesFromLowestBit) {
    using Flags = FlagSet<Door>;
    // The mask is 0x1 | 0x2000000 | 0x4000000 = 0x6000001.
    EXPECT_EQ(Flags::kValidMask, 0x6000001u);
    EXPECT_EQ(Flags::from_bits(0x2), std::nullopt);
    // Truncation drops the unnamed bit 0x2, so 0x2000003 becomes 0x2000001, where from_bits above
    // refuses the whole word.
    EXPECT_EQ(Flags::from_bits_truncate(0x2000003).bits(), 0x2000001u);
    Flags f;
    f.insert(Door::Jammed);
    f.insert(Door::Open);
    std::vector<Door> order;
    f.for_each([&](Door d) { order.push_back(d); });
    // Jammed was inserted first, but the lower Open bit is visited first.
    EXPECT_EQ(order, (std::vector<Door>{Door::Open, Door::Jammed}));
    EXPECT_TRUE(f.contains(Door::Open));
    EXPECT_FALSE(f.contains(Door::Locked));
    f.remove(Door::Open);
    EXPECT_EQ(f, Flags(Door::Jammed));
    EXPECT_EQ((Flags{Door::Open, Door::Locked} - Flags(Door::Open)).bits(), 0x2000000u);
}

TEST(FlagSet, DebugFormShowsWordInBaseTwoThenNames) {
    using Flags = FlagSet<Door>;
    EXPECT_EQ(fmt::format("{}", Flags{Door::Locked, Door::Open}),
              "DoorFlag(0b10000000000000000000000001, Open | Locked)");
    EXPECT_EQ(fmt::format("{}", Flags{}), "DoorFlag(0b0)");
}

}  // namespace
}  // namespace tessarin::util
