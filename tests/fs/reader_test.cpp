/*
 * Tests Reader, which wraps a Source and offers buffered reads through read_byte, read_exact,
 * read_until and read_to_end. Inputs come from test::memory_reader, which serves a string in
 * chunks of at most `chunk` bytes along with a size hint, so the cases move refills across
 * kBufferSize boundaries. Calling read_byte before read_to_end checks that bytes already buffered
 * are handed over before the source is drained. A failing source checks that its error reaches the
 * caller instead of being taken as end of input.
 */
#include "fs/reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/memory_reader.hpp"

namespace tessarin::fs {
namespace {

// Delivers a few bytes, then fails instead of ending.
class FailingSource final : public Source {
public:
    // The first call writes three bytes and every later call returns an error, so the reader never
    // sees the zero-length read that would mean end of input.
    io::Result<std::size_t> read(std::span<std::uint8_t> out) override {
        if (sent_) return std::unexpected(io::Error::invalid_input("broken"));
        sent_ = true;
        std::memcpy(out.data(), "abc", 3);
        return 3;
    }

private:
    bool sent_ = false;
};

Reader reader_over(std::string_view data, std::size_t chunk = SIZE_MAX, std::uint64_t hint = 0) {
    return test::memory_reader(data, chunk, hint);
}

std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    // A 23-byte period means a block dropped or repeated at a refill changes the compared string.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 23);
    return s;
}

TEST(Reader, ReadToEndKeepsEveryByteWhateverTheHintAndChunking) {
    const std::string data = pattern(3 * kBufferSize + 17);
    struct Case {
        std::size_t chunk;
        std::uint64_t hint;
    } cases[] = {{SIZE_MAX, 0}, {100, 0}, {SIZE_MAX, data.size()}, {7, data.size()}, {SIZE_MAX, 10}, {SIZE_MAX, 1 << 20}};
    for (const Case& c : cases) {
        Reader r = reader_over(data, c.chunk, c.hint);
        // Some bytes taken through the buffer first, the rest read to the end.
        auto first = r.read_byte();
        // The outer result must succeed and hold a byte, since the data is not empty.
        ASSERT_TRUE(first && *first);
        std::vector<std::uint8_t> out{static_cast<std::uint8_t>(**first)};
        auto n = r.read_to_end(out);
        ASSERT_TRUE(n);
        // read_to_end counts only the bytes it appended, not the byte already placed in out.
        EXPECT_EQ(*n, data.size() - 1);
        EXPECT_EQ(std::string(out.begin(), out.end()), data) << "chunk " << c.chunk << " hint " << c.hint;
    }
}

TEST(Reader, ReadUntilSplitsLinesAcrossBufferRefills) {
    const std::string long_line = pattern(2 * kBufferSize + 5) + "\n";
    Reader r = reader_over("a\r\n" + long_line + "\nlast", 1000);
    std::vector<std::string> lines;
    for (;;) {
        std::string line;
        auto n = r.read_until('\n', line);
        ASSERT_TRUE(n);
        if (*n == 0) break;
        EXPECT_EQ(*n, line.size());
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a\r\n", long_line, "\n", "last"}));
}

TEST(Reader, ReadExactAndReadByteAtTheEnd) {
    Reader r = reader_over("abcdef", 2);
    std::uint8_t four[4];
    ASSERT_TRUE(r.read_exact(four));
    EXPECT_EQ(std::string(four, four + 4), "abcd");
    EXPECT_EQ(r.read_exact(four).error().kind, io::ErrorKind::UnexpectedEof);

    Reader s = reader_over("x");
    EXPECT_EQ(**s.read_byte(), 'x');
    auto end = s.read_byte();
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->has_value());
}

TEST(Reader, SourceErrorsReachTheCaller) {
    Reader r(std::make_unique<FailingSource>());
    std::vector<std::uint8_t> out;
    EXPECT_EQ(r.read_to_end(out).error().message, "broken");
    Reader s(std::make_unique<FailingSource>());
    std::string line;
    EXPECT_EQ(s.read_until('\n', line).error().message, "broken");
}

}  // namespace
}  // namespace tessarin::fs
