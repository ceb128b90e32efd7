/*
 * Puts a buffer in front of a Source. read, read_byte and read_until work from the bytes between
 * pos_ and len_, refilling only when they are used up, while read_to_end and large reads go
 * straight to the source. delivered_ counts every byte taken from the source, so read_to_end can
 * reserve just what the size hint says is still to come.
 */
#include "fs/reader.hpp"

#include <algorithm>
#include <cstring>

namespace tessarin::fs {

Reader::Reader(std::unique_ptr<Source> source, std::uint64_t size_hint)
    : source_(std::move(source)), size_hint_(size_hint) {}

io::Result<bool> Reader::fill() {
    // Allocated on the first fill only, so a Reader used only through read_to_end never allocates
    // it.
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
    pos_ = 0;
    len_ = TRY(source_->read(std::span(buffer_.get(), kBufferSize)));
    delivered_ += len_;
    // At the end of the stream pos_ and len_ are both 0, so the next read asks the source again.
    return len_ != 0;
}

io::Result<std::optional<std::uint8_t>> Reader::read_byte_slow() {
    if (!TRY(fill())) return std::nullopt;
    return buffer_[pos_++];
}

io::Result<std::size_t> Reader::read(std::span<std::uint8_t> out) {
    if (out.empty()) return 0;
    if (pos_ == len_) {
        // A large read bypasses the buffer.
        if (out.size() >= kBufferSize) {
            const std::size_t n = TRY(source_->read(out));
            delivered_ += n;
            return n;
        }
        if (!TRY(fill())) return 0;
    }
    const std::size_t n = std::min(out.size(), len_ - pos_);
    std::memcpy(out.data(), buffer_.get() + pos_, n);
    pos_ += n;
    return n;
}

io::Result<void> Reader::read_exact(std::span<std::uint8_t> out) {
    while (!out.empty()) {
        const std::size_t n = TRY(read(out));
        if (n == 0) return std::unexpected(io::Error::unexpected_eof());
        out = out.subspan(n);
    }
    return {};
}

io::Result<std::size_t> Reader::read_to_end(std::vector<std::uint8_t>& out) {
    const std::size_t start = out.size();
    // Bytes already buffered come first and the buffer is then emptied; on a fresh Reader the
    // range is empty.
    out.insert(out.end(), buffer_.get() + pos_, buffer_.get() + len_);
    pos_ = len_ = 0;
    // For example, a hint of 10000 with 8192 bytes already filled and appended reserves 1808 more.
    if (size_hint_ > delivered_) out.reserve(out.size() + static_cast<std::size_t>(size_hint_ - delivered_));
    for (;;) {
        if (out.size() == out.capacity()) {
            // Full (often exactly at the expected length): probe before growing.
            std::uint8_t probe[64];
            const std::size_t n = TRY(source_->read(probe));
            delivered_ += n;
            if (n == 0) break;
            out.insert(out.end(), probe, probe + n);
            out.reserve(std::max(out.size() * 2, out.size() + kBufferSize));
        }
        const std::size_t old = out.size();
        // The spare capacity becomes writable space; a failed read shrinks back to old, so out
        // never keeps unwritten bytes.
        out.resize(out.capacity());
        auto n = source_->read(std::span(out.data() + old, out.size() - old));
        if (!n) {
            out.resize(old);
            return std::unexpected(std::move(n).error());
        }
        out.resize(old + *n);
        delivered_ += *n;
        if (*n == 0) break;
    }
    return out.size() - start;
}

io::Result<std::size_t> Reader::read_until(std::uint8_t delim, std::string& out) {
    std::size_t total = 0;
    for (;;) {
        if (pos_ == len_ && !TRY(fill())) return total;
        const std::uint8_t* begin = buffer_.get() + pos_;
        const std::size_t avail = len_ - pos_;
        const void* hit = std::memchr(begin, delim, avail);
        // n includes the delimiter itself, which stays in out.
        const std::size_t n = hit ? static_cast<const std::uint8_t*>(hit) - begin + 1 : avail;
        out.append(reinterpret_cast<const char*>(begin), n);
        pos_ += n;
        total += n;
        if (hit) return total;
    }
}

}  // namespace tessarin::fs
