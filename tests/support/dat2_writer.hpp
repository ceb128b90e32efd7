#pragma once

// Writes DAT2 archives: stored and zlib entries, with every directory field open to override
// (flags, sizes, offsets, names of any bytes) and the footer and file count too. Header-only,
// so the benchmarks can build their archives with it as well.

#include <zlib.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "byte_writer.hpp"

namespace tessarin::test {

inline std::vector<std::uint8_t> zlib_compress(std::span<const std::uint8_t> data, int level = Z_DEFAULT_COMPRESSION) {
    uLongf len = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(len);
    if (compress2(out.data(), &len, data.data(), static_cast<uLong>(data.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(len);
    return out;
}

inline std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

class Dat2Writer {
public:
    // One directory entry and the bytes stored for it. Every field may be changed after the
    // entry is added; references stay valid while the writer lives.
    struct Entry {
        std::string name;                 // raw bytes, written as they stand
        std::vector<std::uint8_t> stored; // the bytes in the data area
        std::uint8_t flags = 0;
        std::uint32_t size = 0;           // unpacked length in the directory
        std::uint32_t packed_size = 0;
        std::optional<std::uint32_t> offset;  // default: where `stored` was written
        std::optional<std::uint32_t> name_length;  // default: the name's byte count
    };

    // An uncompressed entry (flags 0, packed size equal to the size, as archives write it).
    Entry& stored(std::string_view name, std::span<const std::uint8_t> data) {
        Entry& e = entries_.emplace_back();
        e.name = name;
        e.stored.assign(data.begin(), data.end());
        e.size = e.packed_size = static_cast<std::uint32_t>(data.size());
        return e;
    }
    Entry& stored(std::string_view name, std::string_view text) { return stored(name, bytes_of(text)); }

    // A zlib entry (flags 1).
    Entry& zlib(std::string_view name, std::span<const std::uint8_t> data, int level = Z_DEFAULT_COMPRESSION) {
        Entry& e = entries_.emplace_back();
        e.name = name;
        e.stored = zlib_compress(data, level);
        e.flags = 1;
        e.size = static_cast<std::uint32_t>(data.size());
        e.packed_size = static_cast<std::uint32_t>(e.stored.size());
        return e;
    }
    Entry& zlib(std::string_view name, std::string_view text) { return zlib(name, bytes_of(text)); }

    // Overrides of the computed directory and footer numbers.
    std::optional<std::uint32_t> file_count;
    std::optional<std::uint32_t> tree_size;
    std::optional<std::uint32_t> data_size;
    // Bytes appended after the footer (so the footer no longer ends the file).
    std::vector<std::uint8_t> trailing;

    std::vector<std::uint8_t> build() const {
        ByteWriter w;
        std::vector<std::uint32_t> offsets;
        for (const Entry& e : entries_) {
            offsets.push_back(static_cast<std::uint32_t>(w.size()));
            w.bytes(e.stored);
        }
        const std::size_t dir_start = w.size();
        w.u32_le(file_count.value_or(static_cast<std::uint32_t>(entries_.size())));
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            w.u32_le(e.name_length.value_or(static_cast<std::uint32_t>(e.name.size()))).str(e.name).u8(e.flags);
            w.u32_le(e.size).u32_le(e.packed_size).u32_le(e.offset.value_or(offsets[i]));
        }
        w.u32_le(tree_size.value_or(static_cast<std::uint32_t>(w.size() - dir_start)));
        w.u32_le(data_size.value_or(static_cast<std::uint32_t>(w.size() + 4 + trailing.size())));
        w.bytes(trailing);
        return w.take();
    }

private:
    std::deque<Entry> entries_;
};

}  // namespace tessarin::test
