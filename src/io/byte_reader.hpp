#pragma once

// Bounds-checked parsing over bytes already in memory. Every read that would run past the end
// fails with an unexpected-end-of-file error and leaves the position where it was.

#include <cstddef>
#include <cstdint>
#include <span>

#include "io/error.hpp"
#include "util/fatal.hpp"

namespace tessarin::io {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t position() const { return pos_; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool at_end() const { return pos_ == data_.size(); }

    Result<void> seek(std::uint64_t pos) {
        if (pos > data_.size()) return std::unexpected(Error::unexpected_eof());
        pos_ = static_cast<std::size_t>(pos);
        return {};
    }
    Result<void> skip(std::uint64_t count) {
        if (count > remaining()) return std::unexpected(Error::unexpected_eof());
        pos_ += static_cast<std::size_t>(count);
        return {};
    }
    Result<std::span<const std::uint8_t>> bytes(std::uint64_t count) {
        if (count > remaining()) return std::unexpected(Error::unexpected_eof());
        auto out = data_.subspan(pos_, static_cast<std::size_t>(count));
        pos_ += static_cast<std::size_t>(count);
        return out;
    }

    Result<std::uint8_t> u8() {
        if (remaining() < 1) return std::unexpected(Error::unexpected_eof());
        return data_[pos_++];
    }
    Result<std::uint16_t> u16_be() { return read<std::uint16_t, 2, true>(); }
    Result<std::uint32_t> u32_be() { return read<std::uint32_t, 4, true>(); }
    Result<std::uint16_t> u16_le() { return read<std::uint16_t, 2, false>(); }
    Result<std::uint32_t> u32_le() { return read<std::uint32_t, 4, false>(); }
    Result<std::int16_t> i16_be() { return as_signed<std::int16_t>(u16_be()); }
    Result<std::int32_t> i32_be() { return as_signed<std::int32_t>(u32_be()); }
    Result<std::int16_t> i16_le() { return as_signed<std::int16_t>(u16_le()); }
    Result<std::int32_t> i32_le() { return as_signed<std::int32_t>(u32_le()); }

private:
    template <typename S, typename U>
    static Result<S> as_signed(Result<U> r) {
        if (!r) return std::unexpected(std::move(r).error());
        return static_cast<S>(*r);
    }

    template <typename T, std::size_t N, bool BigEndian>
    Result<T> read() {
        if (remaining() < N) return std::unexpected(Error::unexpected_eof());
        T value = 0;
        for (std::size_t i = 0; i < N; ++i) {
            const std::size_t shift = BigEndian ? 8 * (N - 1 - i) : 8 * i;
            value = static_cast<T>(value | static_cast<T>(static_cast<T>(data_[pos_ + i]) << shift));
        }
        pos_ += N;
        return value;
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

// Big-endian words of bytes already taken whole from a ByteReader (`bytes`), so that a record is
// bounds-checked once rather than word by word. Reading past them is a broken invariant.
class WordReader {
public:
    explicit WordReader(std::span<const std::uint8_t> bytes) : data_(bytes) {}

    // Inlined: records are decoded word by word in one function.
    [[gnu::always_inline]] std::uint32_t u32() {
        if (data_.size() - pos_ < 4) [[unlikely]] overrun();
        const std::uint8_t* p = data_.data() + pos_;
        pos_ += 4;
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    }
    [[gnu::always_inline]] std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    void skip(std::size_t words) {
        for (std::size_t i = 0; i < words; ++i) u32();
    }

private:
    [[noreturn, gnu::cold, gnu::noinline]] static void overrun() { util::fatal("read past the words taken"); }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

}  // namespace tessarin::io
