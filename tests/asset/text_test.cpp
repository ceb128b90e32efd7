/*
 * Checks the text helpers. read_line returns one line per call from a reader, without its line
 * feed and without one carriage return directly before it, and it rejects invalid UTF-8. parse_int
 * converts a whole decimal string with an optional sign into a fixed-width integer, or gives a
 * ParseIntError whose describe text other error messages reuse.
 */
#include "asset/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_reader.hpp"

namespace tessarin::asset {
namespace {

// Collects every line: read_line gives false at the end of input, which ends the loop, and TRY
// hands any read error back to the caller.
io::Result<std::vector<std::string>> lines_of(std::string_view text) {
    fs::Reader r = test::memory_reader(text, 3);
    std::vector<std::string> out;
    std::string line;
    while (TRY(read_line(r, line))) out.push_back(line);
    return out;
}

TEST(TextLines, SplitAtLineFeedsDroppingTheCarriageReturnBeforeThem) {
    // Empty input gives no lines, and a last line without a line feed still counts. A carriage
    // return that has no line feed after it stays in the text, and a multibyte UTF-8 sequence
    // passes through unchanged.
    const std::pair<std::string_view, std::vector<std::string>> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\n\nc", {"a", "b", "", "c"}},
        {"\r\n", {""}},
        {"x\ry\r\r\n", {"x\ry\r"}},  // only the one right before the line feed goes
        {"last\r", {"last\r"}},
        {"caf\xC3\xA9\n", {"caf\xC3\xA9"}},
    };
    for (const auto& [text, want] : cases) {
        auto got = lines_of(text);
        ASSERT_TRUE(got) << text;
        EXPECT_EQ(*got, want) << text;
    }
    // Invalid UTF-8 in a later line fails the whole read, even after a good first line.
    EXPECT_EQ(lines_of("ok\nbad \xC3(\n").error(), io::Error::invalid_data("stream did not contain valid UTF-8"));
}

// Leading zeros and a leading plus are accepted, but nothing else may surround the digits: spaces,
// exponents and a trailing carriage return count as invalid digits. A lone sign is InvalidDigit
// rather than Empty, and a minus on an unsigned type is InvalidDigit rather than an overflow.
TEST(ParseInt, DecimalWithOptionalSign) {
    EXPECT_EQ(parse_int<std::int32_t>("-2147483648"), -2147483648LL);
    EXPECT_EQ(parse_int<std::int32_t>("+2147483647"), 2147483647);
    EXPECT_EQ(parse_int<std::uint32_t>("4294967295"), 4294967295u);
    EXPECT_EQ(parse_int<std::uint32_t>("+007"), 7u);
    const std::pair<std::string_view, ParseIntError> i32_errors[] = {
        {"", ParseIntError::Empty},           {"-", ParseIntError::InvalidDigit},
        {" 1", ParseIntError::InvalidDigit},  {"1e3", ParseIntError::InvalidDigit},
        {"1\r", ParseIntError::InvalidDigit}, {"2147483648", ParseIntError::PosOverflow},
        {"-2147483649", ParseIntError::NegOverflow},
    };
    for (const auto& [text, want] : i32_errors) EXPECT_EQ(parse_int<std::int32_t>(text).error(), want) << text;
    EXPECT_EQ(parse_int<std::uint32_t>("-1").error(), ParseIntError::InvalidDigit);
    EXPECT_EQ(parse_int<std::uint32_t>("4294967296").error(), ParseIntError::PosOverflow);
    EXPECT_EQ(describe(ParseIntError::Empty), "cannot parse integer from empty string");
    EXPECT_EQ(describe(ParseIntError::InvalidDigit), "invalid digit found in string");
    EXPECT_EQ(describe(ParseIntError::PosOverflow), "number too large to fit in target type");
}

}  // namespace
}  // namespace tessarin::asset
