/*
 * Tests the packed identifiers read from big-endian 32-bit words: proto IDs, whose top byte is the
 * entity kind, and script IDs, whose kind byte has a lower bound. Their optional readers treat a
 * reserved value as none. Each read reports invalid data for a bad word and unexpected_eof for too
 * few bytes. ExactEntityKind pairs an entity kind with the sub-kind that items and scenery
 * require, and the tests check its formatting.
 */
#include "asset/proto/id.hpp"

#include <gtest/gtest.h>

#include "support/byte_writer.hpp"

namespace tessarin::asset::proto {
namespace {

// 0x0AFFFFFF is the largest accepted word. The error text is lowercase hex without leading zeros.
TEST(ProtoId, ReadTable) {
    struct Case {
        std::uint32_t raw;
        const char* error;  // null: accepted
    };
    for (const Case& c : {Case{0, nullptr}, Case{0x0AFFFFFF, nullptr}, Case{0x0B000000, "malformed PID: b000000"},
                          Case{0x7FFFFFFF, "malformed PID: 7fffffff"}, Case{0xFFFFFFFF, "malformed PID: ffffffff"}}) {
        const auto bytes = test::ByteWriter().u32_be(c.raw).take();
        io::ByteReader r(bytes);
        const auto id = ProtoId::read(r);
        if (c.error) {
            ASSERT_FALSE(id) << std::hex << c.raw;
            EXPECT_EQ(id.error(), io::Error::invalid_data(c.error));
        } else {
            ASSERT_TRUE(id) << std::hex << c.raw;
            EXPECT_EQ(id->value(), c.raw);
        }
    }
}

// The four reads share one reader in order. 0xFFFFFFFF gives none, 0x0500002A splits into kind
// Misc and index 42, 0x0B000000 is rejected, and the two bytes left are too few for a word.
TEST(ProtoId, OptionalReadAndFields) {
    const auto bytes = test::ByteWriter().u32_be(0xFFFFFFFF).u32_be(0x0500002A).u32_be(0x0B000000).u16_be(1).take();
    io::ByteReader r(bytes);
    EXPECT_EQ(ProtoId::read_opt(r).value(), std::nullopt);
    const auto misc = ProtoId::read_opt(r);
    ASSERT_TRUE(misc && *misc);
    EXPECT_EQ((*misc)->kind(), EntityKind::Misc);
    EXPECT_EQ((*misc)->idx(), 42u);
    EXPECT_EQ(ProtoId::read_opt(r).error().message, "malformed PID: b000000");
    EXPECT_EQ(ProtoId::read_opt(r).error().kind, io::ErrorKind::UnexpectedEof);
    EXPECT_EQ(fmt::format("{}", ProtoId::player()), "ProtoId(0x01000000)");
}

// -1 reads as none, and 0x04FFFFFF and 0 are accepted. 0x05000000 is rejected because the kind
// byte is above 4, and a single byte left ends the input.
TEST(ScriptPid, NegativeIsNoneAndTheKindByteIsBounded) {
    const auto bytes =
        test::ByteWriter().i32_be(-1).u32_be(0x04FFFFFF).u32_be(0).u32_be(0x05000000).u8(0).take();
    io::ByteReader r(bytes);
    EXPECT_EQ(read_script_pid(r).value(), std::nullopt);
    EXPECT_EQ(read_script_pid(r).value()->value(), 0x04FFFFFFu);
    EXPECT_EQ(read_script_pid(r).value()->value(), 0u);
    EXPECT_EQ(read_script_pid(r).error(), io::Error::invalid_data("malformed SID: 5000000"));
    EXPECT_EQ(read_script_pid(r).error().kind, io::ErrorKind::UnexpectedEof);
}

TEST(ExactEntityKind, SubKindsAndDebugForm) {
    const ExactEntityKind ladder(SceneryKind::LadderDown);
    EXPECT_EQ(ladder.kind(), EntityKind::Scenery);
    EXPECT_EQ(ladder.scenery_kind(), SceneryKind::LadderDown);
    EXPECT_EQ(ladder.item_kind(), std::nullopt);
    EXPECT_EQ(fmt::format("{}", ladder), "Scenery(LadderDown)");
    EXPECT_EQ(fmt::format("{}", ExactEntityKind(ItemKind::Weapon)), "Item(Weapon)");
    EXPECT_EQ(fmt::format("{}", ExactEntityKind(EntityKind::Critter)), "Critter");
    // Misc exists as both an item and a scenery sub-kind, and the two stay distinct.
    EXPECT_NE(ExactEntityKind(ItemKind::Misc), ExactEntityKind(SceneryKind::Misc));
}

// Building an Item kind without its sub-kind trips an assertion that exits with code 101.
TEST(ExactEntityKindDeathTest, ItemAndSceneryNeedTheirSubKind) {
    EXPECT_EXIT(ExactEntityKind{EntityKind::Item}, testing::ExitedWithCode(101), "assertion failed");
}

}  // namespace
}  // namespace tessarin::asset::proto
