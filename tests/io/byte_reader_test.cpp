/*
 * Tests ByteReader's big- and little-endian integer reads. They also check that a read which runs
 * short fails and leaves the position where it was, and that TRY hands a function's first error
 * straight back to its caller.
 */
#include "io/byte_reader.hpp"

#include <gtest/gtest.h>

#include "support/byte_writer.hpp"

namespace tessarin::io {
namespace {

TEST(ByteReader, ReadsBothByteOrders) {
    const auto bytes = test::ByteWriter().u32_be(0x01020304).u32_le(0x01020304).i16_be(-2).u8(9).take();
    ByteReader r(bytes);
    EXPECT_EQ(r.u32_be(), 0x01020304u);
    EXPECT_EQ(r.u32_le(), 0x01020304u);
    EXPECT_EQ(r.i16_be(), -2);
    EXPECT_EQ(r.u8(), 9);
    EXPECT_TRUE(r.at_end());
}

TEST(ByteReader, ShortReadFailsAndKeepsThePosition) {
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    ByteReader r(bytes);
    ASSERT_TRUE(r.u8());
    const auto fail = r.u32_be();
    ASSERT_FALSE(fail);
    EXPECT_EQ(fail.error().kind, ErrorKind::UnexpectedEof);
    // The four-byte read at position 1 found only two bytes left and consumed none, so the next
    // two-byte read still sees 2 and 3.
    EXPECT_EQ(r.position(), 1u);
    EXPECT_EQ(r.u16_be(), 0x0203);
    EXPECT_FALSE(r.bytes(1));
    // Skipping UINT64_MAX bytes and seeking to 4 both reach past the end of the three bytes and
    // are expected to fail.
    EXPECT_FALSE(r.skip(UINT64_MAX));
    EXPECT_FALSE(r.seek(4));
}

Result<int> parse_two(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    const int a = TRY(r.u8());
    const int b = TRY(r.u8());
    return a + b;
}

TEST(Try, PropagatesTheFirstError) {
    const std::vector<std::uint8_t> two{1, 2}, one{1};
    EXPECT_EQ(parse_two(two), 3);
    // One byte lets the first TRY succeed; the second read fails and its error becomes parse_two's
    // result without the addition running.
    EXPECT_EQ(parse_two(one).error().kind, ErrorKind::UnexpectedEof);
}

}  // namespace
}  // namespace tessarin::io
