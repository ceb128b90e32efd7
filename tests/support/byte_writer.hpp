/*
 * Each append pushes bytes onto one growing vector and returns the writer, so calls chain. The
 * signed variants reuse the unsigned bit pattern, so -1 through i16_be becomes FF FF. The patch
 * methods overwrite bytes already written rather than appending. take() moves the buffer out,
 * leaving the writer's vector in a moved-from state.
 */
#pragma once

// Builds binary fixtures in both byte orders; the format writers of the kit are built on it.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace tessarin::test {

class ByteWriter {
public:
    ByteWriter& u8(std::uint8_t v) { data_.push_back(v); return *this; }
    ByteWriter& u16_be(std::uint16_t v) { return be(v, 2); }
    ByteWriter& u32_be(std::uint32_t v) { return be(v, 4); }
    ByteWriter& i16_be(std::int16_t v) { return be(static_cast<std::uint16_t>(v), 2); }
    ByteWriter& i32_be(std::int32_t v) { return be(static_cast<std::uint32_t>(v), 4); }
    ByteWriter& u16_le(std::uint16_t v) { return le(v, 2); }
    ByteWriter& u32_le(std::uint32_t v) { return le(v, 4); }
    ByteWriter& i16_le(std::int16_t v) { return le(static_cast<std::uint16_t>(v), 2); }
    ByteWriter& i32_le(std::int32_t v) { return le(static_cast<std::uint32_t>(v), 4); }
    ByteWriter& bytes(std::span<const std::uint8_t> b) { data_.insert(data_.end(), b.begin(), b.end()); return *this; }
    ByteWriter& bytes(std::initializer_list<std::uint8_t> b) { data_.insert(data_.end(), b.begin(), b.end()); return *this; }
    ByteWriter& str(std::string_view s) { data_.insert(data_.end(), s.begin(), s.end()); return *this; }
    // Appends `count` copies of `v`; a count of 0 appends nothing.
    ByteWriter& fill(std::size_t count, std::uint8_t v = 0) { data_.insert(data_.end(), count, v); return *this; }

    // Overwrites 4 bytes at `pos` (for sizes and offsets known only later).
    ByteWriter& patch_u32_be(std::size_t pos, std::uint32_t v) {
        // Uses at(), so a patch reaching past the written end throws std::out_of_range instead of
        // growing the buffer; byte i takes bits 31-8i down to 24-8i, most significant first.
        for (int i = 0; i < 4; ++i) data_.at(pos + i) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
        return *this;
    }
    ByteWriter& patch_u32_le(std::size_t pos, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) data_.at(pos + i) = static_cast<std::uint8_t>(v >> (8 * i));
        return *this;
    }

    std::size_t size() const { return data_.size(); }
    const std::vector<std::uint8_t>& data() const { return data_; }
    std::vector<std::uint8_t> take() { return std::move(data_); }

private:
    ByteWriter& be(std::uint32_t v, int n) {
        // Emits the low n bytes of v, most significant first: 0x1234 with n 2 gives 12 34.
        for (int i = n - 1; i >= 0; --i) data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    ByteWriter& le(std::uint32_t v, int n) {
        // Low byte first: 0x1234 with n 2 gives 34 12.
        for (int i = 0; i < n; ++i) data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }

    std::vector<std::uint8_t> data_;
};

}  // namespace tessarin::test
