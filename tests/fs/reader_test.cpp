#include "fs/reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tessarin::fs {
namespace {

// Delivers its bytes at most `chunk` at a time, then optionally fails instead of ending.
class ChunkSource final : public Source {
public:
    ChunkSource(std::string data, std::size_t chunk, bool fail_at_end = false)
        : data_(std::move(data)), chunk_(chunk), fail_at_end_(fail_at_end) {}
    io::Result<std::size_t> read(std::span<std::uint8_t> out) override {
        const std::size_t n = std::min({out.size(), chunk_, data_.size() - pos_});
        if (n == 0 && fail_at_end_ && !out.empty()) return std::unexpected(io::Error::invalid_input("broken"));
        std::memcpy(out.data(), data_.data() + pos_, n);
        pos_ += n;
        return n;
    }

private:
    std::string data_;
    std::size_t chunk_;
    bool fail_at_end_;
    std::size_t pos_ = 0;
};

Reader reader_over(std::string data, std::size_t chunk = 1 << 20, std::uint64_t hint = 0, bool fail_at_end = false) {
    return Reader(std::make_unique<ChunkSource>(std::move(data), chunk, fail_at_end), hint);
}

std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 23);
    return s;
}

TEST(Reader, ReadToEndKeepsEveryByteWhateverTheHintAndChunking) {
    const std::string data = pattern(3 * kBufferSize + 17);
    struct Case {
        std::size_t chunk;
        std::uint64_t hint;
    } cases[] = {{1 << 20, 0}, {100, 0}, {1 << 20, data.size()}, {7, data.size()}, {1 << 20, 10}, {1 << 20, 1 << 20}};
    for (const Case& c : cases) {
        Reader r = reader_over(data, c.chunk, c.hint);
        // Some bytes taken through the buffer first, the rest read to the end.
        auto first = r.read_byte();
        ASSERT_TRUE(first && *first);
        std::vector<std::uint8_t> out{static_cast<std::uint8_t>(**first)};
        auto n = r.read_to_end(out);
        ASSERT_TRUE(n);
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
    Reader r = reader_over("abc", 1 << 20, 0, /*fail_at_end=*/true);
    std::vector<std::uint8_t> out;
    EXPECT_EQ(r.read_to_end(out).error().message, "broken");
    Reader s = reader_over("abc", 1 << 20, 0, true);
    std::string line;
    EXPECT_EQ(s.read_until('\n', line).error().message, "broken");
}

}  // namespace
}  // namespace tessarin::fs
