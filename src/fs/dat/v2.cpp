/*
 * Opens a DAT2 archive from its 8-byte footer and reads the directory, which sits just before the
 * footer, into a map from normalized name keys to entries. Every lookup opens the archive file
 * again, giving each Reader its own File and position. Stored entries are read through a byte
 * window of the file. Packed entries are read by an inflater placed on top of such a window.
 */
#include "fs/dat/v2.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "fs/dat/util.hpp"
#include "fs/file.hpp"
#include "io/byte_reader.hpp"

namespace tessarin::fs::dat {
namespace {

// The `length` bytes of a file from position `start`; the file ending first is an unexpected
// end of file.
class WindowSource final : public Source {
public:
    // Reads through read_at at its own position, so the File's seek position is not relied on.
    WindowSource(File file, std::uint64_t start, std::uint64_t length)
        : file_(std::move(file)), pos_(start), remaining_(length) {}

    io::Result<std::size_t> read(std::span<std::uint8_t> out) override {
        if (remaining_ == 0 || out.empty()) return 0;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), remaining_));
        const std::size_t n = TRY(file_.read_at(pos_, out.first(want)));
        // The file ending before the window's length is used up is an error, not a short read.
        if (n == 0) return std::unexpected(io::Error::unexpected_eof());
        pos_ += n;
        remaining_ -= n;
        return n;
    }

private:
    File file_;
    std::uint64_t pos_;
    std::uint64_t remaining_;
};

// Inflates a zlib stream read through its own 8192-byte input buffer and delivers exactly
// `size` bytes of it.
class InflateSource final : public Source {
public:
    static io::Result<std::unique_ptr<InflateSource>> create(std::unique_ptr<Source> input, std::uint64_t size) {
        // Built in place: zlib's state points back at the z_stream, so it must never move.
        std::unique_ptr<InflateSource> s(new InflateSource(std::move(input), size));
        // The stream is built on the heap before initialisation, and a failed init is reported as
        // out of memory.
        if (inflateInit(&s->stream_) != Z_OK) return std::unexpected(io::Error::os("out of memory"));
        // Set only after success, so the destructor never calls inflateEnd on a stream inflateInit
        // did not set up.
        s->initialised_ = true;
        return s;
    }

    ~InflateSource() override {
        if (initialised_) inflateEnd(&stream_);
    }

    io::Result<std::size_t> read(std::span<std::uint8_t> out) override {
        if (remaining_ == 0 || out.empty()) return 0;
        // avail_out is a uInt, so a single call never asks for more than that type holds.
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>({out.size(), remaining_, std::numeric_limits<uInt>::max()}));
        stream_.next_out = out.data();
        stream_.avail_out = static_cast<uInt>(want);
        // The loop runs until at least one byte has been produced; Z_BUF_ERROR (no progress)
        // simply loops to fetch more input.
        while (stream_.avail_out == want) {
            // A stream that has ended with bytes still owed means the entry's size is larger than
            // the stream holds.
            if (ended_) return std::unexpected(io::Error::unexpected_eof());
            if (stream_.avail_in == 0) {
                // New input is fetched only after zlib has consumed all of the previous buffer.
                const std::size_t n = TRY(input_->read(input_buffer_));
                if (n == 0) return std::unexpected(io::Error::unexpected_eof());
                stream_.next_in = input_buffer_.data();
                stream_.avail_in = static_cast<uInt>(n);
            }
            const int ret = inflate(&stream_, Z_NO_FLUSH);
            if (ret == Z_STREAM_END) ended_ = true;
            else if (ret == Z_MEM_ERROR) return std::unexpected(io::Error::os("out of memory"));
            else if (ret != Z_OK && ret != Z_BUF_ERROR)
                return std::unexpected(io::Error::invalid_input("corrupt deflate stream"));
        }
        // This may be fewer bytes than requested; callers get whatever one round of inflation
        // produced.
        const std::size_t n = want - stream_.avail_out;
        remaining_ -= n;
        return n;
    }

private:
    InflateSource(std::unique_ptr<Source> input, std::uint64_t size) : input_(std::move(input)), remaining_(size) {}

    std::unique_ptr<Source> input_;
    std::uint64_t remaining_;
    z_stream stream_{};
    bool initialised_ = false;
    bool ended_ = false;
    std::array<std::uint8_t, kBufferSize> input_buffer_;
};

// The most bytes a deflate stream of `packed` bytes can inflate to, with room for its framing.
constexpr std::uint64_t kMaxInflateRatio = 1032;

}  // namespace

io::Result<Dat2> Dat2::open(const std::filesystem::path& path) {
    File file = TRY(File::open(path));
    // The footer is two little-endian words: the directory size, then the total archive size.
    TRY(file.seek_from_end(-8));
    std::array<std::uint8_t, 8> footer{};
    for (std::span<std::uint8_t> rest(footer); !rest.empty();) {
        const std::size_t n = TRY(file.read(rest));
        if (n == 0) return std::unexpected(io::Error::unexpected_eof());
        rest = rest.subspan(n);
    }
    io::ByteReader footer_fields(footer);
    // These dereferences cannot fail because the footer always holds all 8 bytes.
    const std::uint64_t tree_size = *footer_fields.u32_le();
    const std::uint64_t data_size = *footer_fields.u32_le();

    const std::uint64_t length = TRY(file.status()).length;
    // For example, with a length of 1000 and a directory size of 200, the directory spans bytes
    // 792 to 991 and the footer 992 to 999.
    if (data_size != length) return std::unexpected(io::Error::invalid_data("Actual file size and in-file size differ"));
    if (tree_size > data_size - 8) return std::unexpected(io::Error::invalid_data("File list size is too big"));

    // The directory is read through a window of exactly its length, so a name or an entry
    // running past it ends with an unexpected end of file.
    Reader dir(std::make_unique<WindowSource>(std::move(file), data_size - tree_size - 8, tree_size));
    Dat2 archive(path, length);
    // The count is untrusted: nothing is reserved from it.
    const std::uint32_t count = TRY(read_u32_le(dir));
    // Entries are read one by one from the window; a count larger than the directory holds fails
    // with an unexpected end of file.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key = TRY(read_entry_name(dir));
        const auto flags = TRY(dir.read_byte());
        if (!flags) return std::unexpected(io::Error::unexpected_eof());
        Dat2Entry e;
        e.size = TRY(read_u32_le(dir));
        const std::uint32_t packed = TRY(read_u32_le(dir));
        e.offset = TRY(read_u32_le(dir));
        // Bit 0 of the flags byte marks a packed entry; packed_size 0 is what reader uses to mean
        // stored.
        e.packed_size = (*flags & 1) ? packed : 0;
        // If a key appears twice, the later entry replaces the earlier one.
        archive.entries_.insert_or_assign(std::move(key), e);
    }
    return archive;
}

io::Result<Dat2Entry> Dat2::entry(std::string_view path) const {
    // The requested path goes through the same normalization as the directory names.
    const auto it = entries_.find(normalize_path(path));
    if (it == entries_.end()) return std::unexpected(io::Error::not_found("file not found"));
    return it->second;
}

io::Result<Reader> Dat2::reader(std::string_view path) const {
    const Dat2Entry e = TRY(entry(path));
    File file = TRY(File::open(path_));
    // These are the bytes the file holds from the entry's offset; an offset past the end gives 0.
    const std::uint64_t available = length_ > e.offset ? length_ - e.offset : 0;
    if (e.packed_size == 0) {
        // The second argument is the entry size capped by the bytes available after its offset.
        return Reader(std::make_unique<WindowSource>(std::move(file), e.offset, e.size),
                      std::min<std::uint64_t>(e.size, available));
    }
    auto input = std::make_unique<WindowSource>(std::move(file), e.offset, e.packed_size);
    auto inflater = TRY(InflateSource::create(std::move(input), e.size));
    // For example, 100 packed bytes give a bound of 100 * 1032 + 64 = 103264, so a claimed size of
    // 1 GB passes 103264 as the second argument.
    const std::uint64_t bound = std::min<std::uint64_t>(e.packed_size, available) * kMaxInflateRatio + 64;
    return Reader(std::move(inflater), std::min<std::uint64_t>(e.size, bound));
}

io::Result<std::uint64_t> Dat2::size(std::string_view path) const {
    // The size comes from the directory and is not checked against the data.
    return TRY(entry(path)).size;
}

}  // namespace tessarin::fs::dat
