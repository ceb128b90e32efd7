/*
 * Exercises the DAT2 archive reader on archives that Dat2Writer builds in memory and the fixture
 * writes into a temporary directory. The tests cover name normalisation, the checks open makes on
 * the footer and directory, lookup by normalised key, stored and zlib entries, and how reads end
 * when an entry's size, packed budget or offset disagree with its bytes. read_text turns both
 * open-time and read-time failures into "kind: message" strings, so expected errors compare as
 * plain text.
 */
#include "fs/dat/v2.hpp"

#include <gtest/gtest.h>

#include <string>

#include "fs/dat/util.hpp"
#include "support/dat2_writer.hpp"
#include "support/temp_dir.hpp"

namespace tessarin::fs::dat {
namespace {

using test::Dat2Writer;

class Dat2Test : public ::testing::Test {
protected:
    // The writer is serialised with build() at the moment of the call, so fields changed on it
    // afterwards do not reach an archive already opened.
    io::Result<Dat2> open(const Dat2Writer& w) { return Dat2::open(dir_.write("a.dat", w.build())); }
    io::Result<Dat2> open_bytes(std::span<const std::uint8_t> bytes) { return Dat2::open(dir_.write("a.dat", bytes)); }

    test::TempDir dir_;
};

// The whole entry, or the error's kind and text.
std::string read_text(const Dat2& archive, std::string_view path) {
    // A bad entry can fail here or only later inside read_to_end, as corrupt deflate data does;
    // both paths are formatted the same way so tables can mix them.
    auto r = archive.reader(path);
    if (!r) return fmt::format("{}: {}", r.error().kind, r.error().message);
    std::vector<std::uint8_t> out;
    if (auto n = r->read_to_end(out); !n) return fmt::format("{}: {}", n.error().kind, n.error().message);
    return std::string(out.begin(), out.end());
}

// Joins counters modulo 97, each followed by a space, then cuts to n bytes; pattern(10) is "0 1 2
// 3 4 ". The text repeats, so it compresses, yet it is not uniform, so misplaced bytes show up.
std::string pattern(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; s.size() < n; ++i) s += fmt::format("{} ", i % 97);
    s.resize(n);
    return s;
}

TEST(Dat2Names, KeysFoldCaseSeparatorsAndDotSegments) {
    // Only "." segments that a separator follows are dropped, along with a lone "."; a trailing
    // "." after a name, ".." and empty segments stay, so "a/../b" and "a//b" keep their shape.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"art/critters/x.frm", "art\\critters\\x.frm"},
        {"ART\\Critters\\X.FRM", "art\\critters\\x.frm"},
        {".\\art\\.\\x.frm", "art\\x.frm"},
        {"./././x", "x"},
        {"a/./././b", "a\\b"},
        {"a/../b", "a\\..\\b"},
        {"a//b", "a\\\\b"},
        {"a/.", "a\\."},
        {".", ""},
        {".\\", ""},
        {"..", ".."},
        {"\xC3\x89T\xC3\xA9", "\xC3\x89t\xC3\xA9"},  // only ASCII letters change case
    };
    for (const auto& [path, key] : cases) EXPECT_EQ(normalize_path(path), key) << path;
}

TEST_F(Dat2Test, OpenChecksTheFooterAndTheDirectory) {
    Dat2Writer empty;  // tree size == data size - 8: the directory starts at offset 0
    ASSERT_TRUE(open(empty));

    struct Case {
        const char* what;
        Dat2Writer writer;
        io::Error error;
    };
    std::vector<Case> cases;
    {
        Dat2Writer w;
        w.stored("a", "x");
        // The recorded size is one more than the length the archive actually gets.
        w.data_size = static_cast<std::uint32_t>(w.build().size() + 1);
        cases.push_back({"data size off by one", w, io::Error::invalid_data("Actual file size and in-file size differ")});
    }
    {
        Dat2Writer w;
        // Extra bytes after the footer make the file longer than its recorded size, which gives
        // the same error as a wrong size field.
        w.trailing = {0, 0};
        cases.push_back({"bytes after the footer", w, io::Error::invalid_data("Actual file size and in-file size differ")});
    }
    {
        Dat2Writer w;
        w.tree_size = 5;
        cases.push_back({"tree size one too big", w, io::Error::invalid_data("File list size is too big")});
    }
    {
        Dat2Writer w;
        w.stored("a", "x");
        // The directory claims two entries but holds one, so parsing runs out of bytes rather than
        // reporting bad data.
        w.file_count = 2;
        cases.push_back({"count above the entries", w, io::Error::unexpected_eof()});
    }
    {
        Dat2Writer w;
        // A huge name length ends in unexpected EOF against the directory's end.
        w.stored("a", "x").name_length = 0xFFFFFFFF;
        cases.push_back({"name longer than the directory", w, io::Error::unexpected_eof()});
    }
    {
        Dat2Writer w;
        // The archive rejects non-ASCII names at open, even though normalize_path itself passes
        // such bytes through.
        w.stored("art\\caf\xC3\xA9.frm", "x");
        cases.push_back({"non-ASCII name", w, io::Error::invalid_data("archive entry name is not ASCII")});
    }
    for (const Case& c : cases) {
        auto r = open(c.writer);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error(), c.error) << c.what;
    }

    // A file too short to hold a footer fails with kind Os, not InvalidData.
    const std::uint8_t tiny[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(open_bytes(tiny).error().kind, io::ErrorKind::Os);
    EXPECT_EQ(Dat2::open(dir_.path() / "missing.dat").error().kind, io::ErrorKind::NotFound);
}

TEST_F(Dat2Test, LookupUsesTheNormalisedKey) {
    Dat2Writer w;
    w.stored("ART\\Critters\\X.FRM", "critter");
    w.stored(".\\art\\.\\y.frm", "dotted");
    w.stored("b", "b");
    w.stored("Dup/Name", "first");
    w.stored("dup\\name", "second");
    // The empty name is a usable key, reached by "." and ".\\", which both normalise to "".
    w.stored("", "empty key");
    auto archive = open(w);
    ASSERT_TRUE(archive);

    const std::pair<std::string_view, std::string_view> cases[] = {
        {"art/critters/x.frm", "critter"},
        {"Art\\CRITTERS/x.FRM", "critter"},
        {"art/y.frm", "dotted"},
        {"dup/name", "second"},  // of names with one key, the last in the directory wins
        {".", "empty key"},
        {".\\", "empty key"},
        {"a/../b", "NotFound: file not found"},
        {"c", "NotFound: file not found"},
    };
    for (const auto& [path, want] : cases) EXPECT_EQ(read_text(*archive, path), want) << path;
}

TEST_F(Dat2Test, ReadsStoredAndCompressedEntries) {
    // Five full buffers plus 123 bytes forces several refills and a partial last one.
    const std::string big = pattern(5 * kBufferSize + 123);
    Dat2Writer w;
    w.stored("stored.txt", big);
    w.zlib("packed.txt", big);
    w.stored("flag-clear.txt", "raw bytes").packed_size = 4;  // flag clear: packed size ignored
    auto& forced = w.stored("flag-set.txt", "raw too");
    forced.flags = 0x81;  // flag set but packed size 0: still stored
    forced.packed_size = 0;
    // 0xFE sets every bit except the lowest and the entry still reads as stored, so only that bit
    // chooses zlib.
    w.stored("upper-bits.txt", "ignored bits").flags = 0xFE;
    auto archive = open(w);
    ASSERT_TRUE(archive);

    EXPECT_EQ(read_text(*archive, "stored.txt"), big);
    EXPECT_EQ(read_text(*archive, "packed.txt"), big);
    EXPECT_EQ(read_text(*archive, "flag-clear.txt"), "raw bytes");
    EXPECT_EQ(read_text(*archive, "flag-set.txt"), "raw too");
    EXPECT_EQ(read_text(*archive, "upper-bits.txt"), "ignored bits");

    EXPECT_EQ(*archive->size("packed.txt"), big.size());
    const Dat2Entry packed = *archive->entry("PACKED.TXT");
    EXPECT_EQ(packed.size, big.size());
    // packed_size is the length of the compressed stream the writer stored.
    EXPECT_EQ(packed.packed_size, test::zlib_compress(test::bytes_of(big)).size());
    // A stored entry reports packed size 0, even though its directory field holds 4.
    EXPECT_EQ(archive->entry("flag-clear.txt")->packed_size, 0u);

    // Several readers of one archive at once, each with its own position.
    auto a = archive->reader("stored.txt");
    auto b = archive->reader("packed.txt");
    std::uint8_t x[3], y[5];
    ASSERT_TRUE(a->read_exact(x));
    ASSERT_TRUE(b->read_exact(y));
    ASSERT_TRUE(a->read_exact(y));
    // Reading 5 bytes through b did not move a, which continues from byte 3.
    EXPECT_EQ(std::string(y, y + 5), big.substr(3, 5));
}

TEST_F(Dat2Test, EntriesDeliverExactlyTheirSize) {
    const std::string text = pattern(40000);
    Dat2Writer w;
    w.zlib("short.txt", text).size = 1000;               // stream holds more: cut at size
    w.zlib("long.txt", text).size = 40001;               // stream ends first
    w.zlib("cut.txt", text).packed_size = 100;           // budget ends inside the stream
    auto& corrupt = w.zlib("corrupt.txt", text);
    corrupt.stored[0] ^= 0xFF;                           // broken zlib header
    auto& garbage = w.zlib("garbage.txt", text);
    // The two header bytes stay valid, so the failure comes from the deflate body instead.
    std::fill(garbage.stored.begin() + 2, garbage.stored.end(), 0xFF);
    // The offset lies far past the archive's end, so the first read finds no bytes.
    w.stored("past-end.txt", "abc").offset = 0x7FFFFFF0;
    w.stored("overlong.txt", "abc").size = 0x40000000;  // runs past the end of the archive
    auto archive = open(w);
    ASSERT_TRUE(archive);

    // Exactly size bytes come out even though the stream decodes to 40000.
    EXPECT_EQ(read_text(*archive, "short.txt"), text.substr(0, 1000));
    const std::pair<std::string_view, std::string_view> errors[] = {
        {"long.txt", "UnexpectedEof: unexpected end of file"},
        {"cut.txt", "UnexpectedEof: unexpected end of file"},
        {"corrupt.txt", "InvalidInput: corrupt deflate stream"},
        {"garbage.txt", "InvalidInput: corrupt deflate stream"},
        {"past-end.txt", "UnexpectedEof: unexpected end of file"},
        {"overlong.txt", "UnexpectedEof: unexpected end of file"},
    };
    for (const auto& [path, want] : errors) EXPECT_EQ(read_text(*archive, path), want) << path;
}

}  // namespace
}  // namespace tessarin::fs::dat
