#pragma once

// The bytes of a palette file: 256 entries of three raw bytes (so entries above 63 can be
// written too), then the 32768-byte colour table. Unset entries and table bytes are 0.

#include <array>
#include <cstdint>
#include <vector>

#include "support/byte_writer.hpp"

namespace tessarin::test {

class PaletteFileWriter {
public:
    PaletteFileWriter& entry(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        entries_[index] = {r, g, b};
        return *this;
    }
    PaletteFileWriter& table_entry(std::uint16_t packed, std::uint8_t index) {
        table_.at(packed) = index;
        return *this;
    }

    std::vector<std::uint8_t> bytes() const {
        ByteWriter w;
        for (const auto& e : entries_) w.u8(e[0]).u8(e[1]).u8(e[2]);
        w.bytes(table_);
        return w.take();
    }

private:
    std::array<std::array<std::uint8_t, 3>, 256> entries_{};
    std::array<std::uint8_t, 32768> table_{};
};

}  // namespace tessarin::test
