/*
 * Exercises SlotMap's versioned handles. Removing a value frees its slot for reuse under a new
 * version, so an old handle resolves to nothing rather than to the slot's new occupant. The tests
 * also cover the null handle, iteration in slot order, the fatal path for indexing with a stale
 * handle, and Handle's debug form. SecondaryMap stores extra data under the same handles and
 * treats an entry stored under an older version as absent.
 */
#include "util/slot_map.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessarin::util {
namespace {

TEST(SlotMap, StaleHandleNeverReachesTheSlotsNextValue) {
    SlotMap<std::string> map;
    const Handle a = map.insert("a");
    const Handle b = map.insert("b");
    EXPECT_EQ(map.remove(a), "a");
    // a's slot is the only free one, so c lands on a.index, and only the version tells the two
    // apart.
    const Handle c = map.insert("c");  // reuses a's slot
    EXPECT_EQ(c.index, a.index);
    EXPECT_NE(c.version, a.version);
    // The version mismatch is what makes get, contains and remove all refuse a, even though a's
    // index now holds a live value.
    EXPECT_EQ(map.get(a), nullptr);
    EXPECT_FALSE(map.contains(a));
    EXPECT_EQ(map.remove(a), std::nullopt);
    EXPECT_EQ(map[c], "c");
    EXPECT_EQ(map[b], "b");
    EXPECT_EQ(map.size(), 2u);
}

TEST(SlotMap, NullHandleNamesNothing) {
    SlotMap<int> map;
    map.insert(1);
    EXPECT_TRUE(Handle{}.is_null());
    EXPECT_EQ(map.get(Handle{}), nullptr);
    // The stale-handle test shows that a first insert gets version 1. So Handle{0, 0} names the
    // live slot 0 with a version that does not match.
    EXPECT_EQ(map.get(Handle{0, 0}), nullptr);
}

TEST(SlotMap, IteratesLiveValuesInSlotOrder) {
    SlotMap<int> map;
    const Handle a = map.insert(1);
    map.insert(2);
    map.insert(3);
    map.remove(a);
    std::vector<int> seen;
    map.for_each([&](Handle, int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
    EXPECT_EQ(map.handles().size(), 2u);
}

TEST(SlotMapDeathTest, IndexingWithStaleHandleIsFatal) {
    SlotMap<int> map;
    const Handle h = map.insert(7);
    map.remove(h);
    // The parentheses are escaped because the expected text is a regex; the handle shown is the
    // removed one, index 0 at version 1.
    EXPECT_EXIT((void)map[h], testing::ExitedWithCode(101), "stale handle: Handle\\(0:1\\)");
}

TEST(Handle, DebugForm) {
    EXPECT_EQ(fmt::format("{}", Handle{3, 17}), "Handle(3:17)");
}

TEST(SecondaryMap, EntryOfAnOlderVersionIsAbsent) {
    SlotMap<int> primary;
    SecondaryMap<std::string> extra;
    const Handle a = primary.insert(1);
    extra.insert(a, "for a");
    primary.remove(a);
    const Handle b = primary.insert(2);  // same slot, newer version
    EXPECT_EQ(extra.get(b), nullptr);
    EXPECT_EQ(*extra.get(a), "for a");
    // insert returns the old value only when the stored version matched. a's entry is overwritten
    // in place, so nullopt is returned and the size stays at 1.
    EXPECT_EQ(extra.insert(b, "for b"), std::nullopt);  // replaces the stale entry
    EXPECT_EQ(extra.get(a), nullptr);
    EXPECT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra.insert(b, "again"), "for b");
    EXPECT_EQ(extra.remove(b), "again");
    EXPECT_EQ(extra.size(), 0u);
}

}  // namespace
}  // namespace tessarin::util
