/*
 * Checks the packed script ids. ScriptIId keeps a ScriptKind in the top byte and a 24-bit number
 * below it, and it is compared and hashed by the whole 32-bit value. ScriptPId turns its number
 * into a ProgramId, with number 0 giving no program, and both try_from functions return nullopt
 * for a top byte such as 0x05.
 */
#include "asset/script/id.hpp"

#include <unordered_set>

#include <gtest/gtest.h>

namespace tessarin::asset::script {
namespace {

TEST(ScriptIId, FieldsOrderAndForms) {
    const ScriptIId critter(ScriptKind::Critter, 17);
    // Critter sits in the top byte as 0x04, and 17 becomes 0x11 in the low 24 bits.
    EXPECT_EQ(critter.value(), 0x04000011u);
    EXPECT_EQ(critter.kind(), ScriptKind::Critter);
    EXPECT_EQ(critter.id(), 17u);
    EXPECT_EQ(fmt::format("{}", critter), "ScriptIId(Critter, 17)");

    // Ordered by the whole value: the kind first, then the number.
    const ScriptIId last_item(ScriptKind::Item, kMaxScriptNumber);
    const ScriptIId first_critter(ScriptKind::Critter, 0);
    // Item's value 0x03FFFFFF sorts below Critter's 0x04000000, even though its number is far
    // larger.
    EXPECT_LT(last_item, first_critter);
    EXPECT_EQ(fmt::format("{}", last_item), "ScriptIId(Item, 16777215)");
    // Two equal ids hash alike, so the set keeps two entries out of three.
    EXPECT_EQ(std::unordered_set<ScriptIId>({critter, critter, last_item}).size(), 2u);

    EXPECT_EQ(ScriptIId::try_from(0x04FFFFFF), ScriptIId(ScriptKind::Critter, kMaxScriptNumber));
    EXPECT_EQ(ScriptIId::try_from(0x05000000), std::nullopt);
}

TEST(ScriptIIdDeathTest, NumberAboveTwentyFourBits) {
    // A number one past 24 bits ends the process on the assertion, with exit code 101.
    EXPECT_EXIT(ScriptIId(ScriptKind::System, kMaxScriptNumber + 1), testing::ExitedWithCode(101),
                "assertion failed: number <= kMaxScriptNumber");
}

TEST(ScriptPId, ProgramNumberAndForm) {
    const auto item = ScriptPId::try_from(0x03000007);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind(), ScriptKind::Item);
    EXPECT_EQ(item->program_id(), ProgramId{7});
    EXPECT_EQ(fmt::format("{}", *item), "ScriptPId(Item, 7)");
    EXPECT_EQ(ScriptPId::try_from(0x04000000)->program_id(), std::nullopt);  // number 0: no program
    EXPECT_EQ(ScriptPId::try_from(0x05000001), std::nullopt);
}

}  // namespace
}  // namespace tessarin::asset::script
