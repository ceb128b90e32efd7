#pragma once

// Byte streams of the resource file system: a `Source` delivers raw bytes (a file, a window of
// an archive, an inflater), and `Reader` puts an 8192-byte buffer in front of one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/error.hpp"

namespace tessarin::fs {

inline constexpr std::size_t kBufferSize = 8192;

class Source {
public:
    virtual ~Source() = default;
    // Reads at most out.size() bytes into out. 0 means the end of the stream (for a non-empty
    // out); a stream that cannot deliver what it promised fails instead.
    virtual io::Result<std::size_t> read(std::span<std::uint8_t> out) = 0;
};

// An owned, buffered byte stream over one file. Move-only; dropping it closes the file. The
// buffer is allocated on the first small read, so reading a whole file into memory never
// copies through it.
class Reader {
public:
    // `size_hint` is the length the stream is expected to have, already checked against what
    // the input can hold; it only sizes allocations.
    explicit Reader(std::unique_ptr<Source> source, std::uint64_t size_hint = 0);
    Reader(Reader&&) noexcept = default;
    Reader& operator=(Reader&&) noexcept = default;

    // At most out.size() bytes; 0 at the end of the stream.
    io::Result<std::size_t> read(std::span<std::uint8_t> out);
    // Exactly out.size() bytes, or an unexpected-end-of-file error.
    io::Result<void> read_exact(std::span<std::uint8_t> out);
    // The next byte, or none at the end of the stream.
    io::Result<std::optional<std::uint8_t>> read_byte() {
        if (pos_ < len_) return buffer_[pos_++];
        return read_byte_slow();
    }
    // Appends everything up to the end of the stream; gives the number of bytes appended.
    io::Result<std::size_t> read_to_end(std::vector<std::uint8_t>& out);
    // Appends the bytes up to and including the next `delim` (or the end of the stream); gives
    // the number of bytes appended, 0 only at the end of the stream.
    io::Result<std::size_t> read_until(std::uint8_t delim, std::string& out);

private:
    io::Result<std::optional<std::uint8_t>> read_byte_slow();
    io::Result<bool> fill();  // false at the end of the stream

    std::unique_ptr<Source> source_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::uint64_t size_hint_ = 0;
    std::uint64_t delivered_ = 0;  // bytes taken from the source so far
};

}  // namespace tessarin::fs
