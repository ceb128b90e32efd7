#pragma once

// A file-system reader over bytes in memory, for the tests of stream readers.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "fs/reader.hpp"

namespace tessarin::test {

// Delivers its bytes at most `chunk` at a time (to exercise refills).
class MemorySource final : public fs::Source {
public:
    explicit MemorySource(std::string_view data, std::size_t chunk = SIZE_MAX) : data_(data), chunk_(chunk) {}
    io::Result<std::size_t> read(std::span<std::uint8_t> out) override {
        const std::size_t n = std::min({out.size(), chunk_, data_.size() - pos_});
        std::memcpy(out.data(), data_.data() + pos_, n);
        pos_ += n;
        return n;
    }

private:
    std::string data_;
    std::size_t chunk_;
    std::size_t pos_ = 0;
};

inline fs::Reader memory_reader(std::string_view data, std::size_t chunk = SIZE_MAX, std::uint64_t size_hint = 0) {
    return fs::Reader(std::make_unique<MemorySource>(data, chunk), size_hint);
}

}  // namespace tessarin::test
