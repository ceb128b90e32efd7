/*
 * Checks that a StringIndex built over a StringTable returns, for each key, the address of that
 * table's own entry, and null for each key the table lacks, for tables from empty up to a thousand
 * entries.
 */
#include "vm/string_index.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessarin::vm {
namespace {

TEST(StringIndex, FindsEveryTextOfItsTableAndNothingElse) {
    for (const std::size_t count : {0u, 1u, 2u, 3u, 100u, 1000u}) {
        // Keys as a table's texts have them, one text of one to nine letters after another.
        StringTable table;
        std::size_t key = 6;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string text(1 + i % 9, static_cast<char>('a' + i % 26));
            table.emplace(key, SharedBytes(text));
            // Keys step by text length plus three: 6, then 10 after "a", then 15 after "bb". The
            // loop leaves key one step past the last entry, which makes it an absent key.
            key += text.size() + 3;
        }
        const StringIndex index(table);
        for (const auto& [k, text] : table) {
            ASSERT_NE(index.find(k), nullptr) << count << " " << k;
            EXPECT_EQ(index.find(k), &text);
        }
        for (const std::size_t absent : {std::size_t{0}, std::size_t{7}, key, key + 4096, ~std::size_t{0}}) {
            EXPECT_EQ(index.find(absent), nullptr) << count << " " << absent;
        }
    }
    EXPECT_EQ(StringIndex().find(6), nullptr);
}

}  // namespace
}  // namespace tessarin::vm
