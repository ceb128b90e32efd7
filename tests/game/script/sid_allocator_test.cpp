/*
 * Tests for SidAllocator, which is built from the script ids already in use and hands out the next
 * free number for each kind. `peek` only looks ahead. `next` takes a number and records it with
 * its program as a pending entry. `set_object` attaches a handle to an entry that is already
 * pending. Numbers stop at `kMaxScriptNumber` instead of wrapping, and `set_object` on an id that
 * was never handed out exits the process.
 */
#include "game/script/sid_allocator.hpp"

#include <gtest/gtest.h>

#include "kinds.hpp"

namespace tessarin::game::script {
namespace {

TEST(SidAllocator, ContinuesEachKindAboveItsHighestNumber) {
    // The list is unordered: the highest critter number is 9, so critters continue at 10. Item has
    // no ids in use and starts at 1, and system 0 in use makes the next system number 1.
    const std::vector<ScriptIId> in_use{{kCritter, 9}, {kCritter, 5}, {kSystem, 0}};
    SidAllocator a(in_use);
    EXPECT_EQ(a.peek(kCritter), ScriptIId(kCritter, 10));
    EXPECT_EQ(a.peek(kItem), ScriptIId(kItem, 1));
    EXPECT_EQ(a.peek(kSystem), ScriptIId(kSystem, 1));
    EXPECT_TRUE(a.pending().empty());  // looking ahead takes nothing

    EXPECT_EQ(a.next(kCritter, ProgramId{4}), ScriptIId(kCritter, 10));
    EXPECT_EQ(a.next(kCritter, ProgramId{6}), ScriptIId(kCritter, 11));
    EXPECT_EQ(a.next(kItem, ProgramId{4}), ScriptIId(kItem, 1));
    // Only the critter 11 entry gets the handle; the other pending entries keep an empty handle.
    a.set_object(ScriptIId(kCritter, 11), util::Handle{3, 1});
    // Pending entries come back in the order `next` handed them out, each with the program it was
    // given.
    EXPECT_EQ(a.pending(), (std::vector<PendingScript>{{ScriptIId(kCritter, 10), ProgramId{4}, {}},
                                                       {ScriptIId(kCritter, 11), ProgramId{6}, util::Handle{3, 1}},
                                                       {ScriptIId(kItem, 1), ProgramId{4}, {}}}));
    EXPECT_EQ(a.peek(kCritter), ScriptIId(kCritter, 12));
}

TEST(SidAllocator, NumbersNeverCarryIntoTheKind) {
    constexpr std::uint32_t kMax = asset::script::kMaxScriptNumber;
    // A kind already at the last number has none left, and the next kind starts at 1 as usual.
    const std::vector<ScriptIId> full{{kItem, kMax}};
    SidAllocator a(full);
    // A kind with no numbers left gives nullopt and adds nothing to the pending list.
    EXPECT_EQ(a.next(kItem, ProgramId{1}), std::nullopt);
    EXPECT_EQ(a.peek(kCritter), ScriptIId(kCritter, 1));
    EXPECT_TRUE(a.pending().empty());

    // The last number is handed out once.
    const std::vector<ScriptIId> almost{{kCritter, kMax - 1}};
    SidAllocator b(almost);
    // Starting from `kMax - 1`, one `next` yields `kMax` and every later call or peek on that kind
    // yields nullopt, so the pending list stays at one entry.
    EXPECT_EQ(b.next(kCritter, ProgramId{2}), ScriptIId(kCritter, kMax));
    EXPECT_EQ(b.next(kCritter, ProgramId{2}), std::nullopt);
    EXPECT_EQ(b.peek(kCritter), std::nullopt);
    EXPECT_EQ(b.pending().size(), 1u);
}

TEST(SidAllocatorDeathTest, ObjectForAnIdThatIsNotPending) {
    // With nothing in use, the item taken here is number 1, so item 2 was never handed out.
    SidAllocator a(std::vector<ScriptIId>{});
    (void)a.next(kItem, ProgramId{1});
    // The message is matched as a regular expression, which is why the parentheses are escaped.
    EXPECT_EXIT(a.set_object(ScriptIId(kItem, 2), util::Handle{1, 1}), testing::ExitedWithCode(101),
                "ScriptIId\\(Item, 2\\) is not pending");
}

}  // namespace
}  // namespace tessarin::game::script
