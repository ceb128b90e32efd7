/*
 * Tests the UTF-8 helpers. Validation is run over well-formed and malformed sequences, trimming
 * over white space at both ends including multi-byte white space, and lossy conversion, which
 * substitutes a replacement sequence for an invalid byte.
 */
#include "util/utf8.hpp"

#include <gtest/gtest.h>

namespace tessarin::util {
namespace {

TEST(Utf8, Validation) {
    const std::pair<std::string_view, bool> cases[] = {
        {"plain", true},        {"caf\xC3\xA9", true},       {"\xF0\x9F\x98\x80", true},
        {"caf\xE9", false},     {"\xC3", false},             {"\xC0\x80", false},  // overlong
        {"\xED\xA0\x80", false},  // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"", true},
    };
    // Streaming the text names the failing row.
    for (auto [text, valid] : cases) EXPECT_EQ(is_valid_utf8(text), valid) << text;
}

TEST(Utf8, TrimRemovesUnicodeWhiteSpaceAtBothEnds) {
    EXPECT_EQ(trim("  a b \t\r"), "a b");
    EXPECT_EQ(trim("\xC2\xA0x\xE3\x80\x80"), "x");  // no-break space, ideographic space
    EXPECT_EQ(trim("\xC3\xA9"), "\xC3\xA9");        // a letter ending in a continuation byte
    // Text made only of white space trims to the empty string rather than failing.
    EXPECT_EQ(trim("   "), "");
}

TEST(Utf8, LossyReplacesInvalidBytes) {
    EXPECT_EQ(lossy_utf8("caf\xE9!"), "caf\xEF\xBF\xBD!");
    EXPECT_EQ(lossy_utf8("ok \xC3\xA9"), "ok \xC3\xA9");
}

}  // namespace
}  // namespace tessarin::util
